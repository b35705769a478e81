/*
 * Checks axis layout routines by comparing whole descriptions, so a field that was wrongly written
 * or wrongly skipped shows up as well as a wrong value. Lay adapts routines with ten separate
 * arguments to one AxisDescription, and tables of cases run through it. A start is
 * MinValue·10^MinScale and a step is TickIncr·10^TickScale, with NumTicks steps from start to top.
 * Later tests cover early stops, log and CV axes, count axes, minor ticks, labels and font
 * heights.
 */
#include "numeric/AxisLayout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace qel {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AxisDescription. The fields print in the order of the braced initialisers below, so a failure
// can be read against its table row.
void PrintTo(const AxisDescription& a, std::ostream* os)
{
    *os << "{" << a.MinValue << ", " << a.MinScale << ", " << a.NumTicks << ", " << a.TickIncr << ", "
        << a.TickScale << ", " << a.MinorTicks << ", " << a.NumDigits << ", " << a.DecPlaces << "}";
}
} // namespace qel

namespace {

using qel::AxisDescription;
using Layout = void (*)(int&, int&, int&, double, double, int&, int&, int&, int&, int&);

// Outputs start at 99 so that values a routine leaves alone show.
const AxisDescription Untouched { 99, 99, 99, 99, 99, 99, 99, 99 };

// Takes the description by value and hands out references to that copy, so the shared Untouched
// stays at 99 for the next call.
AxisDescription Lay(Layout f, double min, double max, AxisDescription a = Untouched)
{
    // The data limits sit between NumTicks and TickIncr in the routines' argument order. The
    // outputs are nearly all int&, so two swapped members would still compile.
    f(a.MinValue, a.MinScale, a.NumTicks, min, max, a.TickIncr, a.TickScale, a.MinorTicks, a.NumDigits,
        a.DecPlaces);
    return a;
}

struct AxisCase {
    const char* name;
    // Only routines with exactly this signature fit; AutoScaleLinearAxis has a leading bool and is
    // called directly instead.
    Layout layout;
    double min, max;
    AxisDescription
        expected; // MinValue, MinScale, NumTicks, TickIncr, TickScale, MinorTicks, NumDigits, DecPlaces
};

TEST(AxisLayout, LinearAndSignedExamples)
{
    // To check a row, rebuild its axis: 1.9..4 starts at 15·10^-1 = 1.5 and takes five steps of
    // 5·10^-1, ending at 4. For -30..45 the start is -40 and five steps of 20 reach 60. In the log
    // rows NumTicks counts decades: 0.05..1000 runs from 10^-2 to 10^3 in five, and 1001 needs a
    // sixth.
    const AxisCase cases[] = {
        { "12..47 gives 10..50 by 5", ScaleLinearAxis, 12, 47, { 1, 1, 8, 5, 0, 5, 2, 0 } },
        { "0..25 keeps the interval above a top on a tick", ScaleLinearAxis, 0, 25,
            { 0, 0, 6, 5, 0, 5, 2, 0 } },
        { "0..1 by 0.2", ScaleLinearAxis, 0, 1, { 0, 0, 5, 2, -1, 10, 3, 1 } },
        { "0..123456 trimmed to 5 intervals", ScaleLinearAxis, 0, 123456, { 0, 0, 5, 25, 3, 5, 6, 0 } },
        { "0..1234567 falls back to four intervals", ScaleLinearAxis, 0, 1234567,
            { 0, 0, 4, 4, 5, 8, 7, 0 } },
        { "negative data start at zero: 8 steps of 2.5", ScaleLinearAxis, -5, 20,
            { 0, 0, 8, 25, -1, 5, 4, 1 } },
        { "start raised by one step", ScaleLinearAxis, 1.9, 4, { 15, -1, 5, 5, -1, 10, 3, 1 } },
        { "start 1.5 from the half-step rule, raised to 1.7", ScaleLinearAxis, 1.72, 2.5,
            { 17, -1, 4, 2, -1, 10, 3, 1 } },
        { "crossing -30..45 needs two steps below zero and one more above", ScaleSignedAxis, -30, 45,
            { -4, 1, 5, 2, 1, 10, 3, 0 } },
        { "mirrored -0.47..-0.12", ScaleSignedAxis, -0.47, -0.12, { -5, -1, 4, 1, -1, 10, 4, 1 } },
        { "mirrored -47..-12", ScaleSignedAxis, -47, -12, { -5, 1, 4, 1, 1, 10, 3, 0 } },
        { "crossing -20..45", ScaleSignedAxis, -20, 45, { -2, 1, 4, 2, 1, 10, 3, 0 } },
        { "signed from exactly 0 counts as crossing: one step below zero", ScaleSignedAxis, 0, 25,
            { -5, 0, 6, 5, 0, 5, 2, 0 } },
        { "auto widens -5.001..-5 to -5.3..-4.8", AutoScaleSignedAxis, -5.001, -5,
            { -53, -1, 5, 1, -1, 10, 4, 1 } },
        { "auto mirrored -47..-12", AutoScaleSignedAxis, -47, -12, { -5, 1, 4, 1, 1, 10, 3, 0 } },
        { "auto 0..1234567 keeps table C", AutoScaleSignedAxis, 0, 1234567, { 0, 0, 5, 25, 4, 5, 7, 0 } },
        { "refined 0..1234567 retries with four", AutoScaleSignedAxisRefined, 0, 1234567,
            { 0, 0, 4, 4, 5, 8, 7, 0 } },
        { "from zero 10..90 up to 95", ScaleAxisFromZero, 10, 90, { 0, 0, 5, 2, 1, 4, 3, 0 } },
        { "log 0.05..1000", ScaleLogAxis, 0.05, 1000, { 1, -2, 5, 0, 0, 10, 0, 0 } },
        { "log 0.05..1001", ScaleLogAxis, 0.05, 1001, { 1, -2, 6, 0, 0, 10, 0, 0 } },
        { "log within one decade", ScaleLogAxis, 2, 3, { 1, 0, 1, 0, 0, 10, 0, 0 } },
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lay(c.layout, c.min, c.max), c.expected);
    }
}

