/*
 * Checks the layout and drawing coordinates of the Bland-Altman plot without painting anything:
 * text formats, back-transformed limits and their errors, frame size, axis ranges, symbols, bands
 * and hatching. Analyse builds pairs, runs the analysis and ties a BAPlotGeometry to its results;
 * Layout or GetGraphHeight then fixes margins, ranges and scales, which the pixel functions depend
 * on. A test that sets a variance function by hand calls GetQELBlandAltmanVFData before it asks
 * for back-transformed values, because the normalised limits come from there.
 */
#include "BAFixture.h"

#include "graph/GraphFixtures.h"

#include "blandaltman/BAPlotGeometry.h"
#include "blandaltman/BAStatistics.h"
#include "templates/TemplatePreviewLayout.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"

using namespace batest;
using qel::BAPlotGeometry;

namespace {

// Holds what a geometry works on. The tests go on changing T, BlandAltmanState and geo->S after
// Analyse and expect the next layout to follow, so a geometry must see the live template and state
// and not a snapshot.
class BAPlotTest : public BAStateTest {
protected:
    void SetUp() override
    {
        BAStateTest::SetUp();
        SetDefaultGraphTemplate(T);
    }
    // The pairs with means u and differences d analysed, and a geometry on them.
    BAPlotGeometry& Analyse(const std::vector<double>& u, const std::vector<double>& d)
    {
        // Splitting d evenly around u gives a pair whose mean is u and whose difference y - x is
        // d: 12 and 0.5 become 11.75 and 12.25.
        std::vector<double> x, y;
        for (std::size_t i = 0; i < u.size(); ++i) {
            x.push_back(u[i] - d[i] / 2);
            y.push_back(u[i] + d[i] / 2);
        }
        grid = PairGrid(x, y);
        EXPECT_EQ(GetQELBlandAltmanData(*grid), 2);
        // Built after the analysis, since the pointers below go into the arrays it has just
        // filled. A second call to Analyse replaces the geometry, and references returned earlier
        // are then dead.
        geo = std::make_unique<BAPlotGeometry>(BlandAltmanState, T);
        geo->Pairs = EstimationSets.NSets;
        geo->Means = BAMeans.data();
        geo->Diffs = BADiffs.data();
        // The stored means include this shift; the geometry takes it off again so that the axis
        // shows the original means.
        geo->Shift = BAShift;
        geo->MinPositiveMean = BAMinPositiveMean;
        return *geo;
    }
    BAPlotGeometry& Layout(int GWid = 700)
    {
        // At 100 pixels per inch, with the graph's left edge at 10 and its top at 20;
        // MappingAndScales relies on both offsets.
        geo->LayoutAt(measure, 100, GWid, 10, 20);
        return *geo;
    }
    TGraphTemplate T;
    std::unique_ptr<TQELDataGrid> grid;
    std::unique_ptr<BAPlotGeometry> geo;
    graphfixture::FixedMeasure measure;
};

std::vector<double> Means11()
{
    // Several tests name values of this list: 98 as the largest mean, and 15 as the smallest
    // positive one once the first has been made negative.
    return { 12, 15, 22, 30, 41, 48, 55, 63, 72, 86, 98 };
}

std::vector<double> Diffs11()
{
    return { 0.5, -0.4, 1, -1.5, 2, -1, 3, -2.5, 4, -3, 5 };
}

} // namespace

TEST(BAPlotTexts, MakeValueTable)
{
    qel::ScopedDecimalSeparator point(QLatin1Char('.'));
    // Four significant digits with trailing zeros dropped, and an exponent form for sizes below
    // 0.001. The tie 1234.5 goes to the even 1234, and 0.00099996 keeps its exponent although it
    // rounds up to 0.001. Zero takes the exponent form too.
    const struct {
        double v;
        const char* text;
    } rows[] = { { 123.456, "123.5" }, { -123.456, "-123.5" }, { 0.5, "0.5" }, { 1234.4, "1234" },
        { 1234.5, "1234" }, { 5.25, "5.25" }, { 0.0123, "0.0123" }, { 0.000123456, "1.23E-004" },
        { 0.00099996, "1.0E-003" }, { -0.000123456, "-1.23E-004" }, { 0, "0.0E+000" } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.v);
        EXPECT_EQ(qel::MakeValue(r.v), QString::fromLatin1(r.text));
    }
}

