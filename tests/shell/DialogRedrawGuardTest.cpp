/*
 * Makes a redraw fail on purpose inside the dialogs of the analysis windows and checks that the
 * program reports it and carries on. For each table row the test opens an example file and the
 * window; the row's trigger opens a dialog, arms a failure point, redraws, and then redraws
 * without a failure. The trigger returns the title that the message must name, which the test
 * compares with the single message recorded. A further test treats a failed transpose in the LoB
 * input window in the same way.
 */
#include "AnalysisDocuments.h"
#include "FailureReports.h"
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "blandaltman/gui/QELBAAutoVFForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "datafiles/gui/QELDataForm.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "histograms/gui/QELHistGroupForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "lob/gui/QELLoBDesignForm.h"
#include "lob/gui/QELLoBInputForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "grid/gui/QELDataGridView.h"
#include "grid/gui/QELNumEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "lob/LoBPlot.h"
#include "platform/gui/CommandGuard.h"
#include "quickplot/gui/QELQPGraphForm.h"
#include "quickplot/gui/QELQPGroupForm.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "regression/gui/QELRegWeightsForm.h"
#include "regression/gui/QELRegressionForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The cause that the failure messages are expected to quote.
const QString RedrawInjected = QStringLiteral("injected failure");

struct DialogRedrawGuardTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        HistogramDesignDefaults();
    }
    void TearDown() override
    {
        // A failure point that was armed but not reached would otherwise strike during the base
        // class's TearDown or in the next test.
        qel::FailNextAt(QString());
        ImportOptionsDialog::SetRunner({});
        MainWindowTest::TearDown();
    }
};

// Runs `inDialog` in the modal D that `opener` opens; false when no D was shown.
template <typename D> bool InRedrawDialog(QAbstractButton* opener, const std::function<void(D*)>& inDialog)
{
    bool shown = false;
    qeltest::WhenModal<D>([&](D* d) {
        shown = true;
        // Closes the dialog when inDialog returns early or leaves it open; without this the
        // opener's click would not return. The visibility test avoids a second reject after the
        // dialog has closed itself.
        const auto close = qScopeGuard([d] {
            if (d->isVisible())
                d->reject();
        });
        inDialog(d);
    });
    // Blocks until the dialog has closed, so shown has its final value when it is returned.
    opener->click();
    return shown;
}

// The failure armed at Site, then Redraw (an Apply, OK or Cancel); the dialog, when still open,
// is enabled afterwards.
void FailRedraw(const char* site, QWidget* dialog, const std::function<void()>& redraw)
{
    // Armed just before the redraw, so that drawing done while the dialog opened cannot use up the
    // failure.
    qel::FailNextAt(QString::fromLatin1(site));
    redraw();
    // Callers whose button closes the dialog pass nullptr, which skips this check.
    if (dialog && dialog->isVisible()) {
        EXPECT_TRUE(dialog->isEnabled());
    }
}

// One redraw that a dialog of an analysis window starts, made to fail at its failure point.
struct RedrawRow {
    const char* name;
    const char* file;
    const char* button; // the main window's command that opens the window
    // In the open window: opens the dialog, fails its redraw once, redraws again without a failure
    // (no more message may come), closes the dialog; gives the command the message names.
    std::function<QString(QDialog*)> trigger;
};

// Apply is enabled by a change, so the log box is toggled before each Apply: once for the failing
// redraw and once back for the good one. Apply going grey afterwards shows that the second redraw
// was completed. The message must name the group dialog, so its title is returned.
QString QuickPlotGroupApply(QDialog* w)
{
    auto* p = static_cast<TQELQVFPlot*>(w);
    QString command;
    EXPECT_TRUE(InRedrawDialog<TQELQPGroup>(p->GroupButton, [&](TQELQPGroup* d) {
        command = d->windowTitle();
        d->LogCheckBox->click();
        EXPECT_TRUE(d->ApplyButton->isEnabled());
        FailRedraw("quick plot", d, [d] { d->ApplyButton->click(); });
        // Apply draws again.
        d->LogCheckBox->click();
        EXPECT_TRUE(d->ApplyButton->isEnabled());
        d->ApplyButton->click();
        EXPECT_FALSE(d->ApplyButton->isEnabled());
        d->OKButton->click();
    }));
    return command;
}

