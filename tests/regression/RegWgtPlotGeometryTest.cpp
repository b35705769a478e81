/*
 * Checks the layout arithmetic of the weighting plot without a window: margins, axis gaps, curve
 * points, labels and the steps of the CV maximum. Most tests build a geometry from options, data
 * and a template, lay it out with GetGraphHeight or LayoutAt using a fake text measure, and
 * compare the resulting fields with integer sums worked out by hand. Curve points come from
 * GetVFParams, which is called after the layout because they are in plot pixels.
 */
#include "regression/RegWgtPlotGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Widths by characters, heights by font: independent of the machine's fonts.
class FakeMeasure final : public qel::GraphTextMeasure {
public:
    int TextWidth(qel::GraphFont f, const QString& t) const override
    {
        // Seven pixels a character, five in exponents, so a label of four characters is 28 wide.
        return int(t.size()) * (f == qel::GraphFont::TickExponent ? 5 : 7);
    }
    int TextHeight(qel::GraphFont f, const QString&) const override
    {
        switch (f) {
        case qel::GraphFont::Axis:
            return 12;
        case qel::GraphFont::Title:
            return 16;
        default:
            return 10;
        }
    }
    int InternalLeading(qel::GraphFont) const override { return 2; }
};

TGraphTemplate Template()
{
    TGraphTemplate t;
    t.Aspect = 75;
    t.MajorLen = 5;
    t.MinorLen = 3;
    t.LineWid = 4;
    t.VFWid = 8;
    t.VarYLabel = QStringLiteral("Variance");
    t.SDYLabel = QStringLiteral("SD");
    t.CVYLabel = QStringLiteral("CV (%)");
    return t;
}

// X: V = (1 + 0.01 U)^2 over 1..100 (SD 1 + 0.01 U, CV (1 + 0.01 U) x 100 / U); Y: V = 0.25 + 0.004 U^2.
qel::WgtPlotData Data(double lo = 1, double hi = 100)
{
    qel::WgtPlotData d;
    d.R.WXModel = 2;
    d.R.WXB1 = 1;
    d.R.WXB2 = 0.01;
    d.R.WXJ = 2;
    d.R.WXRepAdj = 1;
    d.R.WYModel = 3;
    d.R.WYB1 = 0.25;
    d.R.WYB2 = 0.004;
    d.R.WYJ = 2;
    d.R.WYRepAdj = 1;
    // Both functions get the same concentration range; a test that needs different ones overwrites
    // the fields.
    d.UMin = d.VMin = lo;
    d.UMax = d.VMax = hi;
    return d;
}

} // namespace

// The height is asked for first and the painter lays out later, in a second object; both must
// arrive at the same plot height and margins.
TEST(RegWgtPlotGeometry, HeightAndPainterLayoutAgreeOnEveryMargin)
{
    const TGraphTemplate t = Template();
    const qel::WgtPlotData d = Data();
    FakeMeasure m;
    for (const bool title : { true, false }) {
        SCOPED_TRACE(title);
        qel::WgtPlotOptions o;
        o.ShowY = false;
        o.Title = title;
        o.TitleText = QStringLiteral("X Variance (Weighting) Function");
        qel::WgtPlotGeometry g(o, d, t);
        const int h = g.GetGraphHeight(m, 96, 672);
        // At 96 PPI: axis pen max(1, 4 x 96 div 288) = 1, ticks round(6 x 96 / 72) = 8 pixels.
        const int titleBand = title ? 16 * 3 / 2 : 0;
        // In integer arithmetic 10 * 5 / 4 is 12 and 12 * 13 / 10 is 15, so the height is PlotHgt
        // + 72 with a title (band 24) and PlotHgt + 48 without.
        EXPECT_EQ(h, g.PlotHgt + 10 * 5 / 4 + titleBand + 1 + 8 + 10 * 5 / 4 + 12 * 13 / 10);
        qel::WgtPlotGeometry p(o, d, t);
        p.LayoutAt(m, 96, 672, 30, 40);
        EXPECT_EQ(p.PlotLeft, 30 + g.LeftMargin);
        EXPECT_EQ(p.PlotBottom, 40 + g.PlotHgt + 12 + titleBand);
        EXPECT_EQ(p.PlotHgt, g.PlotHgt);
        // The left margin: title height, "5", the widest Y label, the tick band and the pen.
        const int yLabel = 7 * int(g.YLabelText(g.YAxis.n).size());
        // 8 x 96 / 72 is 10.67 and rounds to 11, so the margin is the label width plus 12 + 7 + 11
        // + 1 = 31.
        EXPECT_EQ(g.LeftMargin, 12 + 7 + yLabel + int(std::nearbyint(8.0 * 96 / 72)) + 1);
    }
}

