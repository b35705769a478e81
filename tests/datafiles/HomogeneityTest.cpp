/*
 * Checks the window that shows the homogeneity test result. The window builds its text from the
 * global HomogeneityLines, so a test fills that list before creating the window. UpdateDecimal
 * edits the same list and then builds the text again, which is why both the list and the displayed
 * text are inspected.
 */
#include "datafiles/gui/QELHomogeneityForm.h"

#include "common/ProgressCalls.h"

#include "common/Screenshot.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>
#include <QTextEdit>

namespace {

qel::SummaryDesignScheme Design()
{
    qel::SummaryDesignScheme d;
    d.HeadFont = "Liberation Sans";
    d.TextFont = "Liberation Serif";
    d.HeadSize = 12;
    d.TextSize = 10;
    d.HeadStyle = { TFontStyle::fsBold };
    d.BGColor = qel::clWhite;
    d.HeadColor = qel::clNavy;
    d.TextColor = qel::clBlack;
    return d;
}

void FillLines()
{
    // The statistic has two points on purpose, so a separator change can show that it converts
    // just the first.
    HomogeneityLines = QStringList { "Bartlett's Test for Homogeneity of Variance", "Test Statistic = 12.5.6",
        "which has approximately a Chi-square distribution with 11 degrees-of-freedom.", "p = 0.0312" };
}

} // namespace

TEST(Homogeneity, ShowsTheNineLinesAtTheWidthOfTheWiderLine)
{
    FillLines();
    TQELHomogeneity w(nullptr, Design());
    EXPECT_EQ(w.HomoRichEdit()->toPlainText().split('\n'),
        QStringList({ " ", HomogeneityLines[0], " ", HomogeneityLines[1], " ", HomogeneityLines[2], " ",
            HomogeneityLines[3], " " }));
    QFont head("Liberation Sans", 12);
    head.setBold(true);
    const QFont text("Liberation Serif", 10);
    // The wider of the heading and the text line, plus 5 percent. Multiplying before dividing
    // keeps the integer result exact to the pixel: 410 gives 8610 / 20 = 430.
    const int want = std::max(QFontMetrics(head).horizontalAdvance(HomogeneityLines[0]),
                         QFontMetrics(text).horizontalAdvance(HomogeneityLines[2]))
        * 21 / 20;
    EXPECT_EQ(w.HomogeneityTextWidth(), want);
    EXPECT_EQ(w.width(), want);
    EXPECT_EQ(w.height(), 48 + 2 * QFontMetrics(text).height() + 6 * QFontMetrics(head).height());
}

// Building the text moves the command's progress bar on by one step, each time it is built.
TEST(Homogeneity, BuildingTheTextAdvancesTheProgressBarOneStep)
{
    qeltest::ProgressCalls progress;
    FillLines();
    TQELHomogeneity w(nullptr, Design());
    EXPECT_EQ(progress.calls, QStringList { "update" });
    w.UpdateDecimal('.', ',');
    EXPECT_EQ(progress.calls, QStringList({ "update", "update" }));
}

TEST(Homogeneity, SeparatorChangeConvertsOnlyTheFirstOfLinesTwoAndFour)
{
    FillLines();
    HomogeneityLines[3] = "p < 0.0001";
    TQELHomogeneity w(nullptr, Design());
    HomogeneityLines << "";
    // Changed after the window was built, so the edit is in the list when UpdateDecimal runs, and
    // its inner point would be converted if line three were handled like lines two and four.
    HomogeneityLines[2] = "degrees 1.5."; // the distribution line is not touched
    w.UpdateDecimal('.', ',');
    EXPECT_EQ(HomogeneityLines[1], "Test Statistic = 12,5.6");
    EXPECT_EQ(HomogeneityLines[3], "p < 0,0001");
    EXPECT_EQ(HomogeneityLines[2], "degrees 1.5.");
    EXPECT_TRUE(w.HomoRichEdit()->toPlainText().contains("12,5.6"));
    HomogeneityLines[1] = "Test Statistic = 12.";
    w.UpdateDecimal('.', ','); // a separator in the last place stays
    EXPECT_EQ(HomogeneityLines[1], "Test Statistic = 12.");
}

TEST(Homogeneity, Screenshot)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    FillLines();
    // Replaces the two-point statistic with an ordinary number for the picture.
    HomogeneityLines[1] = "Test Statistic = 12.56";
    TQELHomogeneity w(nullptr, Design());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(qeltest::SaveScreenshot(&w, "homogeneity"));
}