// The graph type redraws at the click, without Apply. The button that is not checked is chosen so
// that the click is a real change: with VarRadioButton checked, SDRadioButton is clicked under the
// failure and VarRadioButton then draws normally.
QString QuickPlotGroupType(QDialog* w)
{
    auto* p = static_cast<TQELQVFPlot*>(w);
    QString command;
    EXPECT_TRUE(InRedrawDialog<TQELQPGroup>(p->GroupButton, [&](TQELQPGroup* d) {
        command = d->windowTitle();
        QRadioButton* other = d->VarRadioButton->isChecked() ? d->SDRadioButton : d->VarRadioButton;
        FailRedraw("quick plot", d, [other] { other->click(); });
        (other == d->VarRadioButton ? d->SDRadioButton : d->VarRadioButton)->click();
        d->CancelButton->click();
    }));
    return command;
}

// OK closes the dialog even when its redraw fails, so the good redraw needs a second opening. The
// message names the plot window and not the dialog, hence the window's title is returned.
QString QuickPlotGraphOK(QDialog* w)
{
    auto* p = static_cast<TQELQVFPlot*>(w);
    EXPECT_TRUE(InRedrawDialog<TQELQPGraph>(p->GraphButton, [](TQELQPGraph* d) {
        d->LabelEdit->setText(QStringLiteral("Ferritin"));
        EXPECT_TRUE(d->ApplyButton->isEnabled());
        FailRedraw("quick plot", nullptr, [d] { d->OKButton->click(); });
    }));
    // The dialog opens again and its OK draws.
    EXPECT_TRUE(InRedrawDialog<TQELQPGraph>(p->GraphButton, [](TQELQPGraph* d) {
        // Differs from the first label, so OK has a change to draw whether or not the failed one
        // was kept.
        d->LabelEdit->setText(QStringLiteral("Ferritin, df = @"));
        d->OKButton->click();
    }));
    return p->windowTitle();
}

QString HistogramGroupApply(QDialog* w)
{
    auto* h = static_cast<TQELHistPlot*>(w);
    QString command;
    EXPECT_TRUE(InRedrawDialog<TQELHistGroup>(h->GroupButton, [&](TQELHistGroup* d) {
        command = d->windowTitle();
        d->XLabelEdit->setText(QStringLiteral("FT4"));
        FailRedraw("histogram", d, [d] { d->ApplyButton->click(); });
        // A text other than the failed one, so that the second Apply has something new to draw.
        d->XLabelEdit->setText(QStringLiteral("FT3"));
        d->ApplyButton->click();
        d->OKButton->click();
    }));
    return command;
}

// Follows the same course as QuickPlotGraphOK: the tick box is toggled in two separate openings
// because OK closes the dialog, and the message names the histogram window.
QString HistogramGraphOK(QDialog* w)
{
    auto* h = static_cast<TQELHistPlot*>(w);
    EXPECT_TRUE(InRedrawDialog<TQELHistGraphBase>(h->GraphButton, [](TQELHistGraphBase* d) {
        d->XTickCheckBox->click();
        FailRedraw("histogram", nullptr, [d] { d->OKButton->click(); });
    }));
    EXPECT_TRUE(InRedrawDialog<TQELHistGraphBase>(h->GraphButton, [](TQELHistGraphBase* d) {
        d->XTickCheckBox->click();
        d->OKButton->click();
    }));
    return h->windowTitle();
}

// The LoB plot that Calculate opens; Plot runs in it.
QString InLoBPlot(QDialog* w, const std::function<QString(TQELLoBOutput*)>& plot)
{
    auto* input = static_cast<TQELLoBInput*>(w);
    QString command;
    bool shown = false;
    qeltest::WhenModal<TQELLoBOutput>([&](TQELLoBOutput* p) {
        shown = true;
        // Closes the plot when this handler ends, also after an early return, so that the click on
        // Calculate can return to the input window.
        const auto close = qScopeGuard([p] { p->reject(); });
        command = plot(p);
        EXPECT_TRUE(p->isVisible());
        EXPECT_TRUE(p->isEnabled());
    });
    // The handler above is armed first, because the plot is modal and Calculate does not return
    // while it is open.
    input->ExtrapRadioButton->click();
    input->CalcButton->click();
    EXPECT_TRUE(shown);
    return command;
}

QString LoBDesignApply(QDialog* w)
{
    return InLoBPlot(w, [](TQELLoBOutput* p) {
        QString command;
        EXPECT_TRUE(InRedrawDialog<TQELLoBDesign>(p->DesignButton, [&](TQELLoBDesign* d) {
            command = d->windowTitle();
            d->HeightSpinEdit->SetValue(70);
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            FailRedraw("LoB plot", d, [d] { d->ApplyButton->click(); });
            // Not the 70 of the failed attempt, so that the second Apply is a change of its own.
            d->HeightSpinEdit->SetValue(80);
            d->ApplyButton->click();
            // The box holds hundredths: 80 is stored as 80 / 100 = 0.80. It is read while the
            // dialog is still open, so the value is Apply's doing and not Cancel's.
            EXPECT_DOUBLE_EQ(qel::lob::LoBPlotUnit().LoBMaxRelFreq, 0.80);
            d->CancelButton->click();
        }));
        return command;
    });
}

