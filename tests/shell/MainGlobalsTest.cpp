/*
 * Checks how the program's global settings get their values: from defaults when nothing is stored,
 * from the settings file when it is valid, and from defaults again, group by group, when a group
 * is damaged. The start-up tests write entries into a scratch program folder, run the
 * qel::ReadStartup routines and compare the globals those fill. The folder must be in place before
 * anything is written or read. The last tests cover freeing undo slots and returning the globals
 * to their start-up values.
 */
#include "common/FreshHome.h"
#include "grid/QELDataGrids.h"
#include "shell/MainGlobals.h"

#include "common/TestSupport.h"
#include "estimation/EstimationData.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "shell/ShellState.h"
#include "settings/ProcGlobals.h"
#include "settings/SettingsFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Joins the fields of a settings entry, and also the general and estimation parts of the global
// options. The entries built by hand below must use the same character to be split correctly.
const QString Sep = QString(QChar(0x7f));

// Points the program at an empty folder, so each test starts without stored settings. Data and
// Graphs are created because the default folders checked below lie there. A failed assertion in
// SetUp keeps the test body from running.
class MainGlobalsStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFolder = ProgramFolder;
        qel::SetProgramFolder(folder.path());
        ASSERT_TRUE(QDir(folder.path()).mkpath("Data"));
        ASSERT_TRUE(QDir(folder.path()).mkpath("Graphs"));
    }
    void TearDown() override { qel::SetProgramFolder(previousFolder); }
    QString file() const { return folder.file("QEL.USR"); }

    qeltest::ScratchFolder folder;
    // Built from folder.path(), so it has to be declared after folder: members are initialised in
    // the order of their declaration.
    qeltest::FreshHome home { folder.path() };
    QString previousFolder;
};

TEST_F(MainGlobalsStartupTest, EmptySettingsGiveTheProgramDefaults)
{
    // Values that differ from the defaults go in first, so the checks show that the routines
    // really assign them and clear the old reopen list.
    DateStyle = "USA";
    DataReopenList = { "stale" };
    ESumShowSummary = false;
    qel::ReadStartupProgramDefaults();
    qel::ReadStartupHistogramSchemes();
    qel::ReadStartupSummarySchemes();

    EXPECT_EQ(DateStyle, "NZ");
    EXPECT_EQ(DataReopenCount, 5);
    EXPECT_EQ(CurDataFolder, ProgramPath + "/Data");
    EXPECT_EQ(CurGraphExpFolder, ProgramPath + "/Graphs");
    EXPECT_EQ(GlobalOptionsText, qel::MakeMainGeneralOptionsStr());
    EXPECT_EQ(EstOptionsText, MakeEstOptionsStr(TEstimationOptions(), TSimpleVFOptions()));
    EXPECT_TRUE(DataReopenList.isEmpty());
    EXPECT_FALSE(ShowQSum);
    EXPECT_EQ(GridDesign.GridFontSize, 14);
    EXPECT_EQ(NotesFontSettings.NotesHeadFont, "Arial");
    EXPECT_EQ(ProtDisplayParams.FontName, "Courier New");
    EXPECT_TRUE(ESumShowSummary);
    EXPECT_EQ(BASumDesign.TextFont, "Courier New");
    // Each histogram scheme takes six consecutive titles, so 96 titles make sixteen schemes, and
    // scheme n starts at (n - 1) * 6. Index 48 is therefore the first title of scheme 9.
    ASSERT_EQ(HistTitles.size(), 96);
    EXPECT_EQ(HistTitles[48], "Intra-Individual Biological Variation");
}

