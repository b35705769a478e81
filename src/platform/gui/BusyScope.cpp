#include "platform/gui/BusyScope.h"

#include "platform/ProgramState.h"

#include <QApplication>
#include <QHash>
#include <QList>

namespace {

struct BusyEntry {
    QPointer<QWidget> Widget;
    qel::ChangeStamp Stamp = 0;
};

// Only the main thread delivers to windows; the lists and the deliveries belong to it.
QList<BusyEntry> BusyWidgets;
qel::ChangeStamp LastStamp = 0;
qel::EventDelivery* Innermost = nullptr;
// The windows disabled now, with the stamp of their disabling (an entry whose window has gone
// counts for nothing).
struct Disabling {
    QPointer<const QWidget> Window;
    qel::ChangeStamp Stamp = 0;
};
QHash<const QWidget*, Disabling> DisabledWindows;

} // namespace

QEL_STATE_RESET(ResetBusyWindows, BusyWidgets, DisabledWindows)

namespace qel {

ChangeStamp StampChange()
{
    return ++LastStamp;
}

void BeginBusy(QWidget* widget)
{
    if (!widget)
        return;
    widget->setEnabled(false);
    BusyWidgets.append({ widget, StampChange() });
}

void EndBusy(QWidget* widget)
{
    if (!widget)
        return;
    for (qsizetype i = BusyWidgets.size() - 1; i >= 0; --i) {
        if (BusyWidgets.at(i).Widget == widget) {
            BusyWidgets.removeAt(i);
            break;
        }
    }
    widget->setEnabled(true);
}

BusyScope::BusyScope(QWidget* widget)
    : FWidget(widget)
{
    BeginBusy(widget);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyScope::~BusyScope()
{
    QApplication::restoreOverrideCursor();
    EndBusy(FWidget);
}

EventDelivery::EventDelivery()
    : FBegan(StampChange())
    , FOuter(Innermost)
{
    if (QCursor* top = QApplication::overrideCursor()) {
        FCursor = *top;
        FCursorAt = top;
    }
    Innermost = this;
}

EventDelivery::~EventDelivery()
{
    Innermost = FOuter;
}

ChangeStamp DeliveryBegan()
{
    return Innermost ? Innermost->Began() : 0;
}

void NoteEnabledChange(QWidget* window)
{
    if (window->isEnabled()) {
        DisabledWindows.remove(window);
        return;
    }
    Disabling& d = DisabledWindows[window];
    if (!d.Window)
        d = { window, StampChange() };
}

bool DisabledSince(const QWidget* window, ChangeStamp began)
{
    if (!window || window->isEnabled())
        return false;
    const auto it = DisabledWindows.constFind(window);
    // A window whose disabling the net did not see counts as disabled by the failed work.
    return it == DisabledWindows.constEnd() || !it->Window || it->Stamp > began;
}

EnabledWhileScope::EnabledWhileScope(QWidget* window)
{
    if (!window || window->isEnabled())
        return;
    FWindow = window;
    FWasDisabled = true;
    const auto it = DisabledWindows.constFind(window);
    if (it != DisabledWindows.constEnd() && it->Window)
        FDisabled = it->Stamp;
    window->setEnabled(true);
}

EnabledWhileScope::~EnabledWhileScope()
{
    if (!FWasDisabled || !FWindow)
        return;
    FWindow->setEnabled(false);
    if (FDisabled)
        DisabledWindows[FWindow] = { FWindow.data(), *FDisabled };
    else
        DisabledWindows.remove(FWindow);
}

namespace {

// The busy cursors as they were when Delivery began (the whole stack taken off when there was
// none). Qt keeps no count of its cursor stack: one that was up then is kept as it was when the
// cursor on top is still the one that was, else it is given back once, as the program sets its
// busy cursor (once, whatever is running).
void CursorsAsWhenBegun(const std::optional<QCursor>& cursor, const void* at)
{
    if (cursor && QApplication::overrideCursor() == at)
        return;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (cursor)
        QApplication::setOverrideCursor(*cursor);
}

void EnableBusyLeftSince(ChangeStamp began)
{
    QList<QPointer<QWidget>> left;
    for (qsizetype i = BusyWidgets.size() - 1; i >= 0; --i) {
        if (BusyWidgets.at(i).Stamp > began) {
            left.append(BusyWidgets.at(i).Widget);
            BusyWidgets.removeAt(i);
        }
    }
    for (const QPointer<QWidget>& w : left)
        if (w)
            w->setEnabled(true);
}

} // namespace

void PutRightFailedDelivery(QWidget* owner)
{
    try {
        const EventDelivery* delivery = Innermost;
        const ChangeStamp began = delivery ? delivery->Began() : 0;
        if (delivery)
            CursorsAsWhenBegun(delivery->FCursor, delivery->FCursorAt);
        else
            CursorsAsWhenBegun({}, nullptr);
        EnableBusyLeftSince(began);
        QWidget* window = owner ? owner->window() : nullptr;
        if (DisabledSince(window, began))
            window->setEnabled(true);
    } catch (...) {
        qWarning("The state a failure left could not be put right.");
    }
}

} // namespace qel
