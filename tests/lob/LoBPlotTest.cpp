/*
 * Exercises the LoB plot without a window: a fake text measure with fixed widths replaces real
 * fonts, so expected pixel positions can be worked out by hand. Most tests take a result through
 * InitLoBPlot, which sets scales, flags and label texts, then LayoutLoB, which fills the geometry
 * G, and then query that G through curve, tick, hatch and label functions. The order matters,
 * since the queries read what the layout left in the plot unit. The gesture tests start from the
 * same laid-out unit and build stroke boxes relative to its origin and axis lengths. Gesture
 * dispatch changes the unit, so later checks in a test depend on earlier ones.
 */
#include "lob/LoBGestures.h"
#include "lob/LoBPlot.h"

#include "graph/GraphAxes.h"
#include "numeric/StrokeRecogniser.h"
#include "platform/FormatSettings.h"
#include "settings/GraphTemplateText.h"

#include <boost/math/distributions/normal.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace qel::lob;

namespace {

// Characters 7 pixels wide; lines 12 (tick), 14 (axis), 20 (title), 16 (label) pixels high.
class FakeMeasure : public qel::GraphTextMeasure {
public:
    // Width depends on the character count alone, so "0.5" is 21 pixels wide in whichever font is
    // asked for; the margin sums below rely on this.
    int TextWidth(qel::GraphFont, const QString& text) const override { return 7 * int(text.size()); }
    int TextHeight(qel::GraphFont f, const QString&) const override
    {
        return f == qel::GraphFont::Title ? 20
            : f == qel::GraphFont::Axis   ? 14
            : f == qel::GraphFont::Label  ? 16
                                          : 12;
    }
    int InternalLeading(qel::GraphFont) const override { return 2; }
};

// The defaults are loaded first and then overridden, so the sizes that enter the expected pixel
// sums stay fixed even if the default template changes.
TGraphTemplate Template()
{
    TGraphTemplate T;
    SetDefaultGraphTemplate(T);
    T.LineWid = 4;
    T.MajorLen = 6;
    T.MinorLen = 3;
    T.Aspect = 70;
    T.ErrorYLabel = QStringLiteral("Relative Frequency");
    return T;
}

// A parametric result: blank N(0.5, 0.2), LoB 0.829, LoD 1.2 with SD 0.23, both intervals.
TLoBResults Parametric()
{
    TLoBResults R;
    R.LoBMethod = 2;
    R.LoBNumCI = 2;
    R.LoBMean = 0.5;
    R.LoBSD0 = 0.2;
    // Consistent with the blank distribution: 0.5 + 1.645 x 0.2 = 0.829.
    R.LoBValue = 0.829;
    R.LoDValue = 1.2;
    R.LoDSD = 0.23;
    R.LoBCI1 = 0.75;
    R.LoBCI2 = 0.9;
    R.LoDCI1 = 1.1;
    R.LoDCI2 = 1.35;
    return R;
}

// Runs the full opening sequence and returns the unit with its geometry filled in. The flags are
// set between InitLoBPlot and LayoutLoB because the layout reads them: a zero origin drops the
// left part of the X axis.
TLoBPlotUnit Drawn(const TLoBResults& R, bool zero = false, bool dist = true)
{
    TLoBPlotUnit U;
    InitLoBPlot(U, R, QStringLiteral("Ferritin"), QStringLiteral("P"), QLatin1Char('.'));
    // The argument can add a zero origin but cannot remove one that InitLoBPlot has forced, as it
    // does for a nonparametric result.
    U.LoBZeroOrigin = U.LoBZeroOrigin || zero;
    U.LoBShowDist = dist;
    const FakeMeasure M;
    LayoutLoB(M, Template(), U, 90, 630, 10, 5);
    return U;
}

} // namespace

