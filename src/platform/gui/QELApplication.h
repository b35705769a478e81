#pragma once

#include <QApplication>

class QObject;
class QWidget;

namespace qel {

// The application object the program (and every test of it) runs on: the net under every event.
// A failure that leaves an event handler, or a slot that the delivery of an event started, ends
// in its notify, and is reported as a guarded command's failure is: the error box naming the
// command by the caption of the window it happened in. What the failed delivery changed is put
// back (BusyScope.h): its busy cursors, the widgets its busy stretches disabled, the failure's
// own window when the delivery disabled it; the work of the deliveries around it goes on as it
// was. The guards of the windows stay where they put back state of their own; this is the last
// resort that keeps a failure from ending the program.
// - A failure inside a paint event is reported after the event, once for the widget until it
//   paints again.
// - A failing timer is repaired and reported once until it fires without failing or the user
//   acts again (a mouse press or a key); the failures in between are only logged.
// - A failure while a failure's box is up is shown once that box is closed, one box for each
//   command: no box stacks on another.
// - A failure in an event of another thread is reported on the main thread.
// - A modal window shows the default cursor while it is up; the busy cursor of the command that
//   opened it comes back when it hides.
// - A window's repaint request that comes while its drawing is off is held until its drawing is
//   back on.
class QELApplication : public QApplication {
public:
    QELApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Whether a paint event is being delivered (a box must then wait until it is over).
bool InsidePaintEvent();

// The widget a failure in an event of Receiver is reported over: Receiver itself when it is a
// widget, the window's widget for a platform window, else the nearest widget among its parents,
// else the active modal window or the active window; null when there is none.
QWidget* FailureOwner(QObject* receiver);

// The command a failure over Owner is named by: the caption of Owner's window (the program's name
// when there is none).
QString FailureCommand(const QWidget* owner);

} // namespace qel

// No failure remembered as reported (tests' fixtures).
void ResetEventNet();