TEST(AxisLayout, AxisNumbers)
{
    // Start 1·10^1 plus 8 steps of 5·10^0 gives the top, 50.
    const AxisDescription a = Lay(ScaleLinearAxis, 12, 47);
    EXPECT_DOUBLE_EQ(qel::AxisStart(a), 10);
    EXPECT_DOUBLE_EQ(qel::AxisStep(a), 5);
    EXPECT_DOUBLE_EQ(qel::AxisTop(a), 50);
    const AxisDescription s = Lay(ScaleSignedAxis, -20, 45);
    EXPECT_DOUBLE_EQ(qel::AxisStart(s), -20);
    EXPECT_DOUBLE_EQ(qel::AxisTop(s), 60);
}

TEST(AxisLayout, GuardsStopEarly)
{
    // The linear routine clears MinValue as well as NumTicks before it stops, while the signed one
    // below clears NumTicks alone. Zero ticks is thus the mark of a refused range that both share.
    AxisDescription expected = Untouched;
    expected.MinValue = 0;
    expected.NumTicks = 0;
    EXPECT_EQ(Lay(ScaleLinearAxis, 5, 5.001), expected);
    EXPECT_EQ(Lay(ScaleLinearAxis, 0, 1e-7), expected);

    // Refused here are ranges narrow for their size, on either side of zero, and limits of very
    // large magnitude, on either end.
    AxisDescription signedStop = Untouched;
    signedStop.NumTicks = 0;
    EXPECT_EQ(Lay(ScaleSignedAxis, 5, 5.001), signedStop);
    EXPECT_EQ(Lay(ScaleSignedAxis, -5.001, -5), signedStop);
    EXPECT_EQ(Lay(ScaleSignedAxis, 0, 2e7), signedStop);
    EXPECT_EQ(Lay(ScaleSignedAxis, -1e7, 5), signedStop);
}

