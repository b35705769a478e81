#include "platform/gui/BusyScope.h"

#include "platform/ProgramState.h"

#include <QApplication>
#include <QList>

namespace {

struct BusyEntry {
    QPointer<QWidget> Widget;
    // The delivery depth at which the work began.
    int Depth = 0;
};

// Only the main thread delivers to windows; the list and the depth belong to it.
QList<BusyEntry> BusyWidgets;
int DeliveryDepth = 0;

} // namespace

QEL_STATE_RESET(ResetBusyWindows, BusyWidgets)

namespace qel {

void BeginBusy(QWidget* widget)
{
    if (!widget)
        return;
    widget->setEnabled(false);
    BusyWidgets.append({ widget, DeliveryDepth });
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
    : FDepth(++DeliveryDepth)
{
}

EventDelivery::~EventDelivery()
{
    --DeliveryDepth;
}

void EnableBusyLeftFrom(int depth)
{
    QList<QPointer<QWidget>> left;
    for (qsizetype i = BusyWidgets.size() - 1; i >= 0; --i) {
        if (BusyWidgets.at(i).Depth >= depth) {
            left.append(BusyWidgets.at(i).Widget);
            BusyWidgets.removeAt(i);
        }
    }
    for (const QPointer<QWidget>& w : left)
        if (w)
            w->setEnabled(true);
}

} // namespace qel
