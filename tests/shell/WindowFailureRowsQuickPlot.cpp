/*
 * Drives the quick plot's dialogs, the regression window's override dialog and the templates
 * window into a failure at a named site, then checks that the window can still be used. For most
 * rows a small description holds how to reach the dialog's button, one change to make in it, the
 * site that fails and, for the quick plot, a reading of the picture's key. QuickPlotRow joins such
 * a description to what is done after the failed Apply, and ApplyFailsThen plays it. The
 * replication and template rows are written out by hand, because their failure comes from a key
 * press or from OK instead of Apply.
 */
#include "WindowFailureGuard.h"
#include "WindowFailureRowParts.h"

#include "WhenModal.h"

#include "grid/gui/QELSpinEdit.h"
#include "platform/FailurePoints.h"
#include "quickplot/gui/QELOverrideQPTempForm.h"
#include "quickplot/gui/QELQPGraphForm.h"
#include "quickplot/gui/QELQPGroupForm.h"
#include "quickplot/gui/QELQPInsetForms.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "regression/gui/QELOverrideRTempForm.h"
#include "regression/gui/QELRegressionForm.h"
#include "settings/ProcGlobals.h"
#include "shell/QELCalculatorForm.h"
#include "templates/gui/QELTemplateEditForm.h"
#include "templates/gui/QELTemplatesForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>