TEST(BAPlotTexts, MakeTitleAndLimitLabels)
{
    EXPECT_EQ(qel::MakeTitle(QStringLiteral("n = @"), 25), QStringLiteral("n = 25"));
    EXPECT_EQ(qel::MakeTitle(QStringLiteral("@ pairs"), 25), QStringLiteral("25 pairs"));
    // Only the first @ stands for the count; a second one stays as text.
    EXPECT_EQ(qel::MakeTitle(QStringLiteral("Plot (@ pairs, @)"), 7), QStringLiteral("Plot (7 pairs, @)"));
    EXPECT_EQ(qel::MakeTitle(QStringLiteral("No count"), 7), QStringLiteral("No count"));
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    const QString label = QStringLiteral("+1.96*SD");
    EXPECT_EQ(qel::LabelWithDecimalSign(label, qel::DecimalSeparator()), QStringLiteral("+1,96*SD"));
    // The label passed in must not change, because the caller's template owns it and may be drawn
    // again with another separator.
    EXPECT_EQ(label, QStringLiteral("+1.96*SD"));
}

TEST_F(BAPlotTest, BackTransformedHalfWidthsFollowTheirFormulas)
{
    auto& g = Analyse(Means11(), Diffs11());
    TBlandAltman& B = BlandAltmanState;
    B.MModel = 1;
    B.MB1 = 0.5;
    B.MB2 = 0.02;
    // Covar[1] and Covar[2] are the variances of B1 and B2 in V = B1 + B2*U, and Covar[3] is their
    // covariance, negative here.
    B.Covar[1] = 0.01;
    B.Covar[2] = 0.0001;
    B.Covar[3] = -0.0005;
    B.VFT = 2.2;
    // Recomputes the normalised mean and limits for the function just set; without it VM and
    // DeltaMean would belong to the earlier one.
    ASSERT_TRUE(GetQELBlandAltmanVFData());
    for (double U : { 15.0, 40.0, 90.0 }) {
        SCOPED_TRACE(U);
        const double P = std::sqrt(0.5 + 0.02 * U);
        const double ci = 2.94 * std::sqrt(0.01 + 0.0001 * U * U - 2 * 0.0005 * U);
        // Relative errors: r of the predicted SD, half that of the variance since SD is its root;
        // q of the normalised mean; w of the mean U itself. They add as squares. The percentage
        // divides by U, so w counts only there.
        const double r = ci / (2 * P * P), q = B.DeltaMean / B.VM, w = 0.5 * 2.2 * P / U;
        const double m = std::fabs(P * B.VM) * std::sqrt(r * r + q * q);
        EXPECT_NEAR(g.BTMError(U), m, 1e-12 * m);
        EXPECT_NEAR(g.BTLError(U), std::sqrt(3.0) * m, 1e-12 * m);
        const double mp = std::fabs(100 * B.VM * P / U) * std::sqrt(r * r + q * q + w * w);
        EXPECT_NEAR(g.BTMPercentError(U), mp, 1e-12 * mp);
        EXPECT_NEAR(g.BTLPercentError(U), std::sqrt(3.0) * mp, 1e-12 * mp);
    }
    // With a zero mean the relative error q has no value, so the formula must fall back to P *
    // DeltaMean. At U = 40 the variance is 0.5 + 0.8 = 1.3; w drops out because VM multiplies it.
    B.VM = 0;
    EXPECT_NEAR(g.BTMError(40), std::sqrt(0.5 + 0.8) * B.DeltaMean, 1e-12);
    EXPECT_NEAR(g.BTLError(40), std::sqrt(3.0) * std::sqrt(1.3) * B.DeltaMean, 1e-12);
    EXPECT_NEAR(g.BTMPercentError(40), 100 * std::sqrt(1.3) * B.DeltaMean / 40, 1e-10);
}

