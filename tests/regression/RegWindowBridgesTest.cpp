/*
 * Tests how the regression window works with the windows it opens: weights, summary and the header
 * printed by the graph output. The fixture fits a data set, builds the window over a grid and
 * shows it, and the tests then click its buttons. A modal window runs inside that click, so its
 * handler is registered beforehand and results are carried out in locals. Several tests point
 * static hooks or global pointers at such locals and clear them before the locals end.
 */
#include "RegressionFixture.h"

#include "regression/RegressionCommand.h"
#include "regression/RegressionWindowState.h"
#include "regression/gui/QELRegSumForm.h"
#include "regression/gui/QELRegWeightsForm.h"
#include "regression/gui/RegressionOutput.h"
#include "regression/gui/QELRegressionForm.h"

#include "common/EmfRecords.h"
#include "estimation/QELEstSummary.h"
#include "graphdialogs/gui/GraphOutputHost.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/QELDataGrids.h"
#include "numeric/MessagesAndDates.h"
#include "platform/gui/EmfPaintDevice.h"
#include "grid/gui/QELNumEdit.h"
#include "platform/FormatSettings.h"
#include "platform/gui/ContextHelp.h"
#include "shell/WhenModal.h"
#include "summaries/gui/SummaryWindowHooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace regtest;

namespace {

class RegWindowBridgesTest : public ::testing::Test {
protected:
    // Done here and not in a constructor, because ASSERT needs a function that can return; a
    // failure skips the test body.
    void SetUp() override
    {
        SetDefaultGraphTemplate(WorkingTemplate);
        LoadWindowComparison();
        // The fits have to exist before the window is built and DisplayReg shows them.
        ASSERT_EQ(qel::RunRegressionFits({ .DataType = QStringLiteral("CEA ug/L") }).Failure,
            qel::OLSFailure::None);
        grid.FileName = QStringLiteral("/data/CEA_MethodComparison.KXR");
        grid.DataType = QStringLiteral("CEA ug/L");
        window = std::make_unique<TQELRegression>(nullptr, &grid);
        window->OLSyxCheckBox->setChecked(true);
        window->UpdateCIAxes();
        window->Tag = 1;
        window->show();
        window->DisplayReg();
    }
    void TearDown() override { window.reset(); }

    // The window keeps a pointer to the grid, so the grid is declared first and outlives it.
    TQELDataGrid grid;
    std::unique_ptr<TQELRegression> window;
    // Keeps the point as decimal separator from before SetUp until after TearDown, so texts such
    // as 0.2 read the same on every system.
    const qel::ScopedDecimalSeparator point { QLatin1Char('.') };
};

} // namespace

