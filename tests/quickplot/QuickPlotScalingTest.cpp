/*
 * Checks the numbers behind the quick plot without painting: axis ranges, curve points, margins,
 * plot sizes and the place of the inset. A QuickPlotGeometry is built from the fixture's settings,
 * data and template and then used in steps. Its layout is either computed or filled in by hand,
 * SetAxisScales turns ranges and lengths into units per value, and GetVFParams samples the curve
 * with these scales. FixedMeasure stands in for real fonts, so that the margins can be added up by
 * hand.
 */
#include "common/TestSupport.h"
#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "platform/ProgramState.h"
#include "quickplot/QuickPlotScaling.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Text measures of a fixed-pitch font: 10 units a character (7 for exponents).
class FixedMeasure : public qel::GraphTextMeasure {
public:
    int TextWidth(qel::GraphFont f, const QString& t) const override
    {
        return (f == qel::GraphFont::TickExponent ? 7 : 10) * static_cast<int>(t.size());
    }
    // The heights differ by font, so a margin shows which font it was worked out with: 24 is the
    // axis title, 30 the graph title, 15 an exponent, 20 a tick label.
    int TextHeight(qel::GraphFont f, const QString&) const override
    {
        switch (f) {
        case qel::GraphFont::TickExponent:
            return 15;
        case qel::GraphFont::Axis:
            return 24;
        case qel::GraphFont::Title:
            return 30;
        default:
            return 20;
        }
    }
    int InternalLeading(qel::GraphFont) const override { return 4; }
};

// V = B1 + B2 u^2 (model 8).
TVarFunParams Model8(double b1, double b2)
{
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 8;
    vf.VFPara[1][1] = b1;
    vf.VFPara[1][2] = b2;
    return vf;
}

// V = B1 + B2 u + B3 u^J (model 4).
TVarFunParams Model4(double b1, double b2, double b3, double j)
{
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 4;
    // Model 4 has its parameters in row 4 of VFPara, whereas Model8 fills row 1; both count from
    // 1.
    vf.VFPara[4][1] = b1;
    vf.VFPara[4][2] = b2;
    vf.VFPara[4][3] = b3;
    vf.VFPara[4][4] = j;
    return vf;
}

class QuickPlotScalingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qel::ResetProgramState();
        SetDefaultGraphTemplate(t);
        // The aspect, tick lengths and line width used in the hand-worked layouts below; they
        // replace the defaults, so they must come after them.
        t.Aspect = 75;
        t.MajorLen = 5;
        t.MinorLen = 3;
        t.LineWid = 4;
        s = qel::DefaultQPSettings();
    }
    // A linear layout set by hand: X 0..XMax over PlotWid without gap, Y 0..YMax over PlotHgt.
    void HandLayout(qel::QuickPlotGeometry& g, double xMax, int plotWid, double yMax, int plotHgt)
    {
        g.L.XLog = g.L.YLog = false;
        g.L.XMin = 0;
        g.L.XMax = xMax;
        g.L.XGap = g.L.YGap = 0;
        g.L.PlotWid = g.L.XAxisLen = plotWid;
        g.L.PlotHgt = g.L.YAxisLen = plotHgt;
        g.L.YMin = 0;
        g.L.YMax = yMax;
        g.L.PlotX0 = 100;
        g.L.PlotY0 = 500;
        // Comes last because it reads the ranges and lengths set above: X 0 to 100 over 600 units
        // gives 6 units a value.
        g.SetAxisScales();
    }
    TGraphTemplate t;
    qel::TQPSettings s;
    qel::QuickPlotSource d;
};

