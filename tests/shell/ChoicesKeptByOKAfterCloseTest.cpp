#include "MainWindowTest.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/HistogramState.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistGroupForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "quickplot/QuickPlotSettings.h"
#include "quickplot/gui/QELQPGraphForm.h"
#include "quickplot/gui/QELQPInsetForms.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Choices in controls that are enabled only for some plots, taken by OK alone (no Apply): the
// window disables itself, and with it the closed dialog, before it reads them.
struct ChoicesKeptByOKAfterClose : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        qel::ReadStartupHistogramSchemes();
    }
};

} // namespace

TEST_F(ChoicesKeptByOKAfterClose, HistogramGroupReplicationAndTableTexts)
{
    ASSERT_NO_FATAL_FAILURE(
        OpenAndEstimate(qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS"))));
    bool ran = false;
    qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
        ran = true;
        ASSERT_EQ(qel::HistDesignCodeRef(), 330);
        bool shown = false;
        qeltest::WhenModal<TQELHistGroup>([&](TQELHistGroup* d) {
            shown = true;
            ASSERT_TRUE(d->ReplSpinEdit->isEnabled());
            ASSERT_TRUE(d->TableGroupBox->isEnabled());
            d->ReplSpinEdit->setValue(2);
            d->CurrEdit->setText(QStringLiteral("Laboratory A"));
            d->OKButton->click();
        });
        w->GroupButton->click();
        EXPECT_TRUE(shown);
        EXPECT_EQ(qel::HistUnit().GroupAdjustRep, 2);
        EXPECT_EQ(CurrTableText, QStringLiteral("Laboratory A"));
        w->CancelButton->click();
    });
    main->SSHistogramSBClick();
    EXPECT_TRUE(ran);
}

TEST_F(ChoicesKeptByOKAfterClose, QuickPlotInsetBaseLabelPosition)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    bool ran = false;
    qeltest::WhenModal<TQELQVFPlot>([&](TQELQVFPlot* w) {
        ran = true;
        // The CV profile gets a graph label, then the inset plot shows it as its base.
        w->CVRadioButton->setChecked(true);
        qeltest::WhenModal<TQELQPGraph>([](TQELQPGraph* d) {
            d->LabelEdit->setText(QStringLiteral("TSH"));
            d->OKButton->click();
        });
        w->GraphButton->click();
        w->InsetRadioButton->setChecked(true);
        ASSERT_EQ(QPWork.QPInset / 10, 3);
        double x = 0;
        qeltest::WhenModal<TQELQPInset>([&](TQELQPInset* d) {
            ASSERT_TRUE(d->XPosEdit->isEnabled()) << "the base label is off";
            d->XPosEdit->setFocus();
            d->XPosEdit->SetValue(d->XPosEdit->MaxValue());
            x = d->XPosEdit->GetValue();
            d->OKButton->click();
        });
        w->DesignButton->click();
        EXPECT_NE(x, 0);
        EXPECT_DOUBLE_EQ(QPWork.QPCVLabelX, x);
        w->CancelButton->click();
    });
    main->SSQVFPlotsSBClick();
    EXPECT_TRUE(ran);
}
