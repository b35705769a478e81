#pragma once

#include <QApplication>
#include <QWidget>

namespace qel {

// A redraw from a histogram dialog: the widget disabled with the busy cursor until the scope
// ends, queued messages let through before it is enabled again (also when the redraw fails).
class HistBusyScope {
public:
    explicit HistBusyScope(QWidget* w)
        : FWidget(w)
    {
        FWidget->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~HistBusyScope()
    {
        QApplication::processEvents();
        FWidget->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    HistBusyScope(const HistBusyScope&) = delete;
    HistBusyScope& operator=(const HistBusyScope&) = delete;

private:
    QWidget* FWidget;
};

} // namespace qel
