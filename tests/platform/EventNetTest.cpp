#include "common/FailureThroughQt.h"
#include "platform/gui/BusyScope.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

const QString Injected = QStringLiteral("injected failure");

// Painting in progress in a test widget.
bool Painting = false;

// Records the error boxes, whether one was asked for inside a paint event or inside another box,
// and lets the event loop run while a box is "up", as a modal box does.
class NetMessages : public qel::MessageService {
public:
    void beep() override { }
    QMessageBox::StandardButton show(const qel::MessageRequest& request) override
    {
        texts << request.text;
        parents << request.parent;
        if (recordEnabled)
            enabledWhenShown << (request.parent && request.parent->window()->isEnabled());
        shownInsidePaint = shownInsidePaint || Painting;
        maxDepth = std::max(maxDepth, ++depth);
        if (fail) {
            --depth;
            throw std::runtime_error("no box");
        }
        for (int i = 0; i < loopRounds; ++i)
            QCoreApplication::processEvents();
        --depth;
        return QMessageBox::Ok;
    }
    QStringList texts;
    QList<QWidget*> parents;
    // Whether the window of each box's parent was enabled while the box was up.
    bool recordEnabled = false;
    QList<bool> enabledWhenShown;
    bool shownInsidePaint = false;
    int depth = 0;
    int maxDepth = 0;
    // Rounds of the event loop a box runs before it is closed.
    int loopRounds = 0;
    // The box itself fails.
    bool fail = false;
};

// A window whose painting fails while Fail is set.
class FailingPainter : public QWidget {
public:
    void paintEvent(QPaintEvent*) override
    {
        struct Flag {
            Flag() { Painting = true; }
            ~Flag() { Painting = false; }
        } flag;
        ++paints;
        if (fail)
            throw std::runtime_error("injected failure");
    }
    bool fail = false;
    int paints = 0;
};

struct EventNetTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<qel::QELApplication*>(QCoreApplication::instance()), nullptr)
            << "the tests run on the program's application class";
        window.setWindowTitle(QStringLiteral(" Test Window"));
        window.resize(200, 120);
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Go"), &window);
        layout->addWidget(button);
    }
    void TearDown() override
    {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    QString Expected(const QString& command) const { return CommandFailureText(command, Injected); }

    NetMessages messages;
    qel::ScopedMessageService scoped { messages };
    QWidget window;
    QPushButton* button = nullptr;
};

// A slot that the click of a button started fails: one error box naming the window's caption,
// shown over the button, the hourglass off and the window its busy stretch disabled enabled again.
TEST_F(EventNetTest, AFailedSlotIsReportedOverItsWindow)
{
    QWidget other;
    QObject::connect(button, &QPushButton::clicked, [this, &other] {
        qel::BeginBusy(&window);
        qel::BeginBusy(&other);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        throw std::runtime_error("injected failure");
    });
    window.show();
    {
        const qeltest::FailureThroughQt failing;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
    QApplication::processEvents();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts.front(), Expected(QStringLiteral(" Test Window")));
    EXPECT_EQ(messages.parents.front(), button);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(other.isEnabled());
    EXPECT_FALSE(button->isDown());
}

// The busy stretches of the work around the failed event go on: only what the failed event's own
// work disabled is enabled again.
TEST_F(EventNetTest, TheWorkAroundTheFailedEventKeepsItsBusyWindows)
{
    QWidget outer;
    outer.setWindowTitle(QStringLiteral(" Outer"));
    bool outerDisabledAfter = false;
    QObject::connect(button, &QPushButton::clicked, [this] {
        qel::BeginBusy(&window);
        throw std::runtime_error("injected failure");
    });
    QPushButton start(QStringLiteral("Start"), &outer);
    QObject::connect(&start, &QPushButton::clicked, [&] {
        qel::BeginBusy(&outer);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        outerDisabledAfter = !outer.isEnabled();
        qel::EndBusy(&outer);
    });
    window.show();
    outer.show();
    const qeltest::FailureThroughQt failing;
    QTest::mouseClick(&start, Qt::LeftButton, Qt::NoModifier, start.rect().center());
    EXPECT_TRUE(outerDisabledAfter);
    EXPECT_TRUE(outer.isEnabled());
    EXPECT_TRUE(window.isEnabled());
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts.front(), Expected(QStringLiteral(" Test Window")));
}

