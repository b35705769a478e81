/*
 * Builds a table of named test rows, in which one drawing, result or preview in an analysis window
 * is made to fail once, the failure is expected to be reported over the right window, and the next
 * input is expected to work. Control runs inwards: a row opens a window on an example document,
 * the window's helper hands it to a body, and the body opens the dialog under test. There a
 * failure is armed by site name just before the input that reaches it, and ExpectGuarded takes the
 * expected title, the window and the follow-up input. Later rows describe a dialog as a PlotDialog
 * and leave the sequence to ApplyFailsThen.
 */
#include "WindowFailureGuard.h"
#include "WindowFailureRowParts.h"

#include "AnalysisDocuments.h"
#include "WhenModal.h"

#include "analysis/gui/QELAutoPreviewForm.h"
#include "analysis/gui/QELAutoVFForm.h"
#include "blandaltman/gui/QELBAAutoVFForm.h"
#include "blandaltman/gui/QELBADesignForm.h"
#include "blandaltman/gui/QELBAPreviewForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "blandaltman/gui/QELOverrideBATempForm.h"
#include "graphdialogs/gui/PlotPicture.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "histograms/gui/QELHistGroupForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "histograms/gui/QELHistSessionForm.h"
#include "histograms/gui/QELHistXRangeForm.h"
#include "histograms/gui/QELOverrideHTempForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "lob/gui/QELBlankHistGraphForm.h"
#include "lob/gui/QELBlankHistGroupForm.h"
#include "lob/gui/QELBlankHistPlotForm.h"
#include "lob/gui/QELBlankHistSessionForm.h"
#include "lob/gui/QELLoBDesignForm.h"
#include "lob/gui/QELLoBInputForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "lob/gui/QELOverrideBHTempForm.h"
#include "lob/gui/QELOverrideLTempForm.h"
#include "platform/FailurePoints.h"
#include "platform/gui/FontChooserDialog.h"
#include "quickplot/gui/QELQPInsetForms.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "regression/gui/QELOverrideRTempForm.h"
#include "regression/gui/QELRegDesignForm.h"
#include "regression/gui/QELRegressionForm.h"
#include "settings/HistogramSchemes.h"
#include "shell/MainGlobals.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace qeltest {

