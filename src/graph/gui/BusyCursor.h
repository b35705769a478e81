#pragma once

#include <QApplication>
#include <QWidget>

namespace qel {

// The hourglass while it lives, put back also when a failure passes.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The widget disabled with the hourglass shown while it lives; enabled again also after a failure.
class BusyWidget {
public:
    explicit BusyWidget(QWidget* widget)
        : FWidget(widget)
    {
        FWidget->setEnabled(false);
    }
    ~BusyWidget() { FWidget->setEnabled(true); }
    BusyWidget(const BusyWidget&) = delete;
    BusyWidget& operator=(const BusyWidget&) = delete;

private:
    QWidget* FWidget;
    BusyCursor FCursor;
};

} // namespace qel