// A queued call to an object that is no widget: the failure is named by the caption of the nearest
// widget among its parents.
TEST_F(EventNetTest, AFailedQueuedCallIsNamedByItsParentsWindow)
{
    auto* helper = new QObject(button);
    QMetaObject::invokeMethod(
        helper, [] { throw std::runtime_error("injected failure"); }, Qt::QueuedConnection);
    QApplication::processEvents();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts.front(), Expected(QStringLiteral(" Test Window")));
    EXPECT_EQ(messages.parents.front(), button);
}

// A failed paint event: no box inside the event; one after it, and none for the same widget until
// it has painted again without failing.
TEST_F(EventNetTest, AFailedPaintIsReportedAfterTheEventOnceUntilItPaintsAgain)
{
    FailingPainter painter;
    painter.setWindowTitle(QStringLiteral(" Painter"));
    painter.resize(100, 80);
    painter.show();
    QApplication::processEvents();
    painter.fail = true;
    const int before = painter.paints;
    painter.repaint();
    ASSERT_GT(painter.paints, before) << "the paint event did not run";
    EXPECT_TRUE(messages.texts.isEmpty()) << "a box from inside the paint event";
    QApplication::processEvents();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts.front(), Expected(QStringLiteral(" Painter")));
    painter.repaint();
    QApplication::processEvents();
    EXPECT_EQ(messages.texts.size(), 1) << "the same failure reported again";
    painter.fail = false;
    painter.repaint();
    painter.fail = true;
    painter.repaint();
    QApplication::processEvents();
    EXPECT_EQ(messages.texts.size(), 2) << "a new failure after a good paint";
    EXPECT_FALSE(messages.shownInsidePaint);
}

// A repeating timer that fails every time it fires, while the net's box is up and after: one box,
// never a box over the net's own box.
TEST_F(EventNetTest, AFailingRepeatingTimerGivesOneBox)
{
    messages.loopRounds = 20;
    QTimer timer;
    int fired = 0;
    QObject::connect(&timer, &QTimer::timeout, [&fired] {
        ++fired;
        throw std::runtime_error("injected failure");
    });
    timer.start(0);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    timer.stop();
    EXPECT_GT(fired, 2);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.maxDepth, 1);
    // The user acts again: a failure of the timer then is reported again.
    messages.loopRounds = 0;
    window.show();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    timer.start(0);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    timer.stop();
    EXPECT_EQ(messages.texts.size(), 2);
}

