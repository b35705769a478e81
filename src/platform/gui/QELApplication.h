#pragma once

#include <QApplication>

class QObject;
class QWidget;

namespace qel {

// The application object the program (and every test of it) runs on: the net under every event.
// A failure that leaves an event handler, or a slot that the delivery of an event started, ends
// in its notify, and is reported as a guarded command's failure is: the error box naming the
// command by the caption of the window it happened in, every busy cursor taken off, the windows
// that the failed work had disabled (BusyScope.h) and the failure's own window enabled again.
// The guards of the windows stay where they put back state of their own; this is the last
// resort that keeps a failure from ending the program.
// - A failure inside a paint event is reported after the event, once for the widget until it
//   paints again.
// - A failing timer is reported once until it fires without failing.
// - While the net's own box is up, a further failure is put right and written to the debug output
//   only: no box stacks on it.
// - A failure in an event of another thread is reported on the main thread.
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
