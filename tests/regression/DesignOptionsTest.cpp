/*
 * Checks the calculations behind the dialogs without opening a window: the text of the normality
 * result, the divisions offered for an axis, the smallest manual maximum and the comparison of
 * axes. Ranges go in as the texts of the edits, so the decimal separator is part of the input. A
 * chosen division such as "5 x 2" is then decoded into whole numbers with powers of ten, the form
 * the axis comparison works on.
 */
#include "regression/RegressionDesignAxes.h"
#include "regression/RegressionDesignChoices.h"
#include "regression/RegressionNormalityText.h"

#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

using qel::AxisDescription;

// A regression-plot axis from 0 with the edits' own limits.
qel::RegAxisRange RegAxis(const QString& max, double maxLow = 0)
{
    qel::RegAxisRange r;
    r.MaxText = max;
    r.MinText = QStringLiteral("0");
    // The smallest maximum allowed. It defaults to 0, and a test passes a larger value to make a
    // typed maximum too small.
    r.MaxLow = maxLow;
    r.MaxHigh = 10000000;
    r.MinLow = -9999999;
    r.MinHigh = 10000000;
    return r;
}

// Both limits are inclusive: D = 0.0001 prints as "< 0.0001" and p = 0.001 as "< 0.001", while
// 0.00012 is above the limit and prints rounded as "= 0.0001". D has four fixed decimals, but p
// drops trailing zeros, so 0.25 appears as 0.2500 for D and 0.25 for p.
TEST(RegKSText, LimitsOfDAndP)
{
    struct Row {
        double D, p;
        QChar separator;
        const char* line;
    };
    const Row rows[] = {
        { 0.0001, 0.5, QLatin1Char('.'), " D statistic < 0.0001   (p = 0.5)." },
        { 0.00012, 0.5, QLatin1Char('.'), " D statistic = 0.0001   (p = 0.5)." },
        { 0.1234, 0.001, QLatin1Char('.'), " D statistic = 0.1234   (p < 0.001)." },
        { 0.1234, 0.001, QLatin1Char(','), " D statistic = 0,1234   (p < 0,001)." },
        { 0.00005, 0.0012, QLatin1Char(','), " D statistic < 0,0001   (p = 0,0012)." },
        { 0.25, 0.2500, QLatin1Char('.'), " D statistic = 0.2500   (p = 0.25)." },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        // The separator applies to this row alone and is restored when the pass ends.
        qel::ScopedDecimalSeparator sep(r.separator);
        EXPECT_EQ(qel::GetKSRegSummary(r.D, r.p, false).ResultLine, QString::fromLatin1(r.line));
    }
}

TEST(RegKSText, HeadingNamesTheResidualsAndTheTextHasFiveLines)
{
    const qel::KSRegSummary raw = qel::GetKSRegSummary(0.1, 0.5, false);
    const qel::KSRegSummary scaled = qel::GetKSRegSummary(0.1, 0.5, true);
    EXPECT_EQ(raw.Heading, QStringLiteral(" Kolmogorov-Smirnov test of Normality of resididuals;"));
    EXPECT_EQ(scaled.Heading, QStringLiteral(" Kolmogorov-Smirnov test of Normality of scaled resididuals;"));
    // Character 127 separates the lines of the summary, and a line without text is written as "~".
    const QStringList lines = scaled.SummaryText.split(QChar(127));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("~"));
    EXPECT_EQ(lines[1], QStringLiteral("~"));
    EXPECT_EQ(lines[2], scaled.Heading);
    EXPECT_EQ(lines[3], QStringLiteral("~"));
    EXPECT_EQ(lines[4], scaled.ResultLine);
}

