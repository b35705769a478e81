/*
 * Checks that display schemes survive a trip through the settings file and that damaged ones are
 * refused with the right status. Tests write a scheme to QEL.USR in a scratch folder and compare
 * the raw fields or the scheme read back, or store altered fields directly to make a reader fail.
 * Readers report 0 for success, 1 for nothing stored, 2 for a wrong field count, 3 for a malformed
 * number and 4 for a refused value; the protocol display reader has only 0, 1 and 2. Font checks
 * use a replaceable function that the fixture installs and clears.
 */
#include "settings/DisplaySchemes.h"

#include "common/TestSupport.h"
#include "settings/SchemeFieldCases.h"
#include "settings/SettingsFiles.h"
#include "settings/gui/SchemeFontTest.h"

#include <gtest/gtest.h>

namespace {

// Joins and splits the fields of one entry, so it must match the character the scheme writers put
// between fields.
const QString Sep = QString(QChar(0x7f));

// Font test of the readers' own logic: equal digits for these faces, equal letters for the last two.
bool FakeFontTest(const QString& name, const QString& mode)
{
    // Arial passes for digits but not for letters. It can therefore be a grid font and is still
    // refused as the text font of a summary scheme.
    if (mode == "N")
        return name == "Arial" || name == "Courier New" || name == "Mono Digits";
    if (mode == "L")
        return name == "Courier New" || name == "Mono Digits";
    return false;
}

// Keeps its own scratch folder for each test, because GoogleTest builds a new fixture object every
// time; entries stored by one test are not seen by the next.
class DisplaySchemesTest : public ::testing::Test {
protected:
    void SetUp() override { qel::SetSchemeFontTest(&FakeFontTest); }
    // The font test is global state, so it is cleared here even when the test body has put another
    // function in its place.
    void TearDown() override { qel::SetSchemeFontTest(nullptr); }
    // Bypasses the scheme writers, so a test can store fields they would not produce. A failed
    // ASSERT_TRUE returns from this helper only; the calling test goes on.
    void store(const QString& section, const QString& key, const QStringList& fields)
    {
        ASSERT_TRUE(qel::WriteSettingsEntry(folder.file("QEL.USR"), section, key, fields.join(Sep)));
    }
    // An empty entry splits into a list of one empty string, not an empty list, so a missing entry
    // still fails a comparison with the expected fields.
    QStringList stored(const QString& section, const QString& key) const
    {
        return qel::ReadSettingsEntry(folder.file("QEL.USR"), section, key).split(Sep);
    }