namespace qeltest {

namespace {

using namespace failurerows;


// One step of a spin edit by the arrow key, up unless it is at its maximum.
void Step(TQELSpinEdit* edit)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // At the maximum the Up key could not raise the value and the dialog would have no change to
    // apply, so the step goes down there.
    QTest::keyClick(edit, edit->GetValue() < edit->MaxValue() ? Qt::Key_Up : Qt::Key_Down);
}

// The box ticked (by the user's click) when it is not.
QAbstractButton* Ticked(QCheckBox* box, QAbstractButton* then)
{
    // A click toggles the box, so one that is already ticked must be left alone. The second button
    // is passed through untouched, which lets a description tick the box and name the button to
    // press in one expression.
    if (!box->isChecked())
        Click(box);
    return then;
}

// --- the quick plot ---

const char* const QuickPlotSite = "quick plot";
const char* const InsetSite = "quick plot inset";

void InQuickPlot(WindowFailureGuardTest& t, const std::function<void(TQELQVFPlot*)>& body)
{
    InWindow<TQELQVFPlot>(t, Precision, "SSQVFPlotsSB", body);
}

std::function<qint64()> PictureOf(TQELQVFPlot* p)
{
    // The key is read afresh at each call, so two calls around an action tell whether the picture
    // was replaced or altered between them. The window must outlive the returned function.
    return [p] { return p->QPImage->Picture.cacheKey(); };
}

// The inset plot on show.
QAbstractButton* InsetShown(TQELQVFPlot* p, QAbstractButton* then)
{
    if (!p->InsetRadioButton->isChecked())
        Click(p->InsetRadioButton);
    // EXPECT is used because ASSERT can only return from a void function.
    EXPECT_TRUE(p->InsetRadioButton->isChecked());
    return then;
}

// As a plain function pointer type it lets QuickPlotRow deduce the dialog class from the function
// passed, so the rows need not name it.
template <typename D>
using QuickPlotDialog = PlotDialog<D> (*)(TQELQVFPlot*);

PlotDialog<TQELQPGroup> GroupOptions(TQELQVFPlot* p)
{
    // The button is looked up by a function, so any clicks needed to reach it happen when the
    // function is called, not when the description is built.
    return { [p] { return p->GroupButton; }, [](TQELQPGroup* d) { Click(d->LogCheckBox); }, QuickPlotSite,
        PictureOf(p) };
}

PlotDialog<TQELQPGraph> GraphOptions(TQELQVFPlot* p)
{
    return { [p] { return p->GraphButton; }, [](TQELQPGraph* d) { Click(d->XTickCheckBox); }, QuickPlotSite,
        PictureOf(p) };
}

PlotDialog<TQELQPInsetDefine> InsetDefine(TQELQVFPlot* p)
{
    return { [p] { return InsetShown(p, p->DefineButton); },
        [](TQELQPInsetDefine* d) {
            // Takes the first inset that is enabled and not yet chosen: with type 0 checked and
            // type 1 disabled, it clicks type 2.
            for (QRadioButton* r : { d->InsetType[0], d->InsetType[1], d->InsetType[2] })
                if (r->isEnabled() && !r->isChecked()) {
                    Click(r);
                    // Without the return the loop would go on to click the next unchecked type as
                    // well.
                    return;
                }
            // Reached only when no inset could be changed; the row then fails here with its
            // reason.
            ADD_FAILURE() << "no other inset to choose";
        },
        InsetSite, PictureOf(p) };
}

PlotDialog<TQELQPInset> InsetSettings(TQELQVFPlot* p)
{
    return { [p] { return InsetShown(p, p->DesignButton); },
        [](TQELQPInset* d) { Step(d->InsetSizeSpinEdit); }, InsetSite, PictureOf(p) };
}

PlotDialog<TQELOverrideQPTemp> QuickPlotOverride(TQELQVFPlot* p)
{
    // The override box is ticked before the Adjust button is handed over.
    return { [p] { return Ticked(p->OverrideCheckBox, p->AdjustButton); },
        [](TQELOverrideQPTemp* d) { Step(d->AxesWidthSpinEdit); }, QuickPlotSite, PictureOf(p) };
}

template <typename D> std::function<void(WindowFailureGuardTest&)> QuickPlotRow(QuickPlotDialog<D> dialog, Then then)
{
    // Both values are captured by copy because the row runs after this function has returned. The
    // description is built only once the window exists, since it holds a pointer to it.
    return [dialog, then](WindowFailureGuardTest& t) {
        InQuickPlot(t, [&](TQELQVFPlot* p) { ApplyFailsThen<D>(t, dialog(p), then); });
    };
}

// --- the override shared by the other plot windows (the regression window's) ---

void RegressionOverrideApplyKept(WindowFailureGuardTest& t)
{
    InWindow<TQELRegression>(t, MethodComparison, "SSRegressionSB", [&](TQELRegression* r) {
        // The last member is left empty: no picture key is supplied for this window.
        ApplyFailsThen<TQELOverrideRTemp>(t,
            { [r] { return Ticked(r->OverrideCheckBox, r->AdjustButton); },
                [](TQELOverrideRTemp* d) { Step(d->AxesWidthSpinEdit); }, "regression", {} },
            Then::ApplyAgain);
    });
}

// --- the replication of the quick plot's CV options ---

// The CV relationships retained (the CV calculator's box), the replication stepped in the graph
// options of the CV plot fails to calculate them; the step is offered to Apply, and Apply draws.
void ReplicationStepFails(WindowFailureGuardTest& t)
{
    InQuickPlot(t, [&](TQELQVFPlot* p) {
        if (!p->CVRadioButton->isChecked())
            Click(p->CVRadioButton);
        ASSERT_TRUE(p->CVRadioButton->isChecked());
        InModal<TQELCalculator>(p->CVCalcButton, [](TQELCalculator* c) {
            if (!c->RetainCB->isChecked())
                Click(c->RetainCB);
            Click(c->CloseButton);
        });
        // Confirms that the tick made in the calculator reached the shared settings before the
        // replication is stepped.
        ASSERT_TRUE(CVLineSettings.RetainOnExit);
        InModal<TQELQPGraph>(p->GraphButton, [&](TQELQPGraph* d) {
            ASSERT_TRUE(d->ReplSpinEdit->isEnabled()) << "the CV plot shows no curve";
            // Apply must start disabled, or finding it enabled after the failure would prove
            // nothing.
            ASSERT_FALSE(d->ApplyButton->isEnabled());
            const int replication = d->ReplSpinEdit->GetValue();
            // Armed only now, so that opening the plot, the calculator and the options is over
            // before the failure is set.
            Arm("cv crossings");
            d->ReplSpinEdit->setFocus();
            QTest::keyClick(d->ReplSpinEdit, Qt::Key_Up);
            // The edit keeps the new number although the calculation failed, for example 2 becomes
            // 3. A value already at its maximum would stop the row here.
            ASSERT_EQ(d->ReplSpinEdit->GetValue(), replication + 1);
            t.ExpectGuarded(d->windowTitle(), d, [&] {
                ASSERT_TRUE(d->ApplyButton->isEnabled()) << "the new replication is not offered to Apply";
                // Read after the failed step, so only a drawing made by Apply can change the key.
                const qint64 before = p->QPImage->Picture.cacheKey();
                Click(d->ApplyButton);
                EXPECT_NE(p->QPImage->Picture.cacheKey(), before) << "Apply did not draw";
            });
        });
    });
}

// --- the templates window ---

// Create, OK: storing the new template fails; the edit dialog is gone, and the graph-type radios
// of the templates window draw their previews again.
void TemplateStoreFails(WindowFailureGuardTest& t)
{
    InModal<TQELTemplates>(t.main->SpeedButton(QStringLiteral("SSTemplatesSB")), [&](TQELTemplates* w) {
        InModal<TQELTemplateEdit>(w->CreateTempButton, [&](TQELTemplateEdit* d) {
            d->TempNameEdit->setFocus();
            QTest::keyClicks(d->TempNameEdit, QStringLiteral("Lab B"));
            d->AxesWidthSpinEdit->setFocus();
            QTest::keyClick(d->AxesWidthSpinEdit, Qt::Key_Up);
            // Armed after the name and width are entered, so the failure is left for OK.
            Arm("template store");
            Click(d->OKButton);
        });
        t.ExpectGuarded(w->windowTitle(), w, [w] {
            EXPECT_EQ(QELTemplateEdit.data(), nullptr) << "the edit dialog was kept";
            // Picks whichever of kinds 1 and 2 is not selected (2 checked gives 1, otherwise 2),
            // so the click really changes the selection and a new preview is due.
            QRadioButton* other = w->KindRadio(w->KindRadio(2)->isChecked() ? 1 : 2);
            const qint64 before = w->GTImage->pixmap().cacheKey();
            Click(other);
            EXPECT_TRUE(other->isChecked());
            EXPECT_NE(w->GTImage->pixmap().cacheKey(), before) << "the radio did not draw its preview";
        });
    });
}

} // namespace

