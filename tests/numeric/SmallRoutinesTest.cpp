/*
 * Pins down small helpers with tables of inputs and expected answers: captions for undo entries,
 * symbol sizes by number of points, and the splitting of a line into dashes. The caption tests
 * build their entries with Entry and pass in a counter, which the caption routine changes when it
 * meets a transpose entry, so there the order of calls matters. The size and dash tests call their
 * routines with independent inputs.
 */
#include "numeric/SmallRoutines.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Ends every field with the character 0x7F, the last one included, so { "V", "1" } becomes V,
// 0x7F, 1, 0x7F. An empty field still adds its terminator, which keeps the later fields at their
// positions.
QString Entry(std::initializer_list<const char*> fields)
{
    QString text;
    for (const char* field : fields)
        text += QString::fromLatin1(field) + QChar(0x7F);
    return text;
}

TEST(UndoActionCaption, CaptionsByCode)
{
    // CC12 shows that digits behind the code do not spoil the match. An unknown or empty code
    // gives an empty caption, not an error.
    const struct {
        const char* code;
        const char* caption;
    } cases[] = {
        { "V", "Cell Value" },
        { "BS", "Move Sets" },
        { "BR", "Move Replicates" },
        { "CC", "Configure Grid" },
        { "CC12", "Configure Grid" },
        { "XX", "" },
        { "", "" },
    };
    for (const auto& c : cases) {
        // A fresh counter for each case: none of these codes may change it.
        int counter = 0;
        EXPECT_EQ(UndoActionCaption(Entry({ c.code, "1", "2" }), false, false, 0, counter),
            QString::fromLatin1(c.caption))
            << c.code;
        EXPECT_EQ(counter, 0);
    }
}

TEST(UndoActionCaption, CellCountsOfInsertAndDelete)
{
    // Numbers up to 1, even negative ones, give the singular. Text that is not a number gives the
    // plural, like the short entry further down.
    const struct {
        const char* count;
        const char* caption;
    } inserts[] = {
        { "1", "Insert Cell" },
        { "0", "Insert Cell" },
        { "-3", "Insert Cell" },
        { "4", "Insert Cells" },
        { "x", "Insert Cells" },
        { "", "Insert Cells" },
    };
    for (const auto& c : inserts) {
        int counter = 0;
        EXPECT_EQ(
            UndoActionCaption(Entry({ "IC", "a", "b", "c", "d", c.count, "1" }), false, false, 0, counter),
            QString::fromLatin1(c.caption))
            << c.count;
    }
    int counter = 0;
    // An entry too short to hold the count counts as 2 cells.
    EXPECT_EQ(
        UndoActionCaption(Entry({ "IC", "1" }), false, false, 0, counter), QStringLiteral("Insert Cells"));
    // Undo-list DC entries carry the count one field later than redo-list ones.
    const QString dc = Entry({ "DC0", "a", "b", "c", "d", "5", "1" });
    // The fourth argument names the list: 0 reads field 6 (counted from 0), which is 1 here, and 1
    // reads field 5, which is 5. The same entry therefore gives both captions.
    EXPECT_EQ(UndoActionCaption(dc, false, false, 0, counter), QStringLiteral("Delete Cell"));
    EXPECT_EQ(UndoActionCaption(dc, false, false, 1, counter), QStringLiteral("Delete Cells"));
}