    qeltest::ScratchFolder folder;
};

// The 17 fields in stored order: two fonts, two sizes, nine colours, four styles. Tests address
// them by position, for example 2 for the grid size, 3 for the header size and 16 for the last
// style.
const QStringList GridDefaultTexts { "Arial", "Arial", "14", "12", "clBlue", "clBlack", "clWhite",
    "clHighlight", "clBtnHighlight", "clBlue", "clRed", "clGray", "clBlack", "r", "b", "b", "r" };
// The 13 fields shared by the three summary kinds: fonts at 0 and 1, colours at 2 to 4, sizes at 5
// to 8, styles at 9 and 10, flags at 11 and 12.
const QStringList SummaryDefaultTexts { "Arial", "Courier New", "clWindow", "clWindowText", "clWindowText",
    "12", "10", "12", "10", "b", "r", "1", "1" };

// Comparing the raw fields fixes the stored order; a round trip alone would still pass if writer
// and reader changed their order together.
TEST_F(DisplaySchemesTest, DefaultsAreStoredInFieldOrderAndReadBackIdentical)
{
    qel::GridDesignScheme grid;
    qel::SetSchemeDefaults(grid);
    ASSERT_TRUE(qel::WriteScheme(folder.path(), grid));
    EXPECT_EQ(stored("GridDesignDefaults", "DesignState"), GridDefaultTexts);
    qel::GridDesignScheme gridRead;
    // Starts at a value that is not among the statuses, so a reader that leaves it unset fails the
    // check for 0.
    int status = -1;
    ASSERT_TRUE(qel::ReadScheme(folder.path(), gridRead, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(gridRead, grid);

    qel::QSumDesignScheme qsum;
    qel::SetSchemeDefaults(qsum);
    ASSERT_TRUE(qel::WriteScheme(folder.path(), qsum));
    EXPECT_EQ(stored("QSumDesignDefaults", "QSumDesign"),
        QStringList({ "Courier New", "12", "clWindowText", "r", "clWindow" }));
    qel::QSumDesignScheme qsumRead;
    ASSERT_TRUE(qel::ReadScheme(folder.path(), qsumRead, status));
    EXPECT_EQ(qsumRead, qsum);

    qel::DVDesignScheme dv;
    qel::SetSchemeDefaults(dv);
    ASSERT_TRUE(qel::WriteScheme(folder.path(), dv));
    EXPECT_EQ(stored("DVDesignDefaults", "DVDesign"),
        QStringList({ "Arial", "Courier New", "10", "10", "clWindowText", "b", "r", "clWindow" }));
    qel::DVDesignScheme dvRead;
    ASSERT_TRUE(qel::ReadScheme(folder.path(), dvRead, status));
    EXPECT_EQ(dvRead, dv);

    struct Kind {
        qel::SummaryScheme kind;
        const char* section;
        const char* key;
    };
    // The three kinds share one struct and one field layout. Only the kind argument chooses the
    // section and key, so each is checked against its own pair.
    for (const Kind& k : { Kind { qel::SummaryScheme::Detailed, "DSumDesignDefaults", "DSumDesign" },
             Kind { qel::SummaryScheme::Regression, "RSumDesignDefaults", "RSumDesign" },
             Kind { qel::SummaryScheme::LoBLoD, "LSumDesignDefaults", "LSumDesign" } }) {
        SCOPED_TRACE(k.section);
        qel::SummaryDesignScheme s;
        qel::SetSchemeDefaults(s);
        ASSERT_TRUE(qel::WriteScheme(folder.path(), k.kind, s));
        EXPECT_EQ(stored(k.section, k.key), SummaryDefaultTexts);
        qel::SummaryDesignScheme r;
        ASSERT_TRUE(qel::ReadScheme(folder.path(), k.kind, r, status));
        EXPECT_EQ(r, s);
    }

    qel::ESumDesignScheme esum;
    qel::SetSchemeDefaults(esum);
    ASSERT_TRUE(qel::WriteScheme(folder.path(), esum));
    // The estimation scheme keeps the first 11 summary fields and ends with five flags instead of
    // two, giving 16 fields with the flags at 11 to 15.
    EXPECT_EQ(stored("ESumDesignDefaults", "ESumDesign"),
        SummaryDefaultTexts.mid(0, 11) + QStringList({ "1", "0", "1", "1", "1" }));
    qel::ESumDesignScheme esumRead;
    ASSERT_TRUE(qel::ReadScheme(folder.path(), esumRead, status));
    EXPECT_EQ(esumRead, esum);
}

// The two kinds get text sizes 10 and 16, so a write to the wrong section would show up as 16 in
// the regression scheme.
TEST_F(DisplaySchemesTest, SavingOneSchemeLeavesTheOthers)
{
    qel::SummaryDesignScheme s;
    qel::SetSchemeDefaults(s);
    ASSERT_TRUE(qel::WriteScheme(folder.path(), qel::SummaryScheme::Regression, s));
    s.TextSize = 16;
    ASSERT_TRUE(qel::WriteScheme(folder.path(), qel::SummaryScheme::LoBLoD, s));
    qel::SummaryDesignScheme r;
    int status = -1;
    ASSERT_TRUE(qel::ReadScheme(folder.path(), qel::SummaryScheme::Regression, r, status));
    EXPECT_EQ(r.TextSize, 10);
    // No detailed scheme was written in this folder, so the reader must report it as not found
    // instead of falling back to another kind.
    EXPECT_FALSE(qel::ReadScheme(folder.path(), qel::SummaryScheme::Detailed, r, status));
    EXPECT_EQ(status, 1);
}

TEST_F(DisplaySchemesTest, GridSchemeValidation)
{
    // A row gives the label, the position in GridDefaultTexts, the replacement text and the
    // expected status. "12pt" is no number and gives 3, whereas 49 is a number above the limit of
    // 48 and gives 4. Colour names must match in letter case.
    const qeltest::SchemeFieldCase rows[] = {
        { "grid font with proportional digits", 0, "Times", 4 },
        { "header font may be any", 1, "Times", 0 },
        { "grid size 48", 2, "48", 0 },
        { "grid size 49", 2, "49", 4 },
        { "grid size 7", 2, "7", 4 },
        { "header size 17", 3, "17", 4 },
        { "size not a number", 3, "12pt", 3 },
        { "unknown colour", 7, "clPink", 4 },
        { "colour in another case", 6, "clwhite", 4 },
        { "style x", 16, "x", 4 },
    };
    qeltest::CheckSchemeFieldCases(
        GridDefaultTexts, rows,
        [this](const QStringList& fields) { store("GridDesignDefaults", "DesignState", fields); },
        [this](int& status) {
            // A fresh scheme for each read keeps values of an earlier row out of the next one.
            qel::GridDesignScheme s;
            return qel::ReadScheme(folder.path(), s, status);
        });
}

TEST_F(DisplaySchemesTest, ReaderStoresFieldsBeforeAFailureAndStopsAtABadNumber)
{
    QStringList fields = GridDefaultTexts;
    // Position 3 is the header size and position 5 the header font colour, so one altered field
    // causes the failure and the other lies behind it.
    fields[3] = "twelve";
    fields[5] = "clRed";
    store("GridDesignDefaults", "DesignState", fields);
    qel::GridDesignScheme s;
    // Lime is neither the default black nor the stored red, so it remains only if the reader never
    // reached that field.
    s.HeaderFontColor = qel::clLime;
    int status = -1;
    EXPECT_FALSE(qel::ReadScheme(folder.path(), s, status));
    EXPECT_EQ(status, 3);
    EXPECT_EQ(s.GridFontSize, 14); // before the failure
    EXPECT_EQ(s.HeaderFontColor, qel::clLime); // after it: not taken
}

TEST_F(DisplaySchemesTest, SummarySchemeBoundsAndCounts)
{
    // Text sizes 8 and 16 are accepted and 17 is not. Arial is refused as text font because that
    // field needs letters of equal width as well, while the heading font is not tested at all.
    const qeltest::SchemeFieldCase rows[] = {
        { "text size 17", 6, "17", 4 },
        { "text size 16", 6, "16", 0 },
        { "text size 8", 6, "8", 0 },
        { "print size 7", 8, "7", 4 },
        { "text font not fixed", 1, "Arial", 4 },
        { "heading font any", 0, "Symbol", 0 },
        { "flag 2", 12, "2", 4 },
    };
    qeltest::CheckSchemeFieldCases(
        SummaryDefaultTexts, rows,
        [this](const QStringList& fields) { store("DSumDesignDefaults", "DSumDesign", fields); },
        [this](int& status) {
            qel::SummaryDesignScheme s;
            return qel::ReadScheme(folder.path(), qel::SummaryScheme::Detailed, s, status);
        });

    // Six fields where the scheme has five. The first five are valid, so only the count can cause
    // status 2.
    store("QSumDesignDefaults", "QSumDesign", { "Courier New", "12", "clWindowText", "r", "clWindow", "1" });
    qel::QSumDesignScheme q;
    int status = -1;
    EXPECT_FALSE(qel::ReadScheme(folder.path(), q, status));
    EXPECT_EQ(status, 2);
}

TEST_F(DisplaySchemesTest, WithoutAFontTestEveryTestedFontFails)
{
    qel::GridDesignScheme grid;
    qel::SetSchemeDefaults(grid);
    ASSERT_TRUE(qel::WriteScheme(folder.path(), grid));
    // The entry was written from valid defaults. Removing the font test is the only change, which
    // shows that a missing test counts as a refusal and not as a pass.
    qel::SetSchemeFontTest(nullptr);
    int status = -1;
    EXPECT_FALSE(qel::ReadScheme(folder.path(), grid, status));
    EXPECT_EQ(status, 4);
}

TEST_F(DisplaySchemesTest, MeasuringFontTestOfTheInstalledFonts)
{
    // Replaces the fake with the test that measures real fonts, so the outcome depends on the
    // Liberation fonts being installed on the machine.
    qel::InstallSchemeFontTest();
    qel::QSumDesignScheme q;
    qel::SetSchemeDefaults(q);
    int status = -1;
    for (const auto& [font, accepted] :
        { std::pair { "Liberation Mono", true }, std::pair { "Liberation Sans", false } }) {
        SCOPED_TRACE(font);
        q.QSumFont = font;
        // Writing succeeds for both fonts, since the writer does not check them; the proportional
        // one is refused only on reading.
        ASSERT_TRUE(qel::WriteScheme(folder.path(), q));
        qel::QSumDesignScheme r;
        EXPECT_EQ(qel::ReadScheme(folder.path(), r, status), accepted);
    }
}

TEST_F(DisplaySchemesTest, EstimationSchemeFlags)
{
    qel::ESumDesignScheme e;
    qel::SetSchemeDefaults(e);
    // These values move away from the defaults, so a flag lost on the way would not be hidden by a
    // matching default.
    e.ShowSummary = false;
    e.ShowNumerical = true;
    e.ToPrinter = false;
    e.Layout.HeadColor = qel::clNavy;
    ASSERT_TRUE(qel::WriteScheme(folder.path(), e));
    qel::ESumDesignScheme r;
    int status = -1;
    ASSERT_TRUE(qel::ReadScheme(folder.path(), r, status));
    EXPECT_EQ(r, e);

    QStringList fields = stored("ESumDesignDefaults", "ESumDesign");
    // Position 14 is the fourth of the five flags. A letter there is a refused value with status
    // 4, unlike a malformed size, which gives 3.
    fields[14] = "y";
    store("ESumDesignDefaults", "ESumDesign", fields);
    EXPECT_FALSE(qel::ReadScheme(folder.path(), r, status));
    EXPECT_EQ(status, 4);
}

// This scheme has its own functions and eight fields. Wrong count, malformed number and refused
// value all end in status 2.
TEST_F(DisplaySchemesTest, ProtocolDisplayScheme)
{
    TProtDisplayParams d;
    SetPDispDesignDefaults(d);
    ASSERT_TRUE(WritePDispDesignDefaults(folder.path(), d));
    EXPECT_EQ(stored("PDispDesignDefaults", "PDispDesign"),
        QStringList({ "Courier New", "clWindow", "clWindowText", "10", "10", "r", "1", "1" }));
    TProtDisplayParams r;
    int status = -1;
    ASSERT_TRUE(ReadPDispDesignDefaults(folder.path(), r, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r, d);

    // The font is judged by length here: "Abc" passes although the fake font test would refuse it,
    // and "Ab" is too short.
    const qeltest::SchemeFieldCase rows[] = {
        { "font of two characters", 0, "Ab", 2 },
        { "font of three", 0, "Abc", 0 },
        { "size 17", 3, "17", 2 },
        { "size text", 4, "x", 2 },
        { "colour", 2, "clNowhere", 2 },
        { "flag", 7, "2", 2 },
    };
    qeltest::CheckSchemeFieldCases(
        { "Courier New", "clWindow", "clWindowText", "10", "10", "r", "1", "1" }, rows,
        [this](const QStringList& fields) { store("PDispDesignDefaults", "PDispDesign", fields); },
        [this](int& readStatus) {
            TProtDisplayParams p;
            return ReadPDispDesignDefaults(folder.path(), p, readStatus);
        });

    // Stops at the first invalid field: nothing after it is taken.
    store("PDispDesignDefaults", "PDispDesign",
        { "Liberation Mono", "clRed", "clWindowText", "99", "12", "b", "0", "0" });
    // Resets to the defaults so that the later checks can tell kept values from stored ones. The
    // bad size 99 stops the reader, leaving the text size at 10 and Print true although the stored
    // flags are 0.
    SetPDispDesignDefaults(r);
    EXPECT_FALSE(ReadPDispDesignDefaults(folder.path(), r, status));
    EXPECT_EQ(r.FontName, "Liberation Mono");
    EXPECT_EQ(r.BGColor, qel::clRed);
    EXPECT_EQ(r.PTextSize, 10);
    EXPECT_TRUE(r.Print);

    store("PDispDesignDefaults", "PDispDesign",
        { "Courier New", "clWindow", "clWindowText", "10", "10", "r", "1" });
    EXPECT_FALSE(ReadPDispDesignDefaults(folder.path(), r, status));
    EXPECT_EQ(status, 2);
    // A second folder without a settings file gives the not-found status, separate from the
    // damaged entry above.
    qeltest::ScratchFolder empty;
    EXPECT_FALSE(ReadPDispDesignDefaults(empty.path(), r, status));
    EXPECT_EQ(status, 1);
}

// The messages follow the reader statuses. The protocol display variant needs only texts for 1 and
// 2, and a scheme that was simply never stored counts as information rather than an error.
TEST(RestoreMessagesTest, ByStatus)
{
    EXPECT_EQ(qel::RestoreFailureMessage(1), "Could not find a stored User default scheme.");
    EXPECT_EQ(qel::RestoreFailureMessage(2),
        "The stored User default scheme is corrupted.  A new User default scheme "
        "will have to be devised and saved.");
    EXPECT_EQ(qel::RestoreFailureMessage(3),
        "At least one value in the stored User default scheme is corrupted.  A "
        "new User default scheme will have to be devised and saved.");
    EXPECT_EQ(qel::RestoreFailureMessage(4),
        "At least one value in the stored User default scheme is invalid.  A new "
        "User default scheme will have to be devised and saved.");
    EXPECT_EQ(qel::PDispRestoreFailureMessage(1), "Could not find a stored User default scheme.");
    EXPECT_EQ(qel::PDispRestoreFailureMessage(2),
        "An error occurred while retrieving the stored User default "
        "scheme.  A new User default scheme will have to be devised and "
        "saved.");
    EXPECT_TRUE(qel::RestoreFailureIsInformation(1));
    EXPECT_FALSE(qel::RestoreFailureIsInformation(4));
}

} // namespace