TEST_F(BAPlotTest, BackTransformedLimitRanges)
{
    auto& g = Analyse(Means11(), Diffs11());
    TBlandAltman& B = BlandAltmanState;
    B.MModel = 6;
    B.MB1 = 4;
    ASSERT_TRUE(GetQELBlandAltmanVFData());
    // With the bands off the range holds the bare limits; with them on their half widths would
    // widen it and the expected values would not hold.
    g.S.BAShowCI = false;
    double lo = 0, hi = 0;
    g.GetBTLimits(lo, hi);
    EXPECT_NEAR(hi, 2 * B.VMU, 1e-12);
    EXPECT_NEAR(lo, 2 * B.VML, 1e-12);

    // V = B1·U²: the limits grow with the mean, the largest at the largest mean.
    B.MModel = 7;
    // The root of 0.0004 is 0.02, so SD = 0.02 * U and the upper limit at the largest mean 98 is
    // 1.96 * VMU.
    B.MB1 = 0.0004;
    ASSERT_TRUE(GetQELBlandAltmanVFData());
    g.S.BAPercentUnits = false;
    g.GetBTLimits(lo, hi);
    EXPECT_NEAR(hi, 0.02 * 98 * B.VMU, 1e-9);
    // In percent the mean cancels out, 100 * 0.02 * U / U, which leaves the constant 2 * VMU.
    g.S.BAPercentUnits = true;
    g.GetBTLimits(lo, hi);
    EXPECT_NEAR(hi, 100 * 0.02 * B.VMU, 1e-9);
}

TEST_F(BAPlotTest, ShiftedBackTransformRangeStartsAtTheSmallestPositiveMean)
{
    std::vector<double> u = Means11();
    // A mean of -4 forces a positive shift, which is what this test is about; it replaces 12 and
    // so leaves 15 as the smallest positive mean.
    u[0] = -4;
    auto& g = Analyse(u, Diffs11());
    ASSERT_GT(BAShift, 0);
    TBlandAltman& B = BlandAltmanState;
    B.MModel = 7;
    B.MB1 = 0.0004;
    ASSERT_TRUE(GetQELBlandAltmanVFData());
    g.S.BAShowCI = false;
    double lo = 0, hi = 0;
    g.GetBTLimits(lo, hi);
    // VML < 0: the lowest limit lies at the largest mean; the curves start at the smallest positive mean.
    EXPECT_NEAR(lo, 0.02 * (98 + BAShift) * B.VML, 1e-9);
    EXPECT_DOUBLE_EQ(g.CurveStartMean(), 15);
    g.S.BABackTransform = true;
    Layout();
    // Traces the curve of the upper limit. Its 301 points count from 1 and run from the smallest
    // positive to the largest mean. The SD is taken at the shifted mean, while the X positions
    // convert back to the original one.
    g.GetBTSD(1);
    EXPECT_EQ(g.BACurvePoints, 301);
    EXPECT_NEAR(g.MeanAt(g.BACurveX[1]), 15, 1e-9);
    EXPECT_NEAR(g.MeanAt(g.BACurveX[301]), 98, 1e-9);
    EXPECT_NEAR(g.BACurveY[1], g.BAYScale * (0.02 * (15 + BAShift) * B.VMU - g.BAYStart), 1e-9);
}

