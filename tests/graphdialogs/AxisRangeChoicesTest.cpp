/*
 * Checks how an axis range becomes a list of choices such as "5 x 0.2", five intervals of 0.2, and
 * how a chosen text becomes an axis scale. Scales hold numbers as a whole number and a power of
 * ten, so 0.25 is 25 with -2. Logarithmic axes instead pick their ends from lists of decades. The
 * texts use the current decimal separator, both when written and when read back.
 */
#include "graphdialogs/AxisRangeChoices.h"

#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One row serves both the X and the Y tests. An empty list means that no division is offered.
struct RangeRow {
    const char* name;
    double low, high;
    QStringList items;
};

} // namespace

// Choices run from the most intervals to the fewest, and the order is part of the comparison. For
// 0 to 10, 10 / 5 gives 2 and 10 / 4 gives 2.5, while an empty or reversed range gives no choices.
TEST(AxisRangeChoicesTest, XDivisionsOfARange)
{
    const RangeRow rows[] = {
        { "0 to 1", 0, 1, { "5 x 0.2", "4 x 0.25" } },
        { "0 to 2", 0, 2, { "8 x 0.25", "5 x 0.4", "4 x 0.5" } },
        { "0 to 2 after rounding", 0, 2.0000000001, { "8 x 0.25", "5 x 0.4", "4 x 0.5" } },
        { "0 to 1.25", 0, 1.25, { "5 x 0.25" } },
        { "0 to 10", 0, 10, { "5 x 2", "4 x 2.5" } },
        { "0 to 3.3", 0, 3.3, {} },
        { "1 to 1.001", 1, 1.001, {} },
        { "empty range", 5, 5, {} },
        { "reversed", 5, 1, {} },
        // Xmax 1000000 has a 7-character label: at most five intervals.
        { "seven characters", 0, 1000000, { "5 x 200000", "4 x 250000" } },
        // 12345678 cannot be divided; 10000000 is 8 characters: four intervals only.
        { "eight characters", 0, 10000000, { "4 x 2500000" } },
        { "negative start", -1, 1, { "8 x 0.25", "5 x 0.4", "4 x 0.5" } },
        // 0.5 labels with three decimals, 0.05 with four.
        { "0 to 0.5", 0, 0.5, { "5 x 0.1", "4 x 0.125" } },
        { "0 to 0.05", 0, 0.05, { "5 x 0.01", "4 x 0.0125" } },
    };
    for (const RangeRow& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::XTickChoices(r.low, r.high), r.items);
    }
}

// The Y axis starts at zero, so only the top is passed and the rows' low value is not used. A top
// of 12 offers six intervals of 2 and four of 3.
TEST(AxisRangeChoicesTest, YDivisionsOfATop)
{
    const RangeRow rows[] = {
        { "10", 0, 10, { "5 x 2", "4 x 2.5" } },
        { "12", 0, 12, { "6 x 2", "4 x 3" } },
        { "8", 0, 8, { "5 x 1.6", "4 x 2" } },
        { "25", 0, 25, { "5 x 5" } },
        { "32", 0, 32, {} },
        { "CV 30", 0, 30, { "6 x 5", "5 x 6" } },
        { "0.5", 0, 0.5, { "5 x 0.1", "4 x 0.125" } },
        { "5 uses two decimals for 1.25", 0, 5, { "5 x 1", "4 x 1.25" } },
    };
    for (const RangeRow& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::YTickChoices(r.high), r.items);
    }
}

// The end is the start plus all the steps: 1200000 + 4 x 250000 = 2200000, which needs 7 digits.
// The start 1200000 is held as 12 with 5, the step as 25 with 4.
TEST(AxisRangeChoicesTest, LinearScaleOfAChoice)
{
    struct Row {
        const char* name;
        QString tick;
        double start;
        AxisScale expected;
    };
    // Fields: Min, MinS, NTick, TickI, TickS, MTicks, NumD, NDec; the end of the first is 1.25.
    const Row rows[] = {
        { "0.25 with 5 x 0.2", "5 x 0.2", 0.25,
            { 25, -2, 5, 2, -1, MinorTickCount(2, 5), static_cast<int>(QString("1.25").size()), 2 } },
        { "0 with 4 x 2.5", "4 x 2.5", 0, { 0, 0, 4, 25, -1, MinorTickCount(25, 4), 4, 1 } },
        { "negative start", "5 x 0.4", -1, { -1, 0, 5, 4, -1, MinorTickCount(4, 5), 3, 1 } },
        { "large start", "4 x 250000", 1200000, { 12, 5, 4, 25, 4, MinorTickCount(25, 4), 7, 0 } },
        { "three digit step", "4 x 0.125", 0, { 0, 0, 4, 125, -3, MinorTickCount(125, 4), 5, 3 } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::LinearScaleFromChoice(r.tick, r.start, false), r.expected);
    }
    // The last argument selects the minor tick rule of the Y axis instead of that of the X axis.
    const AxisScale y = qel::LinearScaleFromChoice("5 x 0.2", 0, true);
    EXPECT_EQ(y.MinorTicks, MinorTickCountY(2, 5));
}

