#pragma once

#include "platform/gui/ContextHelp.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace qeltest {

// The pop-up text F1 shows for the control, as the user asks for it from that control.
inline QString F1Popup(QWidget* control)
{
    // The window is the active one again once a menu over it has closed.
    QApplication::setActiveWindow(control->window());
    control->setFocus();
    QTest::keyClick(control, Qt::Key_F1);
    QApplication::processEvents();
    const QString shown = qel::ShownHelpPopupText();
    qel::CloseHelpPopup();
    return shown;
}

// The pop-up text "What's this?" shows for a right click at the point of the control (its centre by
// default); the menu is answered with Down and Return once it shows, and a menu whose item is
// disabled stays open and is closed.
inline QString WhatsThisPopup(QWidget* control, QPoint at = QPoint(-1, -1))
{
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) {
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
                if (menu->isVisible())
                    menu->close();
            }
    });
    if (at == QPoint(-1, -1))
        at = control->rect().center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &e);
    QApplication::processEvents();
    const QString shown = qel::ShownHelpPopupText();
    qel::CloseHelpPopup();
    return shown;
}

} // namespace qeltest
