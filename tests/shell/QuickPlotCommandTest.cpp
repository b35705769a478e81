/*
 * Tests what the quick-plot command settles before its window opens: whether the range of means
 * can be plotted at all, and which start settings apply. The settings tests need no main window;
 * they set the shared QP globals, call the shell's function and read the same globals back, so a
 * value left over from an earlier call counts as input. The fixture at the end adds a main window
 * with a new data file, and its test checks the refusal through the recorded messages.
 */
#include "MainWindowTest.h"

#include "datafiles/FileState.h"
#include "grid/QELDataGrids.h"
#include "numeric/SmallRoutines.h"
#include "shell/MainGlobals.h"
#include "shell/QuickPlotCommand.h"

#include <cmath>
#include <limits>

namespace {

TEST(QuickPlotSettings, RangeRule)
{
    struct Row {
        const char* name;
        double uMax, uMinPositive;
        bool usable;
    };
    // The third row's ratio is 0.00005 / 0.00001 = 5, wide enough, so only the size of its largest
    // mean refuses it.
    const Row rows[] = {
        { "ratio 1.001", 1.001, 1.0, true },
        { "ratio 1.0005", 1.0005, 1.0, false },
        { "largest mean below 0.0001", 0.00005, 0.00001, false },
        { "no positive mean", 5, 0, false },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), 1, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::QuickPlotRangeUsable(r.uMax, r.uMinPositive), r.usable);
    }
}

TEST(QuickPlotSettings, DefaultsWithoutTheFilesOwnPreferences)
{
    TVarFunParams vf;
    QPUserPrefs = false;
    QPLinear = true;
    QPVarLinear = false;
    DefVarData = false;
    DefCVCI = true;
    qel::PrepareQuickPlotSettings(vf, 1, 150, 1, 40);
    EXPECT_FALSE(QPLinear); // a factor above 100: logarithmic
    EXPECT_TRUE(QPVarLinear);
    EXPECT_EQ(QPVarDataSize, SymbolSizeForCount(40));
    EXPECT_EQ(QPCVDataSize, SymbolSizeForCount(40));
    EXPECT_FALSE(QPVarData);
    EXPECT_TRUE(QPCVCI);

    // The first call switched this off, so it has to be set again, or the check below would read
    // that result.
    QPLinear = true;
    qel::PrepareQuickPlotSettings(vf, 1, 50, 1, 40);
    EXPECT_TRUE(QPLinear); // a factor of 50 keeps the setting
}

TEST(QuickPlotSettings, ZeroOriginAndUserPreferences)
{
    TVarFunParams vf;
    struct Row {
        const char* name;
        bool prefs, meansReachZero;
        double uMin, uMax;
        bool zeroOrigin;
    };
    const Row rows[] = {
        { "means reach zero", true, true, 1, 4, false },
        { "factor 2", true, false, 2, 4, true },
        { "factor just below 6", true, false, 1, 5.99, true },
        { "factor 6", true, false, 1, 6, false },
        { "factor below 2", true, false, 3, 5, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QPUserPrefs = r.prefs;
        MeansReachZero = r.meansReachZero;
        // Set again for each row because a refusing row clears it. The factor is uMax / uMin: 4 /
        // 2 = 2 keeps the origin, 5 / 3 = 1.67 does not.
        QPZeroOrigin = true;
        QPCVMax = 40;
        qel::PrepareQuickPlotSettings(vf, r.uMin, r.uMax, r.uMin, 10);
        EXPECT_EQ(QPZeroOrigin, r.zeroOrigin);
        EXPECT_EQ(QPCVMax, 40); // kept with the file's preferences
    }
}

struct QuickPlotCommandTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        main->NewDataFileClick();
    }
};

TEST_F(QuickPlotCommandTest, NarrowDataAreRefused)
{
    TQELDataGrid& g = *QELData->QELDataGrid();
    // The values run from 1.0 to 1.0006, so their ratio stays below 1.001.
    const char* cells[4][2]
        = { { "1.0", "1.0001" }, { "1.0004", "1.0006" }, { "1.0", "1.0" }, { "1.0005", "1.0005" } };
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r < 2; ++r)
            g.SetCells(s + 1, r + 1, QString::fromLatin1(cells[s][r]));
    main->SSQVFPlotsSBClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(messages.requests.first().text.startsWith(
        QStringLiteral("Either the data ratio Umax/Umin is < 1.001")));
    EXPECT_TRUE(main->isEnabled());
}

} // namespace