// A value that is not a number, or lies at or beyond either end of the accepted range, leaves the
// bare name. Other values are shown to seven significant digits, so 12345.678 becomes 12345.68.
TEST(LoBPlot, LabelTexts)
{
    const struct {
        double v;
        const char* text;
    } rows[] = { { std::nan(""), "LoB" }, { 99999.999999999, "LoB" }, { 123456, "LoB" }, { 1e-8, "LoB" },
        { 1.25, "LoB = 1.25" }, { 0.5, "LoB = 0.5" }, { 12345.678, "LoB = 12345.68" } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.v);
        EXPECT_EQ(LoBLimitLabel(QStringLiteral("LoB"), r.v), QLatin1String(r.text));
    }
    // A value just inside the lower end gives a long text cut to 15 characters.
    const QString tiny = LoBLimitLabel(QStringLiteral("LoB"), 1.0000011e-8);
    // "LoB = " takes 6 characters, which leaves 9 for the number: "0.0000000". The significant
    // digits of this tiny value are cut off.
    EXPECT_EQ(tiny.size(), 15);
    EXPECT_TRUE(tiny.startsWith(QStringLiteral("LoB = 0.0000000")));
}

// One unit is initialised three times with different results, so the test also shows that
// InitLoBPlot replaces the scales, flags and separator of the previous result.
TEST(LoBPlot, OpeningSettings)
{
    const TLoBResults R = Parametric();
    TLoBPlotUnit U;
    InitLoBPlot(U, R, QStringLiteral("mg/L"), QStringLiteral("C"), QLatin1Char('.'));
    // Four candidates compete for the low end: each mean less 3.51 SD, and each lower confidence
    // limit less 1 % of its distance from the estimate. Here they are -0.202, 0.3927, 0.74921 and
    // 1.099, so the blank curve decides. The high end mirrors this and is set by the LoD curve at
    // 2.0073.
    EXPECT_DOUBLE_EQ(
        U.LoBXLowest, std::min({ 0.5 - 3.51 * 0.2, 1.2 - 3.51 * 0.23, 0.75 - 0.01 * 0.079, 1.1 - 0.001 }));
    EXPECT_DOUBLE_EQ(
        U.LoBXHighest, std::max({ 0.5 + 3.51 * 0.2, 1.2 + 3.51 * 0.23, 0.9 + 0.01 * 0.071, 1.35 + 0.0015 }));
    EXPECT_FALSE(U.LoBCIOverlap);
    EXPECT_TRUE(U.LoBShowCI);
    EXPECT_TRUE(U.LoBZeroOptional);
    // "C" gives a comma although the separator passed in is a point. Further down, "S" takes the
    // separator passed in and "P" gives a point.
    EXPECT_EQ(U.LoBDecSep, QLatin1Char(','));
    EXPECT_EQ(U.LoBXLabel, QStringLiteral("mg/L"));
    // A hugely negative Y marks a label that has no position yet; PlaceLabels then works out the
    // automatic one.
    EXPECT_LT(U.LoBLabelY[1], -1e199);
    EXPECT_LT(U.LoBLabelY[2], -1e199);
    EXPECT_GT(U.LoBAxisAuto.Values[3], 0);
    EXPECT_EQ(U.LoBAxisManual, U.LoBAxisAuto);

    // A nonparametric result has no blank distribution, so its mean and SD are zero. The lowest
    // value becomes 0, and the zero origin is forced and can no longer be chosen.
    TLoBResults N = R;
    N.LoBMethod = 3;
    N.LoBMean = N.LoBSD0 = 0;
    N.LoDValue = 2;
    N.LoDSD = 0.3;
    N.LoBCI1 = 0.9;
    N.LoDCI1 = 0.8;
    InitLoBPlot(U, N, {}, QStringLiteral("S"), QLatin1Char(','));
    EXPECT_DOUBLE_EQ(U.LoBXLowest, 0);
    EXPECT_FALSE(U.LoBZeroOptional);
    EXPECT_TRUE(U.LoBZeroOrigin);
    EXPECT_TRUE(U.LoBCIOverlap); // LoBCI2 0.9 >= LoDCI1 0.8
    EXPECT_EQ(U.LoBDecSep, QLatin1Char(','));

    // Without intervals, overlap must be false even though the limits left in N (0.9 and 0.8)
    // would still overlap.
    N.LoBNumCI = 0;
    N.LoBMean = 0.4;
    N.LoBSD0 = 0.1;
    InitLoBPlot(U, N, {}, QStringLiteral("P"), QLatin1Char(','));
    EXPECT_GT(U.LoBXLowest, 0);
    EXPECT_EQ(U.LoBAxisAuto.Values[3], -1); // never put in force
    EXPECT_FALSE(U.LoBShowCI);
    EXPECT_FALSE(U.LoBCIOverlap);
    EXPECT_EQ(U.LoBDecSep, QLatin1Char('.'));
}

