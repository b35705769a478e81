#include "WindowFailureGuard.h"
#include "WindowFailureRowParts.h"

#include "AnalysisDocuments.h"
#include "WhenModal.h"

#include "blandaltman/gui/QELBAWeightsForm.h"
#include "common/FailureThroughQt.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "graphdialogs/gui/QELDataBrowseForm.h"
#include "grid/gui/QELNumEdit.h"
#include "lob/gui/QELLoBInputForm.h"
#include "lob/gui/QELViewBlanksDataForm.h"
#include "platform/FailurePoints.h"
#include "regression/RegressionWindowState.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "regression/gui/QELRegDesignForm.h"
#include "regression/gui/QELRegSumForm.h"
#include "regression/gui/QELRegWeightsForm.h"
#include "regression/gui/QELRegWgtPlotForm.h"
#include "regression/gui/QELRegressionForm.h"
#include "settings/HistogramSchemes.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainFormCommandFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

namespace qeltest {

namespace {

using namespace failurerows;


// Text typed into the edit in place of what it held.
void Type(TQELNumEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// --- regression ---

void InRegression(WindowFailureGuardTest& t, const std::function<void(TQELRegression*)>& body)
{
    InWindow<TQELRegression>(t, MethodComparison, "SSRegressionSB", body);
}

// The variate's weighting function typed in: SD = 1 + 0.1 u, replication 1.
void TypeWeighting(TQELRegWeights* d, int which)
{
    Type(d->G(which).B1Edit, QStringLiteral("1"));
    Type(d->G(which).B2Edit, QStringLiteral("0.1"));
    Type(d->G(which).JEdit, QStringLiteral("1"));
    EXPECT_TRUE(d->Valid(which)) << "variate " << which;
}

// The regression window with the x-on-y fit ticked; the weights dialog's OK with a Y weighting
// typed in fails in the weighted refit. The dialog closes; the regression window shows the view the
// weights start from, its fit boxes as the view has them, and a fit ticked next is drawn.
void RegressionWeightsOK(WindowFailureGuardTest& t)
{
    InRegression(t, [&](TQELRegression* r) {
        ASSERT_TRUE(r->OLSxyCheckBox->isEnabled());
        Click(r->OLSxyCheckBox);
        ASSERT_TRUE(r->OLSxyCheckBox->isChecked());
        QString title;
        InModal<TQELRegWeights>(r->WgtsButton, [&](TQELRegWeights* d) {
            title = d->windowTitle();
            TypeWeighting(d, 2);
            Arm("weighted fit");
            Click(d->OKButton());
        });
        qel::RegressionWindowState& state = qel::RegWindow();
        t.ExpectGuarded(title, r, [&] {
            EXPECT_EQ(r->OLSxyCheckBox->isChecked(), state.RegShowLine(2)) << "fit box out of step";
            Click(r->OLSxyCheckBox);
            EXPECT_TRUE(r->OLSxyCheckBox->isChecked());
            EXPECT_TRUE(state.RegShowLine(2));
        });
    });
}

// Whether the main window shows a progress bar.
bool ProgressShown(WindowFailureGuardTest& t)
{
    return t.main->ProgressState().Shown;
}

// The Y variate's file browser fails while it is made: the main window's progress bar is over,
// and the browser opens the next time.
void RegressionWeightsBrowser(WindowFailureGuardTest& t)
{
    InRegression(t, [&](TQELRegression* r) {
        InModal<TQELRegWeights>(r->WgtsButton, [&](TQELRegWeights* d) {
            Arm("weights browser");
            Click(d->G(2).BrowseButton);
            t.ExpectGuarded(d->windowTitle(), d, [&] {
                EXPECT_FALSE(ProgressShown(t)) << "the progress bar was left on show";
                InModal<TQELDataBrowse>(d->G(2).BrowseButton, [](TQELDataBrowse*) {});
                EXPECT_FALSE(ProgressShown(t));
            });
        });
    });
}

// Body in the weighting-function plot of typed X and Y functions.
void InWeightsPlot(WindowFailureGuardTest& t, const std::function<void(TQELRegWgtPlot*)>& body)
{
    InRegression(t, [&](TQELRegression* r) {
        InModal<TQELRegWeights>(r->WgtsButton, [&](TQELRegWeights* d) {
            TypeWeighting(d, 1);
            TypeWeighting(d, 2);
            InModal<TQELRegWgtPlot>(d->PlotButton(), body);
        });
    });
}

// The plot window made larger: its redraw fails; the window draws the last good plot at its new
// size, and the next option draws at that size.
void WeightsPlotResize(WindowFailureGuardTest& t)
{
    InWeightsPlot(t, [&](TQELRegWgtPlot* p) {
        const QSize before = p->Picture().size();
        Arm("weighting plot");
        p->resize(p->width() + 40, p->height() + 30);
        QApplication::processEvents();
        t.ExpectGuarded(p->windowTitle(), p, [&] {
            const QSize shown = p->Picture().size();
            EXPECT_NE(shown, before) << "the picture did not follow the window's size";
            Click(p->MinorTicksCheckBox);
            EXPECT_EQ(p->Picture().size(), shown);
        });
    });
}

// A drag of the Y label into the plot whose redraw fails: the label stays where it was, also in the
// next drawing, and the next drag moves it.
void WeightsPlotLabelDrop(WindowFailureGuardTest& t)
{
    InWeightsPlot(t, [&](TQELRegWgtPlot* p) {
        ASSERT_TRUE(p->LabelsCheckBox->isChecked());
        ASSERT_TRUE(p->XVisible() && p->YVisible());
        const QRect yBox = p->RWLabelY->geometry();
        const qel::WgtPlotGeometry& g = p->Geometry();
        const QPoint target(g.PlotLeft + g.PlotWid / 4, g.PlotBottom - g.PlotHgt / 2);
        const QPoint grip(yBox.width() / 2, yBox.height() / 2), shift = target - yBox.topLeft();
        const auto drag = [&](bool fail) {
            QTest::mousePress(p->RWLabelY, Qt::LeftButton, Qt::NoModifier, grip);
            QTest::mouseMove(p->RWLabelY, grip + shift / 2);
            QTest::mouseMove(p->RWLabelY, grip + shift);
            if (fail)
                Arm("weighting plot");
            QTest::mouseRelease(p->RWLabelY, Qt::LeftButton, Qt::NoModifier, grip + shift);
        };
        drag(true);
        t.ExpectGuarded(p->windowTitle(), p, [&] {
            Click(p->MinorTicksCheckBox);
            EXPECT_EQ(p->RWLabelY->geometry(), yBox) << "the refused drop moved the label";
            drag(false);
            EXPECT_NE(p->RWLabelY->geometry(), yBox);
        });
    });
}

// The summary's "all analyses" box ticked: the rebuild of the text fails; the box is unticked again
// as the text still shows, and the next tick rebuilds.
void RegressionSummaryShowAll(WindowFailureGuardTest& t)
{
    InRegression(t, [&](TQELRegression* r) {
        InModal<TQELRegSum>(r->SummaryButton, [&](TQELRegSum* s) {
            QCheckBox* all = s->ShowCheckBox();
            ASSERT_TRUE(all->isVisible() && all->isEnabled());
            ASSERT_FALSE(all->isChecked());
            Arm("regression summary");
            Click(all);
            t.ExpectGuarded(s->windowTitle(), s, [&] {
                EXPECT_FALSE(all->isChecked()) << "the box does not match the text";
                Click(all);
                EXPECT_TRUE(all->isChecked());
            });
        });
    });
}

// --- histogram ---

// The configuration's Browse fails while the data files are collected under the main window's
// progress panel: the panel is closed, the dialog goes on, and the next Browse opens the browser.
void HistogramConfigBrowse(WindowFailureGuardTest& t)
{
    for (int type = 1; type <= 16; ++type)
        SetHistErrorDesignDefaults(type, HistTitles, HistTypeOptions);
    t.main->show(); // the progress panel shows on the main window
    InWindow<TQELHistPlot>(t, Precision, "SSHistogramSB", [&](TQELHistPlot* w) {
        InModal<TQELHistConfig>(w->ConfigButton, [&](TQELHistConfig* c) {
            Arm("progress step");
            {
                // A browser that opens all the same is closed: the row then fails below.
                int opened = 0;
                RejectNextModal<TQELDataBrowse>(opened);
                const FailureThroughQt failing;
                Click(c->BrowseButton);
                ASSERT_EQ(opened, 0) << "the browser opened: the collecting never failed";
            }
            t.ExpectGuarded(c->windowTitle(), c, [&] {
                EXPECT_FALSE(t.main->ProgressPanel()->isVisible()) << "the progress panel stays up";
                // Once the browser is made, the collecting is over: no panel behind it.
                InModal<TQELDataBrowse>(c->BrowseButton, [&t](TQELDataBrowse*) {
                    EXPECT_FALSE(t.main->ProgressPanel()->isVisible()) << "the panel stays up behind the browser";
                });
                EXPECT_FALSE(t.main->ProgressPanel()->isVisible());
            });
        });
    });
}

// The design dialog's Y axis made manual: its ticks fail to be listed. The Y range edits are open
// to the user, each axis keeps its own controls, and the next switch lists the ticks.
void RegressionDesignManualAxis(WindowFailureGuardTest& t)
{
    InRegression(t, [&](TQELRegression* r) {
        InModal<TQELRegDesign>(r->DesignButton, [&](TQELRegDesign* d) {
            if (d->YManualRadioButton->isChecked())
                Click(d->YAutoRadioButton);
            ASSERT_TRUE(d->YAutoRadioButton->isChecked());
            Arm("axis ticks");
            {
                const FailureThroughQt failing;
                Click(d->YManualRadioButton);
            }
            t.ExpectGuarded(d->windowTitle(), d, [&] {
                EXPECT_EQ(d->XTickComboBox->objectName(), QStringLiteral("XTickComboBox"))
                    << "the axes' tick lists are left swapped";
                EXPECT_EQ(d->YTickComboBox->objectName(), QStringLiteral("YTickComboBox"));
                EXPECT_TRUE(d->YmaxEdit->isEnabled()) << "the manual range cannot be typed";
                Click(d->YAutoRadioButton);
                Click(d->YManualRadioButton);
                EXPECT_TRUE(d->YmaxEdit->isEnabled());
                EXPECT_GT(d->YTickComboBox->count(), 0);
            });
        });
    });
}

// --- Bland-Altman ---

// A normalising function read from an estimated file of the open data type in the Bland-Altman
// window's variance function dialog fails once it is taken: the dialog keeps the function it had
// (none), OK stays off, and the next Open takes the file.
void BAWeightsOpen(WindowFailureGuardTest& t)
{
    const QString file = ExampleCopy(t.folder, "CEA_CurrentAssay_Precision.KXS");
    // The open dialog answers with the file.
    const auto dialog = TQELRegWeights::OpenDataFile;
    const auto restore = qScopeGuard([dialog] { TQELRegWeights::OpenDataFile = dialog; });
    TQELRegWeights::OpenDataFile = [file](QWidget*, const QString&, const QString&) { return file; };
    // The open document's data type, as the program's start-up hands it to the dialog.
    const auto openType = TQELRegWeights::OpenDataType;
    const auto restoreType = qScopeGuard([openType] { TQELRegWeights::OpenDataType = openType; });
    TQELRegWeights::OpenDataType = [] {
        const TQELDataGrid* g = qel::command::OpenGrid();
        return g ? g->DataType : QString();
    };
    InWindow<TQELBlandAltman>(t, MethodComparison, "SSBlandAltmanSB", [&](TQELBlandAltman* b) {
        InModal<TQELBAWeights>(b->VFButton, [&](TQELBAWeights* d) {
            const QString before = BlandAltmanState.FileName;
            ASSERT_NE(before, file);
            ASSERT_FALSE(d->OKButton->isEnabled());
            Arm("normalising function file");
            Click(d->YOpenButton);
            t.ExpectGuarded(d->windowTitle(), d, [&] {
                EXPECT_EQ(BlandAltmanState.FileName, before) << "the failed file's function was kept";
                EXPECT_FALSE(d->OKButton->isEnabled());
                Click(d->YOpenButton);
                EXPECT_EQ(QFileInfo(BlandAltmanState.FileName).fileName(), QFileInfo(file).fileName());
                EXPECT_TRUE(d->OKButton->isEnabled());
            });
        });
    });
}

// --- LoB ---

// Sixty nonparametric blanks read from a text file into the LoB input window, with Body in it.
void InBlanks(WindowFailureGuardTest& t, const std::function<void(TQELLoBInput*)>& body)
{
    for (int type = 1; type <= 16; ++type)
        SetHistErrorDesignDefaults(type, HistTitles, HistTypeOptions);
    ASSERT_FALSE(ImportNonparametricBlanks(t.folder).isEmpty());
    const auto runner = qScopeGuard([] { ImportOptionsDialog::SetRunner({}); });
    // Closing the window asks whether to keep the blanks.
    t.messages.answer = QMessageBox::Yes;
    InWindow<TQELLoBInput>(t, Precision, "SSLoBInputSB", [&](TQELLoBInput* w) {
        Click(w->NonparaRadioButton);
        Click(w->NonparaTextRadioButton);
        Click(w->NonparaImportButton);
        body(w);
    });
}

// The listing of the blanks fails while it is prepared: the List button is up again and the
// listing opens the next time.
void BlankListing(WindowFailureGuardTest& t)
{
    InBlanks(t, [&](TQELLoBInput* w) {
        Arm("blank listing");
        Click(w->SSImportList);
        t.ExpectGuarded(w->windowTitle(), w, [&] {
            EXPECT_FALSE(w->SSImportList->isDown());
            InModal<TQELViewBlanksData>(w->SSImportList, [](TQELViewBlanksData*) {});
        });
    });
}

// The blanks' view zoomed in (A+) while the view that shows them cannot be made again: the
// window goes on with no view, and the next zoom shows the blanks (the old view is not left
// behind deleted, to be used and deleted once more).
void BlankViewRemade(WindowFailureGuardTest& t)
{
    InBlanks(t, [&](TQELLoBInput* w) {
        ASSERT_NE(w->findChild<QWidget*>(QStringLiteral("BlankGridView")), nullptr);
        Arm("grid view");
        {
            const FailureThroughQt failing;
            Click(w->SSImportIncSize);
        }
        t.ExpectGuarded(w->windowTitle(), w, [&] {
            Click(w->SSImportIncSize);
            EXPECT_NE(w->findChild<QWidget*>(QStringLiteral("BlankGridView")), nullptr);
        });
    });
}

} // namespace

// Rows for the analysis plot windows' further handlers.
std::vector<FailureGuardRow> PlotWindowFailureRows()
{
    return {
        { "RegressionWeightsOK", RegressionWeightsOK },
        { "RegressionWeightsPlotResize", WeightsPlotResize },
        { "RegressionWeightsPlotLabelDrop", WeightsPlotLabelDrop },
        { "RegressionSummaryShowAll", RegressionSummaryShowAll },
        { "RegressionWeightsBrowser", RegressionWeightsBrowser },
        { "BlandAltmanWeightsOpen", BAWeightsOpen },
        { "HistogramConfigBrowse", HistogramConfigBrowse },
        { "RegressionDesignManualAxis", RegressionDesignManualAxis },
        { "LoBBlankViewRemade", BlankViewRemade },
        { "LoBBlankListing", BlankListing },
    };
}

} // namespace qeltest