namespace {

using namespace failurerows;


// One step of a spin edit by the arrow key, up unless it is at its maximum.
void Step(TQELSpinEdit* edit)
{
    // A fatal assertion leaves only the function it stands in, so after a failure here the caller
    // still goes on with its next statement.
    ASSERT_NE(edit, nullptr);
    // Turning back at the maximum keeps the key from being lost: with a maximum of 10, a value of
    // 9 goes to 10, and a value of 10 goes to 9.
    QTest::keyClick(edit, edit->GetValue() < edit->MaxValue() ? Qt::Key_Up : Qt::Key_Down);
}

// An enabled, unchecked one of the buttons.
QRadioButton* OtherEnabled(std::initializer_list<QRadioButton*> buttons)
{
    // The first match in list order wins. With the first button checked and the second enabled,
    // the second is returned; once the second is checked, the next call returns the first again,
    // provided it is enabled.
    for (QRadioButton* b : buttons)
        if (b->isEnabled() && !b->isChecked())
            return b;
    // Null means that there is no other choice to click, so callers assert on the result before
    // using it.
    return nullptr;
}

// The colour dialog a colour button opens answers Colour with its OK button.
void ChooseColour(QAbstractButton* colourButton, const QColor& colour)
{
    // The lambda takes the colour by reference, which is enough only because it runs while the
    // dialog is open, within this call.
    InModal<QColorDialog>(colourButton, [&](QColorDialog* c) {
        // OK accepts whatever colour is current, so the colour has to be set before the click.
        c->setCurrentColor(colour);
        // QColorDialog has no accessor for its buttons, so OK is reached through the button box
        // among its child widgets.
        auto* box = c->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        Click(box->button(QDialogButtonBox::Ok));
    });
}

// The font dialog's chooser set to the next point size within the dialog's range.
void NextFontSize(qel::FontChooserDialog* f)
{
    QFont font = f->CurrentFont();
    // Past the largest size the choice wraps to the smallest, so the size differs from the current
    // one wherever the range has more than one. With a range of 6 to 24, 12 gives 13 and 24 gives
    // 6.
    const int size = font.pointSize() + 1 <= f->MaxSize() ? font.pointSize() + 1 : f->MinSize();
    font.setPointSize(size);
    f->Chooser()->setCurrentFont(font);
}

// The three ways a dialog's redraw is reached. Change alters a control so that the plot differs
// (Apply enabled), and is given again for the next input.

// Apply fails and is reported over the dialog; the next change and Apply draw, and the dialog
// is cancelled.
template <typename D>
void FailApply(WindowFailureGuardTest& t, QAbstractButton* opener, const char* site,
    const std::function<void(D*)>& change)
{
    // Both attempts happen inside one opening of the dialog, which shows that it stays usable
    // after the failed redraw. The opener is evaluated by the caller beforehand, so a tick made by
    // AdjustOf comes before anything is armed.
    InModal<D>(opener, [&](D* d) {
        change(d);
        ASSERT_TRUE(d->ApplyButton->isEnabled());
        // Armed after the change and right before the click, so that the failure is left for Apply
        // and not spent on anything the change itself might draw.
        Arm(site);
        Click(d->ApplyButton);
        t.ExpectGuarded(d->windowTitle(), d, [&] {
            // For a tick box this second change puts back the state the dialog opened with:
            // unticked, ticked before the failed Apply, unticked now. Apply is still required to
            // be enabled then.
            change(d);
            ASSERT_TRUE(d->ApplyButton->isEnabled());
            Click(d->ApplyButton);
            // A disabled Apply is the sign that the redraw went through, as nothing is left to
            // apply.
            EXPECT_FALSE(d->ApplyButton->isEnabled());
        });
        // The modal dialog has to be closed here, or the opener's click would not return.
        Click(d->CancelButton);
    });
}

// Selects which closing has something to draw. OK brings in a change not yet applied; Cancel needs
// an Apply before it, as otherwise there would be no changed settings to put back.
enum class Closing { OK, CancelAfterApply };

// The drawing after the dialog closed (with OK, or with Cancel after an Apply, which puts the
// settings back) fails and is reported over Window; the dialog opened again, changed and closed
// with OK draws.
template <typename D>
void FailAfterClosing(WindowFailureGuardTest& t, QWidget* window, QAbstractButton* opener, const char* site,
    Closing closing, const std::function<void(D*)>& change)
{
    InModal<D>(opener, [&](D* d) {
        change(d);
        // This Apply runs before the failure is armed, so it draws normally, and the failure is
        // kept for the drawing that Cancel causes.
        if (closing == Closing::CancelAfterApply)
            Click(d->ApplyButton);
        Arm(site);
        // The dialog closes on this click even though the drawing fails, so the body must not
        // touch it afterwards.
        Click(closing == Closing::OK ? d->OKButton : d->CancelButton);
    });
    // The expectation stands outside the dialog's body because the failing drawing belongs to the
    // window behind it: the report carries that window's title, not the dialog's.
    t.ExpectGuarded(window->windowTitle(), window, [&] {
        // The retry closes with OK for both kinds of closing, since its aim is only a change that
        // is drawn without a new report.
        InModal<D>(opener, [&](D* d) {
            change(d);
            Click(d->OKButton);
        });
    });
}

// A graph-type radio of the dialog other than the checked one fails to draw; the next one draws.
template <typename D>
void FailGraphType(WindowFailureGuardTest& t, QAbstractButton* opener, const char* site,
    const std::function<QRadioButton*(D*)>& other)
{
    InModal<D>(opener, [&](D* d) {
        // The choice is asked for again at the click. Nothing in between alters the buttons, so
        // both calls name the same one.
        ASSERT_NE(other(d), nullptr);
        Arm(site);
        Click(other(d));
        t.ExpectGuarded(d->windowTitle(), d, [&] {
            // Asked afresh, because the failed click may have moved the check mark. If Raw was
            // checked at first and Mean was clicked, Raw can now be the next choice.
            QRadioButton* next = other(d);
            ASSERT_NE(next, nullptr);
            Click(next);
            EXPECT_TRUE(next->isChecked());
        });
        Click(d->CancelButton);
    });
}

// The override box ticked, so that Adjust opens the override dialog.
QAbstractButton* AdjustOf(QCheckBox* overrideBox, QAbstractButton* adjust)
{
    // A click toggles the box, so clicking without this test would untick it on a second call.
    // With the test the function can be called before each opening.
    if (!overrideBox->isChecked())
        Click(overrideBox);
    return adjust;
}

// Fits a dialog whose AxesWidthSpinEdit is a TQELSpinEdit. The histogram's override dialog goes
// through StepUp instead, which takes a QSpinBox.
template <typename D> void StepAxesWidth(D* d)
{
    Step(d->AxesWidthSpinEdit);
}

// --- regression ---

const char* const RegressionSite = "regression";

// The signature, a test and a body taking the window, is the one ApplyRow expects of its opening
// function, so the simple rows and the table-built rows share it.
void InRegression(WindowFailureGuardTest& t, const std::function<void(TQELRegression*)>& body)
{
    InWindow<TQELRegression>(t, MethodComparison, "SSRegressionSB", body);
}

// A click toggles, so calling this twice makes two changes, the second undoing the first. The
// retries in FailApply and FailAfterClosing rely on each call altering the dialog.
void TickMinorX(TQELRegDesign* d)
{
    Click(d->XTickCheckBox);
}

void RegressionDesignApply(WindowFailureGuardTest& t)
{
    InRegression(t,
        [&](TQELRegression* r) { FailApply<TQELRegDesign>(t, r->DesignButton, RegressionSite, TickMinorX); });
}

// The report is expected over the regression window, because the drawing follows the closing of
// its design dialog.
void RegressionDesignOK(WindowFailureGuardTest& t)
{
    InRegression(t, [&](TQELRegression* r) {
        FailAfterClosing<TQELRegDesign>(t, r, r->DesignButton, RegressionSite, Closing::OK, TickMinorX);
    });
}

void RegressionOverrideApply(WindowFailureGuardTest& t)
{
    // AdjustOf ticks the override box while only the regression window is open. Any redraw from
    // that tick comes before FailApply arms the site and cannot use up the failure.
    InRegression(t, [&](TQELRegression* r) {
        FailApply<TQELOverrideRTemp>(t, AdjustOf(r->OverrideCheckBox, r->AdjustButton), RegressionSite,
            StepAxesWidth<TQELOverrideRTemp>);
    });
}

// Body in the regression window's override dialog, cancelled afterwards.
void InRegressionOverride(WindowFailureGuardTest& t, const std::function<void(TQELOverrideRTemp*)>& body)
{
    InRegression(t, [&](TQELRegression* r) {
        InModal<TQELOverrideRTemp>(AdjustOf(r->OverrideCheckBox, r->AdjustButton), [&](TQELOverrideRTemp* d) {
            body(d);
            // Body leaves the override dialog open. Closing it here lets the modal call return,
            // and Cancel discards what the body changed.
            Click(d->CancelButton);
        });
    });
}

void RegressionOverrideColour(WindowFailureGuardTest& t)
{
    InRegressionOverride(t, [&](TQELOverrideRTemp* d) {
        // Armed before the colour dialog opens, as the drawing follows its OK, inside
        // ChooseColour. By the time the report is checked the colour dialog is gone and the
        // override dialog is the window expected under it.
        Arm(RegressionSite);
        ChooseColour(d->BGColorButton, QColor(1, 2, 3));
        // A colour different from the first is chosen, so that the second input is a real change
        // as well.
        t.ExpectGuarded(d->windowTitle(), d, [&] { ChooseColour(d->BGColorButton, QColor(4, 5, 6)); });
    });
}

// The font dialog's Apply draws the font at once; its Cancel puts the font back and draws again.
void RegressionOverrideFont(WindowFailureGuardTest& t)
{
    InRegressionOverride(t, [&](TQELOverrideRTemp* d) {
        InModal<qel::FontChooserDialog>(d->TickFontButton, [&](qel::FontChooserDialog* f) {
            // The font dialog's Apply is essential to this row: the test stops here if the dialog
            // was opened without showing it.
            ASSERT_TRUE(f->ApplyButton()->isVisible());
            NextFontSize(f);
            Arm(RegressionSite);
            Click(f->ApplyButton());
            // The report is expected over the override dialog, not over the font dialog in front
            // of it, since the override dialog is the one whose plot is redrawn.
            t.ExpectGuarded(d->windowTitle(), d, [&] {
                NextFontSize(f);
                Click(f->ApplyButton());
                // Cancel belongs to the follow-up input because it draws too: putting the font
                // back must work without another report. It also closes the font dialog, so that
                // the override dialog can be cancelled next.
                Click(f->CancelButton());
            });
        });
    });
}

// --- Bland-Altman ---

const char* const BlandAltmanSite = "Bland-Altman plot";

void InBlandAltman(WindowFailureGuardTest& t, const std::function<void(TQELBlandAltman*)>& body)
{
    InWindow<TQELBlandAltman>(t, MethodComparison, "SSBlandAltmanSB", body);
}

QAbstractButton* BAAdjust(TQELBlandAltman* b)
{
    // Ticks the override box as a side effect, so it is evaluated where the dialog is about to be
    // opened.
    return AdjustOf(b->OverrideCheckBox, b->AdjustButton);
}

void TickTitle(TQELBADesign* d)
{
    Click(d->TitleCheckBox);
}

void BADesignApply(WindowFailureGuardTest& t)
{
    InBlandAltman(t, [&](TQELBlandAltman* b) {
        FailApply<TQELBADesign>(t, b->DesignerButton, BlandAltmanSite, TickTitle);
    });
}

// The failing input here is the radio button itself, which redraws without Apply. The dialog is
// cancelled at the end whichever type was chosen.
void BADesignGraphType(WindowFailureGuardTest& t)
{
    InBlandAltman(t, [&](TQELBlandAltman* b) {
        FailGraphType<TQELBADesign>(t, b->DesignerButton, BlandAltmanSite, [](TQELBADesign* d) {
            return OtherEnabled({ d->RawRadioButton, d->MeanRadioButton, d->SDRadioButton });
        });
    });
}

void BADesignOK(WindowFailureGuardTest& t)
{
    InBlandAltman(t, [&](TQELBlandAltman* b) {
        FailAfterClosing<TQELBADesign>(t, b, b->DesignerButton, BlandAltmanSite, Closing::OK, TickTitle);
    });
}

void BADesignCancel(WindowFailureGuardTest& t)
{
    InBlandAltman(t, [&](TQELBlandAltman* b) {
        // Traced: the title box is toggled and applied, the failure is armed, and Cancel fails
        // while putting the old title setting back. The follow-up toggles the title once more and
        // closes with OK.
        FailAfterClosing<TQELBADesign>(
            t, b, b->DesignerButton, BlandAltmanSite, Closing::CancelAfterApply, TickTitle);
    });
}

void BAOverrideApply(WindowFailureGuardTest& t)
{
    InBlandAltman(t, [&](TQELBlandAltman* b) {
        FailApply<TQELOverrideBATemp>(t, BAAdjust(b), BlandAltmanSite, StepAxesWidth<TQELOverrideBATemp>);
    });
}

void BAOverrideGraphType(WindowFailureGuardTest& t)
{
    InBlandAltman(t, [&](TQELBlandAltman* b) {
        // The override dialog has its own three type buttons, apart from those of the design
        // dialog, so the choice is made among these.
        FailGraphType<TQELOverrideBATemp>(t, BAAdjust(b), BlandAltmanSite, [](TQELOverrideBATemp* d) {
            return OtherEnabled({ d->ORRawRadioButton, d->ORMeanRadioButton, d->ORSDRadioButton });
        });
    });
}

void BAOverrideOK(WindowFailureGuardTest& t)
{
    InBlandAltman(t, [&](TQELBlandAltman* b) {
        FailAfterClosing<TQELOverrideBATemp>(
            t, b, BAAdjust(b), BlandAltmanSite, Closing::OK, StepAxesWidth<TQELOverrideBATemp>);
    });
}

void BAOverrideCancel(WindowFailureGuardTest& t)
{
    InBlandAltman(t, [&](TQELBlandAltman* b) {
        FailAfterClosing<TQELOverrideBATemp>(
            t, b, BAAdjust(b), BlandAltmanSite, Closing::CancelAfterApply, StepAxesWidth<TQELOverrideBATemp>);
    });
}

// A result the worker hands over fails to show; the run goes on, and the grouped run after it
// shows its results.
void BAAutoEstimationResult(WindowFailureGuardTest& t)
{
    InBlandAltman(t, [&](TQELBlandAltman* b) {
        InModal<TQELBAAutoVF>(b->AutoVFButton, [&](TQELBAAutoVF* a) {
            // Armed before the run starts, so the failure meets a result handed over during the
            // first run. The report is expected over the auto-estimation window, which stays open.
            Arm("Bland-Altman result");
            Click(a->CommenceButton1);
            t.ExpectGuarded(a->windowTitle(), a, [&] {
                // Read after the failed run and before the grouped one, so whatever the first run
                // did manage to list is not counted as new. With 3 entries here, the grouped run
                // must bring the list to at least 4.
                const int listed = a->SelectComboBox->count();
                Click(a->CommenceButton2);
                EXPECT_GT(a->SelectComboBox->count(), listed);
            });
            Click(a->CancelButton);
        });
    });
}

// The preview of a candidate fails to draw before it shows: the auto-estimation reports it and
// opens the preview again.
void BAAutoEstimationPreview(WindowFailureGuardTest& t)
{
    InBlandAltman(t, [&](TQELBlandAltman* b) {
        InModal<TQELBAAutoVF>(b->AutoVFButton, [&](TQELBAAutoVF* a) {
            // This run is left unarmed, because the preview needs an estimated candidate; the
            // enabled Preview button shows that there is one.
            Click(a->CommenceButton1);
            ASSERT_TRUE(a->PreviewButton->isEnabled());
            Arm("Bland-Altman preview");
            // A plain click and not InModal, since the preview fails before it shows and there is
            // no dialog for a body to work in.
            Click(a->PreviewButton);
            t.ExpectGuarded(a->windowTitle(), a, [&] {
                // This time the preview must really open, so it is handled as a modal dialog and
                // closed from inside.
                InModal<TQELBAPreview>(a->PreviewButton, [](TQELBAPreview* p) { Click(p->CloseButton); });
            });
            Click(a->CancelButton);
        });
    });
}

// --- estimate all ---

// The preview of an estimated function fails to draw before it shows: the estimate-all window
// reports it and opens the preview again.
void EstimateAllPreview(WindowFailureGuardTest& t)
{
    InWindow<TQELAutoVF>(t, Precision, "SSEstAllVFSB", [&](TQELAutoVF* a) {
        // The estimation has to succeed first, as View is only of use with an estimated function;
        // the failure is armed after it for the preview alone.
        Click(a->CommenceButton);
        ASSERT_TRUE(a->ViewButton->isEnabled());
        Arm("estimation preview");
        Click(a->ViewButton);
        t.ExpectGuarded(a->windowTitle(), a, [&] {
            InModal<TQELAutoPreview>(a->ViewButton, [](TQELAutoPreview* p) { Click(p->CloseButton); });
        });
        Click(a->CancelButton);
    });
}

// --- the LoB window's blank histogram ---

const char* const BlankHistogramSite = "blank histogram";

// Sixty nonparametric blanks read from a text file into the LoB input window, with Body in it.
void InBlanks(WindowFailureGuardTest& t, const std::function<void(TQELLoBInput*)>& body)
{
    // The titles and options are shared state, so all sixteen types are put back to their
    // defaults, and settings left by an earlier row do not affect this one.
    for (int type = 1; type <= 16; ++type)
        SetHistErrorDesignDefaults(type, HistTitles, HistTypeOptions);
    ASSERT_FALSE(ImportNonparametricBlanks(t.folder).isEmpty());
    // The import dialog's runner outlives this function unless it is emptied. The guard does so on
    // the way out, after the window and its body have finished, so that later rows do not meet it.
    const auto runner = qScopeGuard([] { ImportOptionsDialog::SetRunner({}); });
    // Closing the histogram asks whether to keep the blanks.
    t.messages.answer = QMessageBox::Yes;
    InWindow<TQELLoBInput>(t, Precision, "SSLoBInputSB", [&](TQELLoBInput* w) {
        // The clicks go from the general to the particular: nonparametric blanks, then text as
        // their source, then the import. Body therefore starts with the blanks already read.
        Click(w->NonparaRadioButton);
        Click(w->NonparaTextRadioButton);
        Click(w->NonparaImportButton);
        body(w);
    });
}

// The histogram of the blanks.
void InBlankHistogram(WindowFailureGuardTest& t, const std::function<void(TQELBlankHistPlot*)>& body)
{
    // For rows that need the histogram open and drawn; a row in which the opening itself fails
    // starts from InBlanks instead.
    InBlanks(t, [&](TQELLoBInput* w) { InModal<TQELBlankHistPlot>(w->SSImportHist, body); });
}

// The blanks read into the LoB input window, their histogram opened: a failed first drawing is
// reported over the input window, and the histogram opens the next time.
void BlankHistOpen(WindowFailureGuardTest& t)
{
    InBlanks(t, [&](TQELLoBInput* w) {
        Arm(BlankHistogramSite);
        // No histogram is expected to show after this click, so it is not wrapped in InModal as
        // the follow-up is.
        Click(w->SSImportHist);
        t.ExpectGuarded(w->windowTitle(), w, [&] {
            InModal<TQELBlankHistPlot>(w->SSImportHist, [](TQELBlankHistPlot* h) { Click(h->CancelButton); });
        });
    });
}

void BlankHistGraphApply(WindowFailureGuardTest& t)
{
    InBlankHistogram(t, [&](TQELBlankHistPlot* h) {
        FailApply<TQELBlankHistGraph>(
            t, h->GraphButton, BlankHistogramSite, [](TQELBlankHistGraph* d) { Click(d->XTickCheckBox); });
    });
}

void BlankHistGroupApply(WindowFailureGuardTest& t)
{
    InBlankHistogram(t, [&](TQELBlankHistPlot* h) {
        // Typing adds a letter where the tick boxes toggle, so the second change does not bring
        // back the first label: an empty label becomes A and then AA.
        FailApply<TQELBlankHistGroup>(t, h->XAxisButton, BlankHistogramSite,
            [](TQELBlankHistGroup* d) { QTest::keyClicks(d->XLabelEdit, QStringLiteral("A")); });
    });
}

void BlankHistSessionApply(WindowFailureGuardTest& t)
{
    InBlankHistogram(t, [&](TQELBlankHistPlot* h) {
        FailApply<TQELBlankHistSession>(t, h->SessionButton, BlankHistogramSite,
            [](TQELBlankHistSession* d) { Click(d->TitleCheckBox); });
    });
}

void BlankHistOverrideApply(WindowFailureGuardTest& t)
{
    // The override box is that of the histogram window, and it is ticked before the failure is
    // armed.
    InBlankHistogram(t, [&](TQELBlankHistPlot* h) {
        FailApply<TQELOverrideBHTemp>(t, AdjustOf(h->OverrideCheckBox, h->AdjustButton), BlankHistogramSite,
            StepAxesWidth<TQELOverrideBHTemp>);
    });
}

// --- the quick plot's inset ---

const char* const InsetSite = "quick plot inset";

void InInsetPlot(WindowFailureGuardTest& t, const std::function<void(TQELQVFPlot*)>& body)
{
    InWindow<TQELQVFPlot>(t, Precision, "SSQVFPlotsSB", [&](TQELQVFPlot* p) {
        // The inset is chosen before the body runs, because its rows fail the inset's drawing. The
        // assertion stops the row if the choice was not taken.
        Click(p->InsetRadioButton);
        ASSERT_TRUE(p->InsetRadioButton->isChecked());
        body(p);
    });
}

void OtherInset(TQELQPInsetDefine* d)
{
    // The three types take part only while enabled, so the result depends on what the window
    // offers. Repeated calls change the type each time, as the one just chosen is skipped.
    QRadioButton* other = OtherEnabled({ d->InsetType[0], d->InsetType[1], d->InsetType[2] });
    ASSERT_NE(other, nullptr);
    Click(other);
}

void NextInsetSize(TQELQPInset* d)
{
    Step(d->InsetSizeSpinEdit);
}

void InsetDefineApply(WindowFailureGuardTest& t)
{
    InInsetPlot(
        t, [&](TQELQVFPlot* p) { FailApply<TQELQPInsetDefine>(t, p->DefineButton, InsetSite, OtherInset); });
}

void InsetDefineOK(WindowFailureGuardTest& t)
{
    // The inset is drawn by the quick plot window, so after the definition dialog closes the
    // report is expected there.
    InInsetPlot(t, [&](TQELQVFPlot* p) {
        FailAfterClosing<TQELQPInsetDefine>(t, p, p->DefineButton, InsetSite, Closing::OK, OtherInset);
    });
}

void InsetSettingsApply(WindowFailureGuardTest& t)
{
    InInsetPlot(
        t, [&](TQELQVFPlot* p) { FailApply<TQELQPInset>(t, p->DesignButton, InsetSite, NextInsetSize); });
}

void InsetSettingsOK(WindowFailureGuardTest& t)
{
    InInsetPlot(t, [&](TQELQVFPlot* p) {
        FailAfterClosing<TQELQPInset>(t, p, p->DesignButton, InsetSite, Closing::OK, NextInsetSize);
    });
}

// --- an Apply whose redraw fails: the choices stay offered to Apply, and OK draws them ---

std::function<qint64()> PictureOf(const TQELQPImage* image)
{
    // The cache key changes when a picture is replaced or altered, so comparing two readings tells
    // whether a redraw took place. The key is read at each call, through the pointer, so the image
    // control must outlive the returned function.
    return [image] { return image->Picture.cacheKey(); };
}

// One step up of a spin box by the arrow key.
void StepUp(QSpinBox* box)
{
    // Focus comes first so that the key is handled as the user's would be. Unlike Step this does
    // not turn back at the maximum, so the box needs room for one step up.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);
}

// The histogram window of the precision example, with Body in it.
void InHistogram(WindowFailureGuardTest& t, const std::function<void(TQELHistPlot*)>& body)
{
    // Same reset as in InBlanks: the histogram reads settings that other rows share and may have
    // altered.
    for (int type = 1; type <= 16; ++type)
        SetHistErrorDesignDefaults(type, HistTitles, HistTypeOptions);
    InWindow<TQELHistPlot>(t, Precision, "SSHistogramSB", body);
}

// The LoB plot that Calculate (by extrapolation) opens, with Body in it.
void InLoBPlot(WindowFailureGuardTest& t, const std::function<void(TQELLoBOutput*)>& body)
{
    InWindow<TQELLoBInput>(t, Precision, "SSLoBInputSB", [&](TQELLoBInput* w) {
        // Extrapolation lets this path do without the imported blanks. The plot is modal to the
        // input window, so Body runs before the click on Calculate returns.
        Click(w->ExtrapRadioButton);
        InModal<TQELLoBOutput>(w->CalcButton, body);
    });
}

// A row of the table for a dialog of the window W that the opening In shows.
template <typename W, typename D>
FailureGuardRow ApplyRow(const char* name,
    void (*in)(WindowFailureGuardTest&, const std::function<void(W*)>&), PlotDialog<D> (*dialog)(W*),
    Then then)
{
    // The row runs long after this function has returned, so the outer lambda copies what it
    // needs. The inner one may use references, as it runs within the call to in. The dialog's
    // description is built only there, once its window exists. W and D are deduced from both
    // functions, so pairing InHistogram with LoBDesign does not compile.
    return { name, [in, dialog, then](WindowFailureGuardTest& t) {
                in(t, [&](W* w) { ApplyFailsThen<D>(t, dialog(w), then); });
            } };
}

// The first user CV added to the predicted errors shown.
void ConfigChange(TQELHistConfig* d)
{
    Click(d->User1CheckBox);
}

PlotDialog<TQELHistConfig> HistogramConfig(TQELHistPlot* w)
{
    // The parts are the button that opens the dialog, the change to make, the failure site, and
    // the key of the picture the redraw replaces. The button is a function, so it is looked up at
    // each opening.
    return { [w] { return w->ConfigButton; }, ConfigChange, "histogram", PictureOf(w->HistImage) };
}

// The X range dialog that the configure dialog's Manual opens, with the next tick interval chosen
// with the Down key.
FailureGuardRow XRangeRow(const char* name, Then then)
{
    // ApplyRow does not fit here: this dialog opens from the configure dialog and not from the
    // histogram window, so one more modal level is needed.
    return { name,
        [then](WindowFailureGuardTest& t) {
            InHistogram(t, [&](TQELHistPlot* w) {
                InModal<TQELHistConfig>(w->ConfigButton, [&](TQELHistConfig* c) {
                    const auto nextTicks = [](TQELHistXRange* d) {
                        // The combo box needs the focus to take the key, and an item below the
                        // current one for the key to change anything.
                        d->TickComboBox->setFocus();
                        QTest::keyClick(d->TickComboBox, Qt::Key_Down);
                    };
                    // Manual belongs to the configure dialog, but the picture watched is that of
                    // the histogram window underneath, which is what this dialog's Apply redraws.
                    ApplyFailsThen<TQELHistXRange>(t,
                        { [c] { return c->ManualButton; }, nextTicks, "histogram", PictureOf(w->HistImage) },
                        then);
                });
            });
        } };
}

PlotDialog<TQELLoBDesign> LoBDesign(TQELLoBOutput* p)
{
    // The height is changed through Step, so the change works at the maximum too.
    return { [p] { return p->DesignButton; }, [](TQELLoBDesign* d) { Step(d->HeightSpinEdit); }, "LoB plot",
        PictureOf(p->LoBImage) };
}

PlotDialog<TQELOverrideLTemp> LoBOverride(TQELLoBOutput* p)
{
    // The tick is made when the button is asked for, not when this description is built, so the
    // box is ticked again if a later opening finds it unticked.
    return { [p] { return AdjustOf(p->OverrideCheckBox, p->AdjustButton); }, StepAxesWidth<TQELOverrideLTemp>,
        "LoB plot", PictureOf(p->LoBImage) };
}

PlotDialog<TQELHistGraphBase> HistogramGraph(TQELHistPlot* w)
{
    return { [w] { return w->GraphButton; }, [](TQELHistGraphBase* d) { Click(d->XTickCheckBox); },
        "histogram", PictureOf(w->HistImage) };
}

PlotDialog<TQELHistGroup> HistogramGroup(TQELHistPlot* w)
{
    return { [w] { return w->GroupButton; },
        [](TQELHistGroup* d) {
            // The edit gets the focus before the typing, so that the letter arrives as it would
            // from a user.
            d->XLabelEdit->setFocus();
            QTest::keyClicks(d->XLabelEdit, QStringLiteral("A"));
        },
        "histogram", PictureOf(w->HistImage) };
}

PlotDialog<TQELSessionOptions> HistogramSession(TQELHistPlot* w)
{
    return { [w] { return w->SessionButton; }, [](TQELSessionOptions* d) { Click(d->TitleCheckBox); },
        "histogram", PictureOf(w->HistImage) };
}

PlotDialog<TQELOverrideHTemp> HistogramOverride(TQELHistPlot* w)
{
    // The axes width goes through StepUp, so this row needs a starting width below the box's
    // maximum.
    return { [w] { return AdjustOf(w->OverrideCheckBox, w->AdjustButton); },
        [](TQELOverrideHTemp* d) { StepUp(d->AxesWidthSpinEdit); }, "histogram", PictureOf(w->HistImage) };
}

PlotDialog<TQELBlankHistGraph> BlankHistogramGraph(TQELBlankHistPlot* h)
{
    // The blank histogram has its own failure site, so arming it leaves the ordinary histogram's
    // drawing alone.
    return { [h] { return h->GraphButton; }, [](TQELBlankHistGraph* d) { Click(d->XTickCheckBox); },
        BlankHistogramSite, PictureOf(h->HistImage) };
}

PlotDialog<TQELBlankHistGroup> BlankHistogramGroup(TQELBlankHistPlot* h)
{
    return { [h] { return h->XAxisButton; },
        [](TQELBlankHistGroup* d) {
            d->XLabelEdit->setFocus();
            QTest::keyClicks(d->XLabelEdit, QStringLiteral("A"));
        },
        BlankHistogramSite, PictureOf(h->HistImage) };
}

PlotDialog<TQELBlankHistSession> BlankHistogramSession(TQELBlankHistPlot* h)
{
    return { [h] { return h->SessionButton; }, [](TQELBlankHistSession* d) { Click(d->TitleCheckBox); },
        BlankHistogramSite, PictureOf(h->HistImage) };
}

PlotDialog<TQELOverrideBHTemp> BlankHistogramOverride(TQELBlankHistPlot* h)
{
    return { [h] { return AdjustOf(h->OverrideCheckBox, h->AdjustButton); },
        StepAxesWidth<TQELOverrideBHTemp>, BlankHistogramSite, PictureOf(h->HistImage) };
}

PlotDialog<TQELBADesign> BlandAltmanDesign(TQELBlandAltman* b)
{
    // The window hands its picture out through a function, so the key is taken from that result at
    // each call. Copies of a picture share their key until one is altered, so an unchanged plot
    // still compares equal.
    return { [b] { return b->DesignerButton; }, TickTitle, BlandAltmanSite,
        [b] { return b->Picture().cacheKey(); } };
}

PlotDialog<TQELOverrideBATemp> BlandAltmanOverride(TQELBlandAltman* b)
{
    return { [b] { return BAAdjust(b); }, StepAxesWidth<TQELOverrideBATemp>, BlandAltmanSite,
        [b] { return b->Picture().cacheKey(); } };
}

PlotDialog<TQELRegDesign> RegressionDesign(TQELRegression* r)
{
    return { [r] { return r->DesignButton; }, TickMinorX, RegressionSite, PictureOf(r->RegImage) };
}

} // namespace

