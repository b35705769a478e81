#include "platform/gui/QELApplication.h"

#include "platform/ProgramState.h"
#include "platform/gui/BusyScope.h"
#include "platform/gui/CommandGuard.h"

#include <QPair>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

#include <exception>

namespace {

// The widgets whose painting failed and was reported, until they paint again.
QSet<const QObject*> FailedPainters;
// The timers (receiver and timer number) whose failure was reported, until they fire without
// failing or the user acts again.
QSet<QPair<const QObject*, int>> FailedTimers;
// The net's own box is up.
bool NetReporting = false;
// Paint events being delivered.
int PaintDepth = 0;

class PaintScope {
public:
    explicit PaintScope(bool paint)
        : FPaint(paint)
    {
        if (FPaint)
            ++PaintDepth;
    }
    ~PaintScope()
    {
        if (FPaint)
            --PaintDepth;
    }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

private:
    bool FPaint;
};

class ReportingScope {
public:
    ReportingScope() { NetReporting = true; }
    ~ReportingScope() { NetReporting = false; }
    ReportingScope(const ReportingScope&) = delete;
    ReportingScope& operator=(const ReportingScope&) = delete;
};

// A failure that gets no box of its own still goes to the debug output.
void LogFailure(const QString& command, const QString& detail)
{
    qWarning("%s", qPrintable(CommandFailureText(command, detail)));
}

// What the failed work left: the busy cursors, the windows its busy stretches disabled, the
// failure's own window.
void PutRight(QWidget* owner, int depth)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    qel::EnableBusyLeftFrom(depth);
    if (owner && owner->window())
        owner->window()->setEnabled(true);
    // Also for a failure that is only logged (a timer failing again, one while a box is up);
    // inside a paint event the report after the event repairs.
    if (PaintDepth == 0)
        qel::RepairAfterFailure();
}

// The error box of a failure, one at a time.
void ShowReport(QWidget* owner, const QString& command, const std::exception_ptr& failure)
{
    try {
        if (NetReporting) {
            try {
                std::rethrow_exception(failure);
            } catch (...) {
                LogFailure(command, qel::CurrentFailureDetail());
            }
            return;
        }
        const ReportingScope reporting;
        try {
            std::rethrow_exception(failure);
        } catch (...) {
            qel::ReportCommandFailure(owner, command);
        }
    } catch (...) {
        qWarning("A failure could not be reported.");
    }
}

// A failure remembered as reported is forgotten when its object goes.
void ForgetWhenDestroyed(const QObject* receiver)
{
    QObject::connect(receiver, &QObject::destroyed, qApp, [receiver] {
        FailedPainters.remove(receiver);
        for (auto it = FailedTimers.begin(); it != FailedTimers.end();)
            it = it->first == receiver ? FailedTimers.erase(it) : std::next(it);
    });
}