TEST(AxisLayout, AutoLinearWidensNearConstantRanges)
{
    // 5..5.001 becomes 4.8..5.20104: start 4.8, five steps of 0.1.
    const AxisDescription expected { 48, -1, 5, 1, -1, 10, 3, 1 };
    // The widened limits are 5·0.96 = 4.8 and 5.001·1.04 = 5.20104. Laying them out directly first
    // ties the automatic result to the plain routine.
    EXPECT_EQ(Lay(ScaleLinearAxis, 4.8, 5.20104), expected);
    AxisDescription a = Untouched;
    AutoScaleLinearAxis(false, a.MinValue, a.MinScale, 5, 5.001, a.NumTicks, a.TickIncr, a.TickScale,
        a.MinorTicks, a.NumDigits, a.DecPlaces);
    EXPECT_EQ(a, expected);
    // FromZero (or a non-positive low end) starts at zero.
    AutoScaleLinearAxis(true, a.MinValue, a.MinScale, 12, 47, a.NumTicks, a.TickIncr, a.TickScale,
        a.MinorTicks, a.NumDigits, a.DecPlaces);
    // The second call started from the first call's results, not from 99s, so this also shows that
    // old values do not leak into a new layout.
    EXPECT_EQ(a, Lay(ScaleLinearAxis, 0, 47));
}

TEST(AxisLayout, LogAxisTrimmed)
{
    // Two decades: the lowest is dropped when the data start above 1.05·10^(−1/21) ≈ 0.941 of its top.
    EXPECT_EQ(Lay(ScaleLogAxisTrimmed, 9.5, 100).MinScale, 1);
    // 9.5 is 0.95 of 10, above the limit, so only the decade 10..100 remains; 9.3 is 0.93 of it
    // and keeps both.
    EXPECT_EQ(Lay(ScaleLogAxisTrimmed, 9.5, 100).NumTicks, 1);
    EXPECT_EQ(Lay(ScaleLogAxisTrimmed, 9.3, 100).MinScale, 0);
    EXPECT_EQ(Lay(ScaleLogAxisTrimmed, 9.3, 100).NumTicks, 2);
    // Three decades: about 0.843.
    EXPECT_EQ(Lay(ScaleLogAxisTrimmed, 8.5, 1000).NumTicks, 2);
    EXPECT_EQ(Lay(ScaleLogAxisTrimmed, 8.4, 1000).NumTicks, 3);
    // One decade is kept.
    EXPECT_EQ(Lay(ScaleLogAxisTrimmed, 9.9, 10).NumTicks, 1);
}

TEST(AxisLayout, CVAxisScale)
{
    // For a top of 7 only the zero start is written and the other six fields keep their 99s.
    AxisDescription seven = Untouched;
    seven.MinValue = 0;
    seven.MinScale = 0;
    EXPECT_EQ(Lay(CVAxisScale, -3, 7), seven);
    EXPECT_EQ(Lay(CVAxisScale, 0, 15), (AxisDescription { 0, 0, 6, 25, -1, 5, 4, 1 }));
    // 14.6 rounds to 15 and so shares its layout, six steps of 2.5.
    EXPECT_EQ(Lay(CVAxisScale, 0, 14.6), (AxisDescription { 0, 0, 6, 25, -1, 5, 4, 1 }));
    EXPECT_EQ(Lay(CVAxisScale, 0, 100), (AxisDescription { 0, 0, 5, 2, 1, 4, 3, 0 }));
    EXPECT_EQ(Lay(CVAxisScale, 0, 1), (AxisDescription { 0, 0, 5, 2, -1, 4, 3, 1 }));
    // 2.5 rounds to the even 2.
    EXPECT_EQ(Lay(CVAxisScale, 0, 2.5), (AxisDescription { 0, 0, 4, 5, -1, 10, 3, 1 }));
}