// The top follows from the choice alone: 4 x 0.125 is 0.5, written with the step's three decimals
// as 0.500, and 6 x 5 is 30 with two digits.
TEST(AxisRangeChoicesTest, ZeroBasedScaleOfAChoice)
{
    const AxisScale a = qel::ZeroBasedScaleFromChoice("4 x 0.125");
    EXPECT_EQ(a.NumTicks, 4);
    EXPECT_EQ(a.TickIncr, 125);
    EXPECT_EQ(a.TickScale, -3);
    EXPECT_EQ(a.DecPlaces, 3);
    EXPECT_EQ(a.NumDigits, 5) << "0.500";
    EXPECT_EQ(a.MinorTicks, MinorTickCountY(125, 4));
    const AxisScale b = qel::ZeroBasedScaleFromChoice("6 x 5");
    EXPECT_EQ(b.DecPlaces, 0);
    EXPECT_EQ(b.NumDigits, 2);
    // A text without the " x " part has no step and must be refused with an exception.
    EXPECT_THROW(qel::ZeroBasedScaleFromChoice("6"), qel::EConvertError);
}

// Both lists fall by one power of ten per entry down to 10^-14. The X list starts at 10^7, giving
// 7 + 14 + 1 = 22 entries, and the Y list at 10^15, giving 30.
TEST(AxisRangeChoicesTest, DecadeListsAndLogScales)
{
    const QStringList x = qel::MakeLogList(1);
    ASSERT_EQ(x.size(), 22);
    EXPECT_EQ(x.first(), "10000000");
    EXPECT_EQ(x[7], "1");
    EXPECT_EQ(x[8], "0.1");
    EXPECT_EQ(x.last(), "0.00000000000001");
    const QStringList y = qel::MakeLogList(2);
    ASSERT_EQ(y.size(), 30);
    EXPECT_EQ(y.first(), "1000000000000000");
    EXPECT_EQ(y[15], "1");
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(y.indexOf(qel::DecadeText(15 - i)), i);

    // From 10^-2 to 10^3: five decades.
    const AxisScale a = qel::LogScaleFromDecades(x, "0.01", "1000");
    EXPECT_EQ(a.MinValue, 1);
    EXPECT_EQ(a.MinScale, -2);
    EXPECT_EQ(a.NumTicks, 5);
    EXPECT_EQ(a.MinorTicks, 10);
    EXPECT_EQ(a.TickIncr, 0);
    const AxisScale b = qel::LogScaleFromDecades(y, "0.0000000001", "100");
    EXPECT_EQ(b.MinScale, -10);
    // From 10^-10 to 10^2 is 12 decades.
    EXPECT_EQ(b.NumTicks, 12);

    // The separator applies until the end of the test, so this part comes last; x and y above were
    // made with a point.
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    EXPECT_EQ(qel::MakeLogList(1)[9], "0,01");
    EXPECT_EQ(qel::XTickChoices(0, 1), QStringList({ "5 x 0,2", "4 x 0,25" }));
    // The choice is read back with the comma, while the start is a number and does not depend on
    // the separator.
    EXPECT_EQ(qel::LinearScaleFromChoice("5 x 0,2", 0.25, false).MinValue, 25);
}

// A second separator stays as it is, and a text without one comes back unchanged.
TEST(AxisRangeChoicesTest, FirstSeparatorOnlyIsReplaced)
{
    EXPECT_EQ(qel::ReplaceFirstSeparator("0.5", '.', ','), "0,5");
    EXPECT_EQ(qel::ReplaceFirstSeparator("5 x 0.2.1", '.', ','), "5 x 0,2.1");
    EXPECT_EQ(qel::ReplaceFirstSeparator("10", '.', ','), "10");
}