TEST_F(BAPlotTest, FrameOfAspect75)
{
    auto& g = Analyse(Means11(), Diffs11());
    T.Aspect = 75;
    T.LineWid = 1;
    T.MajorLen = 1;
    g.S.BALinearX = true;
    g.S.BAZeroOrigin = true;
    g.S.BAShowLabels = false;
    // The first call, at a generous width, only serves to learn the margins. The second asks for
    // those margins plus 400, so that the plot itself is exactly 400 wide.
    g.GetGraphHeight(measure, 100, 1000);
    ASSERT_EQ(g.XAxis.MinValue, 0);
    const int margins = g.LeftMargin + g.RightMargin;
    g.GetGraphHeight(measure, 100, 400 + margins);
    // Needed for the exact numbers below: a width that the ticks do not divide would lose the
    // remainder to rounding.
    ASSERT_EQ(400 % g.XAxis.NumTicks, 0);
    auto tick = [&](double v) {
        return g.YAxis.DecPlaces == 0 ? FloatToStr(v) : qel::FormatFixed(v, g.YAxis.DecPlaces);
    };
    // The widest tick label decides the left margin, at 6 pixels a character in the fixed measure.
    const int widest = 6 * static_cast<int>(std::max(tick(g.BAYEnd).size(), tick(g.BAYStart).size()));
    EXPECT_EQ(g.LeftMargin, 13 + 6 + widest + qel::PointsToPixels(4, 100) + 1);
    EXPECT_EQ(g.BAPlotWidth, 400);
    EXPECT_EQ(g.BAXGap, 0);
    EXPECT_EQ(g.BAYGap, 15);
    // 75 % of 400 is 300. The two gaps of 15 leave 270, which is cut to a whole number of pixels
    // per tick: 7 intervals would give 38 each, so 266 + 30 = 296.
    EXPECT_EQ(g.BAPlotHeight, 30 + (270 / g.YAxis.NumTicks) * g.YAxis.NumTicks);

    // A shift gives the gap of a twentieth.
    std::vector<double> u = Means11();
    u[0] = -4;
    auto& s = Analyse(u, Diffs11());
    s.S.BAShowLabels = false;
    s.GetGraphHeight(measure, 100, 421);
    const int W = 421 - s.LeftMargin - s.RightMargin;
    // The gap is taken off the width first, and the rest is then rounded down to whole ticks.
    EXPECT_EQ(s.BAXGap, W / 20);
    EXPECT_EQ(s.BAXTickSpan, ((W - W / 20) / s.XAxis.NumTicks) * s.XAxis.NumTicks);
}

TEST_F(BAPlotTest, TheMarginReadsLimitLabelsWithoutRewritingTheTemplate)
{
    auto& g = Analyse(Means11(), Diffs11());
    T.BAUpperLabel = QStringLiteral("+1.96*SD");
    T.BALowerLabel = QStringLiteral("-1.96*SD");
    T.BAMeanLabel = QStringLiteral("Mean");
    g.S.BAShowValues = false;
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    g.GetGraphHeight(measure, 96, 672);
    EXPECT_EQ(T.BAUpperLabel, QStringLiteral("+1.96*SD"));
    EXPECT_EQ(T.BALowerLabel, QStringLiteral("-1.96*SD"));
    // Room for the eight characters of the longer labels and one more, at 6 pixels each.
    EXPECT_GE(g.RightMargin, 6 * 9);
}

TEST_F(BAPlotTest, GraphHeightAndTitleRoom)
{
    auto& g = Analyse(Means11(), Diffs11());
    T.MajorLen = 2;
    T.LineWid = 4;
    const int h = g.GetGraphHeight(measure, 96, 672);
    // Each term is an integer division of its own, so they must not be merged: 18 * 5 / 2 = 45 for
    // the title, then 13 * 5 / 4 = 16 and 13 * 13 / 10 = 16.
    EXPECT_EQ(h,
        g.BAPlotHeight + 18 * 5 / 2 + qel::QuarterPointsToPixels(4, 96) + qel::PointsToPixels(3, 96)
            + 13 * 5 / 4 + 13 * 13 / 10);
    g.S.BAShowTitle = false;
    // Without a title its 45 pixels shrink to half a text line, 6, so the graph is 39 lower.
    EXPECT_EQ(g.GetGraphHeight(measure, 96, 672), h - 18 * 5 / 2 + 13 / 2);
}

TEST_F(BAPlotTest, DifferenceAxisAlwaysHoldsZero)
{
    // Differences far above zero: a range fitted to the data alone would start near 5 and leave
    // the zero line outside.
    std::vector<double> d { 5, 6, 7, 5.5, 6.5, 7.5, 8, 5, 6, 7, 9 };
    auto& g = Analyse(Means11(), d);
    for (bool ci : { true, false }) {
        g.S.BAShowCI = ci;
        Layout();
        EXPECT_LE(g.BAYStart, 0);
        EXPECT_GE(g.BAYEnd, (ci ? BlandAltmanState.RMMax : BlandAltmanState.RMCIMax) - 1e-9);
        EXPECT_LT(g.BAYEnd, BlandAltmanState.RMMax * 2);
    }
}

