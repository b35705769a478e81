/*
 * Runs the Apply, OK and Cancel steps of the histogram dialogs: the caller's Update stores the
 * choices, the window is redrawn, and Apply is then set by whether the redraw worked. Each redraw
 * runs inside GuardRedraw with the busy scope within it, so when drawing throws, the widget is
 * enabled again before the guard deals with the failure.
 */
#include "histograms/gui/HistApplyParts.h"

#include "histograms/gui/HistBusy.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "platform/gui/CommandGuard.h"

#include <QDialog>
#include <QPushButton>

namespace qel {

bool RedrawHistFrom(QDialog* Dialog, const std::function<void()>& Update, TQELHistPlot* Window)
{
    return GuardRedraw(Dialog, [&] {
        const HistBusyScope busy(Dialog);
        Update();
        if (Window)
            Window->DisplayHist();
    });
}

void SettleApply(QPushButton* OK, QPushButton* Apply, bool RedrawFailed)
{
    // Focus moves first, because Qt passes the focus on by itself when the focused button is
    // disabled.
    if (Apply->hasFocus())
        OK->setFocus();
    Apply->setEnabled(RedrawFailed);
}

void ShowTickValidity(bool Valid, QWidget* TickLabel, QWidget* TickComboBox, QPushButton* OK,
    QPushButton* Apply, const std::function<void()>& ShowChoices, const std::function<bool()>& Changed)
{
    if (Valid) {
        ShowChoices();
        OK->setEnabled(true);
        Apply->setEnabled(Changed());
        return;
    }
    for (QWidget* w : { TickLabel, TickComboBox, static_cast<QWidget*>(OK), static_cast<QWidget*>(Apply) })
        w->setEnabled(false);
}

bool ApplyHistDialog(QDialog* Dialog, bool HadFocus, bool Changed, const std::function<void()>& Update,
    TQELHistPlot* Window, QPushButton* OK, QPushButton* Apply)
{
    // With nothing changed, Update and the redraw are skipped and the dialog counts as drawn.
    const bool drawn = !Changed || RedrawHistFrom(Dialog, Update, Window);
    if (HadFocus && OK->isEnabled())
        OK->setFocus();
    Apply->setEnabled(!drawn);
    return drawn;
}

int ExecHistDialog(TQELHistPlot& Window, QDialog* Dialog)
{
    Window.setEnabled(true);
    const int r = Dialog->exec();
    Window.setEnabled(false);
    Window.FormCentre();
    Window.update();
    return r;
}

void AcceptHistDialog(TQELHistPlot& Window, bool Changed, const std::function<void()>& Update)
{
    GuardRedraw(&Window, [&] {
        if (Changed) {
            const HistBusyScope busy(&Window);
            Update();
            Window.DisplayHist();
        } else {
            // Update runs in both branches; only the redraw and its busy scope depend on Changed.
            Update();
            Window.UpdateHistPopup();
        }
    });
}

void RedrawHistIf(TQELHistPlot& Window, bool Changed)
{
    AcceptHistDialog(Window, Changed, [] {});
}

} // namespace qel