// Recomputes the geometry from the fixed text sizes, with and without a zero origin. The expected
// values repeat the integer divisions in the same order, because regrouping them could change a
// result by a pixel.
TEST(LoBPlot, LayoutArithmetic)
{
    for (bool zero : { false, true }) {
        SCOPED_TRACE(zero);
        TLoBPlotUnit U = Drawn(Parametric(), zero);
        const LoBGeometry& G = U.G;
        const int N = G.LoBXAxis[2];
        ASSERT_GT(N, 0);
        // The scaled part of the axis must be a whole multiple of the interval count, so that
        // every major tick falls on a whole pixel without accumulated rounding.
        EXPECT_EQ(G.XLenU % N, 0);
        // XLenL is the unscaled stretch beside the scaled part. It lies on both sides normally,
        // but only on the right with a zero origin.
        EXPECT_EQ(G.XLen, (zero ? 1 : 2) * G.XLenL + G.XLenU);
        EXPECT_EQ(G.YLen % 5, 0);
        // 70 % of the X length, cut down to a multiple of 5. An XLen of 504 would give 352 after
        // the first division and then 350.
        EXPECT_EQ(G.YLen, 70 * G.XLen / 100 / 5 * 5);
        // 90 x 4 / 288 is 1 in integer division. A thinner line would come out as 0, hence the
        // lower bound of one pixel.
        EXPECT_EQ(G.LoBCurveWidth, 90 * 4 / 288 > 0 ? 90 * 4 / 288 : 1);
        // 90 x 6 / 72 is 7.5, which lround takes away from zero to 8, so the margin is 40 pixels.
        EXPECT_EQ(G.LoBGestureMargin, 5 * int(std::lround(90 * 6 / 72.0)));
        // The left margin: axis-label height, "5", the wider Y label, tick room and the axis pen.
        EXPECT_EQ(G.LeftMargin, 14 + 7 + 7 * 3 + int(std::lround(90 * 9 / 72.0)) + 1);
        // The margin adds up to 14 + 7 + 21 + 11 + 1 = 54, so with the left offset of 10 the
        // origin is at pixel 64.
        EXPECT_EQ(G.XOrigin, 10 + G.LeftMargin);
        EXPECT_EQ(G.YOrigin, 5 + 12 / 2 + G.YLen);
        EXPECT_DOUBLE_EQ(G.XScal, G.XLenU / (G.LoBXMax - G.LoBXMin));
        // The major ticks are XLenU / N apart and end at the last interval.
        const auto ticks = XMajorTicks(U);
        // With a zero origin and the distributions shown, the tick at the origin itself is left
        // out, which makes one fewer.
        ASSERT_EQ(int(ticks.size()), zero ? N : N + 1);
        EXPECT_EQ(ticks.back().X, G.XOrigin + (zero ? 0 : G.XLenL) + G.XLenU);
        const FakeMeasure M;
        // The height is asked of a copy, because the call takes the unit as changeable and U must
        // keep the geometry that G refers to.
        TLoBPlotUnit H = U;
        const int height = LoBGraphHeight(M, Template(), H, 90, 630);
        EXPECT_EQ(height, H.G.YLen + 6 + int(std::lround(90 * 7 / 72.0)) + 13 * 14 / 10 + 1 + 5 * 12 / 4);
    }
}