TEST_F(RegWindowBridgesTest, WeightsOKRefitsAndTheWindowOffersTheNewFits)
{
    // Starting from 0 proves that the 2 found later came from the dialog.
    ASSERT_EQ(RegParams.WYJ, 0);
    bool weightsWhileOpen = false;
    qeltest::WhenModal<TQELRegWeights>([&](TQELRegWeights* d) {
        // Noted in a local and checked after the click, so the test also fails if the dialog does
        // not open.
        weightsWhileOpen = window->Companion(qel::RegCompanionKind::Weights) == d;
        d->G(2).B1Edit->setText(QStringLiteral("0.2"));
        d->G(2).B2Edit->setText(QStringLiteral("0.05"));
        d->G(2).JEdit->setText(QStringLiteral("2"));
        // A new decimal separator reaches the open dialog's parameter texts.
        window->UpdateDecimalTo(QLatin1Char('.'), QLatin1Char(','));
        EXPECT_EQ(d->G(2).B1Edit->text(), QStringLiteral("0,2"));
        // Switched back before OK, because the separator in force is still the point and the texts
        // must be readable with it.
        window->UpdateDecimalTo(QLatin1Char(','), QLatin1Char('.'));
        d->OKButton()->click();
    });
    window->WgtsButton->click();
    EXPECT_TRUE(weightsWhileOpen);
    EXPECT_EQ(window->Companion(qel::RegCompanionKind::Weights), nullptr);
    EXPECT_EQ(RegParams.WYJ, 2);
    EXPECT_TRUE(window->WLSyxCheckBox->isEnabled());
    // A weighted fit becomes available, but the user's choice of the unweighted line has to
    // survive the refit.
    EXPECT_TRUE(window->OLSyxCheckBox->isChecked());
    EXPECT_FALSE(window->WLSyxCheckBox->isChecked());
    EXPECT_EQ(window->Tag, 1);
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(RegWindowBridgesTest, SummaryOpensOnTheGridsSummary)
{
    bool all = false;
    TQELRegSum::ShowAllRef = &all;
    QString title;
    qeltest::WhenModal<TQELRegSum>([&](TQELRegSum* s) {
        // Section 1 is the second line of the text; title stays empty if the summary does not
        // open, and the comparison below fails.
        title = s->ShownRichEdit()->document()->toPlainText().section(QLatin1Char('\n'), 1, 1);
        EXPECT_EQ(window->Companion(qel::RegCompanionKind::Summary), s);
        s->accept();
    });
    window->SummaryButton->click();
    // The reference points at a local variable and must not outlive it.
    TQELRegSum::ShowAllRef = nullptr;
    EXPECT_EQ(title, QStringLiteral("Regression Analysis Summary"));
    ASSERT_GE(grid.VFEstDetails.size(), 2);
    // The stored line carries one leading character that the window does not show, so mid(1) drops
    // it before comparing.
    EXPECT_EQ(grid.VFEstDetails[1].mid(1), QStringLiteral("Regression Analysis Summary"));
    EXPECT_EQ(window->Companion(qel::RegCompanionKind::Summary), nullptr);
}

TEST_F(RegWindowBridgesTest, ThePrintedEstimationTimeIsTheOneAWeightsOKSet)
{
    // The grid's estimation time when the window opened, and the one the weights OK sets.
    const double opened = 46000.25, refitted = 46001.75;
    grid.EstDate = opened;
    // Stands in for the clock: the weights OK writes a known time into the grid, which the header
    // must then pick up instead of the opening time.
    TQELRegWeights::EstDateNow = [&] { grid.EstDate = refitted; };
    qeltest::WhenModal<TQELRegWeights>([&](TQELRegWeights* d) {
        d->G(2).B1Edit->setText(QStringLiteral("0.2"));
        d->G(2).B2Edit->setText(QStringLiteral("0.05"));
        d->G(2).JEdit->setText(QStringLiteral("2"));
        d->OKButton()->click();
    });
    window->WgtsButton->click();
    TQELRegWeights::EstDateNow = nullptr;
    ASSERT_EQ(grid.EstDate, refitted);

    TQELGraphOutput output;
    // PrintHeader works without a dialog on screen, but the global output window must exist with
    // its identification box ticked.
    QELGraphOutput = &output;
    output.PrIDCheckBox->setChecked(true);
    qel::EmfPaintDevice page(2000, 2000);
    {
        // The inner block ends the painter, which completes the recording before its bytes are
        // read.
        QPainter canvas(&page);
        qel::PrintHeader(canvas);
    }
    QELGraphOutput = nullptr;
    const qeltest::EmfDrawing drawn = qeltest::ReadEmfDrawing(page.bytes());
    const qel::GraphOutputHost& host = qel::CurrentGraphOutputHost();
    // Formats with the host's own clock and date settings, so the expected text follows the system
    // the test runs on.
    const auto stamp = [&](double when) {
        return FormatTimeStamp(host.ClockHours(), 2, host.DateStyle(), qel::DateTimeFromValue(when));
    };
    // If both times gave the same text, the check below could not tell which one was printed.
    ASSERT_NE(stamp(opened), stamp(refitted));
    // The header may be drawn as several pieces of text, so they are joined before the search.
    const QString line = drawn.texts.join(QLatin1Char(' '));
    EXPECT_TRUE(line.contains(QStringLiteral("; Estimation at ") + stamp(refitted))) << line.toStdString();
}

TEST_F(RegWindowBridgesTest, TheSummaryStepsTheProgressBarAndEachControlHasItsHelp)
{
    bool all = false;
    TQELRegSum::ShowAllRef = &all;
    qel::SummaryWindowHooks& hooks = qel::SummaryHooks();
    // The hooks are global and the lambdas below write to the local progress list, so the original
    // set is put back after the click.
    const qel::SummaryWindowHooks saved = hooks;
    QStringList progress;
    hooks.SetupProgress = [&](const QString& caption, int upper, int step) {
        progress << QStringLiteral("setup %1 %2 %3").arg(caption).arg(upper).arg(step);
    };
    // Every step comes before the summary is rendered, the end after it.
    const auto rendered = [] { return QELRegSum && QELRegSum->ShownRichEdit() ? " rendered" : ""; };
    // The suffix records whether the summary's text existed at that moment, which turns the list
    // into a check of order as well as of arguments.
    hooks.CheckProgress
        = [&](int interval) { progress << QStringLiteral("step %1%2").arg(interval).arg(rendered()); };
    hooks.FinaliseProgress = [&](int maxCount, int delay) {
        progress << QStringLiteral("end %1 %2%3").arg(maxCount).arg(delay).arg(rendered());
    };
    int shownTopic = 0;
    qeltest::WhenModal<TQELRegSum>([&](TQELRegSum* s) {
        QApplication::setActiveWindow(s);
        const struct {
            const char* name;
            QWidget* control;
            int context;
        } rows[]
            = { { "PrnRadioButton", s->PrnRadioButton(), 962 }, { "CBRadioButton", s->CBRadioButton(), 964 },
                  { "PCButton", s->PCButton(), 966 }, { "PSetupButton", s->PSetupButton(), 968 },
                  { "PPButton", s->PPButton(), 970 }, { "ShowCheckBox", s->ShowCheckBox(), 972 },
                  { "CloseButton", s->CloseButton(), 3006 }, { "DesignButton", s->DesignButton(), 974 },
                  { "HelpButton", s->HelpButton(), 976 }, { "RSumRichEdit1", s->ShownRichEdit(), 960 } };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(qel::HelpContextOf(row.control), row.context);
        }
        s->PSetupButton()->setFocus();
        QTest::keyClick(s->PSetupButton(), Qt::Key_F1);
        EXPECT_EQ(qel::ShownHelpPopupText(), qel::HelpPopupText(968));
        qel::CloseHelpPopup();
        QTest::mouseClick(s->HelpButton(), Qt::LeftButton);
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("HelpWindow"))
                shownTopic = w->property("HelpTopic").toInt();
        qel::CloseHelpWindow();
        // Closing the summary lets the click on SummaryButton return.
        QTest::mouseClick(s->CloseButton(), Qt::LeftButton);
    });
    QTest::mouseClick(window->SummaryButton, Qt::LeftButton);
    hooks = saved;
    TQELRegSum::ShowAllRef = nullptr;
    EXPECT_EQ(shownTopic, 950);
    // Three steps come without the suffix and the end with it: the bar runs while the summary is
    // built and finishes once its text is there.
    EXPECT_EQ(progress,
        QStringList({ QStringLiteral("setup Constructing summary 100 4"), QStringLiteral("step 1"),
            QStringLiteral("step 1"), QStringLiteral("step 1"), QStringLiteral("end 24 100 rendered") }));
}
