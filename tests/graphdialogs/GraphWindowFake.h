#pragma once

#include "common/ModalWatch.h"
#include "graph/gui/QELGraphForm.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace qeltest {

// The main window as the graph window sees it; records the commands it cannot run.
class FakeGraphMain : public GraphMainWindow {
public:
    QStringList notAvailable;
    bool beepOnInformation = false;
    bool BeepOnInformation() const override { return beepOnInformation; }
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

// Return and keypad Enter in each control (null ones skipped), each given the focus first; true
// while the dialog stays open.
inline bool EnterLeavesOpen(QDialog* dialog, std::initializer_list<QWidget*> controls)
{
    for (QWidget* control : controls) {
        if (!control)
            continue;
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
        if (!dialog->isVisible()) {
            ADD_FAILURE() << "Enter in " << control->metaObject()->className() << " "
                          << control->objectName().toStdString() << " closed the dialog";
            return false;
        }
    }
    return true;
}

// Return on the push button with the focus.
inline void EnterOn(QWidget* button)
{
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
}

} // namespace qeltest
