/*
 * Checks the layout of a graph and what is drawn on it: axis ranges, margins, curve points,
 * labels, symbols, hatching, reference lines, dashes and the ID table. The layout code works on
 * global state, so a test fills axis sets and switches, calls the layout functions, and reads
 * results back from globals or return values. Tests that need a curve call GetGraphHeight,
 * ComputeScales, AssignVFDetails and GetVFParams in that order, with CurrentFunction naming the
 * curve. The fixed text measure makes expected pixel counts computable by hand.
 */
#include "GraphFixtures.h"
#include "GraphTestSupport.h"

#include "graph/GraphPrimitives.h"
#include "numeric/SmallRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using graphfixture::FixedMeasure;

namespace {

// Holds the text measure that the layout calls share, so expected widths and heights do not depend
// on installed fonts.
class GraphGeometryTest : public graphtest::GraphFixture {
protected:
    // One function on a log SD plot, laid out, its curve computed.
    void LayOutSDCurve()
    {
        // The profiles come first and the switches after them, so that both axes are logarithmic
        // whatever the setup chose. The layout fixes the plot size before the scales are computed,
        // and the curve is computed last because its points are pixel offsets on that plot.
        graphfixture::SetUpProfiles(1, 10);
        ProfileGraphType = 2;
        QPLinear = false;
        QPSDLinear = false;
        qel::GetGraphHeight(measure, 96, 100, 672);
        qel::ComputeScales();
        CurrentFunction = 1;
        qel::AssignVFDetails();
        qel::GetVFParams(1);
    }
    FixedMeasure measure;
};

// Builds a logarithmic axis set: it starts at 1 x 10^start and has one interval per decade.
// LogSet(-1, 3) runs from 0.1 to 10^(-1 + 3) = 100.
AxisScale LogSet(int start, int decades)
{
    return AxisScale { 1, start, decades, 0, 0, 10, 0, 0 };
}

} // namespace