// Like LoBDesignApply, but each OK closes the dialog. The height is therefore checked after the
// second opening, and the message names the plot window.
QString LoBDesignOK(QDialog* w)
{
    return InLoBPlot(w, [](TQELLoBOutput* p) {
        EXPECT_TRUE(InRedrawDialog<TQELLoBDesign>(p->DesignButton, [](TQELLoBDesign* d) {
            d->HeightSpinEdit->SetValue(70);
            FailRedraw("LoB plot", nullptr, [d] { d->OKButton->click(); });
        }));
        EXPECT_TRUE(InRedrawDialog<TQELLoBDesign>(p->DesignButton, [](TQELLoBDesign* d) {
            d->HeightSpinEdit->SetValue(80);
            d->OKButton->click();
        }));
        EXPECT_DOUBLE_EQ(qel::lob::LoBPlotUnit().LoBMaxRelFreq, 0.80);
        return p->windowTitle();
    });
}

QString RegressionWeightsOK(QDialog* w)
{
    auto* r = static_cast<TQELRegression*>(w);
    EXPECT_TRUE(InRedrawDialog<TQELRegWeights>(r->WgtsButton, [](TQELRegWeights* d) {
        d->G(2).B1Edit->setText(QStringLiteral("0.01"));
        d->G(2).B2Edit->setText(QStringLiteral("0.01"));
        d->G(2).JEdit->setText(QStringLiteral("1"));
        // The failure point lies in the drawing that follows the fit, so the weights entered here
        // take effect although the redraw fails.
        FailRedraw("regression", nullptr, [d] { d->OKButton()->click(); });
    }));
    // The weighted fit was made; the residuals draw.
    EXPECT_TRUE(r->WLSyxCheckBox->isEnabled());
    // Serves as the redraw without a failure; the weights dialog need not be opened again.
    r->ResidRadioButton->click();
    return r->windowTitle();
}

// The auto-estimation's OK, with a normalising function in force and its plot on show.
QString BlandAltmanAfterAutoVF(QDialog* w)
{
    auto* b = static_cast<TQELBlandAltman*>(w);
    // Commence runs the estimation and OK takes over its result. This pass has no failure armed
    // and puts the function in force that the second pass needs.
    const auto accept = [](TQELBAAutoVF* a) {
        a->CommenceButton1->click();
        a->OKButton->click();
    };
    EXPECT_TRUE(InRedrawDialog<TQELBAAutoVF>(b->AutoVFButton, accept));
    EXPECT_TRUE(b->SDRadioButton->isEnabled());
    // Puts the normalised plot on show, so that the failing OK below has to redraw that one.
    b->SDRadioButton->click();
    EXPECT_TRUE(InRedrawDialog<TQELBAAutoVF>(b->AutoVFButton, [](TQELBAAutoVF* a) {
        a->CommenceButton1->click();
        FailRedraw("Bland-Altman plot", nullptr, [a] { a->OKButton->click(); });
    }));
    // The function must survive the failed redraw; the button would not be enabled without it.
    EXPECT_TRUE(b->SDRadioButton->isEnabled());
    // Goes by way of the raw plot, so that both kinds are drawn once more after the failure.
    b->RawRadioButton->click();
    b->SDRadioButton->click();
    return b->windowTitle();
}

// The button and the trigger of a row belong together: the trigger casts the opened window with
// static_cast to the type it expects, so a button that opens another window would give undefined
// behaviour instead of a failed check.
const RedrawRow RedrawRows[] = {
    { "quick plot group Apply", "Ferritin_Precision.KXS", "SSQVFPlotsSB", QuickPlotGroupApply },
    { "quick plot group graph type", "Ferritin_Precision.KXS", "SSQVFPlotsSB", QuickPlotGroupType },
    { "quick plot graph OK", "Ferritin_Precision.KXS", "SSQVFPlotsSB", QuickPlotGraphOK },
    { "histogram group Apply", "Ferritin_Precision.KXS", "SSHistogramSB", HistogramGroupApply },
    { "histogram graph OK", "Ferritin_Precision.KXS", "SSHistogramSB", HistogramGraphOK },
    { "LoB design Apply", "Ferritin_Precision.KXS", "SSLoBInputSB", LoBDesignApply },
    { "LoB design OK", "Ferritin_Precision.KXS", "SSLoBInputSB", LoBDesignOK },
    { "regression weights OK", "CEA_MethodComparison.KXR", "SSRegressionSB", RegressionWeightsOK },
    { "Bland-Altman after auto-estimation", "CEA_MethodComparison.KXR", "SSBlandAltmanSB",
        BlandAltmanAfterAutoVF },
};

} // namespace

