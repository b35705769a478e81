#include "platform/gui/QELApplication.h"

#include "platform/ProgramState.h"
#include "platform/gui/BusyScope.h"
#include "platform/gui/CommandGuard.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

#include <exception>
#include <optional>

namespace {

// The widgets whose painting failed and was reported, until they paint again.
QSet<const QObject*> FailedPainters;
// The timers (receiver and timer number) whose failure was reported, until they fire without
// failing or the user acts again.
QSet<QPair<const QObject*, int>> FailedTimers;
// The receivers whose going makes the net forget their failures.
QSet<const QObject*> Watched;
// Paint events being delivered.
int PaintDepth = 0;
// The windows whose repaint request came while their drawing was off.
QList<QPointer<QWidget>> HeldRepaints;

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

// The busy cursors that modal windows took off while they are up.
struct ModalCursor {
    QPointer<QWidget> Window;
    QCursor Cursor;
};
QList<ModalCursor> ModalCursors;

// A modal window shows the default cursor while it is up, as a modal form does: the busy cursor
// of the command that opened it (and waits for it) goes when the window shows and comes back when
// it hides.
void FollowModalWindow(QObject* receiver, QEvent::Type type)
{
    if ((type != QEvent::Show && type != QEvent::Hide) || !receiver->isWidgetType())
        return;
    auto* window = static_cast<QWidget*>(receiver);
    if (!window->isWindow())
        return;
    if (type == QEvent::Show) {
        const QCursor* busy = QApplication::overrideCursor();
        if (!busy || !window->isModal())
            return;
        ModalCursors.append({ window, *busy });
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return;
    }
    for (qsizetype i = ModalCursors.size() - 1; i >= 0; --i) {
        if (ModalCursors.at(i).Window == window) {
            const QCursor busy = ModalCursors.takeAt(i).Cursor;
            QApplication::setOverrideCursor(busy);
            return;
        }
    }
}

// A failure that gets no box of its own still goes to the debug output.
void LogFailure(const QString& command, const QString& detail)
{
    qWarning("%s", qPrintable(CommandFailureText(command, detail)));
}

// A failure remembered as reported is forgotten when its object goes.
void ForgetWhenDestroyed(const QObject* receiver)
{
    if (Watched.contains(receiver))
        return;
    Watched.insert(receiver);
    QObject::connect(receiver, &QObject::destroyed, qApp, [receiver] {
        Watched.remove(receiver);
        FailedPainters.remove(receiver);
        for (auto it = FailedTimers.begin(); it != FailedTimers.end();)
            it = it->first == receiver ? FailedTimers.erase(it) : std::next(it);
    });
}

// A window whose drawing is held off (a command rebuilding it processes events meanwhile) keeps
// its repaint request until its drawing is back on: handed to Qt while drawing is off, the
// request would keep the window's dirty parts undrawn and ask for no further repaint, so the
// window went on showing what it showed before (the closed document, disabled menus) until
// something else exposed it.
bool HoldRepaintWhileDrawingIsOff(QObject* receiver, const QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest || !receiver->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(receiver);
    if (!window->isWindow() || window->updatesEnabled())
        return false;
    if (!HeldRepaints.contains(window))
        HeldRepaints.append(window);
    return true;
}

// Each pass of the event loop asks again for the repaints held for windows whose drawing is back
// on; a window whose drawing stays off costs the loop nothing.
void AskHeldRepaintsAgain()
{
    try {
        for (qsizetype i = HeldRepaints.size() - 1; i >= 0; --i) {
            QWidget* window = HeldRepaints.at(i);
            if (window && !window->updatesEnabled())
                continue;
            HeldRepaints.removeAt(i);
            if (window)
                QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        }
    } catch (...) {
        qWarning("A repaint could not be asked for again.");
    }
}

// The user acts again: a failure that repeats is reported again. Input that goes to a failure's
// box (closing it) is not the user acting on the work.
void UserActs(QEvent::Type type)
{
    if ((type != QEvent::MouseButtonPress && type != QEvent::KeyPress) || qel::FailureBoxUp())
        return;
    FailedTimers.clear();
    qel::ForgetReportedUpdates();
}

void Delivered(const QObject* receiver, QEvent::Type type, int timer)
{
    if (type == QEvent::Paint && !FailedPainters.isEmpty())
        FailedPainters.remove(receiver);
    if (timer != 0 && !FailedTimers.isEmpty())
        FailedTimers.remove({ receiver, timer });
}

// Inside the catch block of a failed delivery to Receiver (alive when Alive is set), whose
// delivery record is still the innermost one.
void Failed(const QPointer<QObject>& alive, const QObject* receiver, QEvent::Type type, int timer)
{
    try {
        QWidget* owner = qel::FailureOwner(alive.data());
        const QString command = qel::FailureCommand(owner);
        const QString detail = qel::CurrentFailureDetail();
        qel::PutRightFailedDelivery(owner);
        const qel::ChangeStamp began = qel::DeliveryBegan();
        if (PaintDepth > 0) {
            // Never a box from inside a paint event: its own repaints would paint again and fail
            // again. Repaired and reported after the event, once until the widget paints again.
            if (type == QEvent::Paint) {
                if (FailedPainters.contains(receiver))
                    return;
                FailedPainters.insert(receiver);
                if (alive)
                    ForgetWhenDestroyed(receiver);
            }
            QTimer::singleShot(0, qApp, [owner = QPointer<QWidget>(owner), command, detail, began] {
                qel::RepairAfterFailure(began);
                qel::ShowFailureBox(owner, command, detail);
            });
            return;
        }
        if (timer != 0) {
            // A timer that fails on every tick is repaired and reported once; the ticks after put
            // back only what each changed.
            if (FailedTimers.contains({ receiver, timer })) {
                LogFailure(command, detail);
                return;
            }
            FailedTimers.insert({ receiver, timer });
            if (alive)
                ForgetWhenDestroyed(receiver);
        }
        qel::RepairAfterFailure(began);
        qel::ShowFailureBox(owner, command, detail);
    } catch (...) {
        qWarning("A failure could not be reported.");
    }
}

// The report of a failure in an event of another thread, on the main thread, over the window the
// user works in then.
void ReportForeignFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        QWidget* owner = qel::FailureOwner(nullptr);
        qel::ReportCommandFailure(owner, qel::FailureCommand(owner));
    }
}

} // namespace