TEST(RegDesignAxes, TickChoicesOfARegressionAxis)
{
    struct Row {
        const char* max;
        QStringList choices;
    };
    // Choices run from the most intervals to the fewest. Not every exact division is offered: 8 x
    // 1.25 is missing for 10, and 23.5 gets nothing although 5 x 4.7 fits. Texts that are not
    // numbers give an empty list, not an error.
    const Row rows[] = {
        { "10", { "5 x 2", "4 x 2.5" } },
        { "1", { "5 x 0.2", "4 x 0.25" } },
        { "100", { "5 x 20", "4 x 25" } },
        { "50", { "5 x 10", "4 x 12.5" } },
        { "23.5", {} },
        { "2.35", {} },
        { "1.2", { "8 x 0.15", "6 x 0.2", "4 x 0.3" } },
        { "8", { "8 x 1", "5 x 1.6", "4 x 2" } },
        { "", {} },
        { "-", {} },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.max);
        EXPECT_EQ(qel::ValidRegIntervals(RegAxis(QString::fromLatin1(r.max))), r.choices);
    }
}

TEST(RegDesignAxes, ChoicesFollowTheSeparatorAndTheLimit)
{
    {
        // The separator is used both to read the typed maximum and to write the steps.
        qel::ScopedDecimalSeparator sep(QLatin1Char(','));
        EXPECT_EQ(qel::ValidRegIntervals(RegAxis(QStringLiteral("1,2"))),
            QStringList({ "8 x 0,15", "6 x 0,2", "4 x 0,3" }));
    }
    // A maximum below the smallest allowed is outside the edit's range.
    EXPECT_TRUE(qel::ValidRegIntervals(RegAxis(QStringLiteral("10"), 12)).isEmpty());
}

TEST(RegDesignAxes, ConfidenceRegionAxes)
{
    qel::RegAxisRange r;
    r.MaxHigh = 10000000;
    r.MinLow = -9999999;
    // The regions lie inside the first range, 1 to 1.0005, so the empty list there comes from the
    // ratio of the limits and not from regions left outside.
    r.RegionLow = 1.0001;
    r.RegionHigh = 1.0004;
    r.MinText = QStringLiteral("1");
    r.MaxText = QStringLiteral("1.0005");
    EXPECT_TRUE(qel::ValidCRIntervals(r).isEmpty()); // ratio below 1.001
    r.MinText = QStringLiteral("0.8");
    r.MaxText = QStringLiteral("1.2");
    // 0.4 over 7..4 intervals: 0.1 (4) and 0.08 (5); 1.6 steps are offered for any count here.
    EXPECT_EQ(qel::ValidCRIntervals(r), QStringList({ "5 x 0.08", "4 x 0.1" }));
    r.MinText = QStringLiteral("1.1"); // does not hold the regions
    EXPECT_TRUE(qel::ValidCRIntervals(r).isEmpty());
    r.RegionLow = 0.1;
    r.RegionHigh = 0.5;
    // A minimum of 0 allows no ratio of maximum to minimum, yet divisions are still offered.
    r.MinText = QStringLiteral("0");
    r.MaxText = QStringLiteral("1");
    EXPECT_EQ(qel::ValidCRIntervals(r), QStringList({ "5 x 0.2", "4 x 0.25" }));
}

TEST(RegDesignAxes, DecodesAChosenDivision)
{
    // Numbers are held as a whole number and a power of ten: the step is 25 x 10^-2 = 0.25 and the
    // minimum -5 x 10^-1 = -0.5. NumDigits counts the sign and the decimal point of the widest
    // label.
    const AxisDescription A = qel::DecodeAxisValues(QStringLiteral("4 x 0.25"), -0.5, 0.5);
    EXPECT_EQ(A.NumTicks, 4);
    EXPECT_EQ(A.TickIncr, 25);
    EXPECT_EQ(A.TickScale, -2);
    EXPECT_EQ(A.MinValue, -5);
    EXPECT_EQ(A.MinScale, -1);
    EXPECT_EQ(A.DecPlaces, 2);
    EXPECT_EQ(A.NumDigits, 5); // "-0.50"
    const AxisDescription B = qel::DecodeAxisValues(QStringLiteral("5 x 20"), 0, 100);
    // Trailing zeros move into the scale, so 20 becomes 2 x 10^1.
    EXPECT_EQ(B.TickIncr, 2);
    EXPECT_EQ(B.TickScale, 1);
    EXPECT_EQ(B.MinValue, 0);
    EXPECT_EQ(B.MinScale, 0);
    EXPECT_EQ(B.NumDigits, 3);
    EXPECT_EQ(qel::AxisLayoutItem(B), QStringLiteral("5 x 20"));
    EXPECT_EQ(qel::AxisLayoutItem(A), QStringLiteral("4 x 0.25"));
    // Text without a count and a step throws instead of giving an empty layout.
    EXPECT_THROW(qel::DecodeAxisValues(QStringLiteral("none"), 0, 1), qel::EConvertError);
}