// Rows for the quick plot's dialogs and the templates window.
std::vector<FailureGuardRow> QuickPlotDialogFailureRows()
{
    // Each quick plot dialog has two rows, one that applies again after the failure and one that
    // presses OK.
    return {
        { "QuickPlotGroupApplyKept", QuickPlotRow(GroupOptions, Then::ApplyAgain) },
        { "QuickPlotGroupOKAfterFailedApply", QuickPlotRow(GroupOptions, Then::OK) },
        { "QuickPlotGraphApplyKept", QuickPlotRow(GraphOptions, Then::ApplyAgain) },
        { "QuickPlotGraphOKAfterFailedApply", QuickPlotRow(GraphOptions, Then::OK) },
        { "QuickPlotInsetDefineApplyKept", QuickPlotRow(InsetDefine, Then::ApplyAgain) },
        { "QuickPlotInsetDefineOKAfterFailedApply", QuickPlotRow(InsetDefine, Then::OK) },
        { "QuickPlotInsetSettingsApplyKept", QuickPlotRow(InsetSettings, Then::ApplyAgain) },
        { "QuickPlotInsetSettingsOKAfterFailedApply", QuickPlotRow(InsetSettings, Then::OK) },
        { "QuickPlotOverrideApplyKept", QuickPlotRow(QuickPlotOverride, Then::ApplyAgain) },
        { "QuickPlotOverrideOKAfterFailedApply", QuickPlotRow(QuickPlotOverride, Then::OK) },
        { "RegressionOverrideApplyKept", RegressionOverrideApplyKept },
        { "QuickPlotReplicationKey", ReplicationStepFails },
        { "TemplateCreateStore", TemplateStoreFails },
    };
}

} // namespace qeltest