TEST_F(QuickPlotScalingTest, CurvePointCountFollowsTheShareOfThePlotWidth)
{
    d.VF = Model8(1, 0.0025);
    struct Row {
        const char* name;
        double uMin, uMax;
        int points;
    };
    // A full width of 600 units takes 300 steps, one for every two units, and a part of it takes
    // its share: 25 to 50 gives Round(25 x 300 / 100) + 1 = 76. Means up to 150 are cut at the
    // axis end of 100 and count as the full width.
    const Row rows[] = {
        { "half the width", 50, 100, 151 }, // Round(50 x 300 / 100) + 1
        { "full width", 0, 100, 301 },
        { "a quarter", 25, 50, 76 },
        { "beyond the axis", 0, 150, 301 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        d.UMin = r.uMin;
        d.UMax = r.uMax;
        qel::QuickPlotGeometry g(s, d, t);
        // The Y range is far above the curve, as crossings of the top would add points to the
        // count.
        HandLayout(g, 100, 600, 1e6, 400);
        g.GetVFParams(0);
        EXPECT_EQ(g.L.NCurvePts, r.points);
        EXPECT_DOUBLE_EQ(g.L.CurveXLo, r.uMin);
        EXPECT_DOUBLE_EQ(g.L.CurveXHi, std::min(100.0, r.uMax));
    }
}

TEST_F(QuickPlotScalingTest, NoCurveOutsideTheAxis)
{
    d.VF = Model8(1, 0.0025);
    // The smallest mean lies beyond the axis end of 100, so there is nothing to sample: no points
    // and no runs, not a single point at the edge.
    d.UMin = 120;
    d.UMax = 200;
    qel::QuickPlotGeometry g(s, d, t);
    HandLayout(g, 100, 600, 1e6, 400);
    g.GetVFParams(0);
    EXPECT_EQ(g.L.NCurvePts, 0);
    EXPECT_TRUE(g.VisibleCurveRuns().empty());
}

TEST_F(QuickPlotScalingTest, ACurveLeavingThroughTheTopAndReturningGivesTwoRunsEndingOnTheEdge)
{
    // V = 1 + 2u - 0.01u^2 reaches 50 at u = 100 -/+ sqrt(5100).
    d.VF = Model4(1, 2, -0.01, 2);
    d.UMin = 0;
    d.UMax = 200;
    s.QPVarCI = false;
    qel::QuickPlotGeometry g(s, d, t);
    g.BaseType = 1;
    // Y ends at 50 while the curve peaks at u = 100 with 1 + 200 - 100 = 101, so its middle part
    // lies above the plot.
    HandLayout(g, 200, 600, 50, 400);
    g.GetVFParams(0);
    ASSERT_EQ(g.L.NCurvePts, 303); // 301 samples and two crossings
    std::vector<int> crossings;
    for (int i = 0; i < g.L.NCurvePts; ++i)
        if (g.L.CurveY[i] == 400)
            crossings.push_back(i);
    ASSERT_EQ(crossings.size(), 2u);
    const double r1 = 100 - std::sqrt(5100.0), r2 = 100 + std::sqrt(5100.0);
    // The crossings are at 28.59 and 171.41. Samples are 200 / 300 = 0.67 apart, so the tolerance
    // asks for a point worked out between two samples; the nearest sample to the first crossing,
    // 28.67, would fail.
    EXPECT_NEAR(g.L.CurveU[crossings[0]], r1, 0.05);
    EXPECT_NEAR(g.L.CurveU[crossings[1]], r2, 0.05);
    EXPECT_DOUBLE_EQ(g.L.CurveV[crossings[0]], 50);
    const auto runs = g.VisibleCurveRuns();
    ASSERT_EQ(runs.size(), 2u);
    // Device y grows downwards from PlotY0, so the top edge of the plot is at 500 - 400 = 100.
    EXPECT_EQ(runs[0].back().y(), 500 - 400);
    EXPECT_EQ(runs[1].front().y(), 500 - 400);
    // At u = 0 the variance is 1, which is 1 x 400 / 50 = 8 units above the X axis.
    EXPECT_EQ(runs[0].front(), QPoint(100, 500 - 8));
}

TEST_F(QuickPlotScalingTest, ReplicationLowersOnlyTheCVProfile)
{
    d.VF = Model8(1, 0.0025);
    d.UMin = 10;
    d.UMax = 100;
    d.ValueLimit = 10;
    for (int type : { 1, 2, 3 }) {
        SCOPED_TRACE(type);
        s.QPAdjustRep = 1;
        qel::QuickPlotGeometry one(s, d, t);
        one.BaseType = type;
        HandLayout(one, 100, 600, 100, 400);
        one.GetVFParams(0);
        // A copy, to compare with the curve of the second geometry.
        const std::vector<double> y1 = one.L.CurveY;
        double q1 = 0, q2 = 0;
        one.DataValue(20, 2.0, q1);
        s.QPAdjustRep = 2;
        qel::QuickPlotGeometry two(s, d, t);
        two.BaseType = type;
        HandLayout(two, 100, 600, 100, 400);
        two.GetVFParams(0);
        ASSERT_EQ(two.L.CurveY.size(), y1.size());
        // Two replicates halve the variance of a mean, which divides its CV by sqrt(2); the
        // variance and SD plots show single values and must stay as they are.
        const double factor = type == 3 ? std::sqrt(2.0) : 1.0;
        for (std::size_t i = 0; i < y1.size(); i += 50)
            EXPECT_NEAR(two.L.CurveY[i], y1[i] / factor, 1e-9);
        two.DataValue(20, 2.0, q2);
        // A data point has to move by the same factor as the curve, or the points would no longer
        // lie around it.
        EXPECT_NEAR(q2, q1 / factor, 1e-12);
    }
    // The CV at u = 10: 100 sqrt(1 + 0.25) / 10 for one replicate.
    qel::QuickPlotGeometry cv(s, d, t);
    // Set after the geometry was built and still expected to count: the geometry reads s when it
    // computes, so s must outlive it.
    s.QPAdjustRep = 1;
    cv.BaseType = 3;
    HandLayout(cv, 100, 600, 100, 400);
    cv.GetVFParams(0);
    // The CV is 11.18 %, and 400 units for 100 % make 4 units per percent, so the curve starts
    // 44.7 units above the X axis.
    EXPECT_NEAR(cv.L.CurveY[0], 10 * std::sqrt(1.25) * 4, 1e-9);
}

TEST_F(QuickPlotScalingTest, CVCurveStartsAtTheSmallestPositiveMeanWhenMeansReachZero)
{
    d.VF = Model8(1, 0.0025);
    d.UMin = -2;
    d.UMax = 100;
    d.ValueLimit = 4;
    // A CV divides by the mean and has no value at zero, so the CV curve starts at ValueLimit,
    // here 4. The variance has a value there and starts at the left end of the axis, 0 and not -2.
    d.MeansReachZero = true;
    for (int type : { 1, 3 }) {
        SCOPED_TRACE(type);
        qel::QuickPlotGeometry g(s, d, t);
        g.BaseType = type;
        HandLayout(g, 100, 600, 1e6, 400);
        g.GetVFParams(0);
        EXPECT_DOUBLE_EQ(g.L.CurveXLo, type == 3 ? 4.0 : 0.0); // the left edge for variance (not below it)
    }
}

TEST_F(QuickPlotScalingTest, TrimCVDecadesDropsEmptyLowDecades)
{
    // CV = 100 sqrt(1 + 0.0025 u^2) / u: 139 % at u = 0.72, 13.4 % at u = 8.03.
    d.VF = Model8(1, 0.0025);
    d.UMin = d.ValueLimit = 0.5;
    d.UMax = 1000;
    s.QPLinear = false;
    struct Row {
        const char* name;
        int cvMax;
        // The exponent of the axis start and the number of decades. The right end stays at 1000,
        // so the two add up to 3 in each row.
        int e0, n;
    };
    // The two CVs given above decide the rows: 139 % is above 20 but below 200, so the lowest
    // decade goes for 20 and stays for 200; 13.4 % is below 20 but above 12, so only a maximum of
    // 12 drops the next decade too. With 5 no part of the curve is visible, and the axis is left
    // whole.
    const Row rows[] = {
        { "20 %: decades 0.1-1 empty, axis from 1", 20, 0, 3 },
        { "200 %: every decade visible", 200, -1, 4 },
        { "5 %: the minimum (about 5.001 %) stays above: nothing trimmed", 5, -1, 4 },
        { "12 %: the decade 1-10 is empty too", 12, 1, 2 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        s.QPCVMax = r.cvMax;
        qel::QuickPlotGeometry g(s, d, t);
        g.BaseType = 3;
        g.ScaleXAxis();
        EXPECT_EQ(g.L.XAxis.MinScale, r.e0);
        EXPECT_EQ(g.L.XAxis.NumTicks, r.n);
        EXPECT_DOUBLE_EQ(g.L.XMin, std::pow(10.0, r.e0));
        EXPECT_DOUBLE_EQ(g.L.XMax, 1000);
    }
    s.QPCVMax = 20;
    qel::QuickPlotGeometry sd(s, d, t);
    sd.BaseType = 2;
    sd.ScaleXAxis();
    EXPECT_EQ(sd.L.XAxis.MinScale, -1); // only the CV plot trims
}

TEST_F(QuickPlotScalingTest, LayoutOfACVPlotAtHandComputedSizes)
{
    d.VF = Model8(1, 0.0025);
    d.UMin = d.ValueLimit = 5;
    d.UMax = 100;
    s.QPZeroOrigin = true;
    s.QPCVMax = 20;
    qel::QuickPlotGeometry g(s, d, t);
    g.BaseType = 3;
    const FixedMeasure m;
    const int PPI = 100;
    // GetGraphHeight does the sizing: for a width of 700 it fills in the axes, margins and plot
    // size and returns the height needed. LayoutAt below adds the position.
    const int height = g.GetGraphHeight(m, PPI, 0, 700);
    // CV axis to 20 %: 4 intervals of 5, labels without decimals.
    EXPECT_EQ(g.L.YAxis.NumTicks, 4);
    EXPECT_DOUBLE_EQ(g.L.YMax, 20);
    // Left margin: title height 24, "5" 10, "20" 20, Round(8 x 100 / 72) = 11, 4 x 100 div 288 -> 1.
    EXPECT_EQ(g.L.LeftMargin, 24 + 10 + 20 + 11 + 1);
    const QString last = qel::GraphTickText(g.L.XMax, g.L.XAxis.NumDigits, g.L.XAxis.DecPlaces);
    // The last label is centred on its tick, so half of its width stands out beyond the end of the
    // axis.
    EXPECT_EQ(g.L.RightReserve, 10 * static_cast<int>(last.size()) / 2);
    ASSERT_EQ(g.L.XAxis.MinValue, 0); // from the origin: no gap
    const int n = g.L.XAxis.NumTicks;
    const int W = 700 - g.L.LeftMargin - g.L.RightReserve;
    EXPECT_EQ(g.L.XGap, 0);
    // Cut to a multiple of the number of intervals, so that the ticks fall on whole units; the
    // remainder of the width stays unused.
    EXPECT_EQ(g.L.PlotWid, (W / n) * n);
    // 75 % of the width, from the template's aspect, again cut to a multiple of the 4 Y intervals.
    EXPECT_EQ(g.L.PlotHgt, (75 * g.L.PlotWid / 100 / 4) * 4);
    // Without title: 20 div 2; line 1; Round(6 x 100 / 72) = 8; 5 x 20 div 4; 13 x 24 div 10.
    EXPECT_EQ(height, g.L.PlotHgt + 10 + 1 + 8 + 25 + 31);

    g.LayoutAt(m, PPI, 700, 30, 40);
    EXPECT_EQ(g.L.PlotX0, 30 + g.L.LeftMargin);
    // The 10 is half the height of a tick label, the room kept above the plot when there is no
    // title; PlotY0 is the bottom of the plot.
    EXPECT_EQ(g.L.PlotY0, 40 + 10 + g.L.PlotHgt);
    EXPECT_DOUBLE_EQ(g.L.XScale, g.L.PlotWid / g.L.XMax);
    EXPECT_DOUBLE_EQ(g.L.YScale, g.L.PlotHgt / 20.0);
    EXPECT_DOUBLE_EQ(g.L.XEdge, 0);
}

TEST_F(QuickPlotScalingTest, NegativeMeansKeepTheGapForVarianceAndSDButNotCV)
{
    d.VF = Model8(1, 0.0025);
    // With a mean below zero the axis still starts at 0, and the variance and SD plots leave a gap
    // of a twentieth of the width to its left. The CV plot has no gap.
    d.UMin = -3;
    d.ValueLimit = 2;
    d.UMax = 100;
    d.VMin = 1;
    d.VMax = 30;
    const FixedMeasure m;
    for (int type : { 1, 2, 3 }) {
        SCOPED_TRACE(type);
        qel::QuickPlotGeometry g(s, d, t);
        g.BaseType = type;
        g.GetGraphHeight(m, 100, 0, 700);
        EXPECT_DOUBLE_EQ(g.L.XMin, 0);
        const int W = 700 - g.L.LeftMargin - g.L.RightReserve;
        if (type == 3) {
            EXPECT_EQ(g.L.XGap, 0);
        } else {
            EXPECT_EQ(g.L.XGap, W / 20);
            // XEdge is worked out here, after GetGraphHeight has settled the gap and the lengths.
            g.SetAxisScales();
            EXPECT_DOUBLE_EQ(g.L.XEdge, 0); // the value left of zero is clipped
        }
    }
}

TEST_F(QuickPlotScalingTest, LogarithmicAxesMapByDecades)
{
    d.VF = Model8(1, 0.0025);
    d.UMin = d.ValueLimit = 2;
    d.UMax = 900;
    s.QPLinear = false;
    qel::QuickPlotGeometry g(s, d, t);
    g.BaseType = 1;
    g.ScaleXAxis();
    // The range 2 to 900 is widened to whole decades, 1 to 1000, which makes three.
    EXPECT_EQ(g.L.XAxis.MinScale, 0);
    EXPECT_EQ(g.L.XAxis.NumTicks, 3);
    g.L.XGap = 30;
    g.L.XAxisLen = 600;
    g.L.PlotWid = 630;
    g.L.YMax = 1;
    g.L.PlotHgt = 100;
    g.SetAxisScales();
    EXPECT_DOUBLE_EQ(g.L.XScale, 200); // 600 units over 3 decades
    // Offsets count from the left edge of the plot, so the gap comes first: 30 + 2 decades x 200 =
    // 430.
    EXPECT_NEAR(g.XOffsetOf(100), 30 + 2 * 200, 1e-9);
    // XValueAt has to undo XOffsetOf, with the gap and the logarithm taken into account.
    EXPECT_NEAR(g.XValueAt(g.XOffsetOf(37.5)), 37.5, 1e-9);
    // The smallest value that can be drawn lies at the outer end of the gap: 30 units are 0.15 of
    // a decade, so it is 10 to the power -0.15, about 0.708.
    EXPECT_NEAR(g.L.XEdge, std::pow(10.0, -30.0 / 200), 1e-12);
}

TEST(QuickPlotSizes, SymbolsLabelsAndWindow)
{
    EXPECT_EQ(qel::QuickPlotSymbolHalfSize(2, 300), 4); // 600 div 144
    EXPECT_EQ(qel::QuickPlotOutlinePen(2, 300, 1), 1); // (3 div 2) x 300 div 288
    EXPECT_EQ(qel::QuickPlotOutlinePen(12, 300, 1), 6); // 6 x 300 div 288
    EXPECT_EQ(qel::QuickPlotOutlinePen(12, 300, 2), 9);
    // The number is rounded to a whole one, 57.2 to 57. Only the first @ is replaced, and a text
    // without one comes back unchanged, as the next two checks show.
    EXPECT_EQ(qel::MakeQuickPlotLabel(QStringLiteral("TSH, df = @"), 57.2), QStringLiteral("TSH, df = 57"));
    EXPECT_EQ(qel::MakeQuickPlotLabel(QStringLiteral("@ and @"), 57), QStringLiteral("57 and @"));
    EXPECT_EQ(qel::MakeQuickPlotLabel(QStringLiteral("plain"), 57), QStringLiteral("plain"));
    const qel::QuickPlotWindowGeometry w = qel::QuickPlotWindowSize(1280, 1024);
    EXPECT_EQ(w.Width, 1252);
    EXPECT_EQ(w.Height, 885);
    // The window is centred: (1280 - 1252) / 2 = 14, and (1024 - 885) / 2 = 69.5 is cut to 69 for
    // the top.
    EXPECT_EQ(w.Left, 14);
    EXPECT_EQ(w.Top, 69);
    // 21 characters: the first 17 and "..."; 20 characters are kept.
    EXPECT_EQ(qel::QuickPlotIDLine(QStringLiteral("/data/TSH_Precision_226.KXD"), QStringLiteral("now")),
        QStringLiteral("File: TSH_Precision_226...; Estimation at now."));
    // The folder is left out of the line and of the count, so this name has just 20 characters and
    // stays whole.
    EXPECT_EQ(qel::QuickPlotIDLine(QStringLiteral("/data/TSH_Precision_26.KXD"), QStringLiteral("t")),
        QStringLiteral("File: TSH_Precision_26.KXD; Estimation at t."));
}

} // namespace

namespace {

TEST_F(QuickPlotScalingTest, InsetPlacement)
{
    d.VF = Model8(1, 0.0025);
    struct Row {
        const char* name;
        int code;
        // The inset's lower left corner measured from that of the plot. At the right it is 600 -
        // 300 = 300, at the left 5 % of 600 = 30; the height of 300 puts the top at 500, above the
        // plot's 400.
        int dx, dy;
    };
    // Base plot 600 x 400 units, X 0..100, Y 0..20; inset 300 x 200.
    const Row rows[] = {
        { "32: top right, a quarter above", 32, 300, 300 },
        { "31: top right", 31, 300, 300 },
        { "12: 5 % from the left", 12, 30, 300 },
        { "13: 5 % from the left", 13, 30, 300 },
        { "21: 5 % from the left", 21, 30, 300 },
        { "23: 5 % from the left", 23, 30, 300 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        s.QPInset = r.code;
        // With -1001 in both, the default place for the code is used; the -3 further down counts
        // as a real position and is moved to the bound.
        s.QPInsetX = s.QPInsetY = -1001.0;
        qel::QuickPlotGeometry g(s, d, t);
        g.BaseType = r.code / 10;
        HandLayout(g, 100, 600, 20, 400);
        const qel::QuickPlotInsetPlace p = qel::GetInsetParams(g, s, 300, 200);
        EXPECT_EQ(p.DX, r.dx);
        EXPECT_EQ(p.DY, r.dy);
        EXPECT_EQ(p.DY + 200 - 400, 100); // the inset's top a quarter of the plot height above the plot area
        EXPECT_DOUBLE_EQ(p.XLo, 0);
        EXPECT_DOUBLE_EQ(p.XHi, 50); // (600 - 300) / 6
        // The inset may rise a quarter above the plot, hence 500 and not 400; the bounds are in
        // axis values, with 400 / 20 = 20 units to one.
        EXPECT_DOUBLE_EQ(p.YHi, 15); // (500 - 200) / 20
    }
    // A stored position outside the range is drawn at the nearest bound.
    s.QPInsetX = 80;
    s.QPInsetY = -3;
    qel::QuickPlotGeometry g(s, d, t);
    g.BaseType = 3;
    HandLayout(g, 100, 600, 20, 400);
    const qel::QuickPlotInsetPlace p = qel::GetInsetParams(g, s, 300, 200);
    EXPECT_DOUBLE_EQ(p.XPos, 50);
    EXPECT_DOUBLE_EQ(p.YPos, 0);
    EXPECT_EQ(p.DY, 0);
}

TEST_F(QuickPlotScalingTest, InsetWiderThanALogarithmicPlotStartsAtItsLeftEdge)
{
    d.VF = Model8(1, 0.0025);
    qel::QuickPlotGeometry g(s, d, t);
    g.BaseType = 1;
    g.L.XLog = true;
    g.L.XMin = 1;
    g.L.XMax = 1000;
    g.L.XGap = 30;
    g.L.XAxisLen = 570;
    g.L.PlotWid = 600;
    g.L.PlotHgt = 400;
    g.L.YMax = 20;
    g.SetAxisScales();
    // The inset is 100 units wider than the plot, so there is no room to shift it. The upper bound
    // must then equal the lower one and not fall below it, and the inset starts at the outer end
    // of the gap, offset 0.
    const qel::QuickPlotInsetPlace p = qel::GetInsetParams(g, s, 700, 200);
    EXPECT_DOUBLE_EQ(p.XHi, p.XLo);
    EXPECT_EQ(p.DX, 0);
}

} // namespace