// The manual maximum must keep each line's crossing with the axis in view, with one percent to
// spare: y = 2x - 4 meets Y = 0 at 2, giving 2 x 1.01 = 2.02. A crossing at or below zero sets no
// demand and leaves 0.0001.
TEST(RegDesignAxes, SmallestManualMaximum)
{
    AxisDescription computed; // 0 .. 50
    computed.NumTicks = 5;
    computed.TickIncr = 1;
    computed.TickScale = 1;
    TQELRegressionParams P;
    P.Slopexy = P.WYSlope = P.WXSlope = P.WXYSlope = 1e30;
    P.Slopeyx = 2;
    P.Interceptyx = -4; // meets Y = 0 at X = 2
    EXPECT_DOUBLE_EQ(qel::GetRegXLimit(P, computed, 1), 2.02);
    EXPECT_DOUBLE_EQ(qel::GetRegYLimit(P, computed, 1), 0.0001); // meets X = 0 below zero
    P.Interceptyx = 4; // left of the origin
    P.WXYSlope = 1;
    P.WXYIntercept = 1;
    EXPECT_DOUBLE_EQ(qel::GetRegXLimit(P, computed, 1), 0.0001);
    // The lines now meet X = 0 at 4 and 1; the larger one decides, so 4 x 1.01 = 4.04.
    EXPECT_DOUBLE_EQ(qel::GetRegYLimit(P, computed, 1), 4.04);
    P.WYSlope = -0.5; // a falling fit keeps the computed maximum
    EXPECT_DOUBLE_EQ(qel::GetRegXLimit(P, computed, 1), 50);
    // Takes the falling fit out again, so that the next result comes from the distant crossing
    // alone: 400 / 2 = 200, beyond the computed 50.
    P.WYSlope = 1e30;
    P.Interceptyx = -400; // a crossing beyond the computed axis
    EXPECT_DOUBLE_EQ(qel::GetRegXLimit(P, computed, 1), 50);
}

// A new division of the same range, 4 x 2.5 for 5 x 2, counts as a change but moves nothing, so
// placed items can stay. The shifted axis, 1 to 11 against 0 to 100, differs in start and span and
// sets both flags.
TEST(RegDesignAxes, AxesChangeOnlyMovesWithStartOrSpan)
{
    const AxisDescription x = qel::DecodeAxisValues(QStringLiteral("5 x 2"), 0, 10);
    const AxisDescription y = qel::DecodeAxisValues(QStringLiteral("4 x 25"), 0, 100);
    const AxisDescription x4 = qel::DecodeAxisValues(QStringLiteral("4 x 2.5"), 0, 10);
    const AxisDescription shifted = qel::DecodeAxisValues(QStringLiteral("5 x 2"), 1, 11);
    auto r = qel::XYAxesChanged(x, y, x, y);
    EXPECT_FALSE(r.Changed);
    EXPECT_FALSE(r.RangeMoved);
    r = qel::XYAxesChanged(x4, y, x, y);
    EXPECT_TRUE(r.Changed);
    EXPECT_FALSE(r.RangeMoved);
    r = qel::XYAxesChanged(x, shifted, x, y);
    EXPECT_TRUE(r.Changed);
    EXPECT_TRUE(r.RangeMoved);
}

} // namespace
