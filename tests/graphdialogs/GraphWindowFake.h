#pragma once

#include "common/ModalWatch.h"
#include "graph/gui/QELGraphForm.h"

#include <QApplication>
#include <QDialog>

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
inline void WhenShown(std::function<void(QWidget*)> action)
{
    new ModalWatch([action](QWidget* window) {
        auto* w = qobject_cast<QDialog*>(window);
        if (!w)
            return false;
        action(w);
        if (w == QApplication::activeModalWidget() && w->isVisible())
            w->reject();
        return true;
    });
}

} // namespace qeltest
