/*
 * Checks the values and texts the CV calculator starts with, by calling its free functions with
 * plain numbers and no graph state.
 */
#include "graph/CVCalculatorStart.h"

#include <gtest/gtest.h>

namespace {

TEST(CVCalculatorStart, TestCVIsTheMiddleOfTheRangeShownAtMost95)
{
    TCVParams p;
    p.GlobMinCV = 80;
    p.GlobMaxCV = 120;
    struct Row {
        const char* name;
        double yMax;
        double cv;
    };
    // The upper end is the smaller of yMax and GlobMaxCV: 150 gives (120 + 80) / 2 = 100, which is
    // cut to 95. An axis of 50 lies below GlobMinCV, so half the axis is expected.
    const std::vector<Row> rows {
        { "axis above the range: middle 100 capped", 150, 95 },
        { "axis inside the range", 100, (100 + 80) / 2.0 },
        { "axis below the range", 50, 25 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(qel::CalculatorStartCV(p, r.yMax), r.cv);
    }
    p.GlobMinCV = 4;
    p.GlobMaxCV = 12;
    EXPECT_DOUBLE_EQ(qel::CalculatorStartCV(p, 20), 8);
}

TEST(CVCalculatorStart, TestMeanAndTexts)
{
    EXPECT_DOUBLE_EQ(qel::CalculatorStartMean(true, 2, 10, 0, 100), 6);
    EXPECT_DOUBLE_EQ(qel::CalculatorStartMean(false, 2, 10, 0, 100), 50);
    // The middle of -1 and 1 is 0, and 0.0001 is expected in its place.
    EXPECT_DOUBLE_EQ(qel::CalculatorStartMean(false, 2, 10, -1, 1), 0.0001);
    const std::vector<std::pair<double, QString>> means { { 250.4, "250" }, { 100.5, "100" }, { 6, "6.0" },
        { 0.25, "0.25" }, { 0.0125, "0.0125" } };
    for (const auto& [mean, text] : means)
        EXPECT_EQ(qel::CalculatorMeanText(mean), text) << mean;
    EXPECT_EQ(qel::CalculatorCVText(95), "95.0");
}

} // namespace