TEST_F(MainGlobalsStartupTest, StoredSettingsAreReadAndMissingReopenFilesDropped)
{
    qel::SetMainGlobalOptionsDefaults();
    ClockHours = 24;
    EstOptions.E3Reduction = 40;
    ASSERT_TRUE(WriteGlobalOptions(ProgramFolder,
        qel::MakeMainGeneralOptionsStr() + Sep + MakeEstOptionsStr(EstOptions, SimpleVFChoice)));
    // The values in memory are changed after writing, so the 24 and 40 found later can only have
    // come from the file.
    ClockHours = 12;
    EstOptions = TEstimationOptions();

    const QString kept = folder.file("kept.kxd");
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::WriteOnly));
    keptFile.close();
    // Only kept.kxd exists. The read must drop the other path from the global list and also write
    // the shortened list back, which is why the stored list is read again below.
    ASSERT_TRUE(WriteDataReopenList(ProgramFolder, { folder.file("gone.kxd"), kept }));

    qel::ESumDesignScheme esum;
    qel::SetSchemeDefaults(esum);
    esum.ShowSummary = esum.ShowNumerical = false;
    ASSERT_TRUE(qel::WriteScheme(ProgramFolder, esum));
    ASSERT_TRUE(WriteShowQSum(ProgramFolder, true));

    qel::ReadStartupProgramDefaults();
    EXPECT_EQ(ClockHours, 24);
    EXPECT_EQ(EstOptions.E3Reduction, 40);
    EXPECT_TRUE(ShowQSum);
    EXPECT_EQ(DataReopenList, QStringList({ kept }));
    QStringList stored;
    ReadDataReopenList(ProgramFolder, stored);
    EXPECT_EQ(stored, QStringList({ kept }));
    EXPECT_TRUE(ESumShowSummary); // neither part chosen: the summary is shown
    EXPECT_FALSE(ESumShowNumerical);
}

TEST_F(MainGlobalsStartupTest, DamagedGroupsTakeTheirDefaultsWholeAndTheOthersStayAsStored)
{
    // Each group falls back by itself, and a group read partly before its bad field is not kept.
    qel::SetMainGlobalOptionsDefaults();
    ClockHours = 24;
    DataReopenCount = 9;
    DateStyle = "nz"; // the comparison is exact: invalid
    ASSERT_TRUE(WriteGlobalOptions(ProgramFolder,
        qel::MakeMainGeneralOptionsStr() + Sep + MakeEstOptionsStr(EstOptions, SimpleVFChoice)));

    // The thirteenth field is no known colour. The fields before it are readable, so a reader that
    // assigned as it went would leave Courier New in GridDesign; the expected Arial shows that
    // nothing is kept from a bad group.
    QStringList fields { "Courier New", "Arial", "20", "12", "clBlue", "clBlack", "clWhite", "clHighlight",
        "clBtnHighlight", "clBlue", "clRed", "clGray", "clNoSuchColour", "r", "b", "b", "r" };
    ASSERT_TRUE(qel::WriteSettingsEntry(file(), "GridDesignDefaults", "DesignState", fields.join(Sep)));
    ASSERT_TRUE(qel::WriteSettingsEntry(file(), "ProgramDefaults", "NotesFont", "Times" + Sep + "Arial"));
    fields = QStringList { "Ab", "clWindow", "clWindowText", "10", "10", "r", "1", "1" };
    ASSERT_TRUE(qel::WriteSettingsEntry(file(), "PDispDesignDefaults", "PDispDesign", fields.join(Sep)));

    // Ten fields and fourteen added ones make the 24 of a scheme. Fields 1 to 6 are the titles,
    // field 7 the column style, field 8 the shading and field 10 the ID style.
    QStringList scheme { "Four", "T2", "T3", "T4", "T5", "T6", "2", "2", "1", "3" };
    for (int i = 11; i <= 24; ++i)
        scheme << "1";
    ASSERT_TRUE(qel::WriteNumberedSettingsEntry(
        file(), "HistErrorDesignDefaults4", "HistErrorDesign", scheme.join(Sep), 2));
    scheme[0] = "Five";
    scheme[7] = "4"; // shading 0 to 3 only
    ASSERT_TRUE(qel::WriteNumberedSettingsEntry(
        file(), "HistErrorDesignDefaults5", "HistErrorDesign", scheme.join(Sep), 2));

    qel::ReadStartupProgramDefaults();
    qel::ReadStartupHistogramSchemes();

    // The one bad date style discards the whole general group, so the valid 24 and 9 stored with
    // it return to 12 and 5.
    EXPECT_EQ(ClockHours, 12);
    EXPECT_EQ(DataReopenCount, 5);
    EXPECT_EQ(DateStyle, "NZ");
    EXPECT_EQ(GlobalOptionsText, qel::MakeMainGeneralOptionsStr());
    EXPECT_EQ(GridDesign.GridFontName, "Arial");
    EXPECT_EQ(GridDesign.GridFontSize, 14);
    EXPECT_EQ(NotesFontSettings.NotesHeadFont, "Arial");
    EXPECT_EQ(NotesFontSettings.NotesPHeadSize, 12);
    EXPECT_EQ(ProtDisplayParams.FontName, "Courier New");

    ASSERT_EQ(HistTitles.size(), 96);
    // Scheme 4 starts at (4 - 1) * 6 = 18 and keeps its stored values. Scheme 5 starts at 24 and
    // is all defaults, its valid title and column style included. The style arrays are indexed by
    // the scheme number itself.
    EXPECT_EQ(HistTitles[18], "Four");
    EXPECT_EQ(HistTypeOptions.HistColumnStyle[4], 2);
    EXPECT_EQ(HistTypeOptions.HistIDStyle[4], 3);
    EXPECT_EQ(HistTitles[24], "Histogram Plot");
    EXPECT_EQ(HistTitles[25], "Title #2");
    EXPECT_EQ(HistTypeOptions.HistColumnStyle[5], 1);
    EXPECT_EQ(HistTypeOptions.HistShading[5], 1);
    EXPECT_EQ(HistTitles[30], "User Defined Measurement Error");
}