TEST(UndoActionCaption, TransposeEntriesTurnTheOrientationOfLaterEntries)
{
    const char* list[] = { "CM", "T", "CM", "RM", "T", "RM" };
    const char* plain[]
        = { "Move Set", "Transpose Grid", "Move Replicate", "Move Set", "Transpose Grid", "Move Replicate" };
    const char* transposed[]
        = { "Move Replicate", "Transpose Grid", "Move Set", "Move Replicate", "Transpose Grid", "Move Set" };
    // Each run keeps its own counter over the six entries, as the caption depends on how many
    // transposes came before. In the plain run CM gives Move Set at counter 0, T raises it to 1,
    // CM then gives Move Replicate and RM Move Set, and the second T makes it 2, which restores
    // the first meaning. Passing true as the second argument swaps the two captions throughout.
    int counter = 0;
    int counterT = 0;
    for (int i = 0; i < 6; ++i) {
        const QString entry = Entry({ list[i], "1", "2" });
        EXPECT_EQ(UndoActionCaption(entry, false, false, 0, counter), QString::fromLatin1(plain[i])) << i;
        EXPECT_EQ(UndoActionCaption(entry, true, false, 0, counterT), QString::fromLatin1(transposed[i]))
            << i;
    }
    EXPECT_EQ(counter, 2);
    // With the third argument set, neither the orientation flag nor an odd counter makes a
    // difference.
    for (bool flag : { false, true }) {
        for (int start : { 0, 1 }) {
            int c = start;
            EXPECT_EQ(UndoActionCaption(Entry({ "CM" }), flag, true, 0, c), QStringLiteral("Move X, Y pair"));
            EXPECT_EQ(UndoActionCaption(Entry({ "RM" }), flag, true, 0, c), QStringLiteral("Move X, Y pair"));
        }
    }
}

TEST(SymbolSizes, TableBoundaries)
{
    // The rows sit on both sides of each step in the table. Counts of zero or less get the same
    // sizes as 5, and one point beyond 100000 goes back to the largest sizes, 12 and 9.
    const struct {
        int count, plot, preview;
    } cases[] = {
        { -4, 12, 9 },
        { 0, 12, 9 },
        { 5, 12, 9 },
        { 6, 11, 8 },
        { 10, 11, 8 },
        { 11, 10, 8 },
        { 15, 10, 8 },
        { 16, 9, 7 },
        { 20, 9, 7 },
        { 21, 8, 6 },
        { 30, 8, 6 },
        { 31, 7, 6 },
        { 50, 7, 6 },
        { 51, 6, 5 },
        { 100, 6, 5 },
        { 101, 5, 5 },
        { 500, 5, 5 },
        { 501, 4, 4 },
        { 2000, 4, 4 },
        { 2001, 3, 3 },
        { 5000, 3, 3 },
        { 5001, 2, 2 },
        { 10000, 2, 2 },
        { 10001, 1, 1 },
        { 100000, 1, 1 },
        { 100001, 12, 9 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SymbolSizeForCount(c.count), c.plot) << c.count;
        EXPECT_EQ(PreviewSymbolSizeForCount(c.count), c.preview) << c.count;
    }
}

TEST(SplitIntoDashes, WorkedExamples)
{
    // The product may miss the length slightly: 77 dashes of 13 cover 1001 pixels for a length of
    // 1000, and 67 of 3 cover 201 for 200.
    const struct {
        int length, segments, segmentLength;
    } cases[] = {
        { 1000, 77, 13 },
        { 321, 81, 4 },
        { 300, 75, 4 },
        { 200, 67, 3 },
        { 320, 64, 5 },
        { 35, 35, 1 }, // the shortest line that still splits
        { 34, 1, 34 }, // no dash of at least one pixel: one dash
        { 1, 1, 1 },
        { 0, 1, 0 },
        { -7, 1, 0 },
    };
    for (const auto& c : cases) {
        // Both start at -1, which no row expects, so an output left unset is noticed.
        int segments = -1;
        int segmentLength = -1;
        SplitIntoDashes(c.length, segments, segmentLength);
        EXPECT_EQ(segments, c.segments) << c.length;
        EXPECT_EQ(segmentLength, c.segmentLength) << c.length;
    }
}

TEST(SplitIntoDashes, ShortLinesNeverDivideByZeroAndStayClose)
{
    for (int length = -10; length <= 400; ++length) {
        int segments = 0;
        int segmentLength = 0;
        SplitIntoDashes(length, segments, segmentLength);
        ASSERT_GE(segments, 1) << length;
        // From 35 upwards a dash must have at least one pixel. The allowed gap grows with the
        // dash: for dashes of 3 pixels it is 2 * 3 + 5 = 11.
        if (length >= 35) {
            ASSERT_GE(segmentLength, 1) << length;
            // The dashes cover the line to within a few segments.
            EXPECT_LE(std::abs(length - segments * segmentLength), 2 * segmentLength + 5) << length;
        } else {
            EXPECT_EQ(segments, 1) << length;
        }
    }
}

} // namespace