// A second failure while the net's box is up (another window's queued call): it is put right and
// its box follows once the first is closed, never stacked on it. Repeats of one command while the
// box is up give one box.
TEST_F(EventNetTest, AFailureWhileTheBoxIsUpIsShownAfterIt)
{
    messages.loopRounds = 3;
    QWidget other;
    other.setWindowTitle(QStringLiteral(" Other"));
    QObject::connect(button, &QPushButton::clicked, [&other] {
        for (int i = 0; i < 2; ++i)
            QMetaObject::invokeMethod(
                &other,
                [&other] {
                    qel::BeginBusy(&other);
                    throw std::runtime_error("injected failure");
                },
                Qt::QueuedConnection);
        throw std::runtime_error("injected failure");
    });
    window.show();
    {
        const qeltest::FailureThroughQt failing;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
    QApplication::processEvents();
    ASSERT_EQ(messages.texts.size(), 2) << "the failure while the box was up was not shown after it";
    EXPECT_EQ(messages.texts.at(0), Expected(QStringLiteral(" Test Window")));
    EXPECT_EQ(messages.texts.at(1), Expected(QStringLiteral(" Other")));
    EXPECT_EQ(messages.maxDepth, 1);
    EXPECT_TRUE(other.isEnabled());
}

// A command that shows its progress processes events; a queued call of another part fails
// meanwhile. The failure puts back only what the call changed: the command keeps its busy cursor
// and its disabled window (the user cannot start a second command inside the first), the box over
// that window answers, and when the command ends no busy cursor is left.
TEST_F(EventNetTest, AnOuterCommandKeepsItsBusyCursorAndWindowThroughAnInnerFailure)
{
    messages.recordEnabled = true;
    QWidget part;
    part.setWindowTitle(QStringLiteral(" Part"));
    auto* inner = new QObject(button);
    bool cursorDuring = false, disabledDuring = false;
    QObject::connect(button, &QPushButton::clicked, [&] {
        window.setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QMetaObject::invokeMethod(
            inner,
            [&part] {
                qel::BeginBusy(&part);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                throw std::runtime_error("injected failure");
            },
            Qt::QueuedConnection);
        for (int step = 0; step < 3; ++step)
            QApplication::processEvents();
        cursorDuring = QApplication::overrideCursor() != nullptr;
        disabledDuring = !window.isEnabled();
        QApplication::restoreOverrideCursor();
        window.setEnabled(true);
    });
    window.show();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts.front(), Expected(QStringLiteral(" Test Window")));
    EXPECT_TRUE(cursorDuring) << "the inner failure took the command's busy cursor off";
    EXPECT_TRUE(disabledDuring) << "the inner failure enabled the window the command disabled";
    ASSERT_EQ(messages.enabledWhenShown.size(), 1);
    EXPECT_TRUE(messages.enabledWhenShown.front()) << "the box over the disabled window cannot answer";
    EXPECT_TRUE(part.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "a busy cursor is left after the command";
}

// A command shows the hourglass and opens a modal window: the window shows the default cursor while
// it waits for the user, and the command has its hourglass back once the window is closed.
TEST_F(EventNetTest, AModalWindowShowsTheDefaultCursorWhileItIsUp)
{
    bool defaultWhileUp = false, busyAfter = false;
    QObject::connect(button, &QPushButton::clicked, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QDialog dialog(&window);
        QTimer::singleShot(0, &dialog, [&] {
            defaultWhileUp = QApplication::overrideCursor() == nullptr;
            dialog.reject();
        });
        dialog.exec();
        busyAfter
            = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        QApplication::restoreOverrideCursor();
    });
    window.show();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    EXPECT_TRUE(defaultWhileUp) << "the modal window shows the hourglass";
    EXPECT_TRUE(busyAfter) << "the command lost its hourglass";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A repeating timer that fails on every tick: its first failure repairs and is reported; the
// ticks after only put back what each changed (the window it disables), without the program's
// repair, which would close the progress of a command that is running.
TEST_F(EventNetTest, AFailingRepeatingTimerRepairsOnce)
{
    int repairs = 0;
    qel::SetFailureRepair([&repairs] { ++repairs; });
    const auto unset = qScopeGuard([] { qel::SetFailureRepair({}); });
    QTimer timer;
    int fired = 0;
    QObject::connect(&timer, &QTimer::timeout, [this, &fired] {
        ++fired;
        qel::BeginBusy(&window);
        throw std::runtime_error("injected failure");
    });
    window.show();
    timer.start(0);
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    timer.stop();
    EXPECT_GT(fired, 2);
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(repairs, 1) << "every tick ran the program's repair";
    EXPECT_TRUE(window.isEnabled());
}

// A command's progress is up while a failing timer of another part ticks: the program's repair
// sees that the progress is not the failed work's and leaves it up.
TEST_F(EventNetTest, AFailingTimerDoesNotCloseAnotherCommandsProgress)
{
    qel::ChangeStamp progress = 0;
    bool progressUp = false, closedByRepair = false;
    qel::SetFailureRepair([&] {
        if (progressUp && qel::MadeByFailedWork(progress)) {
            progressUp = false;
            closedByRepair = true;
        }
    });
    const auto unset = qScopeGuard([] { qel::SetFailureRepair({}); });
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] { throw std::runtime_error("injected failure"); });
    bool upDuring = false;
    QObject::connect(button, &QPushButton::clicked, [&] {
        progress = qel::StampChange();
        progressUp = true;
        timer.start(0);
        for (int step = 0; step < 5; ++step)
            QApplication::processEvents();
        timer.stop();
        upDuring = progressUp;
        progressUp = false;
    });
    window.show();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(upDuring) << "the timer's failure closed the command's progress";
    EXPECT_FALSE(closedByRepair);
    // The command's own failure closes it.
    QObject::disconnect(button, nullptr, nullptr, nullptr);
    QObject::connect(button, &QPushButton::clicked, [&] {
        progress = qel::StampChange();
        progressUp = true;
        throw std::runtime_error("injected failure");
    });
    {
        const qeltest::FailureThroughQt failing;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
    EXPECT_TRUE(closedByRepair);
}

