/*
 * Checks the arithmetic that places the variance function preview on screen, with plain numbers
 * and no window. Axes set up from the data ranges go into the frame layout, whose gap and scale
 * lengths then feed the ticks and the mapping of values to pixels. The tests either follow that
 * path or fill in the axes and frame by hand, so that one step can be checked alone. Most
 * divisions round down to whole pixels, which is why the expected lengths fall slightly short of
 * the requested ones.
 */
#include "analysis/AutoPreviewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The rows sit on both sides of each limit. X 0,6 and X -1,6 span the same six decades, yet only
// the first ends at 6 and gets power labels. X -6,5 starts low enough but spans one decade too
// few. On Y a single decade is enough once the axis starts at -5 or ends at 5.
TEST(AutoPreviewGeometry, PowerOfTenLabelRules)
{
    struct Row {
        const char* name;
        bool xAxis;
        int start;
        int decades;
        bool powers;
    };
    const Row rows[] = {
        { "X 0,7", true, 0, 7, true },
        { "X 0,6", true, 0, 6, true },
        { "X -1,6", true, -1, 6, false },
        { "X 0,5", true, 0, 5, false },
        { "X -6,6", true, -6, 6, true },
        { "X -6,5 too few decades", true, -6, 5, false },
        { "Y -5,1", false, -5, 1, true },
        { "Y -4,1", false, -4, 1, false },
        { "Y 2,3 ends at 5", false, 2, 3, true },
        { "Y 2,2 ends at 4", false, 2, 2, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const bool got = r.xAxis ? qel::PreviewXPowerLabels(r.start, r.decades)
                                 : qel::PreviewYPowerLabels(r.start, r.decades);
        EXPECT_EQ(got, r.powers);
    }
}

// Laid-out height three quarters of the width, as a stand-in for the text-measured layout.
int ThreeQuarters(int, int gwid)
{
    // Multiplying before dividing matters in integers, as 3 / 4 alone would be 0. For 501 this
    // gives 1503 div 4 = 375. The first argument is ignored, so the height depends on the width
    // alone.
    return gwid * 3 / 4;
}

TEST(AutoPreviewGeometry, PlotFitsTallAndWideImages)
{
    struct Row {
        const char* name;
        int W, H;
        int gwid, ghgt, ppi;
    };
    const Row rows[] = {
        // 400 x 94 % = 376, 376/7 = 53.7 -> 54, 376 x 3/4 = 282 fits in 752.
        { "tall", 400, 800, 376, 282, 54 },
        // 940 wide needs 705 > 376; 376 x 940 div 705 = 501, 501/7 = 71.6 -> 72, 501 x 3/4 = 375.
        { "short wide", 1000, 400, 501, 375, 72 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The layout is passed in as a function, which keeps font measurement out of the expected
        // numbers.
        const qel::PreviewPlotSize s = qel::FitPreviewPlot(r.W, r.H, ThreeQuarters);
        EXPECT_EQ(s.GWid, r.gwid);
        EXPECT_EQ(s.GHgt, r.ghgt);
        EXPECT_EQ(s.PPI, r.ppi);
        // The limit is rounded down too: 400 high allows 376, and the shrunk plot of 375 just
        // fits.
        EXPECT_LE(s.GHgt, r.H * 94 / 100);
    }
}

TEST(AutoPreviewGeometry, ZeroOriginLinearAxisStartsAtZeroWithoutGapOrOriginLabel)
{
    struct Row {
        const char* name;
        bool zeroOrigin;
        double uMin;
    };
    // Two separate reasons for a linear axis from zero: the option asks for it although the
    // smallest mean is 3, or the smallest mean is negative.
    const Row rows[] = { { "zero origin", true, 3.0 }, { "negative mean", false, -2.0 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::PreviewAxisOptions o;
        o.LinearMean = true;
        o.ZeroOrigin = r.zeroOrigin;
        qel::PreviewRanges ranges;
        ranges.UMin = r.uMin;
        ranges.UMax = 95;
        ranges.UMinPositive = 3;
        ranges.VMin = 1;
        ranges.VMax = 50;
        ranges.MinPredVar = 0.5;
        const qel::PreviewAxes a = qel::SetUpPreviewAxes(o, ranges);
        EXPECT_EQ(a.XMin, 0.0);
        EXPECT_GE(a.XMax, 95.0);
        // On the CV graph an axis from zero has no gap, whatever the means.
        o.GraphType = 3;
        const qel::PreviewFrame f = qel::LayoutPreviewFrame(a, o, r.uMin, 700, 75);
        EXPECT_EQ(f.XGap, 0);
        const auto ticks = qel::PreviewTicks(a.X, true, a.XMin, f.XAxisLen, f.XGap, f.XScaleLen);
        // One tick per interval, since the origin gets none; an axis with a gap has one more, also
        // marking its start. The size must hold before front() and back() may be called.
        ASSERT_EQ(static_cast<int>(ticks.size()), a.X.NumTicks);
        EXPECT_GT(ticks.front().Offset, 0);
        EXPECT_GT(ticks.front().Value, 0.0);
        EXPECT_EQ(ticks.back().Offset, f.XAxisLen);
    }
}

TEST(AutoPreviewGeometry, FrameGapsAndLengths)
{
    struct Row {
        const char* name;
        int xMinValue, xTicks, yMinValue, yTicks, graphType;
        double uMin;
        int width, aspect;
        int xAxisLen, xGap, xScaleLen, yAxisLen, yGap, yScaleLen;
    };
    // The Y length comes from the X length after rounding, not from the requested width. In the
    // last row X shrinks from 500 to 499, 60 % of that is 299, and 299 div 4 x 4 = 296; starting
    // from 500 would give 300.
    const Row rows[] = {
        // No gaps: 700 div 7 x 7 = 700; 75 % = 525, div 5 x 5 = 525.
        { "linear from zero", 0, 7, 0, 5, 1, 2.0, 700, 75, 700, 0, 700, 525, 0, 525 },
        // Log X: gap 703 div 20 = 35, (668 div 4) x 4 = 668, axis 703; Y 527 gap 26, (501 div 3) x 3 = 501.
        { "log both", 1, 4, 1, 3, 1, 2.0, 703, 75, 703, 35, 668, 527, 26, 501 },
        // Negative mean on the variance graph: gap 500 div 20 = 25, (475 div 6) x 6 = 474.
        { "negative mean", 0, 6, 0, 4, 1, -1.0, 500, 60, 499, 25, 474, 296, 0, 296 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::PreviewAxes a;
        // A gap opens when MinValue is not 0 or, on the variance graph, when the smallest mean is
        // negative.
        a.X.MinValue = r.xMinValue;
        a.X.NumTicks = r.xTicks;
        a.Y.MinValue = r.yMinValue;
        a.Y.NumTicks = r.yTicks;
        qel::PreviewAxisOptions o;
        o.GraphType = r.graphType;
        const qel::PreviewFrame f = qel::LayoutPreviewFrame(a, o, r.uMin, r.width, r.aspect);
        EXPECT_EQ(f.XAxisLen, r.xAxisLen);
        EXPECT_EQ(f.XGap, r.xGap);
        EXPECT_EQ(f.XScaleLen, r.xScaleLen);
        EXPECT_EQ(f.YAxisLen, r.yAxisLen);
        EXPECT_EQ(f.YGap, r.yGap);
        EXPECT_EQ(f.YScaleLen, r.yScaleLen);
    }
}

TEST(AutoPreviewGeometry, LogTicksStartAtTheGap)
{
    qel::AxisDescription A;
    A.MinValue = 1;
    A.MinScale = -1;
    A.NumTicks = 3;
    A.TickIncr = 1;
    // The lengths must agree with each other: gap 32 + scale 603 = axis 635, so the last tick
    // falls on the axis end. The minimum 0.1 is MinValue 1 x 10 to the power MinScale -1.
    const auto ticks = qel::PreviewTicks(A, false, 0.1, 635, 32, 603);
    // Three intervals have four ticks, because the start of a log axis is labelled as well. The
    // assertion also protects the indexing below.
    ASSERT_EQ(ticks.size(), 4u);
    const int offsets[] = { 32, 233, 434, 635 }; // 32 + i x (603 div 3 = 201)
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ticks[i].Offset, offsets[i]);
        EXPECT_EQ(ticks[i].Exponent, i - 1);
        EXPECT_DOUBLE_EQ(ticks[i].Value, std::pow(10.0, i - 1));
    }
}

TEST(AutoPreviewGeometry, ValueMapping)
{
    qel::PreviewAxes a;
    a.XMin = 1;
    a.XMax = 1000;
    a.YMin = 0;
    a.YMax = 50;
    qel::PreviewFrame f;
    f.XAxisLen = 330;
    f.XGap = 30;
    f.XScaleLen = 300;
    f.YAxisLen = 200;
    // Log X: 30 + log10(100 / 1) x 300 / 3 = 230; linear Y: 20 x 200 / 50 = 80.
    EXPECT_NEAR(qel::PreviewXOffset(a, f, false, 100), 230, 1e-9);
    // Linear Y from zero has no gap and uses the full axis length, so only YAxisLen is filled in
    // so far.
    EXPECT_NEAR(qel::PreviewYHeight(a, f, true, 20), 80, 1e-9);
    // Linear X with the gap: 30 + (500.5 - 1) x 300 / 999 = 180.
    EXPECT_NEAR(qel::PreviewXOffset(a, f, true, 500.5), 180, 1e-9);
    // Log Y from 0.01 over 4 decades, gap 10, scale 200: 10 + log10(1 / 0.01) x 200 / 4 = 110.
    a.YMin = 0.01;
    // The same axes are now reused for log Y, which needs a minimum above zero and takes its gap
    // and scale length from the frame.
    a.YMax = 100;
    f.YGap = 10;
    f.YScaleLen = 200;
    EXPECT_NEAR(qel::PreviewYHeight(a, f, false, 1), 110, 1e-9);
}

TEST(AutoPreviewGeometry, GraphHeightSumsItsParts)
{
    // 300 + 16 div 2 + R(96 x 6 / 72 = 8) + max(1, 96 x 4 div 288 = 1) + 16 x 5 div 4 + 20 x 13 div 10.
    EXPECT_EQ(qel::PreviewGraphHeight(300, 16, false, 20, 96, 5, 4), 300 + 8 + 8 + 1 + 20 + 26);
    // Power labels take three quarters of the "1" height on top: 12 instead of 8.
    EXPECT_EQ(qel::PreviewGraphHeight(300, 16, true, 20, 96, 5, 4), 300 + 12 + 8 + 1 + 20 + 26);
}

TEST(AutoPreviewGeometry, BandBreaksWhereItCollapses)
{
    struct Row {
        const char* name;
        std::vector<int> lower, upper;
        std::vector<std::pair<int, int>> runs;
    };
    // A run holds the first and last index, both inclusive, of neighbouring points where upper and
    // lower differ. In the second row both are 5 at index 2, which splits the band into 0..1 and
    // 3..4. A run needs two points to enclose an area, so lone open points give nothing.
    const Row rows[] = {
        { "whole", { 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { { 0, 3 } } },
        { "collapses in the middle", { 1, 2, 5, 4, 4 }, { 5, 6, 5, 8, 9 }, { { 0, 1 }, { 3, 4 } } },
        { "single points dropped", { 1, 5, 1, 5 }, { 2, 5, 2, 5 }, {} },
        { "flat", { 3, 3 }, { 3, 3 }, {} },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto runs = qel::PreviewBandRuns(r.lower, r.upper);
        ASSERT_EQ(runs.size(), r.runs.size());
        for (size_t k = 0; k < runs.size(); ++k) {
            EXPECT_EQ(runs[k].First, r.runs[k].first);
            EXPECT_EQ(runs[k].Last, r.runs[k].second);
        }
    }
}

TEST(AutoPreviewGeometry, HatchLinesRiseOrFall)
{
    // Origin (10, 110), axes 40 wide and 100 high, spacing 20.
    const auto rising = qel::PreviewHatchLines(0, 20, 10, 110, 40, 100);
    // Rows 10..150 divisible by 20: 20, 40, ..., 140.
    ASSERT_EQ(rising.size(), 7u);
    // A rising line climbs one pixel per pixel across the 40 wide plot: from y 20 at the left edge
    // to 20 - 40 = -20 at x 10 + 40 = 50. Its ends may therefore lie outside the plot's rows
    // 10..110.
    EXPECT_EQ(rising.front().Y1, 20);
    EXPECT_EQ(rising.front().Y2, -20);
    EXPECT_EQ(rising.front().X2, 50);
    const auto falling = qel::PreviewHatchLines(1, 20, 10, 110, 40, 100);
    // Rows -30..110: -20, 0, ..., 100.
    ASSERT_EQ(falling.size(), 7u);
    // Falling lines mirror this, -20 + 40 = 20, so their starting rows reach 40 above the plot
    // instead of 40 below it.
    EXPECT_EQ(falling.front().Y1, -20);
    EXPECT_EQ(falling.front().Y2, 20);
    // A spacing below 2 hatches every second row: rows 10..150, 71 even ones.
    EXPECT_EQ(qel::PreviewHatchLines(0, 0, 10, 110, 40, 100).size(), 71u);
}

} // namespace