TEST_F(GraphGeometryTest, PowerOfTenLabels)
{
    struct Row {
        const char* name;
        bool xAxis;
        int start, decades;
        bool power;
    };
    // The rows come in pairs around the switch to power labels. 10^0 .. 10^6 and 10^-1 .. 10^5
    // both have six decades, but only the first gets powers, so the number of decades does not
    // decide alone. Starting at 10^-6, six decades give powers and five do not, so the start does
    // not decide alone either.
    const Row rows[] = {
        { "X 7 decades from 10^0", true, 0, 7, true },
        { "X 6 decades from 10^0 (beyond 10^5)", true, 0, 6, true },
        { "X 6 decades from 10^-1", true, -1, 6, false },
        { "X 6 decades from 10^-6", true, -6, 6, true },
        { "X 5 decades from 10^-6", true, -6, 5, false },
        { "Y 5 decades from 10^-5", false, -5, 5, true },
        { "Y 8 decades from 10^-4", false, -4, 8, false },
        { "Y 4 decades from 10^1", false, 1, 4, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProfileGraphType = 1;
        // Only the axis under test is logarithmic; the other one is linear, so its set cannot be
        // what produces the expected flag.
        QPLinear = !row.xAxis;
        QPVarLinear = row.xAxis;
        XAutoLog = row.xAxis ? LogSet(row.start, row.decades) : LogSet(0, 3);
        // Read as start 0 x 10^0, then 5 intervals of 2 x 10^1, which tops at 100.
        XAutoLin = AxisScale { 0, 0, 5, 2, 1, 4, 3, 0 };
        VarYAutoLog = row.xAxis ? LogSet(0, 2) : LogSet(row.start, row.decades);
        VarYAutoLin = AxisScale { 0, 1, 5, 2, 0, 4, 2, 0 };
        // Cleared for each row, so a flag left on by the row before cannot satisfy the check.
        XPowerLabels = YPowerLabels = false;
        qel::AssignAxesParams();
        EXPECT_EQ(row.xAxis ? XPowerLabels : YPowerLabels, row.power);
        if (row.xAxis) {
            EXPECT_DOUBLE_EQ(XMin, std::pow(10.0, row.start));
            EXPECT_DOUBLE_EQ(XMax, std::pow(10.0, row.start + row.decades));
        }
    }
}

TEST_F(GraphGeometryTest, AxisSetsByProfileType)
{
    QPLinear = false;
    BlowUpLinear = true;
    XAutoLog = LogSet(-1, 3);
    BUXLin = AxisScale { 0, 0, 4, 25, 0, 5, 3, 0 };
    // The start of 9 x 10^9 in the Y sets must not reach the axis: the checks below want a start
    // of 0 and a top of 20, which is 5 x 4 here and 4 x 5 in the manual set.
    CVYAuto = AxisScale { 9, 9, 5, 4, 0, 4, 2, 0 };
    CVYManual = AxisScale { 9, 9, 4, 5, 0, 5, 2, 0 };
    BUSDYManualLinX = AxisScale { 9, 9, 5, 2, -1, 4, 3, 1 };
    ManualYBUSD = true;
    ProfileGraphType = 3;
    qel::AssignAxesParams();
    EXPECT_EQ(YAxisLayout.MinValue, 0); // linear Y sets start at zero
    EXPECT_EQ(YAxisLayout.MinScale, 1);
    EXPECT_DOUBLE_EQ(YMax, 20.0);
    // The X axis of type 3 comes from the log set, whose first decade starts at 10^-1.
    EXPECT_DOUBLE_EQ(XMin, 0.1);
    EXPECT_EQ(XAxisLayout.NumDigits, 3); // top exponent 2: width 3, no decimals
    // The same globals now serve another graph type. ManualYBUSD selects the manual Y set, whose
    // top is 5 x 2 x 10^-1 = 1 with one decimal, and the X top of 100 is 4 x 25.
    ProfileGraphType = 5;
    qel::AssignAxesParams();
    EXPECT_DOUBLE_EQ(XMax, 100.0);
    EXPECT_DOUBLE_EQ(YMax, 1.0);
    EXPECT_EQ(YAxisLayout.DecPlaces, 1);
}

TEST_F(GraphGeometryTest, LinearUserXBelowZeroDisablesTheCVChoice)
{
    QPLinear = true;
    ManualX = true;
    UserXY = true;
    // Starts at -2 x 10^1 = -20 and takes 6 steps of 5, so it ends at 10. The negative start is
    // what makes the CV choice unavailable.
    XManualLin = AxisScale { -2, 1, 6, 5, 0, 5, 3, 0 };
    ProfileGraphType = 1;
    qel::AssignAxesParams();
    EXPECT_FALSE(CVAllowed);
    EXPECT_FALSE(UserXY);
    // Switching UserXY off changes a user's choice, so the host has to be told as well as the
    // global changed.
    EXPECT_TRUE(host.calls.contains("UserXY off"));
    EXPECT_TRUE(host.calls.contains("CV 0 0"));
    EXPECT_DOUBLE_EQ(XMin, -20);
    EXPECT_DOUBLE_EQ(XMax, 10);

    // The log of host calls is emptied so that the exact comparison at the end sees the second
    // pass alone.
    host.calls.clear();
    XManualLin.MinValue = 0;
    // Set again because the first pass turned it off; this pass has to leave it on.
    UserXY = true;
    qel::AssignAxesParams();
    EXPECT_TRUE(CVAllowed);
    EXPECT_TRUE(UserXY);
    // An exact list: the CV choice is reported again, but nothing is reported for UserXY, which
    // did not change.
    EXPECT_EQ(host.calls, QStringList { "CV 1 1" });
}

TEST_F(GraphGeometryTest, PadRules)
{
    graphfixture::SetUpProfiles(1, 10);
    struct Row {
        const char* name;
        int type;
        bool linear;
        double smallestMean;
        bool pad;
    };
    // With a linear X axis from zero, the sign of the smallest mean decides about the pad, except
    // on the CV profile, which has none even with a negative mean.
    const Row rows[] = {
        { "log X always has the pad", 1, false, 0.5, true },
        { "linear X from zero, means not negative: none", 1, true, 0.5, false },
        { "linear X from zero, a negative mean: pad", 2, true, -0.5, true },
        { "CV profile keeps no pad with a negative mean", 3, true, -0.5, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProfileGraphType = row.type;
        QPLinear = row.linear;
        QPVarLinear = QPSDLinear = true;
        CurrentGraphFunctions.AllUMin = row.smallestMean;
        // GetGraphHeight also brings the axis sets into force, so the tick counts and plot
        // measures read below belong to this row. 700 is the full width, from which both side
        // margins are taken.
        const int height = qel::GetGraphHeight(measure, 100, 100, 700);
        const int left = PlotLeft;
        // Right margin: half the last label or 1.4 "W" widths of the label font.
        const int lastLabel = XPowerLabels
            ? 12 + 4 * 1
            : measure.TextWidth(
                qel::GraphFont::Tick, qel::GraphTickText(XMax, XAxisLayout.NumDigits, XAxisLayout.DecPlaces));
        // 1.4 x 6 = 8.4 rounds to 8, so the right margin is at least 8 pixels however short the
        // last label is.
        const int right = std::max(lastLabel / 2, static_cast<int>(std::nearbyint(1.4 * 6)));
        // The width left between the margins. The pad is a twentieth of it, and the span is cut to
        // a multiple of the tick count so that intervals are whole pixels. With e = 640 and 5
        // ticks the pad is 32 and the span 608 / 5 * 5 = 605.
        const int e = 700 - left - right;
        const int ticks = XAxisLayout.NumTicks;
        if (row.pad) {
            EXPECT_EQ(XPad, e / 20);
            EXPECT_EQ(XSpan, (e - e / 20) / ticks * ticks);
        } else {
            EXPECT_EQ(XPad, 0);
            EXPECT_EQ(PlotWidth, e / ticks * ticks);
        }
        // Holds with and without a pad: the pad lies inside the plot width and not beside it.
        EXPECT_EQ(XSpan, PlotWidth - XPad);
        // Vertical budget: aspect of the width, whole intervals, the bands under the plot.
        const int ey = WorkingTemplate.Aspect * PlotWidth / 100;
        // On a log Y axis the pad is checked against the height budget; on a linear one the whole
        // height is, rounded down to equal intervals.
        if (qel::LogYInForce())
            EXPECT_EQ(YPad, ey / 20);
        else
            EXPECT_EQ(PlotHeight, ey / YAxisLayout.NumTicks * YAxisLayout.NumTicks);
        // 1.2 x 13 = 15.6 rounds to 16, the band above the plot. It separates the image's top from
        // the plot, which is why PlotBottom is this band plus the plot height.
        const int band = static_cast<int>(std::nearbyint(1.2 * 13));
        // The integer divisions have to truncate as the layout does: 13 * 13 / 10 and 13 * 5 / 4
        // both give 16. The axis line counts as at least 1 pixel even when its width divides down
        // to 0.
        const int below = static_cast<int>(std::nearbyint(100.0 * (WorkingTemplate.MajorLen + 1) / 72))
            + 13 * 13 / 10 + std::max(1, 100 * WorkingTemplate.LineWid / 288) + 13 * 5 / 4;
        EXPECT_EQ(height, PlotHeight + band + below);
        EXPECT_EQ(PlotBottom, band + PlotHeight);
    }
}

TEST_F(GraphGeometryTest, UnusableAxisSetsDrawNothingInsteadOfDividingByZero)
{
    graphfixture::SetUpProfiles(1, 10);
    ProfileGraphType = 1;
    QPLinear = true;
    // Tick counts on both sides of the accepted range. The layout divides by the count, so it has
    // to notice a 0 before it does so, and the call itself must return normally.
    for (int ticks : { 0, -3, 101 }) {
        SCOPED_TRACE(ticks);
        XAutoLin.NumTicks = ticks;
        qel::GetGraphHeight(measure, 96, 100, 672);
        EXPECT_FALSE(qel::AxesInForceUsable());
    }
    // With a step of 0 the axis has no length, so a scale in pixels per unit could not be formed
    // from it.
    XAutoLin = AxisScale { 0, 0, 5, 0, 1, 4, 3, 0 }; // step mantissa 0
    qel::AssignAxesParams();
    EXPECT_FALSE(qel::AxesInForceUsable());
    XAutoLin = AxisScale { 0, 0, 50, 2, 1, 4, 3, 0 }; // fewer pixels than intervals
    // Starts as true, so the false below can only come from LayoutGraph.
    bool ok = true;
    qel::AssignAxesParams();
    qel::LayoutGraph(measure, qel::GraphCanvasSpec { 96, 100, 90, 0, 0 }, ok);
    EXPECT_FALSE(ok);
}

TEST_F(GraphGeometryTest, ReduceXRangeDropsDecadesWhereNoCVCurveCanBeSeen)
{
    // CV = 100 sqrt(B1/U^2 + B2)/sqrt(n): with n = 1, B1 = 3.5e-4, B2 = 1e-4 the CV is above 20 % up
    // to U = sqrt(3.5/399) = 0.094, and each decade is tested just below its top (0.072 for the
    // second): the two lowest decades of 10^-3 .. 10^2 are dropped.
    auto& c = CurrentGraphFunctions;
    InitGraphFunctionList(c);
    c.Count = c.Shown = 1;
    c.Functions[1] = graphfixture::Model8(3.5e-4, 1e-4);
    // One replicate, the n = 1 of the formula above, so the curve is not lowered by averaging.
    c.AdjustRep[1] = 1;
    c.UMax[1] = 90;
    FunctionMinPositiveMean[1] = 0.0012;
    QPLinear = false;
    ManualX = false;
    XAutoLog = LogSet(-3, 5);
    // The top of the CV axis is 4 x 5 = 20 %, the level the curve has to fall below for a decade
    // to be kept.
    CVYAuto = AxisScale { 0, 1, 4, 5, 0, 5, 2, 0 };
    ProfileGraphType = 3;
    qel::AssignAxesParams();
    EXPECT_TRUE(CVLogXReduced);
    // Dropping two decades moves the start from -3 to -1 and leaves 5 - 2 = 3 intervals. The top
    // stays at 10^(-1 + 3) = 100, because decades are taken from the low end only.
    EXPECT_EQ(CVLogXMinS, -1);
    EXPECT_EQ(CVLogXNTick, 3);
    EXPECT_DOUBLE_EQ(XMin, 0.1);
    EXPECT_DOUBLE_EQ(XMax, 100.0);
    ProfileGraphType = 1; // computed for every type, used by the CV profile only
    qel::AssignAxesParams();
    EXPECT_TRUE(CVLogXReduced);
    EXPECT_DOUBLE_EQ(XMin, 0.001);

    // A single decade, 0.1 .. 1. Just below its top, at 0.72, the CV is about 2.8 %, so the curve
    // can be seen and nothing is dropped.
    XAutoLog = LogSet(-1, 1);
    ProfileGraphType = 3;
    qel::AssignAxesParams();
    EXPECT_FALSE(CVLogXReduced);
    EXPECT_EQ(CVLogXNTick, 1);
}

TEST_F(GraphGeometryTest, CurveEndsOnTheTopEdgeAndResumesFromIt)
{
    auto& c = CurrentGraphFunctions;
    InitGraphFunctionList(c);
    c.Count = c.Shown = 1;
    // The variance is 0.01 + 0.01 U^2. It passes the axis top of 10 at U = sqrt(999) = 31.6, well
    // before UMax = 100, so the curve has to be cut there.
    c.Functions[1] = graphfixture::Model8(0.01, 0.01);
    c.AdjustRep[1] = 1;
    c.UMin[1] = 0.1;
    c.UMax[1] = 100;
    c.AllUMin = 0.1;
    ProfileGraphType = 1;
    QPLinear = false;
    QPVarLinear = false;
    XAutoLog = LogSet(-1, 3);
    VarYAutoLog = LogSet(-2, 3); // tops at V = 10, reached at U = 31.6
    qel::GetGraphHeight(measure, 96, 100, 672);
    qel::ComputeScales();
    CurrentFunction = 1;
    CurveCheck = true;
    qel::AssignVFDetails();
    qel::GetVFParams(1);
    ASSERT_GT(CurvePointCount, 2);
    EXPECT_TRUE(BaseDrawn[1]);
    int onTop = 0;
    // The point arrays are used from index 1 to CurvePointCount inclusive.
    for (int k = 1; k <= CurvePointCount; ++k)
        if (CurvePY[k] == PlotHeight) {
            ++onTop;
            // The mean may be off by 0.5 where the curve meets the edge, but the variance stored
            // for that point has to be the axis top itself.
            EXPECT_NEAR(CurveU[k], std::sqrt((10 - 0.01) / 0.01), 0.5);
            EXPECT_DOUBLE_EQ(CurveV[k], 10.0);
        }
    EXPECT_EQ(onTop, 1);
    const auto strokes = qel::CurveStrokes();
    ASSERT_EQ(strokes.size(), 1U);
    // Curve points are stored as offsets upwards from the plot's bottom, while strokes are in
    // image rows that grow downwards, hence the subtraction from PlotBottom.
    EXPECT_EQ(strokes[0].last().y(), PlotBottom - PlotHeight);
    EXPECT_EQ(strokes[0].first().x(), PlotLeft + static_cast<int>(std::nearbyint(qel::XToOffset(0.1))));

    // Wholly right of the axis: no curve and no data.
    c.UMin[1] = 200;
    c.UMax[1] = 500;
    // The axes are unchanged and still end at 100, so only the function's own details are worked
    // out again.
    qel::AssignVFDetails();
    qel::GetVFParams(1);
    EXPECT_EQ(CurvePointCount, 0);
    EXPECT_FALSE(BaseDrawn[1]);
}

TEST_F(GraphGeometryTest, MakeLabel)
{
    struct Row {
        const char* name;
        QString raw;
        QString made;
    };
    // Only the first marker is replaced by the number, and text without a marker comes back
    // unchanged.
    const Row rows[] = {
        { "marker alone", "@", "37" },
        { "marker at the start", "@ df", "37 df" },
        { "marker at the end", "Lot A, df = @", "Lot A, df = 37" },
        { "marker inside, first only", "a@b@c", "a37b@c" },
        { "no marker", "Lot B", "Lot B" },
        { "empty", "", "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(qel::MakeLabel(row.raw, 37), row.made);
    }
}

TEST_F(GraphGeometryTest, SymbolSizes)
{
    // Size 1 still gives a half size of 1 pixel at the lower resolution, so the smallest symbol
    // does not vanish.
    EXPECT_EQ(qel::DataSymbolHalfSize(1, 96), 1);
    EXPECT_EQ(qel::DataSymbolHalfSize(5, 144), 5);
    EXPECT_EQ(qel::DataSymbolHalfSize(40, 144), 12); // drawn at the largest allowed size
    // Types 1 and 2 have the same outline and differ in filling. A half size of 4 around column 50
    // ends at 54.
    const qel::SymbolShape filled = qel::PlotDataSymbolShape(1, 4, 50, 60);
    const qel::SymbolShape open = qel::PlotDataSymbolShape(2, 4, 50, 60);
    EXPECT_TRUE(filled.Filled);
    EXPECT_FALSE(open.Filled);
    EXPECT_EQ(filled.Left, open.Left);
    EXPECT_EQ(filled.Right, 54);
    EXPECT_EQ(qel::OpenSymbolPenWidth(5, 144, 1), 1);
    EXPECT_EQ(qel::OpenSymbolPenWidth(5, 300, 2), 4); // 300 x 3 div 288 = 3, thickened 1.5 times
    // Rows grow downwards, so the tip at -8 lies above the data point and the base 4 below it.
    // That 2 to 1 split puts the centroid of the triangle on the point.
    const qel::SymbolShape up = qel::PlotDataSymbolShape(7, 6, 0, 0);
    ASSERT_EQ(up.Points.size(), 3U);
    EXPECT_EQ(up.Points[0], QPoint(0, -8));
    EXPECT_EQ(up.Points[1], QPoint(-7, 4));
}

TEST_F(GraphGeometryTest, ThreePairwiseOverlappingBandsGetThreeLevels)
{
    BaseBandLevel = { { 1, 1, 1, 0 } };
    // Bands 1 to 3 each overlap the other two, so no two of them may share a level. Band 4
    // overlaps none and ends with level 0.
    const int levels = qel::AssignBandLevels(4, [](int a, int b) { return a <= 3 && b <= 3; });
    EXPECT_EQ(levels, 3);
    EXPECT_EQ(BaseBandLevel[1], 1);
    EXPECT_EQ(BaseBandLevel[2], 2);
    EXPECT_EQ(BaseBandLevel[3], 3);
    EXPECT_EQ(BaseBandLevel[4], 0);
    // Three levels get a spacing of 6, which leaves 2 rows for each: the phases 1, 3 and 5 never
    // coincide.
    const int sp = qel::ScreenHatchSpacing(levels);
    EXPECT_EQ(sp, 6);
    EXPECT_EQ(qel::HatchPhase(1, sp, 0, true), 1);
    EXPECT_EQ(qel::HatchPhase(2, sp, 0, true), 3);
    EXPECT_EQ(qel::HatchPhase(3, sp, 0, true), 5);
    // Output drawings share the given spacing out between the levels.
    EXPECT_EQ(qel::HatchStep(6, 3), 2);
    // The third level lies two steps of 2 from the first, which gives the phase 4.
    EXPECT_EQ(qel::HatchPhase(3, 6, 2, false), 4);
    EXPECT_EQ(qel::HatchStep(1, 1), 2); // a spacing below 2 counts as 2
}

TEST_F(GraphGeometryTest, HatchLinesRunAtTheSpacing)
{
    PlotLeft = 10;
    PlotBottom = 110;
    PlotWidth = 50;
    PlotHeight = 100;
    // At 45 degrees, a line through the lower left corner falls by the plot's width before it
    // reaches the right edge. The rows therefore run on to 110 + 50 = 160, past the plot's bottom.
    const auto lines = qel::HatchLines(4, 1, 1);
    ASSERT_FALSE(lines.empty());
    for (const QLine& l : lines) {
        // The phase counts from row 0 of the image and not from the plot's edge, so PlotBottom
        // does not shift the pattern.
        EXPECT_EQ(l.y2() % 4, 1);
        EXPECT_EQ(l.x2() - l.x1(), l.y2() - l.y1()); // 45 degrees, falling to the right on screen
    }
    EXPECT_EQ(lines.size(), 37U); // rows 13, 17, .. 157 of 10 .. 160
}

TEST_F(GraphGeometryTest, ReferenceLinesOnlyInsideTheAxis)
{
    PlotLeft = 50;
    PlotBottom = 400;
    PlotHeight = 300;
    PlotWidth = 500;
    YMax = 20;
    YScale = 15;
    XLow = 0;
    XMin = 0;
    XMax = 100;
    XScale = 5;
    QPLinear = true;
    ProfileGraphType = 3;
    QPRefLine = true;
    QPRangeLines = true;
    QPRange1 = 0;
    QPRange2 = 40;
    // Both ends of the Y axis, where a reference line would fall on the frame.
    for (double pos : { 0.0, 20.0 }) {
        QPRefLinePos = pos;
        EXPECT_FALSE(qel::ReferenceLines().Horizontal) << pos;
    }
    QPRefLinePos = 5;
    const qel::RefLines r = qel::ReferenceLines();
    EXPECT_TRUE(r.Horizontal);
    // 5 units x 15 pixels = 75 rows above the bottom.
    EXPECT_EQ(r.Row, 400 - 75);
    // Only the range limit 40 gives a column, 50 + 40 x 5 = 250. The limit 0 lies on the axis and
    // is left out.
    EXPECT_EQ(r.Columns, std::vector<int> { 250 });
}

TEST_F(GraphGeometryTest, DashesAndDots)
{
    for (int n : { 500, 317, 64, 1000 }) {
        SCOPED_TRACE(n);
        int count = 0, dash = 0;
        SplitIntoDashes(n, count, dash);
        const auto runs = qel::DashRuns(n, dash);
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(runs.front().first, 0);
        const int end = runs.back().first + runs.back().second;
        EXPECT_LE(end, n + 2);
        // The line may finish in a gap, so the last dash can stop up to a dash length early, with
        // 2 pixels allowed for rounding.
        EXPECT_GE(end, n - dash - 2);
    }
    const qel::DotPattern p = qel::DotPatternFor(3, 4);
    EXPECT_EQ(p.HalfSize, 2);
    EXPECT_EQ(p.Spacing, 12);
    const auto dots = qel::DotOffsets(100, p, false);
    // The first dot lies a full spacing in from the start.
    EXPECT_EQ(dots.front(), 12);
    // 100 - 2 - 12 = 86 = 7 x 12 + 2: two steps of 13, five of 12.
    EXPECT_EQ(dots.size(), 8U);
    // 12 + 26 + 60 = 98, which is one half size short of 100, so the last dot ends at the end of
    // the line.
    EXPECT_EQ(dots.back(), 12 + 2 * 13 + 5 * 12);
}

TEST_F(GraphGeometryTest, LabelsAreClampedButTheirStoredPositionKept)
{
    graphfixture::SetUpProfiles(2, 10);
    ProfileGraphType = 1;
    QPLinear = true;
    QPVarLinear = true;
    qel::GetGraphHeight(measure, 96, 100, 672);
    qel::ComputeScales();
    // A position far beyond the plot, first index for the graph type and second for the function.
    // Placing the label must not overwrite it; the clamped values go to LabelPosX and LabelPosY.
    CurveLabelX[1][1] = 1e9;
    CurveLabelY[1][1] = -0.5 + 1e9;
    const qel::PlacedLabel p = qel::PlaceLabel(1, QStringLiteral("Lot"), measure);
    EXPECT_EQ(CurveLabelX[1][1], 1e9);
    EXPECT_DOUBLE_EQ(LabelPosX[1], LabelXHigh[1]);
    EXPECT_DOUBLE_EQ(LabelPosY[1], LabelYHigh);
    EXPECT_EQ(p.W, 18);
    EXPECT_EQ(p.H, 13);
    // The limits allow the label to reach past the plot by the margin but no further. One pixel is
    // allowed for rounding.
    EXPECT_NEAR(p.LX + p.W, PlotWidth + LabelMarginX, 1);
    EXPECT_NEAR(p.LY + p.H, PlotHeight + LabelMarginY, 1);
}

TEST_F(GraphGeometryTest, DefaultLabelPositionFollowsTheCurveEnd)
{
    LayOutSDCurve();
    qel::DefaultLabelPosition(1, QStringLiteral("1"), measure);
    // The position is stored in axis units, so it is converted back to pixels before it is
    // compared with the last curve point.
    const double x = qel::XToOffset(CurveLabelX[2][1]);
    const double y = qel::YToOffset(CurveLabelY[2][1]);
    EXPECT_NEAR(x, CurvePX[CurvePointCount], 10.0);
    EXPECT_NEAR(y, CurvePY[CurvePointCount], 20.0);
    // The Y axis is logarithmic, so a stored position of 0 or less could not be placed on it.
    EXPECT_GT(CurveLabelY[2][1], 0);
}

TEST_F(GraphGeometryTest, InsetRaisesADefaultLabelBelowThePlotToItsBottomEdge)
{
    struct Row {
        const char* name;
        bool inset;
    };
    for (const Row& r : { Row { "base plot", false }, Row { "inset plot", true } }) {
        SCOPED_TRACE(r.name);
        // Repeated for each row because the curve points are overwritten below.
        LayOutSDCurve();
        // A curve falling steeply onto the bottom edge: the label goes below its end.
        CurvePointCount = 2;
        CurvePX[1] = 100;
        CurvePY[1] = 60;
        CurvePX[2] = 110;
        CurvePY[2] = 2;
        qel::DefaultLabelPosition(1, QStringLiteral("1"), measure, r.inset);
        // The axis value at the bottom edge. A label under the plot has a smaller value, still
        // above 0 on the log scale; the inset raises it to exactly this one.
        const double bottom = qel::OffsetToY(0);
        if (r.inset)
            EXPECT_DOUBLE_EQ(CurveLabelY[2][1], bottom);
        else
            EXPECT_LT(CurveLabelY[2][1], bottom);
        EXPECT_GT(CurveLabelY[2][1], 0);
    }
}

TEST_F(GraphGeometryTest, IDTableLayout)
{
    graphfixture::SetUpProfiles(3, 10);
    ProfileGraphType = 3;
    QPLinear = true;
    qel::GetGraphHeight(measure, 96, 100, 672);
    qel::ComputeScales();
    // Set by hand, since no curve is computed in this test and the table takes its rows from the
    // functions drawn.
    BaseDrawn = { { true, true, true } };
    BaseDrawnCount = 3;
    qel::LayoutIDTable(1, measure, 96);
    EXPECT_EQ(TableRows[1], 3);
    EXPECT_EQ(TableIDWidth[1], 6);
    EXPECT_EQ(TableSepWidth[1], 18);
    EXPECT_EQ(TableRowHeight[1], 14);
    const int text = measure.TextWidth(qel::GraphFont::Label, qel::MakeLabel("Analyser 1, @ df", 21));
    // The width is the number column, the gap and the widest text, with the marker already
    // replaced by 21.
    EXPECT_EQ(TableWidth[1], 6 + 18 + text);
    // Centred on an axis without pad; its top one row below the plot's top.
    EXPECT_NEAR(TableLeft[1], (PlotWidth - TableWidth[1]) / 2, 1);
    EXPECT_NEAR(TableBottom[1], PlotHeight - TableHeight[1] - TableRowHeight[1], 1);
    // A position that was never chosen stays far below the range of real ones, so the default
    // place is worked out again at each layout.
    EXPECT_LT(IDTableX[3][1], -600000); // defaults are not stored

    // A position worth forgetting: without it, the reset values below could be the ones the test
    // started with.
    IDTableX[3][2] = 5;
    IDTableY[3][2] = 5;
    BaseDataCount = 1;
    qel::LayoutIDTable(2, measure, 96);
    EXPECT_EQ(TableRows[2], 0);
    EXPECT_EQ(IDTableX[3][2], -1000000.0); // a table without rows forgets its position
    EXPECT_EQ(IDTableY[3][2], -1.0);
}
