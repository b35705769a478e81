/*
 * Checks how larger sets are split in two so that a grid with three usable sets gains more of
 * them. CheckSubdivision must run first: it decides whether a split is possible and fills the map,
 * which SplitFile then uses to write the new grid. The results are read back through GridSets as
 * plain lists of texts, so that both orientations can be compared with the same expected sets.
 */
#include "analysis/QELSubdivision.h"

#include "AnalysisTestSupport.h"

#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

using analysistest::MakeGrid;
using analysistest::SetTexts;

namespace {

// The sets of a grid as texts, trailing empty cells dropped.
SetTexts GridSets(const TQELDataGrid& g)
{
    // Row 0 and column 0 hold headings, so sets and positions start at 1. Cells takes the column
    // first, which is why the arguments change places for a transposed grid.
    const bool t = g.Transposed();
    const int sets = t ? g.RowCount() - 1 : g.ColCount() - 1;
    const int positions = t ? g.ColCount() - 1 : g.RowCount() - 1;
    SetTexts out;
    for (int s = 1; s <= sets; ++s) {
        std::vector<QString> set;
        for (int p = 1; p <= positions; ++p)
            set.push_back(t ? g.Cells(p, s) : g.Cells(s, p));
        // Shorter sets are padded with empty cells up to the grid's size; only that tail is
        // dropped, so a gap inside a set stays visible.
        while (!set.empty() && set.back().isEmpty())
            set.pop_back();
        out.push_back(set);
    }
    // Empty sets at the end go, while one between filled sets stays, which keeps the set numbers
    // right.
    while (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

// Fixes the decimal sign to the period for each test.
class SubdivisionTest : public ::testing::Test {
protected:
    qel::ScopedDecimalSeparator separator { QLatin1Char('.') };
};

} // namespace

TEST_F(SubdivisionTest, ThreeFourFiveValuesSplitTheLargerSets)
{
    const SetTexts sets = { { "1", "2", "3" }, { "4", "5", "6", "7" }, { "8", "9", "10", "11", "12" } };
    for (bool transposed : { false, true }) {
        SCOPED_TRACE(transposed ? "transposed" : "sets as columns");
        auto src = MakeGrid(gtData, transposed, sets);
        TSetMap map {};
        ASSERT_TRUE(CheckSubdivision(map, *src));
        // Three groups of three describe the sets: position, number of values here, and 1 if the
        // set is split. The last two elements are the number of sets after the split, 3 + 2 = 5,
        // and the size of the largest, 3, as five values split into three and two.
        const TSetMap want = { 1, 3, 0, 2, 4, 1, 3, 5, 1, 5, 3 };
        EXPECT_EQ(map, want);

        TQELDataGrid tmp;
        // The target gets the orientation of the source before the split, so that sets lie along
        // the same axis in both grids.
        tmp.SetTransposed(transposed);
        tmp.SetMinActiveCols(src->MinActiveCols());
        tmp.SetMinActiveRows(src->MinActiveRows());
        ASSERT_TRUE(SplitFile(map, tmp, *src));
        // Five sets and three positions, plus one heading line in each direction.
        EXPECT_EQ(transposed ? tmp.RowCount() : tmp.ColCount(), 6);
        EXPECT_EQ(transposed ? tmp.ColCount() : tmp.RowCount(), 4);
        // Values are dealt out in turn: the odd ones stay in place and the even ones form a new
        // set after the originals. So 4, 5, 6, 7 leaves 4, 6 as set 2 and puts 5, 7 in set 4.
        const SetTexts wantSets
            = { { "1", "2", "3" }, { "4", "6" }, { "8", "10", "12" }, { "5", "7" }, { "9", "11" } };
        EXPECT_EQ(GridSets(tmp), wantSets);
        for (int m = 1; m <= 5; ++m)
            EXPECT_EQ(transposed ? tmp.Cells(0, m) : tmp.Cells(m, 0), QStringLiteral("Set %1").arg(m));
    }
}

TEST_F(SubdivisionTest, SameParityPositivesAreExchanged)
{
    // Positives at list positions 1 and 3: adding 6 exchanges it with -1, giving 5, 6, -1, 7.
    auto src = MakeGrid(gtData, false, { { "1", "2" }, { "5", "-1", "6", "7" }, { "3", "4" } });
    TSetMap map {};
    ASSERT_TRUE(CheckSubdivision(map, *src));
    EXPECT_EQ(map[9], 4);
    EXPECT_EQ(map[10], 2);
    TQELDataGrid tmp;
    ASSERT_TRUE(SplitFile(map, tmp, *src));
    // After the exchange the positives 5 and 6 land in different halves: 5, -1 stays as set 2 and
    // 6, 7 becomes set 4.
    const SetTexts want = { { "1", "2" }, { "5", "-1" }, { "3", "4" }, { "6", "7" } };
    EXPECT_EQ(GridSets(tmp), want);

    // Positives at positions 2 and 3 differ in parity and stay where they are.
    auto other = MakeGrid(gtData, false, { { "1", "2" }, { "-5", "1", "6", "-7" }, { "3", "4" } });
    ASSERT_TRUE(CheckSubdivision(map, *other));
    TQELDataGrid tmp2;
    ASSERT_TRUE(SplitFile(map, tmp2, *other));
    const SetTexts want2 = { { "1", "2" }, { "-5", "6" }, { "3", "4" }, { "1", "-7" } };
    EXPECT_EQ(GridSets(tmp2), want2);
}

TEST_F(SubdivisionTest, UsableAndSplittableSets)
{
    const struct {
        const char* name;
        SetTexts sets;
        bool result;
        int newSets;
    } rows[] = {
        { "nothing can be split", { { "1", "2", "3" }, { "4", "5" }, { "6", "7", "8" } }, false, 3 },
        { "a split set needs two positive values", { { "1", "2" }, { "-1", "-2", "-3", "4" }, { "6", "7" } },
            false, 3 },
        { "a set without a positive value is not usable; the fourth set counts",
            { { "-1", "-2" }, { "1", "2" }, { "3", "4", "5", "6" }, { "7", "8" } }, true, 4 },
        { "only two usable sets", { { "1", "2" }, { "3" }, { "4", "5", "6", "7" } }, false, 4 },
        { "empty cells are not values", { { "1", "", "2", "", "3", "4" }, { "5", "6" }, { "7", "8" } }, true,
            4 },
        { "the scan stops after the third usable set",
            { { "1", "2" }, { "3", "4" }, { "5", "6" }, { "7", "8", "9", "10" } }, false, 3 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto g = MakeGrid(gtData, false, row.sets);
        TSetMap map {};
        EXPECT_EQ(CheckSubdivision(map, *g), row.result);
        EXPECT_EQ(map[9], row.newSets);
    }
}

TEST_F(SubdivisionTest, CapacityFallbackKeepsTheSmallestSplitSetWhole)
{
    // Ten values with one positive stay whole; the two sets of four split: 5 sets x 10 positions.
    // Over capacity the first of the split sets stays whole: 4 sets x 10 positions.
    const SetTexts sets = { { "1", "-2", "-3", "-4", "-5", "-6", "-7", "-8", "-9", "-10" },
        { "1", "2", "3", "4" }, { "5", "6", "7", "8" } };
    const struct {
        int capacity;
        bool result;
        int newSets;
        int firstSplitFlag;
    } rows[] = { { 50, true, 5, 1 }, { 49, true, 4, 0 }, { 40, true, 4, 0 }, { 39, false, 4, 0 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.capacity);
        auto g = MakeGrid(gtData, false, sets);
        g->SetMaxActiveCells(row.capacity);
        TSetMap map {};
        EXPECT_EQ(CheckSubdivision(map, *g), row.result);
        EXPECT_EQ(map[9], row.newSets);
        // The set kept whole still has ten values, so splitting the others does not reduce the
        // number of positions.
        EXPECT_EQ(map[10], 10);
        EXPECT_EQ(map[5], row.firstSplitFlag);
        EXPECT_EQ(map[8], 1);
    }
}

TEST_F(SubdivisionTest, FallbackLeavingThreeSetsRefusesTheSubdivision)
{
    // One splittable set: 4 sets x 10 positions = 40 over a capacity of 30; keeping it whole
    // leaves three sets, which cannot be estimated.
    auto g = MakeGrid(gtData, false,
        { { "1", "-2", "-3", "-4", "-5", "-6", "-7", "-8", "-9", "-10" }, { "1", "2", "3", "4" },
            { "3", "4" } });
    g->SetMaxActiveCells(30);
    TSetMap map {};
    EXPECT_FALSE(CheckSubdivision(map, *g));
    EXPECT_EQ(map[9], 3);
    // Four sets of ten positions now fit exactly, so the same grid is accepted with its split.
    g->SetMaxActiveCells(40);
    EXPECT_TRUE(CheckSubdivision(map, *g));
    EXPECT_EQ(map[9], 4);
}

TEST_F(SubdivisionTest, UnconvertibleCellFails)
{
    // The bad cell lies in the one set large enough to split; the call must report failure instead
    // of skipping the cell.
    auto g = MakeGrid(gtData, false, { { "1", "2" }, { "1", "a", "3", "4" }, { "3", "4" } });
    TSetMap map {};
    EXPECT_FALSE(CheckSubdivision(map, *g));
}