QEL_STATE_RESET(ResetEventNet, FailedPainters, FailedTimers, HeldRepaints, ModalCursors)

namespace qel {

QELApplication::QELApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
        connect(loop, &QAbstractEventDispatcher::awake, this, [] { AskHeldRepaintsAgain(); });
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [] { AskHeldRepaintsAgain(); });
    }
}

bool QELApplication::notify(QObject* receiver, QEvent* event)
{
    if (QThread::currentThread() != thread()) {
        // Another thread's event: its failure is reported on the main thread.
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            try {
                QMetaObject::invokeMethod(
                    qApp, [failure = std::current_exception()] { ReportForeignFailure(failure); },
                    Qt::QueuedConnection);
            } catch (...) {
                qWarning("A failure could not be reported.");
            }
        }
        return true;
    }
    QPointer<QObject> alive;
    QEvent::Type type = QEvent::None;
    int timer = 0;
    std::optional<EventDelivery> delivery;
    std::optional<PaintScope> painting;
    try {
        if (!receiver || !event)
            return QApplication::notify(receiver, event);
        if (HoldRepaintWhileDrawingIsOff(receiver, event))
            return true;
        type = event->type();
        timer = type == QEvent::Timer ? static_cast<QTimerEvent*>(event)->timerId() : 0;
        alive = receiver;
        UserActs(type);
        FollowModalWindow(receiver, type);
        if (type == QEvent::EnabledChange && receiver->isWidgetType()
            && static_cast<QWidget*>(receiver)->isWindow())
            NoteEnabledChange(static_cast<QWidget*>(receiver));
        delivery.emplace();
        painting.emplace(type == QEvent::Paint);
        const bool done = QApplication::notify(receiver, event);
        Delivered(receiver, type, timer);
        return done;
    } catch (...) {
        if (delivery)
            Failed(alive, receiver, type, timer);
        else
            qWarning("%s", qPrintable(CurrentFailureDetail()));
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