// A failed redraw from a dialog becomes one internal-failure message naming the dialog (Apply) or
// the window (OK); the dialog and the window stay open, enabled and drawing, and the main window
// is free once the window is closed.
TEST_F(DialogRedrawGuardTest, AFailedRedrawFromADialogIsReportedAndTheWindowGoesOn)
{
    for (const RedrawRow& row : RedrawRows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(OpenExampleForAnalysis(row.file));
        // Drops whatever the opening of the file reported, so that the count of one below covers
        // the redraws alone.
        messages.requests.clear();
        // The first flag tells that the window opened, the second that the trigger returned
        // normally; an exception passing through the dialog would leave the second false.
        bool ran = false, handled = false;
        // Waits for a plain QDialog because the type of the window changes from row to row.
        qeltest::WhenModal<QDialog>([&](QDialog* w) {
            ran = true;
            const auto close = qScopeGuard([w] { w->reject(); });
            const QString command = row.trigger(w);
            // The failure did not leave the dialog's handler.
            handled = true;
            // Exactly one: the armed redraw reports and the later one adds nothing. A failed
            // assertion leaves just this handler, and the guard still closes the window.
            ASSERT_EQ(messages.requests.size(), 1);
            qeltest::ExpectInternalFailure(messages.requests[0], command, RedrawInjected);
            qeltest::ExpectWindowGoesOn(w, messages);
        });
        QToolButton* b = main->SpeedButton(QString::fromLatin1(row.button));
        ASSERT_TRUE(b && b->isEnabled());
        b->click();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(handled);
        EXPECT_TRUE(messages.requests.isEmpty()) << messages.requests.value(0).text.toStdString();
        EXPECT_TRUE(main->isEnabled());
        // A wait cursor set for the redraw must not remain after the failure.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Disarmed before the next row, whose file opening must not meet a failure left over from
        // this one.
        qel::FailNextAt(QString());
    }
}

// The blanks read into the LoB input window: a failed transpose says so and keeps the grid on
// show; the next one transposes.
TEST_F(DialogRedrawGuardTest, AFailedTransposeOfTheBlanksIsReportedAndKeepsTheGrid)
{
    ASSERT_FALSE(qeltest::ImportNonparametricBlanks(folder).isEmpty());
    ASSERT_NO_FATAL_FAILURE(OpenExampleCopy("Ferritin_Precision.KXS"));
    main->SpeedButton(QStringLiteral("SSEstFreeVFSB"))->click();
    ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated());
    // Questions raised from here on are answered with Yes.
    messages.answer = QMessageBox::Yes;
    bool ran = false;
    qeltest::WhenModal<TQELLoBInput>([&](TQELLoBInput* w) {
        ran = true;
        const auto close = qScopeGuard([w] { w->reject(); });
        w->NonparaRadioButton->click();
        w->NonparaTextRadioButton->setChecked(true);
        w->NonparaImportButton->click();
        ASSERT_NE(w->GridView, nullptr);
        // The address is kept as well as the size: after the failure the view must still show this
        // same document and not a replacement of equal size.
        const TQELDataGrid* shown = &w->GridView->Document();
        const int rows = shown->RowCount(), cols = shown->ColCount();
        messages.requests.clear();
        qel::FailNextAt(QStringLiteral("blank transpose"));
        w->SSImportTrans->click();
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Error);
        EXPECT_EQ(messages.requests[0].text,
            CommandFailureText(QStringLiteral("Transpose Rows and Columns"), RedrawInjected));
        ASSERT_NE(w->GridView, nullptr);
        EXPECT_EQ(&w->GridView->Document(), shown);
        EXPECT_EQ(shown->RowCount(), rows);
        EXPECT_EQ(shown->ColCount(), cols);
        EXPECT_TRUE(w->isEnabled());
        messages.requests.clear();
        w->SSImportTrans->click();
        EXPECT_TRUE(messages.requests.isEmpty());
        ASSERT_NE(w->GridView, nullptr);
        // Rows and columns have changed places: a grid of 8 rows and 3 columns must now have 3 and
        // 8. The document is asked for anew through the view, since the transpose may have
        // replaced the one noted earlier.
        EXPECT_EQ(w->GridView->Document().RowCount(), cols);
        EXPECT_EQ(w->GridView->Document().ColCount(), rows);
        messages.requests.clear();
    });
    main->SpeedButton(QStringLiteral("SSLoBInputSB"))->click();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(main->isEnabled());
}
