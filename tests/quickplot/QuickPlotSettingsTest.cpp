/*
 * Checks how the quick plot's form takes, compares and stores its settings. The stored values are
 * globals such as QPTitle and QPInset; SetGroupVars, SetGraphVars and SetInsetVars load them into
 * the working copy QPWork, bounding them on the way. The cases edit QPWork, or CurrentVF.SelModel
 * directly, and then call QuickPlotFormClose, which keeps the edits on true and drops them on
 * false. Because this state is global, the fixture puts it back before a test runs.
 */
#include "quickplot/QuickPlotSettings.h"
#include "datafiles/FileState.h"
#include "datafiles/GlobalVars.h"
#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"
#include "platform/ProgramState.h"
#include "settings/ProcGlobals.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class QuickPlotSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals outlive a test, so the reset comes first; otherwise a QPUserPrefs left true
        // by one case would fail the next.
        qel::ResetProgramState();
        qel::WriteStoredQPSettings(qel::DefaultQPSettings());
        // Function 3 is the baseline that a cancelled form must return to, so it is chosen before
        // the loaders run.
        CurrentVF.SelModel = 3;
        SetGroupVars();
        SetGraphVars();
        SetInsetVars();
    }
    int marks = 0;
    std::function<void()> Mark()
    {
        // The callback keeps a pointer to the fixture, so it must not be called after the test has
        // ended.
        return [this] { ++marks; };
    }
};

TEST_F(QuickPlotSettingsTest, OkWithoutChangeMarksNothing)
{
    QuickPlotFormClose(true, Mark());
    EXPECT_EQ(marks, 0);
    EXPECT_FALSE(QPUserPrefs);
}

TEST_F(QuickPlotSettingsTest, AnotherFunctionCountsAsChangeAndCancelRestoresIt)
{
    // The chosen function is not part of QPWork. It counts for the graph half and leaves the inset
    // half unchanged.
    CurrentVF.SelModel = 2;
    EXPECT_TRUE(QPlotSettingsChanged());
    EXPECT_FALSE(QInsetSettingsChanged());
    QuickPlotFormClose(false, Mark());
    EXPECT_EQ(CurrentVF.SelModel, 3);
    EXPECT_EQ(marks, 0);

    // Relies on the cancel above having restored 3, so that 2 is a change once more. OK then keeps
    // it, with one mark for the one changed half.
    CurrentVF.SelModel = 2;
    QuickPlotFormClose(true, Mark());
    EXPECT_EQ(marks, 1);
    EXPECT_TRUE(QPUserPrefs);
    EXPECT_EQ(CurrentVF.SelModel, 2);
}

TEST_F(QuickPlotSettingsTest, TitleCaseCounts)
{
    QPTitle = QStringLiteral("Thyroid");
    // Loads the title just stored, so that the working copy and the global differ in nothing but
    // the case of the first letter.
    SetGroupVars();
    QPWork.QPTitle = QStringLiteral("thyroid");
    EXPECT_TRUE(QPlotSettingsChanged());
    QuickPlotFormClose(true, Mark());
    EXPECT_EQ(QPTitle, QStringLiteral("thyroid"));
    EXPECT_FALSE(QInsetSettingsChanged());
}

TEST_F(QuickPlotSettingsTest, DraggedLabelReachesBothHalves)
{
    // The label position belongs to both halves, so a single drag gives two marks on closing.
    QPWork.QPCVLabelX = 12.5;
    QPWork.QPCVLabelY = 4.25;
    EXPECT_TRUE(QPlotSettingsChanged());
    EXPECT_TRUE(QInsetSettingsChanged());
    QuickPlotFormClose(true, Mark());
    EXPECT_EQ(marks, 2);
    EXPECT_DOUBLE_EQ(QPCVLabelX, 12.5);
    EXPECT_DOUBLE_EQ(QPCVLabelY, 4.25);
    EXPECT_FALSE(QPlotSettingsChanged());
    EXPECT_FALSE(QInsetSettingsChanged());
}

TEST_F(QuickPlotSettingsTest, InsetChangeCopiesOnlyTheInsetHalf)
{
    // Both halves differ here and one OK stores both: 21 and 3.5 from the inset half, false from
    // the graph half.
    QPWork.QPInset = 21;
    QPWork.QPVarData = false; // graph half, also changed
    QPWork.QPInsetX = 3.5;
    QuickPlotFormClose(true, Mark());
    EXPECT_EQ(QPInset, 21);
    EXPECT_DOUBLE_EQ(QPInsetX, 3.5);
    EXPECT_FALSE(QPVarData);
}

TEST_F(QuickPlotSettingsTest, CancelLeavesStoredCopy)
{
    QPWork.QPLinear = false;
    QPWork.QPInsetSize = 60;
    QuickPlotFormClose(false, Mark());
    // True and 50 are the defaults written by SetUp; the edited false and 60 stayed in the working
    // copy.
    EXPECT_TRUE(QPLinear);
    EXPECT_EQ(QPInsetSize, 50);
    EXPECT_FALSE(QPUserPrefs);
}