// Checks the curve pixels twice: exactly, by repeating the rounding steps, and loosely against an
// independent normal density from Boost, which would expose an error shared by the code and the
// repeated formula.
TEST(LoBPlot, CurvesFollowTheNormalDensity)
{
    const TLoBPlotUnit U = Drawn(Parametric());
    const LoBGeometry& G = U.G;
    // Peak height is inversely proportional to the SD, so both curves cover equal areas. The
    // smaller SD reaches 0.85, here the blank; the LoD curve gets 0.17 / 0.23, about 0.739.
    const double peakScale = 0.85 * std::min(0.2, 0.23);
    EXPECT_DOUBLE_EQ(G.LoBBlankPeak, peakScale / 0.2);
    EXPECT_DOUBLE_EQ(G.LoBLoDPeak, peakScale / 0.23);
    const struct {
        int k;
        double mean, sd, peak;
    } curves[] = { { 1, 0.5, 0.2, peakScale / 0.2 }, { 2, 1.2, 0.23, peakScale / 0.23 } };
    for (const auto& c : curves) {
        SCOPED_TRACE(c.k);
        const std::vector<QPoint> pts = DistributionCurve(U, c.k);
        ASSERT_EQ(pts.size(), 401u);
        const boost::math::normal_distribution<double> nd(c.mean, c.sd);
        const double top = boost::math::pdf(nd, c.mean);
        // The height at 3.5 SD is exp(-6.125), about 0.2 % of the peak. Subtracting it brings both
        // ends of the curve down onto the axis instead of leaving a small step.
        const double tail = c.peak * boost::math::pdf(nd, c.mean - 3.5 * c.sd) / top;
        for (int i = 0; i <= 400; ++i) {
            // 400 steps span 7 SD, so point 200 falls on the mean. For the blank a step is 0.0035.
            const double x = c.mean - 3.5 * c.sd + i * 7 * c.sd / 400;
            const double f = c.peak * std::exp(-(x - c.mean) * (x - c.mean) / (2 * c.sd * c.sd));
            const int px = std::clamp(int(std::nearbyint((x - G.LoBXMin) * G.XScal)) + G.XLenL, 0, G.XLen);
            // Height and tail are rounded separately and then subtracted, which can differ by one
            // pixel from rounding the difference. That is why the Boost comparison below allows
            // 1.0.
            const int py = G.YOrigin
                - std::max(
                    0, int(std::nearbyint(f * G.YScal)) - int(std::nearbyint(f == 0 ? 0 : tail * G.YScal)));
            EXPECT_EQ(pts[std::size_t(i)], QPoint(G.XOrigin + px, py)) << i;
            const double scaled = (c.peak * boost::math::pdf(nd, x) / top - tail) * G.YScal;
            EXPECT_NEAR(G.YOrigin - pts[std::size_t(i)].y(), std::max(0.0, scaled), 1.0) << i;
        }
        EXPECT_EQ(pts.front().y(), G.YOrigin);
        EXPECT_EQ(pts.back().y(), G.YOrigin);
    }
    // The narrower curve reaches 85 % of the axis less its tail.
    const auto blank = DistributionCurve(U, 1);
    EXPECT_NEAR(G.YOrigin - blank[200].y(), 0.85 * G.YLen, 1.0 + 0.85 * std::exp(-3.5 * 3.5 / 2) * G.YLen);
}

