/*
 * Checks the dialog for the histogram's X axis through global state: each test writes the design
 * code and HistXScale, builds the dialog, calls SetLimits and UpdateControls, and sets Tag to 1
 * before it types. Typed limits rebuild the list of partitions and switch the buttons, and
 * UpdateSettings writes the choice back to HistXScale and the histogram unit. These globals
 * outlive a test, so a new test must set the ones it depends on.
 */
#include "common/Screenshot.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistXRangeForm.h"
#include "numeric/AxisLayout.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

QStringList Items(const QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

} // namespace

TEST(HistXRangeDialog, TypedRangesListTheirPartitions)
{
    qel::HistDesignCodeRef() = 210;
    HistXScale = { 0, 0, 5, 2, 0, MinorTickCount(2, 5), 2, 0 }; // 0 to 10 in 5 x 2
    TQELHistXRange d(nullptr, nullptr);
    d.SetLimits(0, 0.5);
    d.UpdateControls();
    d.Tag = 1;
    EXPECT_EQ(Items(d.TickComboBox), (QStringList { "5 x 2", "4 x 2.5" }));
    EXPECT_EQ(d.TickComboBox->currentText(), QStringLiteral("5 x 2"));
    EXPECT_FALSE(d.GraphChanged());
    d.XmaxEdit->setText(QStringLiteral("1"));
    EXPECT_TRUE(d.XRangeValid);
    EXPECT_EQ(Items(d.TickComboBox), (QStringList { "5 x 0.2", "4 x 0.25" }));
    EXPECT_EQ(d.TickComboBox->currentIndex(), 0);
    EXPECT_TRUE(d.OKButton->isEnabled());
    EXPECT_TRUE(d.ApplyButton->isEnabled());
    // 5 x 0.2 is held in whole numbers, as 5 intervals of 2 with exponent -1; 5 * 2 * 0.1 gives
    // back the typed maximum of 1.
    EXPECT_EQ(d.ExtractXValues(), (std::array<int, 8> { 0, 0, 5, 2, -1, d.ExtractXValues()[5], 3, 1 }));
    // 10 to 10.005 gives no partition: OK and Apply go off.
    d.SetLimits(10, 10.001);
    d.XminEdit->setText(QStringLiteral("10"));
    d.XmaxEdit->setText(QStringLiteral("10.005"));
    EXPECT_FALSE(d.XRangeValid);
    EXPECT_EQ(d.TickComboBox->count(), 0);
    EXPECT_FALSE(d.OKButton->isEnabled());
    EXPECT_FALSE(d.ApplyButton->isEnabled());
    // A single partition leaves the list and its label disabled.
    d.XmaxEdit->setText(QStringLiteral("59"));
    // Xmin is still 10 here. Only the 0 typed next makes the span 49, which divides into 7 x 7.
    d.XmaxEdit->setText(QStringLiteral("49"));
    d.XminEdit->setText(QStringLiteral("0"));
    EXPECT_EQ(Items(d.TickComboBox), (QStringList { "7 x 7" }));
    EXPECT_FALSE(d.TickComboBox->isEnabled());
    EXPECT_FALSE(d.TickLabel->isEnabled());
    EXPECT_TRUE(d.OKButton->isEnabled());
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        d.SetLimits(0, 0.5);
        d.XmaxEdit->setText(QStringLiteral("1"));
        d.show();
        qeltest::SaveScreenshot(&d, QStringLiteral("hist-xrange-dialog"));
    }
}

TEST(HistXRangeDialog, ApplyingANewRangeDropsTheHandSetCountAxis)
{
    qel::HistDesignCodeRef() = 100;
    HistXScale = { 0, 0, 5, 2, 0, 4, 2, 0 };
    qel::THistPlotUnit& U = qel::HistUnit();
    U.UserY.On = true;
    U.NumPointers = 2;
    TQELHistXRange d(nullptr, nullptr);
    d.SetLimits(0, 0.5);
    d.UpdateControls();
    d.Tag = 1;
    d.XmaxEdit->setText(QStringLiteral("20"));
    ASSERT_TRUE(d.GraphChanged());
    d.UpdateSettings();
    // The product is compared because 20 can be split as 5 x 4 or as 4 x 5, and either one is
    // acceptable here.
    EXPECT_EQ(HistXScale[2] * HistXScale[3], 20);
    EXPECT_FALSE(U.UserY.On);
    EXPECT_EQ(U.NumPointers, 0);
    EXPECT_FALSE(U.AvailBinList.isEmpty());
    EXPECT_EQ(HistNumIntervals, HistNumBins);
}
