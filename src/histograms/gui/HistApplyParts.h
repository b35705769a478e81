#pragma once

#include <functional>

class QDialog;
class QPushButton;
class QWidget;
class TQELHistPlot;

namespace qel {

// Update runs and the window (if any) redraws under the dialog's busy scope; a failure is reported
// over the dialog, which stays open. False when it failed: the dialog then keeps its choices
// offered to Apply (its change test holds while the last redraw failed), and OK draws them.
bool RedrawHistFrom(QDialog* Dialog, const std::function<void()>& Update, TQELHistPlot* Window);
// A focused Apply hands the focus to OK, and Apply is disabled unless the redraw failed.
void SettleApply(QPushButton* OK, QPushButton* Apply, bool RedrawFailed = false);

// After an edit of a range dialog: with valid intervals the choices show and OK is enabled (Apply
// as Changed says); without, the tick choices, OK and Apply are disabled.
void ShowTickValidity(bool Valid, QWidget* TickLabel, QWidget* TickComboBox, QPushButton* OK,
    QPushButton* Apply, const std::function<void()>& ShowChoices, const std::function<bool()>& Changed);

// Apply of a range dialog: redrawn when Changed; an Apply that had the focus hands it to an
// enabled OK, and Apply is disabled unless the redraw failed. False when it failed.
bool ApplyHistDialog(QDialog* Dialog, bool HadFocus, bool Changed, const std::function<void()>& Update,
    TQELHistPlot* Window, QPushButton* OK, QPushButton* Apply);

// The window's run of one of its modal dialogs: the window enabled while the dialog shows, then
// disabled, centred and repainted; returns the dialog's result.
int ExecHistDialog(TQELHistPlot& Window, QDialog* Dialog);
// After OK: Update runs; a changed graph is redrawn under the busy scope, otherwise the pop-up
// menu is brought up to date. A failure is reported over the window (also in RedrawHistIf).
void AcceptHistDialog(TQELHistPlot& Window, bool Changed, const std::function<void()>& Update);
// After Cancel with the settings put back: redrawn when they had changed the graph, else the
// pop-up menu brought up to date.
void RedrawHistIf(TQELHistPlot& Window, bool Changed);

} // namespace qel