TEST_F(BAPlotTest, LogarithmicPowerLabels)
{
    // The axis runs over whole decades, 2e-3 to 500 from 10^-3 to 10^3, six of them. Power labels
    // come with more than six decades, as in the last row, or with a start as low as 10^-6, as in
    // the first.
    const struct {
        double lo, hi;
        int e, n;
        bool power;
    } rows[] = { { 2e-6, 0.5, -6, 6, true }, { 2e-3, 500, -3, 6, false }, { 2e-3, 5000, -3, 7, true } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.lo);
        std::vector<double> u, d;
        for (int i = 0; i < 11; ++i) {
            u.push_back(r.lo * std::pow(r.hi / r.lo, i / 10.0));
            // Differences in proportion to the mean keep both values of each pair positive, even
            // at a mean of 2e-6.
            d.push_back(u.back() * (i % 2 ? 0.1 : -0.05));
        }
        auto& g = Analyse(u, d);
        g.S.BALinearX = false;
        Layout();
        ASSERT_EQ(g.XAxis.MinScale, r.e);
        ASSERT_EQ(g.XAxis.NumTicks, r.n);
        EXPECT_EQ(g.XPowerLabels, r.power);
        EXPECT_DOUBLE_EQ(g.BAXStart, std::pow(10.0, r.e));
        EXPECT_GT(g.BAXGap, 0);
        // On a log axis the gap left of the first tick is worth a fraction of the decades, so the
        // visible minimum is the start times a negative power of ten.
        EXPECT_NEAR(g.BAXVisibleMin,
            g.BAXStart * std::pow(10.0, r.n * (-static_cast<double>(g.BAXGap) / g.BAXTickSpan)), 1e-15);
        EXPECT_EQ(g.XPixel(g.BAXStart), g.BAPlotLeft + g.BAXGap);
        EXPECT_EQ(g.XPixel(g.BAXEnd), g.BAPlotLeft + g.BAXGap + g.BAXTickSpan);
    }
}

TEST_F(BAPlotTest, MappingAndScales)
{
    auto& g = Analyse(Means11(), Diffs11());
    Layout();
    EXPECT_EQ(g.BAPlotLeft, 10 + g.LeftMargin);
    EXPECT_EQ(g.BAPlotBottom, 20 + g.TitleRoom + g.BAPlotHeight);
    // A gap is kept free at both ends, so the range covers the height less two gaps; the visible
    // range reaches one gap further each way.
    EXPECT_DOUBLE_EQ(g.BAYScale, (g.BAPlotHeight - 2.0 * g.BAYGap) / (g.BAYEnd - g.BAYStart));
    EXPECT_EQ(g.YPixel(g.BAYStart), g.BAPlotBottom - g.BAYGap);
    EXPECT_EQ(g.YPixel(g.BAYEnd), g.BAPlotBottom - g.BAPlotHeight + g.BAYGap);
    EXPECT_NEAR(g.BAYVisibleMin, g.BAYStart - g.BAYGap / g.BAYScale, 1e-12);
    EXPECT_NEAR(g.MeanAt(g.XOffsetOf(37.5)), 37.5, 1e-9);
    EXPECT_EQ(g.VisiblePairPixels().size(), 11u);
    g.S.BAGraphType = 2;
    EXPECT_DOUBLE_EQ(g.PlottedValue(3), 100 * BADiffs[3] / BAMeans[3]);
}

