#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <optional>

// Work during which a window is disabled to show the program busy, and what a failure puts back
// of it. The windows disabled so are listed while the work runs: when a failure ends the work
// before the window is enabled again, the application's net under every event (QELApplication)
// enables what the failed event left listed.
//
// A failure takes back only what the delivery it ended changed: the changes it may take back
// carry a stamp (the busy stretches begun, the windows disabled), and a delivery notes the stamp
// and the busy cursor it began with. The work of the deliveries around it (a command whose
// progress processes events meanwhile) keeps its busy cursor and the windows it disabled.

namespace qel {

// Stamps grow with every change noted: a change stamped after a delivery began was made by it
// or by a delivery inside it.
using ChangeStamp = quint64;
ChangeStamp StampChange();

// Widget disabled and listed as busy: the work that the event being delivered started.
void BeginBusy(QWidget* widget);
// Widget enabled again and no longer listed.
void EndBusy(QWidget* widget);

// BeginBusy for the life of the scope, with the hourglass; both are put back also when a failure
// passes through the scope.
class BusyScope {
public:
    explicit BusyScope(QWidget* widget);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QPointer<QWidget> FWidget;
};

// The delivery of one event (the net notes one for each event being delivered, one inside
// another).
class EventDelivery {
public:
    EventDelivery();
    ~EventDelivery();
    EventDelivery(const EventDelivery&) = delete;
    EventDelivery& operator=(const EventDelivery&) = delete;
    ChangeStamp Began() const { return FBegan; }

private:
    friend void PutRightFailedDelivery(QWidget* owner);
    ChangeStamp FBegan;
    // The override cursor on top as the delivery began (none: no busy cursor was up), and where
    // it lay: the same place at the failure is the same cursor stack.
    std::optional<QCursor> FCursor;
    const void* FCursorAt = nullptr;
    EventDelivery* FOuter;
};

// The stamp the innermost delivery being delivered began with (0 outside every delivery: all
// changes are newer).
ChangeStamp DeliveryBegan();

// The net sees a window's enabled state change (its EnabledChange event).
void NoteEnabledChange(QWidget* window);
// Whether Window is disabled and was disabled after Began.
bool DisabledSince(const QWidget* window, ChangeStamp began);

// Window enabled for the life of the scope (a box over it must answer), when it is disabled; then
// disabled again, its disabling as old as it was.
class EnabledWhileScope {
public:
    explicit EnabledWhileScope(QWidget* window);
    ~EnabledWhileScope();
    EnabledWhileScope(const EnabledWhileScope&) = delete;
    EnabledWhileScope& operator=(const EnabledWhileScope&) = delete;

private:
    QPointer<QWidget> FWindow;
    bool FWasDisabled = false;
    // The stamp of its disabling (none when the net did not see it).
    std::optional<ChangeStamp> FDisabled;
};

// After a failure that ends the innermost delivery: the busy cursors as they were when it began
// (none when none was up then, else the one that was on top), every widget it listed busy enabled
// again, and the window of Owner enabled again when it was disabled since. Never fails.
void PutRightFailedDelivery(QWidget* owner);

} // namespace qel

// Nothing listed busy, no delivery counted (tests' fixtures).
void ResetBusyWindows();
