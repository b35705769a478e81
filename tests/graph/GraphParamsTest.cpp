/*
 * Checks how qel::UpdateGraphParams and qel::FunctionChanged turn the functions of a graph into
 * axis scales, labels and symbol sizes. The tests fill the program-wide CurrentGraphFunctions
 * through OneFunction (stored ranges) or RawSets (EstimationSets as well), add manual or loaded
 * values where the case needs them, then call the code and read the globals it leaves. Because
 * that state is global, rows that must not see each other's results reset it first.
 * LoadedGraphFunctions plays the saved graph that the current one is compared with.
 */
#include "GraphDocsSupport.h"

#include "graph/GraphParams.h"
#include "numeric/AxisLayout.h"

using graphdocs::GraphDocsTest;
using graphdocs::Model8;

namespace {

// One function over Low..High without raw data.
void OneFunction(double low, double high)
{
    auto& c = CurrentGraphFunctions;
    c.Count = c.Shown = 1;
    c.Functions[1] = Model8(0.0004, 0.0016);
    c.AdjustRep[1] = 1;
    c.UMin[1] = low;
    c.UMax[1] = high;
    // The variance at each end uses the same two coefficients as Model8 above: low = 10 gives
    // 0.0004 + 0.0016 x 100 = 0.1604.
    c.VMin[1] = 0.0004 + 0.0016 * low * low;
    c.VMax[1] = 0.0004 + 0.0016 * high * high;
    GraphRawData = false;
    GraphOpenMode = 1;
}

// Raw sets of function 1..n in EstimationSets: means as given, variance 1.
void RawSets(const std::vector<std::vector<double>>& perFunction)
{
    auto& c = CurrentGraphFunctions;
    int total = 0;
    for (const auto& f : perFunction)
        total += int(f.size());
    EstimationSets.Resize(std::max(total, 1));
    int k = 0;
    c.Count = c.Shown = int(perFunction.size());
    for (int i = 1; i <= c.Count; ++i) {
        const auto& means = perFunction[i - 1];
        c.Functions[i] = Model8(0.0004, 0.0016);
        c.AdjustRep[i] = 1;
        c.FunctionSets[i] = int(means.size());
        // Each function needs at least one mean, since min_element on an empty list returns end(),
        // which must not be dereferenced.
        c.UMin[i] = *std::min_element(means.begin(), means.end());
        c.UMax[i] = *std::max_element(means.begin(), means.end());
        c.VMin[i] = 1;
        c.VMax[i] = 1;
        for (double u : means) {
            // Raised before use, so sets are stored from index 1 and those of function 2 follow
            // directly on those of function 1.
            ++k;
            EstimationSets.SetMeans[std::size_t(k)] = u;
            EstimationSets.SetVars[std::size_t(k)] = 1;
        }
    }
    GraphRawData = true;
    GraphOpenMode = 1;
}

} // namespace

