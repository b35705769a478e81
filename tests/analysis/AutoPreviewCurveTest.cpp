#include "analysis/AutoPreviewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Constant variance 1: CV = 100 / u. A log axis over 10^0 .. 10^3, data from 1.
TEST(AutoPreviewDecades, LowDecadesAboveTheTopAreDropped)
{
    const auto constant = [](double) { return 1.0; };
    // CV 50 everywhere except at the turning point 50, where it is 5.
    const auto dip = [](double x) {
        const double cv = x == 50 ? 5.0 : 50.0;
        return (cv * x / 100) * (cv * x / 100);
    };
    struct Row {
        const char* name;
        int decades;
        int cvTop;
        double lowestCV;
        double turning;
        bool dipping;
        bool reduced;
        int start;
        int left;
    };
    // Probes: 100 x 10^(-1/21) = 89.6 (CV 1.12), 10 x 10^(-2/21) = 8.03 (CV 12.5), 10^(-3/21) raised
    // to UMin 1 (CV 100).
    const Row rows[] = {
        { "top 10: the first decade goes", 3, 10, 0.1, -1, false, true, 1, 2 },
        { "top 1: two decades go", 3, 1, 0.1, -1, false, true, 2, 1 },
        { "top 200: every CV below, nothing goes", 3, 200, 0.1, -1, false, false, 0, 3 },
        { "lowest CV above the top", 3, 10, 15, -1, false, false, 0, 3 },
        { "one decade only", 1, 10, 0.1, -1, false, false, 0, 1 },
        { "no turning point: from the highest high decade", 3, 10, 5, -1, true, true, 2, 1 },
        { "a turning point below the top keeps its decade", 3, 10, 5, 50, true, true, 1, 2 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int start = 0, decades = r.decades;
        const bool reduced = qel::ReducePreviewDecades(start, decades, r.cvTop, 1.0, r.lowestCV, r.turning,
            r.dipping ? qel::PreviewVariance(dip) : qel::PreviewVariance(constant));
        EXPECT_EQ(reduced, r.reduced);
        EXPECT_EQ(start, r.start);
        EXPECT_EQ(decades, r.left);
    }
}

TEST(AutoPreviewDecades, TheAxisMinimumFollowsTheNewStart)
{
    qel::PreviewAxes a;
    a.X.MinValue = 1;
    a.X.MinScale = 0;
    a.X.NumTicks = 3;
    a.XMin = 1;
    a.XMax = 1000;
    ASSERT_TRUE(qel::ReducePreviewXAxis(a, 10, 1.0, 0.1, -1, [](double) { return 1.0; }));
    EXPECT_EQ(a.X.MinScale, 1);
    EXPECT_EQ(a.X.NumTicks, 2);
    EXPECT_DOUBLE_EQ(a.XMin, 10);
    EXPECT_DOUBLE_EQ(a.XMax, 1000);
}

// Linear axes 0..100 over 300 pixels and 0..10 over 200 pixels: offset p = 3u, height 20 q.
qel::PreviewCurveInputs LinearPlot()
{
    qel::PreviewCurveInputs in;
    in.Axes.XMin = 0;
    in.Axes.XMax = 100;
    in.Axes.YMin = 0;
    in.Axes.YMax = 10;
    in.Frame.XAxisLen = in.Frame.XScaleLen = 300;
    in.Frame.YAxisLen = in.Frame.YScaleLen = 200;
    in.Options.GraphType = 1;
    in.Options.LinearMean = true;
    in.Options.LinearSD = true;
    in.Ranges.UMin = 0;
    in.Ranges.UMax = 100;
    in.Ranges.UMinPositive = 1;
    return in;
}

TEST(AutoPreviewCurve, AnEdgePointEndsTheCurveOnTheTop)
{
    // V = u / 5.05 reaches the top 10 at u = 50.5, offset 151.5, between samples 151 and 152.
    const auto pts = qel::SamplePreviewCurve(LinearPlot(), [](double u) { return u / 5.05; });
    ASSERT_EQ(pts.size(), 302u);
    EXPECT_DOUBLE_EQ(pts[151].P, 151);
    const qel::PreviewCurvePoint& e = pts[152];
    EXPECT_NEAR(e.P, 151.5, 1e-9);
    EXPECT_DOUBLE_EQ(e.H, 200);
    EXPECT_NEAR(e.U, 50.5, 1e-9);
    EXPECT_DOUBLE_EQ(e.V, 10);
    EXPECT_DOUBLE_EQ(pts[153].P, 152);
    EXPECT_DOUBLE_EQ(pts.back().P, 300);
    EXPECT_NEAR(pts.back().H, 20 * 100 / 5.05, 1e-9);
}

TEST(AutoPreviewCurve, PointCountsAndEdges)
{
    struct Row {
        const char* name;
        int graphType;
        double uMin, uMax;
        std::function<double(double)> v;
        std::size_t count;
    };
    const Row rows[] = {
        // (100 - 20) x 300 / 100 + 1
        { "data from 20", 1, 20, 100, [](double) { return 5.0; }, 241 },
        // a segment that only touches the top inserts nothing: V = u / 5 is 10 at sample 150
        { "touching the top", 1, 0, 100, [](double u) { return u / 5; }, 301 },
        // SD: q = sqrt(u), 10 at u = 100 (the last point) - touches only
        { "SD up to the top", 2, 0, 100, [](double u) { return u; }, 301 },
        // SD of 144 - u/2.1: 12 at 0, 10 at u = 92.4 (offset 277.2): one crossing
        { "SD falling through the top", 2, 0, 100, [](double u) { return 144 - u / 2.1; }, 302 },
        { "data beyond the axis", 1, 100, 200, [](double) { return 5.0; }, 0 },
        // (40 - 39.9) x 3 = 0.3 pixels: R(0.3) + 1 = 1 point, no curve
        { "less than a pixel", 1, 39.9, 40, [](double) { return 5.0; }, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::PreviewCurveInputs in = LinearPlot();
        in.Options.GraphType = r.graphType;
        in.Ranges.UMin = r.uMin;
        in.Ranges.UMax = r.uMax;
        const auto pts = qel::SamplePreviewCurve(in, r.v);
        EXPECT_EQ(pts.size(), r.count);
    }
}

TEST(AutoPreviewCurve, ABottomEdgeTakesTheVarianceAtTheLowValue)
{
    // Log Y over 10^0 .. 10^2 without gap: h = 100 log10(q). V = 4 - u/25.2 falls through 1 at
    // u = 75.6, between the samples at offsets 226 and 227.
    qel::PreviewCurveInputs in = LinearPlot();
    in.Options.LinearSD = false;
    in.Axes.YMin = 1;
    in.Axes.YMax = 100;
    const auto v = [](double u) { return 4 - u / 25.2; };
    const auto pts = qel::SamplePreviewCurve(in, v);
    ASSERT_EQ(pts.size(), 302u);
    const double h0 = 100 * std::log10(v(226 / 3.0)), h1 = 100 * std::log10(v(227 / 3.0));
    const double offset = 227 + (0 - h1) * (226 - 227) / (h0 - h1);
    const qel::PreviewCurvePoint& e = pts[227];
    EXPECT_NEAR(e.P, offset, 1e-9);
    EXPECT_NEAR(e.P, 226.8, 0.01);
    EXPECT_DOUBLE_EQ(e.H, 0);
    EXPECT_NEAR(e.U, offset / 3, 1e-9);
    EXPECT_DOUBLE_EQ(e.V, 1);
    EXPECT_NEAR(pts[226].H, h0, 1e-9);
}

} // namespace
