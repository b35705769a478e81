/*
 * Checks the help functions on small windows built by each test: which control supplies the topic
 * number, where a popup is placed, where the texts come from, and how the help window opens and
 * closes. The help folder and the help window outlast a single call, so the tests that use them
 * put the folder back or call CloseHelpWindow at the end. KeyCounter listens to the whole
 * application to show that keys get through to the help window while a dialog is modal.
 */
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "platform/gui/ContextHelp.h"

TEST(ContextHelp, ControlWithoutNumberTakesItsGroupBoxNumber)
{
    QWidget window;
    auto* group = new QGroupBox(&window);
    auto* button = new QPushButton(group);
    auto* plain = new QLabel(&window);
    qel::SetHelpContext(group, 1750);
    // The button has no number of its own, so the lookup climbs to its group box; the label finds
    // none on the way up and gives null.
    EXPECT_EQ(qel::HelpControlFor(button), group);
    EXPECT_EQ(qel::HelpContextOf(qel::HelpControlFor(button)), 1750);
    EXPECT_EQ(qel::HelpControlFor(plain), nullptr);
}

TEST(ContextHelp, PopupPositionByControlHeight)
{
    QWidget window;
    window.resize(400, 300);
    auto* list = new QListWidget(&window);
    list->setGeometry(10, 10, 200, 120);
    auto* button = new QPushButton(&window);
    button->setGeometry(20, 200, 80, 24);
    window.show();
    const QPoint listOrigin = list->mapToGlobal(QPoint(0, 0));
    const QPoint inside = listOrigin + QPoint(30, 40);
    // The list is 120 high, and a point inside it is used as it is.
    EXPECT_EQ(qel::HelpPopupPosition(list, inside), inside);
    // A point outside the list falls back to its centre: 200 / 2 = 100 across and 120 / 2 = 60
    // down.
    EXPECT_EQ(qel::HelpPopupPosition(list, listOrigin + QPoint(500, 500)), listOrigin + QPoint(100, 60));
    // For the button of 80 by 24 the point given plays no part: the popup goes to half the width,
    // 40, and 21 down, three pixels above the lower edge.
    EXPECT_EQ(qel::HelpPopupPosition(button, QPoint()), button->mapToGlobal(QPoint(0, 0)) + QPoint(40, 21));
}

TEST(ContextHelp, TopicsAndPopupsFromTheHelpFolderOrSaidPlainly)
{
    qeltest::ScratchFolder folder;
    QFile page(folder.file("1750.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body>X axis range</body></html>");
    // Closing writes out the buffered text, so the page is complete on disk before the help
    // functions read it.
    page.close();
    QFile popups(folder.file("QELPopups.Txt"));
    ASSERT_TRUE(popups.open(QIODevice::WriteOnly));
    // Each popup is a line of number=text; the line end is not part of the text returned.
    popups.write("31=The lower limit of the axis.\n");
    popups.close();

    qel::SetHelpFolder(folder.path());
    EXPECT_TRUE(qel::HelpTopicHtml(1750).contains("X axis range"));
    EXPECT_TRUE(qel::HelpTopicHtml(9999).contains("No help text is available for topic 9999"));
    EXPECT_EQ(qel::HelpPopupText(31), "The lower limit of the axis.");
    EXPECT_TRUE(qel::HelpPopupText(32).startsWith("No help text is available"));
    // Pages the program carries itself are found when the folder has none.
    EXPECT_TRUE(qel::HelpTopicHtml(2510).contains("Qelmarin Dispersion Suite"));
    QTextBrowser* help = qel::ShowHelpTopic(1750);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->toPlainText().contains("X axis range"));
    qel::CloseHelpWindow();
    // The setting outlives the test and would otherwise go on naming this test's scratch folder.
    qel::SetHelpFolder(QString());
}

// Counts the keys that reach a window or its controls.
class KeyCounter : public QObject {
public:
    explicit KeyCounter(QWidget* window)
        : m_window(window)
    {
        // A filter on the application object sees an event before its receiver does, whichever
        // widget that is. A key that a control ignores is offered to its parent and counted again,
        // so one key press can count more than once; the test therefore asks for at least one.
        qApp->installEventFilter(this);
    }
    ~KeyCounter() override { qApp->removeEventFilter(this); }
    int keys = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::KeyPress && w && m_window
            && (w == m_window || m_window->isAncestorOf(w)))
            ++keys;
        // False passes the event on, so counting does not change what the key does.
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

TEST(ContextHelp, HelpWindowOpenedFromAModalDialogTakesInputAndCloses)
{
    QWidget main;
    main.show();
    QDialog dialog(&main);
    QPointer<QTextBrowser> help;
    // Stays -1 if the timer's steps never run, which the check for at least one key then reports.
    int keys = -1;
    bool closedWhileModal = false, stillModal = false;
    // A zero timer fires only once exec() below runs its event loop, so the steps meet a dialog
    // that is already modal.
    QTimer::singleShot(0, &dialog, [&] {
        help = qel::ShowHelpTopic(4000, &dialog);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(help->window()));
        EXPECT_NE(help->window(), &dialog);
        // Keys given to the help window as the window system gives them reach it.
        KeyCounter counter(help->window());
        // The key goes to the QWindow, a route on which Qt holds back input to windows blocked by
        // a modal dialog. Sent to the widget, it would skip that check and prove nothing.
        QTest::keyClick(help->window()->windowHandle(), Qt::Key_Down);
        keys = counter.keys;
        help->window()->close();
        // Closing may delete the browser or only hide it; the QPointer turns null in the first
        // case, so both pass.
        closedWhileModal = !help || !help->isVisible();
        stillModal = QApplication::activeModalWidget() == &dialog;
        // Ends exec(); without it the test would never return.
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(stillModal);
    EXPECT_GE(keys, 1);
    EXPECT_TRUE(closedWhileModal);

    // Opened again with no dialog open, it is a window of its own.
    help = qel::ShowHelpTopic(4000, &main);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->window()->parentWidget(), nullptr);
    EXPECT_TRUE(help->isVisible());
    qel::CloseHelpWindow();
}

// The help window that F1 opens closes with its Close button and with Esc, also without a window
// manager's title bar.
TEST(ContextHelp, HelpWindowClosesWithItsCloseButtonAndWithEsc)
{
    QWidget window;
    qel::InstallContextHelp(&window, 1750);
    window.show();
    for (const bool escape : { false, true }) {
        SCOPED_TRACE(escape ? "Esc" : "Close");
        window.setFocus();
        QTest::keyClick(&window, Qt::Key_F1);
        QPointer<QWidget> help;
        // F1 hands back no pointer, so the window is looked up among the top-level widgets by its
        // object name.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("HelpWindow") && w->isVisible())
                help = w;
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->property("HelpTopic").toInt(), 1750);
        auto* close = help->findChild<QPushButton*>(QStringLiteral("CloseButton"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), QStringLiteral("&Close"));
        EXPECT_EQ(qel::HelpContextOf(close), 3006);
        ASSERT_NE(help->windowHandle(), nullptr);
        if (escape)
            QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
        else
            QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_TRUE(!help || !help->isVisible());
        // Carries out a pending deleteLater now, so that the second pass cannot pick up the window
        // closed in the first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    qel::CloseHelpWindow();
}