TEST(RegWgtPlotGeometry, AnAxisNotFromZeroHasAOneTwentiethGap)
{
    const TGraphTemplate t = Template();
    const qel::WgtPlotData d = Data(20, 100);
    FakeMeasure m;
    qel::WgtPlotOptions o;
    o.ShowY = false;
    qel::WgtPlotGeometry g(o, d, t);
    g.GetGraphHeight(m, 96, 672);
    // The gap is expected for an axis that starts above zero, so the data from 20 to 100 must
    // really give one.
    ASSERT_GT(g.XAxis.m, 0);
    const int right = 7 * int(g.XLabelText(g.XAxis.n).size()) / 2;
    const int width = 672 - g.LeftMargin - right;
    EXPECT_EQ(g.XGap, width / 20);
    // Dividing before multiplying cuts the line to a whole number of pixels per division. A width
    // of 600 with 4 divisions gives gap 30, then 570 / 4 = 142 and a line of 568.
    EXPECT_EQ(g.XLinWid, (width - width / 20) / g.XAxis.n * g.XAxis.n);
    EXPECT_EQ(g.PlotWid, g.XGap + g.XLinWid);

    o.ZeroOrigin = true;
    qel::WgtPlotGeometry z(o, d, t);
    z.GetGraphHeight(m, 96, 672);
    EXPECT_EQ(z.XGap, 0);
    EXPECT_EQ(z.XMin, 0);
    EXPECT_EQ(z.PlotWid % z.XAxis.n, 0);

    // ZeroOrigin is still on here, but a logarithmic axis cannot reach zero, so the gap returns.
    o.LinearMean = false;
    qel::WgtPlotGeometry l(o, d, t);
    l.GetGraphHeight(m, 96, 672);
    EXPECT_GT(l.XGap, 0);
}

TEST(RegWgtPlotGeometry, ACVCurveGetsAnExactPointAtThePlotTop)
{
    const TGraphTemplate t = Template();
    const qel::WgtPlotData d = Data();
    FakeMeasure m;
    qel::WgtPlotOptions o;
    o.ShowY = false;
    o.GraphType = 3;
    o.CVMax = 20;
    qel::WgtPlotGeometry g(o, d, t);
    g.LayoutAt(m, 96, 672, 0, 0);
    ASSERT_EQ(g.YMax, 20);
    g.GetVFParams(1);
    ASSERT_GT(g.Curve.NPts, 2);
    int top = 0;
    // Curve points count from 1, and CurvePY grows upwards from the axis, so PlotHgt is the top
    // edge.
    for (int k = 1; k <= g.Curve.NPts; ++k)
        if (g.Curve.CurvePY[size_t(k)] == g.PlotHgt)
            top = k;
    ASSERT_GT(top, 0);
    // CV 20 % where (1 + 0.01 U) x 100 / U = 20: U = 100 / 19.
    EXPECT_NEAR(g.Curve.CurveU[size_t(top)], 100.0 / 19, 100.0 / 19 * 0.02);
    const auto runs = g.VisibleRuns();
    ASSERT_EQ(runs.size(), 1u);
    // CV falls from 101 % at U = 1 to 2 % at U = 100, so the visible part is one run that begins
    // at the top edge; in picture coordinates y grows downwards.
    EXPECT_EQ(runs.front().front().y(), g.PlotBottom - g.PlotHgt);
}

TEST(RegWgtPlotGeometry, ManyDecadesGivePowerOfTenLabels)
{
    struct Row {
        double lo, hi;
        bool pow10;
    };
    // Five decades keep plain labels and six switch to powers of ten; the middle row has the same
    // ratio as the last but ends between powers.
    const Row rows[] = { { 1, 1e5, false }, { 0.5, 5e5, true }, { 1, 1e6, true } };
    const TGraphTemplate t = Template();
    FakeMeasure m;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hi / r.lo);
        const qel::WgtPlotData d = Data(r.lo, r.hi);
        qel::WgtPlotOptions o;
        o.ShowY = false;
        o.LinearMean = false;
        qel::WgtPlotGeometry g(o, d, t);
        g.GetGraphHeight(m, 96, 672);
        EXPECT_EQ(g.XPow10, r.pow10);
        EXPECT_EQ(g.XMax, std::pow(10.0, g.XAxis.e + g.XAxis.n));
    }
}

