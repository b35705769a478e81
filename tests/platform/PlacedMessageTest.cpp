/*
 * Checks messages that are centred over a given area of a window. First the position is computed
 * from plain numbers, then the requests are read from a recorder, and last a real box is shown at
 * the edge of the screen. The vertical position is centred only, while the horizontal one is also
 * held back from the right edge.
 */
#include <gtest/gtest.h>

#include "platform/gui/PlacedMessage.h"
#include "platform/gui/MessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

using qel::PlacedMessagePosition;

TEST(PlacedMessage, CentredOverTheAreaAndKeptOffTheRightEdge)
{
    const QSize box(200, 100);
    const struct {
        const char* name;
        QPoint origin;
        QRect area;
        QPoint expected;
    } cases[] = {
        { "centred", { 100, 50 }, QRect(0, 0, 400, 300), { 200, 150 } },
        { "odd differences truncate", { 0, 0 }, QRect(0, 0, 401, 301), { 100, 100 } },
        { "a smaller area puts the box up and left", { 100, 100 }, QRect(0, 0, 50, 21), { 25, 61 } },
        { "negative halves truncate toward zero", { 100, 100 }, QRect(0, 0, 1, 1), { 1, 51 } },
        { "at the right screen edge", { 700, 100 }, QRect(0, 0, 300, 200), { 600, 150 } },
        { "above the screen top is not corrected", { 10, -400 }, QRect(0, 0, 300, 200), { 60, -350 } },
        { "left of the screen is not corrected", { -500, 0 }, QRect(0, 0, 100, 100), { -550, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The right screen edge is 800, so x is at most 800 - 200 = 600. A width of 1 gives -199 /
        // 2 = -99 and x = 1, where rounding down would give 0.
        EXPECT_EQ(PlacedMessagePosition(c.origin, c.area, box, 800), c.expected);
    }
}

TEST(PlacedMessage, BeepsFirstAndShowsOneOkButtonOfItsKind)
{
    qel::RecordingMessageService recorder;
    qel::ScopedMessageService scope(recorder);
    ShowPlacedMessage(1, true, "Font too large.", { 0, 0 }, QRect(0, 0, 300, 200));
    ShowPlacedMessage(2, false, "w", { 0, 0 }, QRect());
    ShowPlacedMessage(3, false, "e", { 0, 0 }, QRect());
    // An unknown kind does nothing at all: no request is recorded, and its beep is left out too,
    // so the count stays at 1.
    ShowPlacedMessage(4, true, "no such kind", { 0, 0 }, QRect());
    ASSERT_EQ(recorder.requests.size(), 3);
    // The first message beeps before it is recorded and the other two are silent, so each entry
    // reads 1.
    EXPECT_EQ(recorder.beepsBefore, QList<int>({ 1, 1, 1 }));
    EXPECT_EQ(recorder.beeps, 1);
    EXPECT_EQ(recorder.requests[0].icon, qel::MessageIcon::Information);
    EXPECT_EQ(recorder.requests[1].icon, qel::MessageIcon::Warning);
    EXPECT_EQ(recorder.requests[2].icon, qel::MessageIcon::Error);
    EXPECT_EQ(recorder.requests[0].text, "Font too large.");
    EXPECT_EQ(recorder.requests[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    ASSERT_TRUE(recorder.requests[0].placement);
    // For a box of 100 by 50: (300 - 100) / 2 = 100 and (200 - 50) / 2 = 75. The right edge does
    // not interfere on a screen at least 200 pixels wide.
    EXPECT_EQ(recorder.requests[0].placement(QSize(100, 50)), QPoint(100, 75));
}

TEST(PlacedMessage, TheShownBoxStandsAtTheRightScreenEdge)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect geometry = screen->geometry();
    QRect shown;
    QString title;
    // No recorder is installed here, so a real modal box opens and this timer has to answer it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = QRect(box->pos(), box->size());
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    // The middle of the area lies 150 - 50 = 100 pixels beyond the screen's last column, so a
    // centred box of any width would stick out and has to be moved.
    const QPoint origin(geometry.right() - 50, geometry.top() + 40);
    ShowPlacedMessage(1, false, "Right edge.", origin, QRect(0, 0, 300, 200));
    EXPECT_EQ(title, "Information");
    // Both right() values name the last column inside their rectangle, so equality means that the
    // box ends exactly with the screen.
    EXPECT_EQ(shown.right(), geometry.right()) << "moved left until its right edge meets the screen edge";
    EXPECT_EQ(shown.top(), origin.y() + (200 - shown.height()) / 2);
}