// Names identify the rows, so each must differ from the others. A row given as a plain function
// makes a new change after the failure; those from ApplyRow and XRangeRow come in pairs that keep
// the failed change, one giving Apply again and one closing with OK. A further dialog needs a
// function returning its PlotDialog and two such rows.
std::vector<FailureGuardRow> AnalysisFailureRows()
{
    return {
        { "RegressionDesignApply", RegressionDesignApply },
        { "RegressionDesignOK", RegressionDesignOK },
        { "RegressionOverrideApply", RegressionOverrideApply },
        { "RegressionOverrideColour", RegressionOverrideColour },
        { "RegressionOverrideFont", RegressionOverrideFont },
        { "BlandAltmanDesignApply", BADesignApply },
        { "BlandAltmanDesignGraphType", BADesignGraphType },
        { "BlandAltmanDesignOK", BADesignOK },
        { "BlandAltmanDesignCancel", BADesignCancel },
        { "BlandAltmanOverrideApply", BAOverrideApply },
        { "BlandAltmanOverrideGraphType", BAOverrideGraphType },
        { "BlandAltmanOverrideOK", BAOverrideOK },
        { "BlandAltmanOverrideCancel", BAOverrideCancel },
        { "BlandAltmanAutoEstimationResult", BAAutoEstimationResult },
        { "BlandAltmanAutoEstimationPreview", BAAutoEstimationPreview },
        { "EstimateAllPreview", EstimateAllPreview },
        { "BlankHistogramOpen", BlankHistOpen },
        { "BlankHistogramGraphApply", BlankHistGraphApply },
        { "BlankHistogramGroupApply", BlankHistGroupApply },
        { "BlankHistogramSessionApply", BlankHistSessionApply },
        { "BlankHistogramOverrideApply", BlankHistOverrideApply },
        { "QuickPlotInsetDefineApply", InsetDefineApply },
        { "QuickPlotInsetDefineOK", InsetDefineOK },
        { "QuickPlotInsetSettingsApply", InsetSettingsApply },
        { "QuickPlotInsetSettingsOK", InsetSettingsOK },
        ApplyRow("HistogramConfigApplyKept", InHistogram, HistogramConfig, Then::ApplyAgain),
        ApplyRow("HistogramConfigOKAfterFailedApply", InHistogram, HistogramConfig, Then::OK),
        ApplyRow("LoBDesignApplyKept", InLoBPlot, LoBDesign, Then::ApplyAgain),
        ApplyRow("LoBDesignOKAfterFailedApply", InLoBPlot, LoBDesign, Then::OK),
        ApplyRow("LoBOverrideApplyKept", InLoBPlot, LoBOverride, Then::ApplyAgain),
        ApplyRow("LoBOverrideOKAfterFailedApply", InLoBPlot, LoBOverride, Then::OK),
        XRangeRow("HistogramXRangeApplyKept", Then::ApplyAgain),
        XRangeRow("HistogramXRangeOKAfterFailedApply", Then::OK),
        ApplyRow("HistogramGraphApplyKept", InHistogram, HistogramGraph, Then::ApplyAgain),
        ApplyRow("HistogramGraphOKAfterFailedApply", InHistogram, HistogramGraph, Then::OK),
        ApplyRow("HistogramGroupApplyKept", InHistogram, HistogramGroup, Then::ApplyAgain),
        ApplyRow("HistogramGroupOKAfterFailedApply", InHistogram, HistogramGroup, Then::OK),
        ApplyRow("HistogramSessionApplyKept", InHistogram, HistogramSession, Then::ApplyAgain),
        ApplyRow("HistogramSessionOKAfterFailedApply", InHistogram, HistogramSession, Then::OK),
        ApplyRow("HistogramOverrideApplyKept", InHistogram, HistogramOverride, Then::ApplyAgain),
        ApplyRow("HistogramOverrideOKAfterFailedApply", InHistogram, HistogramOverride, Then::OK),
        ApplyRow("BlankHistogramGraphApplyKept", InBlankHistogram, BlankHistogramGraph, Then::ApplyAgain),
        ApplyRow("BlankHistogramGraphOKAfterFailedApply", InBlankHistogram, BlankHistogramGraph, Then::OK),
        ApplyRow("BlankHistogramGroupApplyKept", InBlankHistogram, BlankHistogramGroup, Then::ApplyAgain),
        ApplyRow("BlankHistogramGroupOKAfterFailedApply", InBlankHistogram, BlankHistogramGroup, Then::OK),
        ApplyRow("BlankHistogramSessionApplyKept", InBlankHistogram, BlankHistogramSession, Then::ApplyAgain),
        ApplyRow(
            "BlankHistogramSessionOKAfterFailedApply", InBlankHistogram, BlankHistogramSession, Then::OK),
        ApplyRow(
            "BlankHistogramOverrideApplyKept", InBlankHistogram, BlankHistogramOverride, Then::ApplyAgain),
        ApplyRow(
            "BlankHistogramOverrideOKAfterFailedApply", InBlankHistogram, BlankHistogramOverride, Then::OK),
        ApplyRow("BlandAltmanDesignApplyKept", InBlandAltman, BlandAltmanDesign, Then::ApplyAgain),
        ApplyRow("BlandAltmanDesignOKAfterFailedApply", InBlandAltman, BlandAltmanDesign, Then::OK),
        ApplyRow("BlandAltmanOverrideApplyKept", InBlandAltman, BlandAltmanOverride, Then::ApplyAgain),
        ApplyRow("BlandAltmanOverrideOKAfterFailedApply", InBlandAltman, BlandAltmanOverride, Then::OK),
        ApplyRow("RegressionDesignApplyKept", InRegression, RegressionDesign, Then::ApplyAgain),
        ApplyRow("RegressionDesignOKAfterFailedApply", InRegression, RegressionDesign, Then::OK),
    };
}

} // namespace qeltest