TEST_F(BAPlotTest, NegativeMeansStayOnTheShiftedAxis)
{
    std::vector<double> u { -30, -22, -15, -8, -2, 3, 9, 14, 20, 27, 35 };
    auto& g = Analyse(u, Diffs11());
    ASSERT_GT(BAShift, 0);
    g.S.BALinearX = false; // the shift keeps the axis linear
    Layout();
    EXPECT_TRUE(g.LinearMapping());
    // The axis is labelled in original means, so it starts at or below -30 and not at the shifted
    // value.
    EXPECT_LE(g.BAXStart, -30);
    EXPECT_GE(g.BAXEnd, 35);
    EXPECT_EQ(g.VisiblePairPixels().size(), 11u);
    EXPECT_EQ(g.XPixel(g.BAXStart), g.BAPlotLeft + g.BAXGap);
}

TEST_F(BAPlotTest, BlowupViewKeepsTheRangesOfItsLastRefit)
{
    auto& g = Analyse(Means11(), Diffs11());
    TBlandAltman& B = BlandAltmanState;
    B.MModel = 6;
    B.MB1 = 4;
    ASSERT_TRUE(GetQELBlandAltmanVFData());
    g.S.BABackTransform = true;
    g.S.BABlowup = true;
    g.S.BAOnScreen = true;
    g.S.BARefitBlowup = true;
    g.S.BABlowupStarted = true;
    // Refits happen only on the screen, when asked for and with a chosen mean; all of these are
    // set here, and the later layouts each take one away.
    g.S.BAChosenMean = 50;
    Layout();
    const qel::AxisDescription x = g.XAxis, y = g.YAxis;
    // The view spans a quarter of the chosen mean to each side, 50 - 12.5 and 50 + 12.5.
    EXPECT_LE(g.BAXStart, 37.5);
    EXPECT_GE(g.BAXEnd, 62.5);
    EXPECT_EQ(g.BAXAxisLayout, x);
    EXPECT_GT(g.BABlowupCount, 0);
    // Fewer than six pairs in view get the fixed size 12; from six on the usual size by count
    // applies.
    EXPECT_EQ(g.BABlowupDataSize, g.BABlowupCount < 6 ? 12 : SymbolSizeForCount(g.BABlowupCount));
    // An export (not on the screen) and a refit without a chosen mean keep them; the screen's
    // layout comes back after the export.
    const qel::BAPlotLayout screen = g.SaveLayout();
    g.S.BAOnScreen = false;
    g.S.BAChosenMean = 20;
    Layout(500);
    EXPECT_EQ(g.XAxis, x);
    EXPECT_EQ(g.YAxis, y);
    // The export does lay out its own frame at 500 wide; only the axis ranges are carried over.
    EXPECT_NE(g.BAPlotWidth, screen.BAPlotWidth);
    g.RestoreLayout(screen);
    EXPECT_EQ(g.BAPlotWidth, screen.BAPlotWidth);
    EXPECT_EQ(g.BAXVisibleMin, screen.BAXVisibleMin);
    g.S.BAOnScreen = true;
    g.S.BAChosenMean = -1;
    Layout();
    EXPECT_EQ(g.XAxis, x);
}

TEST_F(BAPlotTest, SymbolsAndTheirVisibility)
{
    auto& g = Analyse(Means11(), Diffs11());
    Layout();
    g.S.BADataSize = 4;
    g.S.BADataStyle = 1;
    EXPECT_EQ(g.SymbolPenWidth(288), 1);
    auto sq = g.PairSymbol(288, 100, 100);
    EXPECT_TRUE(sq.Filled);
    // The half size is 288 * 4 / 144 = 8 pixels on each side of 100.
    EXPECT_EQ(sq.Left, 92);
    EXPECT_EQ(sq.Right, 108);
    g.S.BADataStyle = 2;
    // Open symbols get a pen of ppi * ((size + 1) / 2) / 288 with the inner division rounded down:
    // 2 for size 4, and 4 for size 8. Filled ones keep 1.
    EXPECT_EQ(g.SymbolPenWidth(288), 2);
    g.S.BADataSize = 8;
    EXPECT_EQ(g.SymbolPenWidth(288), 4);
    g.S.BADataStyle = 7;
    g.S.BADataSize = 3; // s = 6
    auto up = g.PairSymbol(288, 100, 100);
    // The apex is 4/3 of 6 = 8 above the point and the base 2/3 of 6 = 4 below it; half the base
    // is 1.1547 * 6, rounded to 7.
    const std::vector<QPoint> want { { 100, 92 }, { 93, 104 }, { 107, 104 } };
    EXPECT_EQ(up.Points, want);

    // A mean 1e-13 below the visible minimum is drawn; a value just outside is not.
    BAMeans[1] = g.BAXVisibleMin - 1e-13 + BAShift;
    EXPECT_EQ(g.VisiblePairPixels().size(), 11u);
    BADiffs[2] = g.BAYVisibleMax * (1 + 1e-9);
    EXPECT_EQ(g.VisiblePairPixels().size(), 10u);
}