// Covers what disappears and what stays: without a blank distribution or with both curves hidden
// there is no dashed line, yet the limit lines remain.
TEST(LoBPlot, NonparametricAndHiddenDistributions)
{
    TLoBResults N = Parametric();
    N.LoBMethod = 3;
    TLoBPlotUnit U = Drawn(N);
    EXPECT_TRUE(DistributionCurve(U, 1).empty());
    // -1 marks a missing blank curve. The LoD SD is then the only one to scale by, so that peak
    // takes the full 0.85.
    EXPECT_EQ(U.G.LoBBlankPeak, -1);
    EXPECT_DOUBLE_EQ(U.G.LoBLoDPeak, 0.85);
    EXPECT_TRUE(DashedPieces(U).empty());

    TLoBPlotUnit P = Drawn(Parametric());
    EXPECT_TRUE(DashedLineShown(P));
    const auto pieces = DashedPieces(P);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.front().first, P.G.YOrigin);
    // The dashed line stops one raw line width below the blank peak. Y pixels grow downwards, so
    // "not above the top" is written as greater or equal.
    const int H = int(std::nearbyint(P.G.LoBBlankPeak * P.G.YScal)) - P.G.LoBRawLineWidth;
    EXPECT_GE(pieces.back().second, P.G.YOrigin - H); // the last drawn piece ends at the top at most

    TLoBPlotUnit Z = Drawn(Parametric(), true, false);
    const auto ticks = XMajorTicks(Z);
    ASSERT_FALSE(ticks.empty());
    // With the distributions hidden the tick at the origin is kept and labelled, unlike the
    // zero-origin case in LayoutArithmetic.
    EXPECT_EQ(ticks.front().X, Z.G.XOrigin);
    EXPECT_EQ(ticks.front().Text, QStringLiteral("0"));
    EXPECT_TRUE(DashedPieces(Z).empty());
    // Limit lines keep their heights from the LoD peak.
    const QLine l = LimitLine(Z, 0.829);
    EXPECT_EQ(l.y1() - l.y2(), int(std::nearbyint((Z.G.LoBLoDPeak + 0.05) * Z.G.YScal)));
}

TEST(LoBPlot, OverlappingIntervalsInterleave)
{
    TLoBResults R = Parametric();
    // Moves the lower LoD limit below the upper LoB limit of 0.9, so the two interval boxes share
    // the stretch from 0.85 to 0.9.
    R.LoDCI1 = 0.85;
    TLoBPlotUnit U;
    InitLoBPlot(U, R, {}, QStringLiteral("P"), QLatin1Char('.'));
    ASSERT_TRUE(U.LoBCIOverlap);
    const FakeMeasure M;
    LayoutLoB(M, Template(), U, 90, 630, 0, 0);
    const int S = 8;
    const auto one = HatchLines(U, S, 0);
    const auto two = HatchLines(U, S, S / 2);
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    // The second hatching must fall midway between the lines of the first. The remainder of a
    // negative number is negative in C++, so -4 % 8 gives -4; adding S and reducing again gives
    // the expected 4.
    EXPECT_EQ(((two.front().y1() - one.front().y1()) % S + S) % S, S / 2);
    for (const QLine& l : one)
        EXPECT_EQ(l.y1() - l.y2(), U.G.XLen); // rising to the right
    const QRect r1 = CIRect(U, 1), r2 = CIRect(U, 2);
    EXPECT_TRUE(r1.intersects(r2));
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so the
    // box ends directly above the axis row.
    EXPECT_EQ(r1.bottom() + 1, U.G.YOrigin);
    EXPECT_EQ(r1.left(), LoBPixelX(U.G, false, 0.75));
    // Cut to its box, each line keeps its 45-degree course and both ends lie in the box; every
    // line of the whole hatching that crosses the box is kept.
    const auto cut = HatchLinesIn(U, S, 0, r1);
    ASSERT_FALSE(cut.empty());
    for (const QLine& l : cut) {
        EXPECT_TRUE(r1.contains(l.p1()) && r1.contains(l.p2()));
        EXPECT_EQ(l.x2() - l.x1(), l.y1() - l.y2());
    }
    int crossing = 0;
    for (const QLine& l : one) {
        // x + y is constant along a rising line; it meets the box when that sum lies between the
        // box's smallest and largest corner sums.
        const int sum = l.x1() + l.y1();
        crossing += sum >= r1.left() + r1.top() && sum <= r1.right() + r1.bottom();
    }
    EXPECT_EQ(int(cut.size()), crossing);
    // An empty box must give no lines, not the whole hatching.
    EXPECT_TRUE(HatchLinesIn(U, S, 0, QRect()).empty());
}

