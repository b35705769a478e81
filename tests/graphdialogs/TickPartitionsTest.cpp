/*
 * Checks how an axis range or a whole-number count is split into equal tick intervals, by
 * comparing lists of "intervals x step" texts with tables of expected results. The lists compare
 * in order, so larger interval counts must come first, and an empty list means that no division is
 * offered. One test reads the interval count back out of such a text.
 */
#include "graphdialogs/TickPartitions.h"

#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

// An empty items list expects no suggestion at all for the range, not a failure.
struct RangeRow {
    const char* name;
    double low, high;
    QStringList items;
};

struct CountRow {
    int top;
    QStringList items;
};

} // namespace

TEST(TickPartitionsTest, XRangeDivisions)
{
    const RangeRow rows[] = {
        // 7 and 6 intervals give 0.142857.. and 0.1666..: non-zero 5th to 8th decimals.
        { "0 to 1", 0, 1, { "5 x 0.2", "4 x 0.25" } },
        { "0 to 10", 0, 10, { "5 x 2", "4 x 2.5" } },
        { "0 to 2 after rounding the span", 0.1, 2.1, { "5 x 0.4", "4 x 0.5" } },
        { "1.25 mantissa takes the second format", 0, 7.5, { "6 x 1.25", "5 x 1.5" } },
        { "span not a whole number of tenths", 0, 2.35, {} },
        { "ratio below 1.001", 10, 10.005, {} },
        { "negative ratio below 1.001", -10.005, -10, {} },
        { "wider than 1e8", 0, 2e8, {} },
        { "empty", 5, 5, {} },
        { "reversed", 5, 3, {} },
        // Labels of 7 characters allow 4 or 5 intervals, of 8 only 4.
        { "seven characters", 0, 1000000, { "5 x 200000", "4 x 250000" } },
        { "eight characters", 0, 10000000, { "4 x 2500000" } },
        { "eight characters across zero", -1000000, 1000000, { "4 x 500000" } },
        { "negative to zero", -8, 0, { "5 x 1.6", "4 x 2" } },
        // Whole mantissas: 7 for any count, 8 up to 6 intervals, 9 up to 5.
        { "seven", 0, 49, { "7 x 7" } },
        { "eight needs six", 0, 48, { "6 x 8" } },
        { "eight refused at seven", 0, 56, {} },
        { "nine needs five", 0, 45, { "5 x 9" } },
        { "nine refused at six", 0, 54, {} },
    };
    for (const RangeRow& r : rows)
        EXPECT_EQ(qel::XRangePartitions(r.low, r.high), r.items) << r.name;
}

TEST(TickPartitionsTest, XSpanDivisionsSkipTheRangeChecks)
{
    // The range 10 to 10.005 gives nothing from XRangePartitions, but here its span of 0.005
    // divides into 5 x 0.001. Empty and reversed spans still give nothing.
    const RangeRow rows[] = {
        { "0 to 10", 0, 10, { "5 x 2", "4 x 2.5" } },
        { "0 to 2", 0, 2, { "5 x 0.4", "4 x 0.5" } },
        { "narrow range still divides", 10, 10.005, { "5 x 0.001", "4 x 0.00125" } },
        { "empty", 3, 3, {} },
        { "reversed", 3, 1, {} },
    };
    for (const RangeRow& r : rows)
        EXPECT_EQ(qel::XSpanPartitions(r.low, r.high), r.items) << r.name;
}

TEST(TickPartitionsTest, CountDivisions)
{
    // Dividing evenly is not enough: 56 is 8 x 7 yet offers nothing, and 90 omits 5 x 18 although
    // 72 offers 4 x 18.
    const CountRow rows[] = {
        { 100, { "5 x 20", "4 x 25" } },
        { 90, { "6 x 15" } },
        { 97, {} },
        { 24, { "8 x 3", "6 x 4", "4 x 6" } },
        { 40, { "8 x 5", "5 x 8", "4 x 10" } },
        { 72, { "4 x 18" } },
        { 300, { "6 x 50", "5 x 60", "4 x 75" } },
        { 120, { "8 x 15", "6 x 20", "4 x 30" } },
        { 56, {} },
        { 0, {} },
    };
    for (const CountRow& r : rows)
        EXPECT_EQ(qel::CountPartitions(r.top), r.items) << r.top;
}

TEST(TickPartitionsTest, ItemsUseTheSeparatorInUse)
{
    // The separator object must live through the calls below, which both write and read the comma.
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    EXPECT_EQ(qel::XRangePartitions(0, 1), (QStringList { "5 x 0,2", "4 x 0,25" }));
    EXPECT_EQ(qel::PartitionIntervals(QStringLiteral("4 x 0,25")), 4);
    EXPECT_EQ(qel::PartitionIntervals(QStringLiteral("none")), 0);
}