TEST(RegWgtPlotGeometry, ConcentrationRangeCoversTheShownFunctions)
{
    qel::WgtPlotData d = Data();
    d.UMin = 2;
    d.UMax = 50;
    d.VMin = 100;
    d.VMax = 400;
    const TGraphTemplate t = Template();
    qel::WgtPlotOptions o;
    qel::WgtPlotGeometry both(o, d, t);
    // With both functions shown, the range runs from the smaller minimum, 2, to the larger
    // maximum, 400.
    EXPECT_EQ(both.GetMinX(), 2);
    EXPECT_EQ(both.GetMaxX(), 400);
    o.ShowX = false;
    qel::WgtPlotGeometry y(o, d, t);
    EXPECT_EQ(y.GetMinX(), 100);
    EXPECT_EQ(y.GetMaxX(), 400);
    // A function whose range lies outside the axis is not drawn.
    o.ShowX = true;
    o.ShowY = false;
    qel::WgtPlotGeometry x(o, d, t);
    FakeMeasure m;
    x.LayoutAt(m, 96, 672, 0, 0);
    // The axis now follows X, 2 to 50, while Y starts at 100, so no point of Y remains.
    x.GetVFParams(2);
    EXPECT_EQ(x.Curve.NPts, 0);
}

TEST(RegWgtPlotGeometry, CVMaximumSteps)
{
    struct Row {
        bool up;
        int c;
        double f;
        int result;
    };
    // The values of t fit c + f x (100 - c) going up, as 10 + 0.1 x 90 = 19, and c x (1 - f) going
    // down, as 50 x 0.5 = 25.
    const Row rows[] = {
        { true, 80, 0.01, 100 }, // 80 always goes to 100
        { true, 10, 0.1, 20 }, // t = 19: nearer 20 than 15
        { true, 10, 0.0, 12 }, // below the next value: the next value
        { true, 50, 0.9, 100 }, // t = 95 >= 90
        { false, 2, 0.1, 1 }, // 2 always goes to 1
        { false, 50, 0.5, 25 }, // t = 25: not above 27
        { false, 50, 0.45, 30 }, // t = 28 (27.5 rounds to even 28): above 27
        { false, 20, 0.0, 15 }, // at least the previous value
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.c * 1000 + int(r.f * 100));
        EXPECT_EQ(r.up ? qel::CVMaxUp(r.c, r.f) : qel::CVMaxDown(r.c, r.f), r.result);
    }
}

TEST(RegWgtPlotGeometry, IdentificationLineCutsLongNames)
{
    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOP.KXR");
    ASSERT_EQ(twenty.size(), 20);
    EXPECT_EQ(qel::WgtPlotIDLine(twenty, QStringLiteral("s")),
        QStringLiteral("File: ABCDEFGHIJKLMNOP.KXR; Regression weighting function plot printed at s."));
    // This name has 21 characters, one too many: its first 17 and three dots make 20 again, at the
    // cost of the extension.
    EXPECT_EQ(qel::WgtPlotIDLine(QStringLiteral("ABCDEFGHIJKLMNOPQ.KXR"), QStringLiteral("s")),
        QStringLiteral("File: ABCDEFGHIJKLMNOPQ...; Regression weighting function plot printed at s."));
}

TEST(RegWgtPlotGeometry, CVLabelsOfAFunctionAboveTheMaximumAreHidden)
{
    const TGraphTemplate t = Template();
    const qel::WgtPlotData d = Data(1, 100);
    FakeMeasure m;
    qel::WgtPlotOptions o;
    o.ShowY = false;
    o.GraphType = 3;
    o.CVMax = 1; // the lowest CV of the X function is 2 %
    qel::WgtPlotGeometry g(o, d, t);
    g.LayoutAt(m, 96, 672, 0, 0);
    g.GetVFParams(1);
    double x = 0, y = 0;
    EXPECT_FALSE(g.PlaceFunctionLabel(1, 7, 10, x, y));
    // The same function and data as variance do get a label, so the refusal above comes from the
    // CV maximum.
    o.GraphType = 1;
    qel::WgtPlotGeometry v(o, d, t);
    v.LayoutAt(m, 96, 672, 0, 0);
    v.GetVFParams(1);
    ASSERT_TRUE(v.PlaceFunctionLabel(1, 7, 10, x, y));
    EXPECT_GT(x, 0);
}