// Shows that clamping affects the drawing position in G and leaves LoBLabelX and LoBLabelY as they
// were set, so an out-of-range position is not overwritten by a drawing.
TEST(LoBPlot, LabelsAreClampedWhileTheStoredPositionStays)
{
    TLoBPlotUnit U = Drawn(Parametric());
    // The widths are indexed by label number, 1 for LoB and 2 for LoD; entry 0 is a filler.
    auto rects = PlaceLabels(U, { 0, 70, 70 }, 16);
    // Automatic positions: the LoB label centred on its line, the LoD label just right of its line.
    EXPECT_NEAR(U.LoBLabelX[1], 0.829 - 35 / U.G.XScal, 1e-5);
    EXPECT_NEAR(U.LoBLabelY[1], U.G.LoBLoDPeak + 0.05, 1e-5);
    EXPECT_NEAR(U.LoBLabelX[2], 1.2 + (U.G.XLenL / 4) / U.G.XScal, 1e-5);
    EXPECT_EQ(rects[1].width(), 71);
    U.LoBLabelX[1] = 1e6;
    U.LoBLabelY[1] = -5;
    rects = PlaceLabels(U, { 0, 70, 70 }, 16);
    EXPECT_EQ(U.LoBLabelX[1], 1e6);
    EXPECT_EQ(U.LoBLabelY[1], -5);
    // X is pulled back to the stored maximum and Y from -5 up to 0, which puts the bottom of the
    // label on the axis.
    EXPECT_DOUBLE_EQ(U.G.LabX[1], U.LoBLabelXMax[1]);
    EXPECT_DOUBLE_EQ(U.G.LabY[1], 0);
    EXPECT_EQ(rects[1].bottom(), U.G.YOrigin);
    EXPECT_LE(rects[1].right(), U.G.XOrigin + U.G.XLen + 1);
}

// A layout at another size overwrites G and the label limits. The saved copy has to bring back
// everything, including the gesture margin, or strokes on the screen would be judged by the other
// layout's distances.
TEST(LoBPlot, ScreenLayoutComesBackWithTheGestureMargin)
{
    TLoBPlotUnit U = Drawn(Parametric());
    PlaceLabels(U, { 0, 70, 70 }, 16);
    const LoBScreenLayout kept = SaveScreenLayout(U);
    const int margin = U.G.LoBGestureMargin;
    const FakeMeasure M;
    TGraphTemplate big = Template();
    big.MajorLen = 10;
    // The new resolution and longer ticks must really change the margin. The assertion below
    // checks this, since otherwise the restore would prove nothing.
    LayoutLoB(M, big, U, 300, 2100, 0, 0);
    PlaceLabels(U, { 0, 200, 200 }, 40);
    ASSERT_NE(U.G.LoBGestureMargin, margin);
    RestoreScreenLayout(U, kept);
    EXPECT_EQ(U.G, kept.G);
    EXPECT_EQ(U.G.LoBGestureMargin, margin);
    EXPECT_EQ(U.LoBLabelXMax[1], kept.XMax[1]);
}

// Only the first separator is looked at, and it is replaced only when a digit stands on both
// sides. Hence "a.b 1.5" stays whole: its first point lies between letters and the later one is
// not tried.
TEST(LoBPlot, LabelSeparatorConversion)
{
    const struct {
        const char *in, *out;
    } rows[] = { { "LoB = 1.25", "LoB = 1,25" }, { "LoB", "LoB" }, { "a.b 1.5", "a.b 1.5" }, { ".5", ".5" },
        { "5.", "5." }, { "1.2.3", "1,2.3" } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(ConvertLabelSeparator(QLatin1String(r.in), QLatin1Char('.'), QLatin1Char(',')),
            QLatin1String(r.out));
    }
}

