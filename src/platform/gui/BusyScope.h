#pragma once

#include <QPointer>
#include <QWidget>

// Work during which a window is disabled to show the program busy. The windows disabled so are
// listed while the work runs: when a failure ends the work before the window is enabled again, the
// application's net under every event (QELApplication) enables what the failed event left listed.

namespace qel {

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

// The delivery of one event (the net counts the events being delivered one inside another).
class EventDelivery {
public:
    EventDelivery();
    ~EventDelivery();
    EventDelivery(const EventDelivery&) = delete;
    EventDelivery& operator=(const EventDelivery&) = delete;
    // How many deliveries this one runs inside, itself counted (1 for an event of the main loop).
    int Depth() const { return FDepth; }

private:
    int FDepth;
};

// After a failure that ended the delivery at Depth: every widget still listed busy by work that
// delivery started (listed at Depth or deeper) is enabled and no longer listed; work of the
// deliveries around it goes on and keeps its own.
void EnableBusyLeftFrom(int depth);

} // namespace qel

// Nothing listed busy, no delivery counted (tests' fixtures).
void ResetBusyWindows();