TEST(FreeMSTest, FreesOneSlotOrAll)
{
    const TQELDataGrid grid;
    WriteMS(3, grid);
    WriteMS(42, grid);
    FreeMS(3);
    EXPECT_TRUE(UndoStreams.IsFree(3));
    EXPECT_FALSE(UndoStreams.IsFree(42));
    // Freeing a slot that is already empty, or a number such as 43 or -1, must do nothing; slot 42
    // still being filled shows that no other slot was touched.
    FreeMS(3);
    FreeMS(43);
    FreeMS(-1);
    EXPECT_TRUE(UndoStreams.IsFree(42));
}

} // namespace

// Every unit's reset routine gives back the values the program starts with, so no test sees what
// another left behind.
TEST(ProgramState, ResetRoutinesGiveBackTheStartUpValues)
{
    // Each variable gets a value other than its start-up one, since a variable already at its
    // default would pass without being reset.
    GraphVersion = 1;
    DataReopenList = QStringList { QStringLiteral("/tmp/a.KXD") };
    ProgramMode = QLatin1Char('G');
    CurrentVF.SelModel = 4;
    EstOptions.UMaxDiv = 99;
    AbortFlag = 1;
    IterCount = 12;
    qel::SetDecimalSeparator(u',');
    qel::ResetProgramState();
    EXPECT_EQ(GraphVersion, 200);
    EXPECT_TRUE(DataReopenList.isEmpty());
    EXPECT_EQ(ProgramMode, QLatin1Char('D'));
    // The expected values come from freshly built structs, so a changed default needs no change
    // here.
    EXPECT_EQ(CurrentVF.SelModel, TVarFunParams {}.SelModel);
    EXPECT_EQ(EstOptions.UMaxDiv, TEstimationOptions {}.UMaxDiv);
    EXPECT_EQ(AbortFlag.load(), 0);
    EXPECT_EQ(IterCount.load(), 0);
    EXPECT_EQ(qel::DecimalSeparator(), QLatin1Char('.'));

    // The full reset has already put the mode back to D, so it is moved away again to show that
    // ResetShellState restores it by itself.
    ProgramMode = QLatin1Char('G');
    ResetShellState();
    EXPECT_EQ(ProgramMode, QLatin1Char('D'));
}
