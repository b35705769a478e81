#pragma once

#include "platform/FailurePoints.h"
#include "platform/gui/BusyScope.h"

#include <QString>

#include <functional>

class QAbstractButton;
class QWidget;

// The error text of a command stopped by an unexpected failure; Detail is the failure's own text.
// The command is named without the spaces a caption may begin or end with. It ends with the
// sentence every internal failure ends with.
QString CommandFailureText(const QString& command, const QString& detail);

namespace qel {

// Inside a catch block: the text of the failure being handled (empty for one that is no standard
// exception).
QString CurrentFailureDetail();

// Whether the failure messages of guarded commands beep (the main window installs the user's
// setting).
void SetCommandFailureBeep(std::function<bool()> beep);

// What every failure report puts right besides its own window, for the program's shared parts
// that a failed command may leave showing its work (the main window installs the closing of its
// progress panel; an empty function removes it). Every report also turns drawing back on for each
// widget whose drawing the failed work had turned off.
void SetFailureRepair(std::function<void()> repair);
// While the program's repair runs: whether a change stamped Stamp (StampChange, BusyScope.h) was
// made by the failed work, not by the work around it that goes on.
bool MadeByFailedWork(ChangeStamp stamp);
// What every failure puts right, also one that is only logged (a repeat of a failure reported
// already): drawing back on and the program's repair, for what was changed after Began (the
// stamp the failed delivery began with). Never fails.
void RepairAfterFailure(ChangeStamp began = 0);

// Whether a failure's error box is up (input then goes to the box, not to the work).
bool FailureBoxUp();
// The user acts again (a mouse press or a key outside a failure's box): the repeated updates that
// failed report their next failure again.
void ForgetReportedUpdates();

// The error box of a failure whose state was put right already: over Owner, or, while another
// failure's box is up, once that one is closed (one box for each command). Never fails.
void ShowFailureBox(QWidget* owner, const QString& command, const QString& detail);

// Inside a catch block: what the failed delivery changed put back (PutRightFailedDelivery: its
// busy cursors, the windows it disabled), Recover (what the command had disabled or pressed),
// then the error box naming the command over Owner. A box asked for while another failure's box
// is up follows once that one is closed (one for each command).
void ReportCommandFailure(QWidget* owner, const QString& command, const std::function<void()>& recover = {});

// Runs Body; no failure leaves it: one is reported as ReportCommandFailure does, and what the body
// had not yet changed stays as it was. False when the body failed.
bool GuardCommand(QWidget* owner, const QString& command, const std::function<void()>& body,
    const std::function<void()>& recover = {});

// A redraw that a dialog's Apply, OK or Cancel, a setting or a button of Owner started: guarded as
// GuardCommand does, the command named by the caption of Owner's window. False when it failed.
bool GuardRedraw(
    QWidget* owner, const std::function<void()>& redraw, const std::function<void()>& recover = {});

// Connects a click on Button to Handler, which runs as GuardRedraw runs a redraw of Owner.
void ConnectGuardedClick(QAbstractButton* button, QWidget* owner, std::function<void()> handler);

// For an update that runs often by itself (a status read-out, a header, a focus given back): runs
// Body; on a failure Recover runs and the failure is reported as ReportCommandFailure does, once
// for the update Key of Owner's window until that update succeeds again or the user acts again,
// so a failure that persists without the user (an activation or repaint loop) does not become an
// endless row of messages. An update that may run inside a paint event reports after the event
// (AfterEvent). False when the body failed.
enum class RepeatedReport { Now, AfterEvent };
bool GuardRepeatedUpdate(QWidget* owner, const QString& command, const QString& key,
    const std::function<void()>& body, const std::function<void()>& recover = {},
    RepeatedReport when = RepeatedReport::Now);

// For a paint event: runs Body; a failure draws nothing more and is reported once, after the event
// (never from inside it), until Painter paints again. False when the body failed.
bool GuardPaint(QWidget* painter, const QString& command, const std::function<void()>& body);

} // namespace qel

// No beep provider installed (tests' fixtures).
void ResetCommandFailureBeep();
