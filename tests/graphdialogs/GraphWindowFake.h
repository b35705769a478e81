#pragma once

#include "graph/gui/QELGraphForm.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace qeltest {

// The main window as the graph window sees it; records the commands it cannot run.
class FakeGraphMain : public GraphMainWindow {
public:
    QStringList notAvailable;
    void SetMainEnabled(bool) override { }
    void UpdateDataTypeBitmap(const QString&) override { }
    void ZoomMain() override { }
    int HiddenGraphToolBarHeight() const override { return 0; }
    bool DecimalSeparatorPending() const override { return false; }
    void CloseGraphDocument() override { }
    bool GraphDocumentOpen() const override { return true; }
    void CheckSystemSettings() override { }
    void TemplatesLoaded(const QStringList&, const QStringList&) override { }
    void OpenGraphOutput(int, int, bool) override { }
    void NotAvailableYet(const QString& command) override { notAvailable << command; }
    void ShowHelpContext(int) override { }
};

// Runs the action on the modal dialog once it shows; a dialog the action leaves open is cancelled.
inline void WhenShown(std::function<void(QWidget*)> action, int tries = 500)
{
    QTimer::singleShot(10, [action, tries] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!w) {
            if (tries > 0)
                WhenShown(action, tries - 1);
            else
                ADD_FAILURE() << "no dialog showed";
            return;
        }
        action(w);
        if (w == QApplication::activeModalWidget() && w->isVisible())
            w->reject();
    });
}

} // namespace qeltest