// Up and Down strokes move the peak height between 0.60 and 0.85. A stroke that starts at the
// limit beeps, while one that would pass it stops exactly there.
TEST(LoBGestures, MaximumFrequencyStopsAtItsLimits)
{
    TLoBPlotUnit U = Drawn(Parametric());
    const LoBGeometry& G = U.G;
    LoBGestureBox box;
    // The stroke spans nearly the full axis height, so each one asks for a large change and the
    // limits are reached within a few rounds.
    box.Add(G.XOrigin + 20, G.YOrigin - G.YLen + 5);
    box.Add(G.XOrigin + 25, G.YOrigin - 5);
    const LoBGestureContext ctx { 2000, 2000, true, true };
    const QString up = qel::StandardGestureName(qel::sgiUp), down = qel::StandardGestureName(qel::sgiDown);
    EXPECT_EQ(DispatchLoBGesture(up, box, ctx, U), LoBGestureAction::Beep); // opens at 85 %
    int redraws = 0;
    for (int i = 0; i < 10; ++i) {
        // Both labels get a position before every stroke, so the checks below prove that each
        // change of height discards it and returns the labels to automatic placing.
        U.LoBLabelY[1] = U.LoBLabelY[2] = 0.3;
        const LoBGestureAction a = DispatchLoBGesture(down, box, ctx, U);
        if (a == LoBGestureAction::Beep)
            break;
        ASSERT_EQ(a, LoBGestureAction::Redraw);
        ++redraws;
        EXPECT_LT(U.LoBLabelY[1], -1e199);
        EXPECT_LT(U.LoBLabelY[2], -1e199);
    }
    EXPECT_GE(redraws, 1);
    EXPECT_DOUBLE_EQ(U.LoBMaxRelFreq, 0.60);
    // A short stroke moves by at least one per cent.
    LoBGestureBox small;
    small.Add(G.XOrigin + 20, G.YOrigin - 40);
    small.Add(G.XOrigin + 21, G.YOrigin - 38);
    EXPECT_EQ(DispatchLoBGesture(up, small, ctx, U), LoBGestureAction::Redraw);
    EXPECT_DOUBLE_EQ(U.LoBMaxRelFreq, 0.61);
    // The loop ends at the first answer other than Redraw; the count of 30 keeps a missing limit
    // from running for ever.
    for (int i = 0; i < 30 && DispatchLoBGesture(up, box, ctx, U) == LoBGestureAction::Redraw; ++i) { }
    EXPECT_DOUBLE_EQ(U.LoBMaxRelFreq, 0.85);
}

