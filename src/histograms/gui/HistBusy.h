#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace qel {

// A redraw from a histogram dialog: the widget disabled with the busy cursor until the scope
// ends, queued messages let through before it is enabled again (also when the redraw fails),
// and the focus back on the control that had it.
class HistBusyScope {
public:
    explicit HistBusyScope(QWidget* w)
        : FWidget(w)
        , FFocus(w->focusWidget())
    {
        FWidget->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~HistBusyScope()
    {
        QApplication::processEvents();
        FWidget->setEnabled(true);
        if (FFocus && FFocus->isEnabled())
            FFocus->setFocus();
        QApplication::restoreOverrideCursor();
    }
    HistBusyScope(const HistBusyScope&) = delete;
    HistBusyScope& operator=(const HistBusyScope&) = delete;

private:
    QWidget* FWidget;
    QPointer<QWidget> FFocus;
};

} // namespace qel