// The report itself fails (no box can be made): nothing escapes, the state is put right and the
// next failure is reported again.
TEST_F(EventNetTest, AFailedReportEscapesNothing)
{
    messages.fail = true;
    QObject::connect(button, &QPushButton::clicked, [this] {
        qel::BeginBusy(&window);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        throw std::runtime_error("injected failure");
    });
    window.show();
    const qeltest::FailureThroughQt failing;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    messages.fail = false;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    EXPECT_EQ(messages.texts.size(), 2);
}

// A failure in an event of another thread is reported on the main thread.
TEST_F(EventNetTest, AFailureInAnotherThreadIsReportedOnTheMainThread)
{
    QThread worker;
    worker.start();
    QObject target;
    target.moveToThread(&worker);
    QMetaObject::invokeMethod(
        &target, [] { throw std::runtime_error("injected failure"); }, Qt::BlockingQueuedConnection);
    EXPECT_TRUE(messages.texts.isEmpty());
    QApplication::processEvents();
    worker.quit();
    worker.wait();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.front().contains(Injected)) << messages.texts.front().toStdString();
}

// A window rebuilt while its drawing is off, with events processed meanwhile (a command that closes
// one document and makes another): once drawing is back on, the window and its new contents are
// drawn, not left showing what was there before until something else exposes them.
TEST_F(EventNetTest, AWindowWhoseDrawingWasOffIsDrawnOnceItIsOnAgain)
{
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents();
    QApplication::processEvents();
    button->setText(QStringLiteral("Stop")); // a repaint is due
    window.setUpdatesEnabled(false);
    auto* replaced = new FailingPainter;
    window.layout()->addWidget(replaced);
    replaced->show();
    QApplication::processEvents(); // the due repaint comes while drawing is off
    window.setUpdatesEnabled(true);
    for (int i = 0; i < 20 && replaced->paints == 0; ++i)
        QApplication::processEvents();
    EXPECT_GT(replaced->paints, 0) << "the new contents are never drawn";
    const int before = replaced->paints;
    replaced->update();
    for (int i = 0; i < 20 && replaced->paints == before; ++i)
        QApplication::processEvents();
    EXPECT_GT(replaced->paints, before) << "the window is drawn no more";
    EXPECT_TRUE(messages.texts.isEmpty());
}

// An item of a window's pop-up menu fails after its work disabled the window: the box names the
// window, not the menu (which has no caption), and the window is enabled again.
TEST_F(EventNetTest, AFailedMenuItemIsReportedOverTheWindowItWasChosenIn)
{
    auto* menu = new QMenu(&window);
    QAction* item = menu->addAction(QStringLiteral("&Graph options"));
    QObject::connect(item, &QAction::triggered, [this] {
        window.setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        throw std::runtime_error("injected failure");
    });
    window.show();
    menu->popup(window.mapToGlobal(QPoint(10, 10)));
    menu->setActiveAction(item);
    {
        const qeltest::FailureThroughQt failing;
        QTest::keyClick(menu, Qt::Key_Return);
    }
    QApplication::processEvents();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts.front(), Expected(QStringLiteral(" Test Window")));
    EXPECT_TRUE(window.isEnabled()) << "the window the item was chosen in stays disabled";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A guarded command fails after turning off the drawing of its window's list (and of another
// window): the report turns it on again, runs the program's repair once, and the list paints.
TEST_F(EventNetTest, AFailedCommandLeavesNoWidgetUndrawnAndRunsTheProgramsRepair)
{
    auto* list = new FailingPainter;
    window.layout()->addWidget(list);
    QWidget other;
    int repairs = 0;
    qel::SetFailureRepair([&repairs] { ++repairs; });
    const auto unset = qScopeGuard([] { qel::SetFailureRepair({}); });
    QObject::connect(button, &QPushButton::clicked, [this, list, &other] {
        qel::GuardCommand(&window, QStringLiteral("Rebuild"), [list, &other] {
            list->setUpdatesEnabled(false);
            other.setUpdatesEnabled(false);
            throw std::runtime_error("injected failure");
        });
    });
    window.show();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts.front(), Expected(QStringLiteral("Rebuild")));
    EXPECT_EQ(repairs, 1);
    EXPECT_TRUE(list->updatesEnabled()) << "the list is never drawn again";
    EXPECT_TRUE(other.updatesEnabled());
    const int before = list->paints;
    list->update();
    for (int i = 0; i < 20 && list->paints == before; ++i)
        QApplication::processEvents();
    EXPECT_GT(list->paints, before);
}