// The checks run on one unit in sequence, and some change it: BackwardCI leaves style 1, which the
// later ForwardCI check needs in order to show a return to style 0.
TEST(LoBGestures, DispatchTable)
{
    TLoBPlotUnit U = Drawn(Parametric());
    const LoBGeometry& G = U.G;
    // Two opposite corners are enough, since the box is described by the extent of the points
    // added.
    const auto boxOf = [](int l, int t, int r, int b) {
        LoBGestureBox x;
        x.Add(l, t);
        x.Add(r, b);
        return x;
    };
    const LoBGestureBox inside = boxOf(G.XOrigin + 10, G.YOrigin - 60, G.XOrigin + 60, G.YOrigin - 10);
    // The image is 2000 by 2000; the two flags say whether the intervals and the distributions are
    // shown.
    const LoBGestureContext shown { 2000, 2000, true, true };
    // Taps: moving 1..7 pixels each way pops the menu up.
    for (int d : { 0, 1, 7, 8 }) {
        SCOPED_TRACE(d);
        const auto a = DispatchLoBGesture({}, boxOf(50, 50, 50 + d, 50 + d), shown, U);
        EXPECT_EQ(a, d >= 1 && d <= 7 ? LoBGestureAction::PopupMenu : LoBGestureAction::None);
    }
    // Outside the image nothing happens.
    EXPECT_EQ(DispatchLoBGesture({}, boxOf(-1, 50, 3, 53), shown, U), LoBGestureAction::None);
    // Both CI gestures beep without intervals.
    TLoBPlotUnit none = U;
    none.R.LoBNumCI = 0;
    for (const char* n : { "ForwardCI", "BackwardCI" })
        EXPECT_EQ(DispatchLoBGesture(QLatin1String(n), inside, shown, none), LoBGestureAction::Beep) << n;
    // Style 0 shown: ForwardCI hides, BackwardCI switches the style.
    EXPECT_EQ(DispatchLoBGesture(QStringLiteral("ForwardCI"), inside, shown, U), LoBGestureAction::UncheckCI);
    EXPECT_EQ(DispatchLoBGesture(QStringLiteral("BackwardCI"), inside, shown, U), LoBGestureAction::Redraw);
    EXPECT_EQ(U.LoBCIStyle, 1);
    const LoBGestureContext hidden { 2000, 2000, false, true };
    EXPECT_EQ(DispatchLoBGesture(QStringLiteral("ForwardCI"), inside, hidden, U), LoBGestureAction::CheckCI);
    EXPECT_EQ(U.LoBCIStyle, 0);
    // Minor ticks across the axes.
    const LoBGestureBox acrossX = boxOf(G.XOrigin + 10, G.YOrigin - 20, G.XOrigin + 20, G.YOrigin + 20);
    EXPECT_EQ(DispatchLoBGesture(qel::StandardGestureName(qel::sgiUpDown), acrossX, shown, U),
        LoBGestureAction::Redraw);
    EXPECT_FALSE(U.LoBXMinorTicks);
    const LoBGestureBox acrossY = boxOf(G.XOrigin - 20, G.YOrigin - 50, G.XOrigin + 20, G.YOrigin - 40);
    EXPECT_EQ(DispatchLoBGesture(qel::StandardGestureName(qel::sgiRightLeft), acrossY, shown, U),
        LoBGestureAction::Redraw);
    EXPECT_FALSE(U.LoBYMinorTicks);
    // Zero origin by Right and Left.
    const QString right = qel::StandardGestureName(qel::sgiRight),
                  left = qel::StandardGestureName(qel::sgiLeft);
    // The dispatcher reports the wish and leaves the flag alone: Left still beeps on the next
    // line, and the test has to set LoBZeroOrigin by hand to continue.
    EXPECT_EQ(DispatchLoBGesture(right, inside, shown, U), LoBGestureAction::CheckZero);
    EXPECT_EQ(DispatchLoBGesture(left, inside, shown, U), LoBGestureAction::Beep);
    U.LoBZeroOrigin = true;
    EXPECT_EQ(DispatchLoBGesture(right, inside, shown, U), LoBGestureAction::Beep);
    EXPECT_EQ(DispatchLoBGesture(left, inside, shown, U), LoBGestureAction::UncheckZero);
    U.LoBZeroOptional = false;
    EXPECT_EQ(DispatchLoBGesture(left, inside, shown, U), LoBGestureAction::Beep);
    const LoBGestureContext noDist { 2000, 2000, true, false };
    EXPECT_EQ(DispatchLoBGesture(right, inside, noDist, U), LoBGestureAction::Beep);
    // Shapes that mean nothing here beep inside and do nothing elsewhere.
    EXPECT_EQ(DispatchLoBGesture(QStringLiteral("Oval1"), inside, shown, U), LoBGestureAction::Beep);
    EXPECT_EQ(DispatchLoBGesture(QStringLiteral("Oval1"), acrossX, shown, U), LoBGestureAction::None);
    // This box lies wholly between the gesture margin and the Y axis, two pixels clear of both.
    const LoBGestureBox leftBand
        = boxOf(G.XOrigin - G.LoBGestureMargin + 2, G.YOrigin - 60, G.XOrigin - 2, G.YOrigin - 10);
    EXPECT_EQ(
        DispatchLoBGesture(qel::StandardGestureName(qel::sgiUp), leftBand, shown, U), LoBGestureAction::Beep);
}
