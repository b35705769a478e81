/*
 * Checks that a right-click in the regression slope window offers the single item "What's this?",
 * both on its text and on its Close button. The fixture opens the CEA example, the test reaches
 * the slope window through the Bland-Altman window's regression check box, and a helper sends the
 * context menu event and reads the menu that appears.
 */
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "blandaltman/gui/QELBARegForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "common/ExampleFiles.h"
#include "datafiles/gui/QELDataForm.h"
#include "shell/QELMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

struct BARegSlopeWhatsThisTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        const QString example = qeltest::ExampleFilePath(QStringLiteral("CEA_MethodComparison.KXR"));
        ASSERT_TRUE(QFileInfo::exists(example)) << example.toStdString();
        main->OpenSelectedFile(example);
        ASSERT_TRUE(QELData && QELData->QELDataGrid());
    }
};

// The items of the pop-up menu a right-click at pos of the widget brings up; the menu is then
// closed.
QStringList BARegRightClickMenu(QWidget* widget, const QPoint& pos)
{
    QStringList items;
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QMenu* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                menu = m;
        // With no visible menu the list stays empty, so the caller's comparison fails instead of
        // the test hanging.
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                items << a->text();
        menu->close();
    });
    // Started before the event is sent: a menu that runs its own event loop holds sendEvent until
    // it closes, and the timer is then what reads and closes it.
    answer.start(0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    // A menu that pops up without waiting is answered here.
    for (int i = 0; i < 10 && answer.isActive(); ++i)
        QApplication::processEvents();
    return items;
}

} // namespace

TEST_F(BARegSlopeWhatsThisTest, ARightClickOnTheTextOffersWhatsThisNotTheTextMenu)
{
    bool shown = false, ran = false;
    qeltest::WhenModal<TQELBlandAltman>([&](TQELBlandAltman* w) {
        ran = true;
        qeltest::WhenModal<TQELBAReg>([&](TQELBAReg* d) {
            shown = true;
            // A QTextEdit is a scroll area whose viewport receives the mouse events, so the event
            // goes there and not to the edit itself.
            QWidget* text = d->BARichEdit->viewport();
            const QPoint inside(text->width() / 2, text->height() / 2);
            EXPECT_EQ(BARegRightClickMenu(text, inside), QStringList { QStringLiteral("What's this?") });
            // The Close button offers the same item.
            EXPECT_EQ(BARegRightClickMenu(d->CloseButton, QPoint(4, 4)),
                QStringList { QStringLiteral("What's this?") });
            d->CloseButton->click();
        });
        // This click returns once the slope window has been closed, after which OK can close the
        // Bland-Altman window.
        w->RegCheckBox->click();
        w->OKButton->click();
    });
    main->SSBlandAltmanSBClick();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(shown);
}