// A repeated update that fails again without the user is reported once; one that fails again after
// a key or a mouse press of the user, or in another window, is reported again.
TEST_F(EventNetTest, ARepeatedUpdateIsReportedAgainForNewInputAndInAnotherWindow)
{
    QWidget second;
    second.setWindowTitle(QStringLiteral(" Second"));
    const auto failingIn = [](QWidget* owner) {
        return qel::GuardRepeatedUpdate(owner, QStringLiteral("Read-out"), QStringLiteral("test read-out"),
            [] { throw std::runtime_error("injected failure"); });
    };
    window.show();
    EXPECT_FALSE(failingIn(button));
    EXPECT_FALSE(failingIn(button));
    EXPECT_EQ(messages.texts.size(), 1) << "a failure that repeats without the user";
    EXPECT_FALSE(failingIn(&second));
    EXPECT_EQ(messages.texts.size(), 2) << "another window's failure of the same update";
    QTest::keyClick(button, Qt::Key_A);
    EXPECT_FALSE(failingIn(button));
    EXPECT_EQ(messages.texts.size(), 3) << "the failure after a key";
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(failingIn(button));
    EXPECT_EQ(messages.texts.size(), 4) << "the failure after a mouse press";
    EXPECT_FALSE(failingIn(button));
    EXPECT_EQ(messages.texts.size(), 4);
}

// A window whose drawing stays off while the event loop runs: its held repaint costs the loop
// nothing (no request posted again on every pass); once its drawing is on, it is drawn.
TEST_F(EventNetTest, AWindowWhoseDrawingIsOffDoesNotSpinTheEventLoop)
{
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents();
    QApplication::processEvents();
    // Every event the window gets: a held request asked for again comes back on every pass.
    struct Events : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent*) override
        {
            ++count;
            return false;
        }
    } events;
    auto* list = new FailingPainter;
    window.layout()->addWidget(list);
    list->show();
    window.setUpdatesEnabled(false);
    QCoreApplication::postEvent(&window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    for (int pass = 0; pass < 5; ++pass)
        QApplication::processEvents();
    window.installEventFilter(&events);
    const int passes = 20;
    for (int pass = 0; pass < passes; ++pass)
        QApplication::processEvents();
    window.removeEventFilter(&events);
    EXPECT_LT(events.count, passes / 2) << "the held repaint was asked for again on every pass";
    window.setUpdatesEnabled(true);
    for (int i = 0; i < 20 && list->paints == 0; ++i)
        QApplication::processEvents();
    EXPECT_GT(list->paints, 0) << "the window is not drawn once its drawing is on";
}

// An update that keeps failing is reported once; its later failures, only logged, still turn
// drawing back on and run the program's repair.
TEST_F(EventNetTest, AFailureThatIsOnlyLoggedIsRepairedAsWell)
{
    int repairs = 0;
    qel::SetFailureRepair([&repairs] { ++repairs; });
    const auto unset = qScopeGuard([] { qel::SetFailureRepair({}); });
    const auto failingUpdate = [this] {
        return qel::GuardRepeatedUpdate(
            &window, QStringLiteral("Read-out"), QStringLiteral("test read-out"), [this] {
                button->setUpdatesEnabled(false);
                throw std::runtime_error("injected failure");
            });
    };
    window.show();
    EXPECT_FALSE(failingUpdate());
    EXPECT_FALSE(failingUpdate());
    EXPECT_EQ(messages.texts.size(), 1) << "a failure that persists gives one box";
    EXPECT_EQ(repairs, 2);
    EXPECT_TRUE(button->updatesEnabled()) << "the repeat left the button undrawn";
    // The update works again: its next failure is reported again.
    EXPECT_TRUE(qel::GuardRepeatedUpdate(
        &window, QStringLiteral("Read-out"), QStringLiteral("test read-out"), [] {}));
}

} // namespace