// A window whose drawing is held off (a command rebuilding it processes events meanwhile) gets its
// repaint request again once the events of this pass are over, until its drawing is back on:
// handed to Qt while drawing is off, the request would keep the window's dirty parts undrawn and
// ask for no further repaint, so the window went on showing what it showed before (the closed
// document, disabled menus) until something else exposed it.
bool HoldRepaintWhileDrawingIsOff(QObject* receiver, const QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest || !receiver->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(receiver);
    if (!window->isWindow() || window->updatesEnabled())
        return false;
    QTimer::singleShot(0, window, [window] {
        QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
    return true;
}

void Delivered(const QObject* receiver, QEvent::Type type, int timer)
{
    if (type == QEvent::Paint && !FailedPainters.isEmpty())
        FailedPainters.remove(receiver);
    if (FailedTimers.isEmpty())
        return;
    if (timer != 0)
        FailedTimers.remove({ receiver, timer });
    // The user acts again: a timer that fails again is reported again.
    if (!NetReporting && (type == QEvent::MouseButtonPress || type == QEvent::KeyPress))
        FailedTimers.clear();
}

// Inside the catch block of a failed delivery to Receiver (alive when Alive is set) at Depth.
void Failed(const QPointer<QObject>& alive, const QObject* receiver, QEvent::Type type, int timer, int depth)
{
    try {
        const std::exception_ptr failure = std::current_exception();
        QWidget* owner = qel::FailureOwner(alive.data());
        const QString command = qel::FailureCommand(owner);
        PutRight(owner, depth);
        if (PaintDepth > 0) {
            // Never a box from inside a paint event: its own repaints would paint again and fail
            // again. Reported after the event, once until the widget paints again.
            if (type == QEvent::Paint) {
                if (FailedPainters.contains(receiver))
                    return;
                FailedPainters.insert(receiver);
                if (alive)
                    ForgetWhenDestroyed(receiver);
            }
            QTimer::singleShot(0, qApp, [owner = QPointer<QWidget>(owner), command, failure] {
                ShowReport(owner, command, failure);
            });
            return;
        }
        if (timer != 0) {
            if (FailedTimers.contains({ receiver, timer })) {
                LogFailure(command, qel::CurrentFailureDetail());
                return;
            }
            FailedTimers.insert({ receiver, timer });
            if (alive)
                ForgetWhenDestroyed(receiver);
        }
        ShowReport(owner, command, failure);
    } catch (...) {
        qWarning("A failure could not be reported.");
    }
}

} // namespace

QEL_STATE_RESET(ResetEventNet, FailedPainters, FailedTimers)

namespace qel {

QELApplication::QELApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool QELApplication::notify(QObject* receiver, QEvent* event)
{
    if (!receiver || !event)
        return QApplication::notify(receiver, event);
    if (QThread::currentThread() != thread()) {
        // Another thread's event: its failure is reported on the main thread, over the window the
        // user works in then.
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            try {
                QMetaObject::invokeMethod(
                    qApp,
                    [failure = std::current_exception()] {
                        QWidget* owner = FailureOwner(nullptr);
                        ShowReport(owner, FailureCommand(owner), failure);
                    },
                    Qt::QueuedConnection);
            } catch (...) {
                qWarning("A failure could not be reported.");
            }
        }
        return true;
    }
    if (HoldRepaintWhileDrawingIsOff(receiver, event))
        return true;
    const QEvent::Type type = event->type();
    const int timer = type == QEvent::Timer ? static_cast<QTimerEvent*>(event)->timerId() : 0;
    const QPointer<QObject> alive(receiver);
    const EventDelivery delivery;
    const PaintScope painting(type == QEvent::Paint);
    try {
        const bool done = QApplication::notify(receiver, event);
        Delivered(receiver, type, timer);
        return done;
    } catch (...) {
        Failed(alive, receiver, type, timer, delivery.Depth());
    }
    return true;
}

bool InsidePaintEvent()
{
    return PaintDepth > 0;
}

namespace {

// A pop-up (a menu, a drop-down list) closes with its choice: a failure of the chosen item belongs
// to the window the pop-up was opened over, which the item's work may have left disabled.
QWidget* BehindPopups(QWidget* widget)
{
    while (widget && widget->window()->windowType() == Qt::Popup) {
        QWidget* popup = widget->window();
        if (QWidget* opener = popup->parentWidget()) {
            widget = opener;
            continue;
        }
        QWidget* active = QApplication::activeWindow();
        return active && active != popup ? active : widget;
    }
    return widget;
}

} // namespace

QWidget* FailureOwner(QObject* receiver)
{
    if (receiver) {
        if (receiver->isWidgetType())
            return BehindPopups(static_cast<QWidget*>(receiver));
        if (receiver->isWindowType()) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->windowHandle() == receiver)
                    return w;
        }
        for (QObject* p = receiver->parent(); p; p = p->parent())
            if (p->isWidgetType())
                return BehindPopups(static_cast<QWidget*>(p));
    }
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QString FailureCommand(const QWidget* owner)
{
    const QString caption = owner && owner->window() ? owner->window()->windowTitle() : QString();
    return caption.trimmed().isEmpty() ? QApplication::applicationName() : caption;
}

} // namespace qel