TEST_F(GraphDocsTest, DataRangeDecidesWhetherTheGraphCanBeDrawn)
{
    struct Row {
        const char* name;
        double low, high;
        bool drawable;
    };
    // The ratio rows put the limit somewhere between 1.0005 and 1.002; the last row shows that an
    // upper mean of 0.0001 is still accepted.
    const Row rows[] = {
        { "ratio 1.002", 10.0, 10.02, true },
        { "ratio 1.0005", 10.0, 10.005, false },
        { "top below 0.0001 with a wide ratio", 0.00000001, 0.00009, false },
        { "top exactly 0.0001", 0.00001, 0.0001, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        graphtest::ResetGraphState();
        OneFunction(r.low, r.high);
        XAutoLin = AxisScale {};
        EXPECT_EQ(qel::UpdateGraphParams(), r.drawable);
        // A refused range leaves the axes alone.
        if (!r.drawable) {
            EXPECT_EQ(XAutoLin.NumTicks, 0);
        }
        // Holds for the refused rows too: the smallest positive mean is set whether or not the
        // graph can be drawn.
        EXPECT_DOUBLE_EQ(GraphMinPositiveX, r.low);
    }
}

TEST_F(GraphDocsTest, SmallestPositiveMeanComesFromTheRawSetsOrTheStoredRange)
{
    // For function 1 the means -2 and 0 are passed over, leaving 0.5; AllUMin still takes the true
    // minimum, -2.
    RawSets({ { -2.0, 0.0, 0.5, 40.0 }, { 3.0, 30.0 } });
    ASSERT_TRUE(qel::UpdateGraphParams());
    EXPECT_DOUBLE_EQ(FunctionMinPositiveMean[1], 0.5);
    EXPECT_DOUBLE_EQ(FunctionMinPositiveMean[2], 3.0);
    EXPECT_DOUBLE_EQ(GraphMinPositiveX, 0.5);
    EXPECT_TRUE(GraphNonPositiveMean);
    EXPECT_DOUBLE_EQ(CurrentGraphFunctions.AllUMin, -2.0);

    // Without raw data: the stored lower mean, else a thousandth of the upper one.
    struct Row {
        const char* name;
        double low, high, expected;
    };
    const Row rows[] = { { "positive lower mean", 0.2, 20, 0.2 }, { "lower mean zero", 0.0, 20, 0.02 },
        { "lower mean negative", -1.0, 20, 0.02 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        graphtest::ResetGraphState();
        OneFunction(r.low, r.high);
        ASSERT_TRUE(qel::UpdateGraphParams());
        EXPECT_DOUBLE_EQ(FunctionMinPositiveMean[1], r.expected);
    }
}

TEST_F(GraphDocsTest, AllMeansAboveTheStartValueKeepIt)
{
    // Both means exceed 1e8, the value the search for the minimum starts from, so AllUMin ends as
    // 1e8 and not as 2e8.
    OneFunction(2e8, 5e8);
    qel::UpdateGraphParams();
    EXPECT_DOUBLE_EQ(CurrentGraphFunctions.AllUMin, 1e8);
}

TEST_F(GraphDocsTest, ManualLinearXBelowZeroIsReplacedWhenAllMeansArePositive)
{
    OneFunction(1.0, 50.0);
    XManualLin = AxisScale { -10, 0, 6, 1, 1, 1, 3, 0 }; // -10 .. 50 in steps of 10
    ASSERT_TRUE(qel::UpdateGraphParams());
    EXPECT_EQ(XManualLin, XAutoLin);
    EXPECT_GE(qel::AxisStart(XAutoLin), 0.0);

    // One that starts at zero and covers the means is kept.
    const AxisScale fromZero { 0, 0, 5, 1, 1, 1, 3, 0 }; // 0 .. 50
    XManualLin = fromZero;
    ASSERT_TRUE(qel::UpdateGraphParams());
    EXPECT_EQ(XManualLin, fromZero);
}

TEST_F(GraphDocsTest, ManualLogYIsKeptWhileItSharesADecade)
{
    OneFunction(0.1, 100.0);
    ASSERT_TRUE(qel::UpdateGraphParams());
    const AxisScale automatic = VarYAutoLog;
    ASSERT_GT(automatic.NumTicks, 0);
    struct Row {
        const char* name;
        int minS, nTick;
        bool kept;
    };
    // The automatic axis covers the decades lo to hi. Starting at hi - 1 with 2 ticks, the manual
    // one reaches hi + 1 and shares one decade; from lo - 2 with 2 ticks it ends at lo, and
    // touching at an end is not sharing.
    const int lo = automatic.MinScale, hi = automatic.MinScale + automatic.NumTicks;
    const Row rows[] = {
        { "shares the top decade only", hi - 1, 2, true },
        { "shares the bottom decade only", lo - 2, 3, true },
        { "ends where the automatic one starts", lo - 2, 2, false },
        { "starts where the automatic one ends", hi, 2, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AxisScale manual = automatic;
        manual.MinScale = r.minS;
        manual.NumTicks = r.nTick;
        VarYManualLog = manual;
        ASSERT_TRUE(qel::UpdateGraphParams());
        EXPECT_EQ(VarYManualLog, r.kept ? manual : automatic);
    }
}

TEST_F(GraphDocsTest, StandardSymbolSizesFollowTheSetCount)
{
    struct Row {
        const char* name;
        int saved, now;
        int expected; // the size of every standard symbol afterwards (user's size 4)
    };
    // One to five points draw at 12, six to eight at 11 (the program's size table).
    const Row rows[]
        = { { "5 saved, 6 now: new default", 5, 6, 11 }, { "7 saved, 8 now: user's sizes", 7, 8, 4 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        graphtest::ResetGraphState();
        std::vector<double> means;
        for (int k = 0; k < r.now; ++k)
            means.push_back(1.0 + 10.0 * k);
        RawSets({ means });
        // From 5 to 6 sets the default size moves from 12 to 11, so the user's 4 is dropped; from
        // 7 to 8 it stays 11 and the 4 survives.
        LoadedGraphFunctions.TotalSets = r.saved;
        for (int t = 1; t <= 5; ++t)
            DataSymbolSize[t][1] = 4;
        ASSERT_TRUE(qel::UpdateGraphParams());
        for (int t = 1; t <= 3; ++t)
            EXPECT_EQ(DataSymbolSize[t][1], r.expected) << "type " << t;
    }
}

TEST_F(GraphDocsTest, ReEstimatedFunctionLosesItsLabelsAndTheManualAxes)
{
    OneFunction(0.5, 50.0);
    auto& c = CurrentGraphFunctions;
    c.Count = c.Shown = 2;
    c.Functions[2] = Model8(0.0004, 0.0016);
    c.UMin[2] = 0.5;
    c.UMax[2] = 50;
    c.VMin[2] = c.VMin[1];
    c.VMax[2] = c.VMax[1];
    // Copied before the slope changes, so function 1 matches its saved state and function 2 alone
    // differs.
    LoadedGraphFunctions = c;
    // Function 2 was estimated again with another slope.
    c.Functions[2].VFPara[1][2] = 0.0017;
    for (int t = 1; t <= 5; ++t)
        for (int i = 1; i <= 2; ++i) {
            CurveLabelX[t][i] = 3.0;
            CurveLabelY[t][i] = 0.2;
        }
    ManualX = ManualYVar = ManualYSD = ManualYCV = ManualYBUVar = ManualYBUSD = true;
    UserXY = false;
    ASSERT_TRUE(qel::UpdateGraphParams());
    // Function 1 keeps its label, while both coordinates of function 2 become -1 for all five
    // values of t.
    for (int t = 1; t <= 5; ++t) {
        EXPECT_DOUBLE_EQ(CurveLabelY[t][1], 0.2);
        EXPECT_DOUBLE_EQ(CurveLabelX[t][2], -1.0);
        EXPECT_DOUBLE_EQ(CurveLabelY[t][2], -1.0);
    }
    for (bool f : { ManualX, ManualYVar, ManualYSD, ManualYCV, ManualYBUVar, ManualYBUSD })
        EXPECT_FALSE(f);

    // With UserXY the user's scales stay for the four standard flags.
    ManualX = ManualYBUVar = true;
    // The update before cleared ManualYVar, ManualYSD and ManualYCV, so finding them true below
    // means that UserXY switched them on; ManualYBUVar is cleared although it was just set.
    UserXY = true;
    ASSERT_TRUE(qel::UpdateGraphParams());
    EXPECT_TRUE(ManualX && ManualYVar && ManualYSD && ManualYCV);
    EXPECT_FALSE(ManualYBUVar || ManualYBUSD);
}

TEST_F(GraphDocsTest, AUsersModelSurvivesAReEstimateThatStillOffersIt)
{
    OneFunction(0.5, 50.0);
    auto& f = CurrentGraphFunctions.Functions[1];
    f = TVarFunParams {};
    f.SelModel = 2;
    f.DefModel = 2;
    f.NVFAvail = 2;
    for (int s : { 1, 2 })
        f.FitAvail[s] = f.VFAvail[s] = true;
    f.VFPara[1][1] = 0.001;
    f.VFPara[1][2] = 0.002;
    f.VFPara[2][1] = 0.01;
    LoadedGraphFunctions = CurrentGraphFunctions;
    LoadedGraphFunctions.Functions[1].SelModel = 1;
    // FunctionChanged does more than answer: finding the same estimates and model 1 still
    // available, it copies the saved choice 1 over the current 2.
    EXPECT_FALSE(qel::FunctionChanged(1));
    EXPECT_EQ(CurrentGraphFunctions.Functions[1].SelModel, 1);

    // A saved model the new estimate does not offer counts as a change.
    CurrentGraphFunctions.Functions[1].SelModel = 2;
    // With model 1 withdrawn the saved choice cannot be taken over, so the current selection of 2
    // has to stay.
    CurrentGraphFunctions.Functions[1].VFAvail[1] = false;
    EXPECT_TRUE(qel::FunctionChanged(1));
    EXPECT_EQ(CurrentGraphFunctions.Functions[1].SelModel, 2);
}
