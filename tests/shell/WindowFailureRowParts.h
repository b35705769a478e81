#pragma once

#include "WhenModal.h"
#include "WindowFailureGuard.h"

#include "automation/gui/QELDataBatchForm.h"
#include "datafiles/gui/QELDataForm.h"
#include "grid/gui/QELDataGridView.h"
#include "platform/FailurePoints.h"
#include "shell/QELMainForm.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

// What the rows of the failure-guard table share: the examples they open, the arming of a failure
// point and the windows they work in.
namespace qeltest::failurerows {

inline constexpr const char* MethodComparison = "CEA_MethodComparison.KXR";
inline constexpr const char* Precision = "Ferritin_Precision.KXS";

// The next time the program reaches Site it fails.
inline void Arm(const char* site)
{
    qel::FailNextAt(QString::fromLatin1(site));
}

// File dropped on Target as a drag from the file manager arrives: it enters, moves and is dropped.
inline void DropFile(QWidget* target, const QString& file)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(file) });
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    ASSERT_TRUE(drop.isAccepted());
}

// Body in the modal W that Opener opens; W is closed afterwards as with Esc when Body left it
// open. A W that never shows fails the row.
template <typename W> void InModal(QAbstractButton* opener, const std::function<void(W*)>& body)
{
    ASSERT_NE(opener, nullptr);
    ASSERT_TRUE(opener->isEnabled()) << opener->objectName().toStdString();
    bool shown = false;
    WhenModal<W>([&](W* w) {
        shown = true;
        const auto close = qScopeGuard([w] {
            if (w->isVisible())
                w->reject();
        });
        body(w);
    });
    Click(opener);
    EXPECT_TRUE(shown) << "no " << W::staticMetaObject.className();
}

// A click on the entry Name of the main window's menu bar, as the user opens a menu; the menu
// (shown when it has items) is given back.
inline QMenu* ClickMenuBar(TQELMain& main, const char* name)
{
    QMenu* menu = main.MainMenu(QString::fromLatin1(name));
    EXPECT_NE(menu, nullptr) << name;
    if (!menu)
        return nullptr;
    QMenuBar* bar = main.menuBar();
    const QRect at = bar->actionGeometry(menu->menuAction());
    EXPECT_TRUE(at.isValid()) << name << " is not on the menu bar";
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at.center());
    return menu;
}

// A menu-bar menu's item picked with the keys: Keys are the underlined letters from the menu
// down to the item (a submenu opens on its letter).
inline void PickFromMenuBar(TQELMain& main, const char* name, std::initializer_list<Qt::Key> keys)
{
    QMenu* menu = ClickMenuBar(main, name);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible()) << name << " did not open";
    for (const Qt::Key key : keys) {
        QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(open, nullptr) << "no menu open for the key " << int(key);
        QTest::keyClick(open, key);
    }
}

// The main window shown and active with the data window's grid focused, as after a click into it.
inline TQELDataGridView* FocusedGrid(WindowFailureGuardTest& t)
{
    t.main->show();
    QApplication::setActiveWindow(t.main.get());
    TQELDataGridView* v = QELData->GridView();
    v->setFocus();
    QApplication::processEvents();
    return v;
}

// Text typed into the cell (Col, 1) of the focused grid and entered with Return.
inline void TypeEntry(TQELDataGridView* v, int col, const char* text)
{
    v->FocusCell(col, 1, true);
    QTest::keyClicks(v, QString::fromLatin1(text));
    QWidget* editor = QApplication::focusWidget() ? QApplication::focusWidget() : v;
    QTest::keyClick(editor, Qt::Key_Return);
}

// In the automated processing window: the Protocols page picked on its tab and a new protocol
// begun with New Protocol, the window the active one, as the window manager makes it for the user.
inline void EditNewProtocol(TQELDataBatch* w)
{
    QTabBar* tabs = w->AutoDataPageControl->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
        tabs->tabRect(w->AutoDataPageControl->indexOf(w->ProtocolsTabSheet)).center());
    ASSERT_EQ(w->AutoDataPageControl->currentWidget(), w->ProtocolsTabSheet);
    Click(w->NewProtButton);
    ASSERT_TRUE(w->ProtEditing);
    QApplication::setActiveWindow(w);
}

// Body in the window W that the main window's command Button opens over a copy of the example
// File.
template <typename W>
void InWindow(
    WindowFailureGuardTest& t, const char* file, const char* button, const std::function<void(W*)>& body)
{
    ASSERT_NO_FATAL_FAILURE(t.OpenExampleForAnalysis(file));
    t.messages.requests.clear();
    InModal<W>(t.main->SpeedButton(QString::fromLatin1(button)), body);
}

// --- a dialog's Apply whose redraw fails: the choices not drawn stay offered ---

// What the user does after the failed Apply.
enum class Then { ApplyAgain, OK };

// A dialog of a plot window: how it opens, what changes its plot, where its redraw fails and
// how the picture on show is read.
template <typename D> struct PlotDialog {
    std::function<QAbstractButton*()> opener;
    std::function<void(D*)> change;
    const char* site;
    std::function<qint64()> picture; // null: the window's picture is not followed
};

// The change is applied and its redraw fails. Apply stays enabled; the next Apply (or OK)
// draws the change without a further change.
template <typename D> void ApplyFailsThen(WindowFailureGuardTest& t, const PlotDialog<D>& p, Then then)
{
    qint64 before = 0;
    bool closedByOK = false;
    InModal<D>(p.opener(), [&](D* d) {
        p.change(d);
        ASSERT_TRUE(d->ApplyButton->isEnabled()) << "the change did not enable Apply";
        Arm(p.site);
        Click(d->ApplyButton);
        t.ExpectGuarded(d->windowTitle(), d, [&] {
            ASSERT_TRUE(d->ApplyButton->isEnabled())
                << "the choices not drawn are no longer offered to Apply";
            if (p.picture)
                before = p.picture();
            if (then == Then::OK) {
                Click(d->OKButton);
                closedByOK = !d->isVisible();
                return;
            }
            Click(d->ApplyButton);
            if (p.picture) {
                EXPECT_NE(p.picture(), before) << "Apply did not draw the choices";
            }
            EXPECT_FALSE(d->ApplyButton->isEnabled());
        });
    });
    if (then == Then::OK) {
        // The window draws once the dialog is gone.
        ASSERT_TRUE(closedByOK);
        QApplication::processEvents();
        EXPECT_TRUE(RecordedErrors(t.messages).isEmpty()) << "a message after OK";
        ASSERT_TRUE(p.picture);
        EXPECT_NE(p.picture(), before) << "OK did not draw the choices";
    }
}

} // namespace qeltest::failurerows
