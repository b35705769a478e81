/*
 * Runs a table of values through the two functions that write the calculator's start texts, one
 * for a mean and one for a CV. Smaller means keep more decimals, and trailing zeros are dropped,
 * so 0.0001 stays "0.0001".
 */
#include <gtest/gtest.h>

#include "quickplot/gui/QELQVFPlotForm.h"

// The calculator's start texts; the values are worked by hand from the positions of the rule.
TEST(QuickPlotCalculatorStart, TextsFollowTheDecimalPositions)
{
    struct Row {
        const char* name;
        // Picks the function for the row: true for the mean's text, false for the CV's.
        bool mean;
        double value;
        const char* text;
    };
    const Row rows[] = {
        { "CV of one digit: two decimals, trailing zero trimmed to one", false, 8, "8.0" },
        { "CV of two digits: one decimal", false, 12.345, "12.3" },
        { "CV at the cap", false, 95, "95.0" },
        { "mean from 100: a whole number", true, 250.4, "250" },
        { "mean from 100 rounds up", true, 100.6, "101" },
        { "a half goes to the even whole number", true, 100.5, "100" },
        { "mean from 1: three positions", true, 5.678, "5.68" },
        { "mean from 0.1: four positions", true, 0.1234, "0.123" },
        { "mean from 0.01: five positions", true, 0.01234, "0.0123" },
        { "mean below 0.01: six positions", true, 0.001234, "0.00123" },
        { "mean at the floor", true, 0.0001, "0.0001" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString text
            = r.mean ? QuickPlotCalculatorMeanText(r.value) : QuickPlotCalculatorCVText(r.value);
        // Blanks around the text are ignored, so a padded text passes too; the digits must match
        // exactly.
        EXPECT_EQ(text.trimmed(), QString::fromLatin1(r.text));
    }
}