TEST_F(QuickPlotSettingsTest, ValuesFromAFileAreBounded)
{
    struct Row {
        const char* name;
        std::function<void()> store;
        std::function<bool()> check;
    };
    // Values outside their range mostly fall back to a fixed choice, as inset size 66 gives 50.
    // The CV maximum goes to the nearest list value instead: 13 is 1 from 12 and 2 from 15, so it
    // gives 12, while 14 gives 15.
    const Row rows[] = {
        { "data style 0", [] { QPDataStyle = 0; }, [] { return QPWork.QPDataStyle == 1; } },
        { "data style 15", [] { QPDataStyle = 15; }, [] { return QPWork.QPDataStyle == 1; } },
        { "data style 14 kept", [] { QPDataStyle = 14; }, [] { return QPWork.QPDataStyle == 14; } },
        { "SD size 13", [] { QPSDDataSize = 13; }, [] { return QPWork.QPSDDataSize == 2; } },
        { "CV band style 2", [] { QPCVCIStyle = 2; }, [] { return QPWork.QPCVCIStyle == 0; } },
        { "replication 4", [] { QPAdjustRep = 4; }, [] { return QPWork.QPAdjustRep == 1; } },
        { "mark size 15", [] { QPRefMarkSize = 15; }, [] { return QPWork.QPRefMarkSize == 30; } },
        { "mark size 40 kept", [] { QPRefMarkSize = 40; }, [] { return QPWork.QPRefMarkSize == 40; } },
        { "inset 33", [] { QPInset = 33; }, [] { return QPWork.QPInset == 32; } },
        { "inset 13 kept", [] { QPInset = 13; }, [] { return QPWork.QPInset == 13; } },
        { "inset size 66", [] { QPInsetSize = 66; }, [] { return QPWork.QPInsetSize == 50; } },
        { "CV max 7 (tie: lower)", [] { QPCVMax = 7; }, [] { return QPWork.QPCVMax == 6; } },
        { "CV max 90 (tie: lower)", [] { QPCVMax = 90; }, [] { return QPWork.QPCVMax == 80; } },
        { "CV max 0", [] { QPCVMax = 0; }, [] { return QPWork.QPCVMax == 1; } },
        { "CV max 500", [] { QPCVMax = 500; }, [] { return QPWork.QPCVMax == 100; } },
        { "CV max 13", [] { QPCVMax = 13; }, [] { return QPWork.QPCVMax == 12; } },
        { "CV max 14", [] { QPCVMax = 14; }, [] { return QPWork.QPCVMax == 15; } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Starts from the defaults again, so that a value stored by the previous row cannot affect
        // this one.
        qel::WriteStoredQPSettings(qel::DefaultQPSettings());
        r.store();
        SetGroupVars();
        SetGraphVars();
        SetInsetVars();
        EXPECT_TRUE(r.check());
    }
}

// A stored CV maximum anywhere in the range of int opens in the quick plot as the list value
// nearest to it: the document is written and read back as a file, then taken by the quick plot.
TEST_F(QuickPlotSettingsTest, StoredCVMaximumOfAnySizeOpensAsTheNearestListValue)
{
    struct Row {
        const char* name;
        int stored;
        int shown;
    };
    // The low rows sit where a plain int difference stops fitting: 1 - (INT_MIN + 2) is exactly
    // INT_MAX, and 1 - (INT_MIN + 1) is already one too large.
    const Row rows[] = {
        { "INT_MIN", INT_MIN, 1 },
        { "INT_MIN + 1", INT_MIN + 1, 1 },
        { "-2^31 + 2", INT_MIN + 2, 1 },
        { "-1", -1, 1 },
        { "huge", 1000000000, 100 },
        { "INT_MAX", INT_MAX, 100 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TQELDataGrid stored;
        stored.QPCVMax = r.stored;
        TQELDataGrid back;
        back.SetMinActiveCols(1);
        back.SetMinActiveRows(1);
        back.SetMaxActiveCells(600000);
        ASSERT_EQ(qel::ReadDataGridStream(back, qel::WriteDataGridStream(stored)), 0);
        // The file keeps the raw number; bounding is left to the quick plot's loader below.
        EXPECT_EQ(back.QPCVMax, r.stored);
        SetGlobalVars(back);
        SetGraphVars();
        EXPECT_EQ(QPWork.QPCVMax, r.shown);
    }
}

TEST(QuickPlotDecimalSwap, FirstSeparatorOnly)
{
    // The swap works in place and returns whether it found a separator, so a whole number or an
    // empty text comes back untouched with false.
    QString t = QStringLiteral("1.5.2");
    EXPECT_TRUE(SwapDecimalSeparator(t, QLatin1Char('.'), QLatin1Char(',')));
    EXPECT_EQ(t, QStringLiteral("1,5.2"));
    QString whole = QStringLiteral("15");
    EXPECT_FALSE(SwapDecimalSeparator(whole, QLatin1Char('.'), QLatin1Char(',')));
    EXPECT_EQ(whole, QStringLiteral("15"));
    QString empty;
    EXPECT_FALSE(SwapDecimalSeparator(empty, QLatin1Char('.'), QLatin1Char(',')));
}

} // namespace