TEST(AxisLayout, ScaleCountAxis)
{
    struct Row {
        int count, numTicks, tickIncr, minorTicks;
    };
    // The top, numTicks·tickIncr, lies above the count: 17 gets 6·3 = 18, but 18 moves on to 4·5 =
    // 20. The exception is the upper limit 100000, which sits on its own top.
    const Row rows[] = { { 1, 4, 1, 0 }, { 3, 4, 1, 0 }, { 7, 8, 1, 0 }, { 8, 5, 2, 2 }, { 17, 6, 3, 3 },
        { 18, 4, 5, 5 }, { 24, 5, 5, 5 }, { 89, 6, 15, 3 }, { 449, 6, 75, 5 }, { 7000, 6, 1250, 5 },
        { 79999, 8, 10000, 5 }, { 80000, 5, 20000, 5 }, { 100000, 5, 20000, 5 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.count);
        int n = 0, incr = 0, minor = 0;
        ScaleCountAxis(r.count, n, incr, minor);
        EXPECT_EQ(n, r.numTicks);
        EXPECT_EQ(incr, r.tickIncr);
        EXPECT_EQ(minor, r.minorTicks);
    }
    // Counts outside 1..100000 leave the outputs as they were.
    for (int outside : { 0, -3, 100001 }) {
        int n = 99, incr = 99, minor = 99;
        ScaleCountAxis(outside, n, incr, minor);
        EXPECT_EQ(n + incr + minor, 3 * 99);
    }
}

TEST(AxisLayout, MinorTicks)
{
    struct Row {
        int mantissa, n, x, y;
    };
    // The y count drops to a coarser division at fewer major ticks than the x count: mantissa 1
    // over 5 gives 10 on x but 5 on y, and both give 10 over 4.
    const Row rows[] = { { 1, 6, 5, 5 }, { 1, 5, 10, 5 }, { 1, 4, 10, 10 }, { 2, 6, 4, 4 }, { 2, 5, 10, 4 },
        { 3, 7, 6, 3 }, { 3, 6, 6, 6 }, { 4, 7, 4, 4 }, { 4, 6, 8, 4 }, { 4, 5, 8, 8 }, { 7, 4, 7, 7 },
        { 8, 6, 8, 4 }, { 9, 4, 9, 9 }, { 15, 7, 6, 3 }, { 16, 6, 8, 4 }, { 18, 4, 9, 9 }, { 25, 4, 5, 5 },
        { 75, 4, 10, 5 }, { 125, 8, 5, 5 }, { 11, 4, 10, 10 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.mantissa << " over " << r.n);
        EXPECT_EQ(MinorTickCount(r.mantissa, r.n), r.x);
        EXPECT_EQ(MinorTickCountY(r.mantissa, r.n), r.y);
    }
}

TEST(AxisLayout, DecadeLabelsAndFontHeights)
{
    int w = 0, d = 0;
    // The width counts the decimal point: 0.01 takes 4 characters with 2 decimals, as 1000 takes 4
    // with none.
    DecadeLabelFormat(-2, w, d);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(d, 2);
    DecadeLabelFormat(3, w, d);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(d, 0);
    DecadeLabelFormat(0, w, d);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(d, 0);

    // Halves round to even, and the later division truncates towards zero: 10·100/80 = 12.5
    // becomes 12, then -12·96/120 = -9.6 becomes -9.
    EXPECT_EQ(ScaledFontHeight(10, 100, 96), -12); // Round(12.5) = 12
    EXPECT_EQ(ScaledFontHeight(10, 100, 120), -9); // -1152 div 120
    EXPECT_EQ(ScaledFontHeight(6, 100, 96), -8); // Round(7.5) = 8
    EXPECT_EQ(ScaledFontHeight(12, 150, 120), -17); // Round(22.5) = 22, -2112 div 120
    EXPECT_EQ(ScaledFontHeight(0, 100, 96), 0);
}

} // namespace