TEST_F(BAPlotTest, BandsOverlapLayersAndHatching)
{
    auto& g = Analyse(Means11(), Diffs11());
    Layout();
    const auto bands = g.BandPolygons();
    const TBlandAltman& B = BlandAltmanState;
    EXPECT_EQ(bands[1].boundingRect().top(), g.YPixel(B.RMUU));
    // The band's polygon reaches one pixel below its lower value.
    EXPECT_EQ(bands[1].boundingRect().bottom(), g.YPixel(B.RMUL) + 1);
    EXPECT_EQ(bands[2].boundingRect().left(), g.BAPlotLeft);
    EXPECT_EQ(bands[2].boundingRect().right(), g.BAPlotLeft + g.BAPlotWidth);
    const auto o = qel::BandOverlaps(bands);
    EXPECT_FALSE(o[1][2]);
    EXPECT_FALSE(o[1][3]);

    std::array<std::array<bool, 4>, 4> all {};
    // Bands are numbered from 1 and only pairs with the lower number first are set. Where all
    // three overlap, each needs a hatch group of its own, with a spacing of 6.
    all[1][2] = all[1][3] = all[2][3] = true;
    auto L = qel::BAShadingLayersFor(all);
    EXPECT_EQ(L.Groups[1], 1);
    EXPECT_EQ(L.Groups[2], 2);
    EXPECT_EQ(L.Groups[3], 3);
    EXPECT_EQ(L.Spacing, 6);
    std::array<std::array<bool, 4>, 4> middle {};
    // Bands 1 and 3 both meet the middle one but not each other, so they can share a group: two
    // layers, spacing 4.
    middle[1][2] = middle[2][3] = true;
    L = qel::BAShadingLayersFor(middle);
    EXPECT_EQ(L.Groups[1], 1);
    EXPECT_EQ(L.Groups[2], 2);
    EXPECT_EQ(L.Groups[3], 1);
    EXPECT_EQ(L.Layers, 2);
    EXPECT_EQ(L.Spacing, 4);
    EXPECT_EQ(qel::BiolPhaseStep(8, 3), 3);
    EXPECT_EQ(qel::BiolPhaseStep(6, 3), 2);

    for (int style : { 0, 1 }) {
        g.S.BACIStyle = style;
        // Phase 3 of spacing 6: a line's height leaves 3 when divided by 6, measured at its first
        // point for style 0 and at its second for style 1. Different phases keep the hatches of
        // overlapping bands apart. The lines run at 45 degrees, rising or falling by the full plot
        // width.
        const auto lines = g.HatchLines(3, 6);
        ASSERT_FALSE(lines.empty());
        for (const QLine& l : lines) {
            const int y = style == 0 ? l.y1() : l.y2();
            EXPECT_EQ(y % 6, 3);
            EXPECT_EQ(std::abs(l.dy()), g.BAPlotWidth);
        }
    }

    // Back-transformed bands: 602 points, the lower edge first.
    BlandAltmanState.MModel = 6;
    BlandAltmanState.MB1 = 4;
    ASSERT_TRUE(GetQELBlandAltmanVFData());
    g.S.BABackTransform = true;
    Layout();
    const auto bt = g.BandPolygons();
    EXPECT_EQ(bt[1].size(), 602);
    // Pixel rows count downwards, so the lower edge has the larger y. The 602 points are two edges
    // of 301.
    EXPECT_GT(bt[1][0].y(), bt[1][601].y());
}
