/*
 * Shows real FontChooserDialog windows, sets a font in them, presses their buttons or keys, and
 * checks what they accept and where they and their messages stand. Refusals go through the current
 * message service, so a test that expects them installs a recorder first and reads the recorded
 * requests afterwards instead of facing a modal box. A font reaches the caller either through the
 * apply handler or by the dialog closing as accepted. The tests rely on Liberation Sans,
 * Liberation Mono and OpenSymbol being installed.
 */
#include <gtest/gtest.h>

#include "platform/gui/FontChooserDialog.h"
#include "platform/gui/MessageService.h"

#include <QFontDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace qel;

namespace {

QFont Font(const QString& family, int size)
{
    // The size is set in points, the unit that the dialog's size range and its refusal text use.
    QFont f(family);
    f.setPointSize(size);
    return f;
}

} // namespace

TEST(FontChooserDialog, SizeTextAndLatinFamilies)
{
    EXPECT_EQ(FontSizeRangeText(8, 48), QStringLiteral("Size must be between 8 and 48 points."));
    EXPECT_EQ(FontSizeRangeText(8, 16), QStringLiteral("Size must be between 8 and 16 points."));
    EXPECT_EQ(AnsiCharSetOnlyText, QStringLiteral("Only the Windows ANSI character set is allowed."));
    EXPECT_TRUE(FontHasLatinCharSet(QStringLiteral("Liberation Sans")));
    EXPECT_TRUE(FontHasLatinCharSet(QStringLiteral("Liberation Mono")));
    // A family that is not installed counts as having no Latin characters, so the check gives an
    // answer for unknown names too.
    EXPECT_FALSE(FontHasLatinCharSet(QStringLiteral("No Such Family Here")));
}

// OK and Apply refuse a size outside the range with the size text and keep the dialog open.
TEST(FontChooserDialog, SizeOutsideTheRangeIsRefusedOnOkAndApply)
{
    struct Row {
        int size;
        bool taken;
    };
    // Both limits belong to the range: 8 and 48 are taken, while their neighbours 7 and 49 are
    // refused.
    const Row rows[] = { { 7, false }, { 8, true }, { 12, true }, { 48, true }, { 49, false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        RecordingMessageService recorder;
        // Declared after the recorder, so it is destroyed first and the previous service is back
        // before the recorder goes away.
        ScopedMessageService scope(recorder);
        FontChooserDialog d(nullptr);
        d.SetSizeRange(8, 48);
        QList<QFont> applied;
        d.SetApplyHandler([&applied](const QFont& f) { applied.append(f); });
        d.SetCurrentFont(Font(QStringLiteral("Liberation Sans"), row.size));
        d.show();
        // The dialog has to hold an out-of-range size as given. If it were pulled into the range
        // here, 49 would become 48 and the refusal would never be reached.
        ASSERT_EQ(d.CurrentFont().pointSize(), row.size);
        d.ApplyButton()->click();
        EXPECT_EQ(applied.size(), row.taken ? 1 : 0);
        if (row.taken) {
            EXPECT_EQ(applied[0].pointSize(), row.size);
        }
        d.OKButton()->click();
        EXPECT_EQ(d.isVisible(), !row.taken);
        // For a refused size the dialog is still open, and Rejected is simply the result it has
        // before it finishes.
        EXPECT_EQ(d.result(), row.taken ? QDialog::Accepted : QDialog::Rejected);
        // A refused size is reported once for Apply and once for OK, hence two requests.
        ASSERT_EQ(recorder.requests.size(), row.taken ? 0 : 2);
        for (const MessageRequest& r : recorder.requests)
            EXPECT_EQ(r.text, FontSizeRangeText(8, 48));
    }
}

// OpenSymbol (fonts-opensymbol) covers no Latin writing system. Refused with OK, the dialog
// closes as cancelled.
TEST(FontChooserDialog, LatinOnlyRefusesOtherFamilies)
{
    struct Row {
        const char* family;
        bool latinOnly;
        bool taken;
    };
    // The two OpenSymbol rows differ only in latinOnly, which shows that the option, and not the
    // font itself, causes the refusal.
    const Row rows[] = {
        { "Liberation Sans", true, true },
        { "OpenSymbol", true, false },
        { "OpenSymbol", false, true },
    };
    ASSERT_FALSE(FontHasLatinCharSet(QStringLiteral("OpenSymbol")));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.family) + (row.latinOnly ? " latin only" : " any"));
        RecordingMessageService recorder;
        ScopedMessageService scope(recorder);
        FontChooserDialog d(nullptr);
        d.SetLatinOnly(row.latinOnly);
        d.SetSizeRange(8, 48);
        d.SetCurrentFont(Font(QString::fromLatin1(row.family), 10));
        d.show();
        // Stops the row if the chooser settled on another family, since the outcome would then
        // belong to the wrong font.
        ASSERT_EQ(d.CurrentFont().family(), QString::fromLatin1(row.family));
        QTest::mouseClick(d.OKButton(), Qt::LeftButton);
        // Closed in every row, unlike a refused size, which keeps the dialog open. Only the result
        // tells taken from refused.
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), row.taken ? QDialog::Accepted : QDialog::Rejected);
        ASSERT_EQ(recorder.requests.size(), row.taken ? 0 : 1);
        if (!row.taken) {
            EXPECT_EQ(recorder.requests[0].text, AnsiCharSetOnlyText);
        }
    }
}

// A refused size (the dialog stays open) and a refused family (said once the dialog has closed)
// stand centred over the dialog's frame, kept off the right edge of the screen.
TEST(FontChooserDialog, RefusalsStandCentredOverTheDialog)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // One past the last column of the screen: QRect::right() would give x + width - 1.
    const int screenRight = screen.x() + screen.width();
    struct Row {
        const char* name;
        const char* family;
        int size;
        bool atRightEdge;
        QString text;
    };
    // Each row breaks one rule only: the size rows use a Latin family, and the family rows use
    // size 10, which lies within 8 to 48.
    const Row rows[] = {
        { "size", "Liberation Sans", 49, false, FontSizeRangeText(8, 48) },
        { "family", "OpenSymbol", 10, false, AnsiCharSetOnlyText },
        { "size at the right edge", "Liberation Sans", 49, true, FontSizeRangeText(8, 48) },
        { "family at the right edge", "OpenSymbol", 10, true, AnsiCharSetOnlyText },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingMessageService recorder;
        ScopedMessageService scope(recorder);
        QWidget owner;
        FontChooserDialog d(&owner);
        d.SetLatinOnly(true);
        d.SetSizeRange(8, 48);
        d.SetCurrentFont(Font(QString::fromLatin1(row.family), row.size));
        d.show();
        // With the dialog's left edge 100 pixels before the screen's right edge, a centred box 160
        // wide would end at left + width / 2 + 80, past the screen for any frame wider than 40
        // pixels.
        d.move(row.atRightEdge ? screenRight - 100 : screen.x() + 20, screen.y() + 30);
        // Taken before the click, because a refused family closes the dialog and its place has to
        // be known from when it was open.
        const QRect frame = d.frameGeometry();
        QTest::mouseClick(d.OKButton(), Qt::LeftButton);
        ASSERT_EQ(recorder.requests.size(), 1);
        const MessageRequest& r = recorder.requests[0];
        EXPECT_EQ(r.text, row.text);
        EXPECT_EQ(r.icon, MessageIcon::Information);
        // The position comes as a function of the box size, so it must be present before it is
        // called below with an invented size.
        ASSERT_TRUE(r.placement);
        const QSize box(160, 90);
        const int centred = frame.left() + (frame.width() - box.width()) / 2;
        // For a frame 500 wide at x = 20 the box starts at 20 + (500 - 160) / 2 = 190. On a screen
        // 1920 wide with the frame at 1820, centring gives 1990, so the limit 1920 - 160 = 1760
        // applies. The height is only centred.
        EXPECT_EQ(r.placement(box),
            QPoint(std::min(centred, screenRight - box.width()),
                frame.top() + (frame.height() - box.height()) / 2));
    }
}

TEST(FontChooserDialog, ApplyShowsOnlyWithAHandler)
{
    FontChooserDialog d(nullptr);
    // A child widget is visible only once its window is shown, so without this the first check
    // would pass for the wrong reason. The handler set afterwards must bring the button up in the
    // open dialog.
    d.show();
    EXPECT_FALSE(d.ApplyButton()->isVisible());
    d.SetApplyHandler([](const QFont&) {});
    EXPECT_TRUE(d.ApplyButton()->isVisible());
}

TEST(FontChooserDialog, OpenerPlacesItFromItsSize)
{
    FontChooserDialog d(nullptr);
    QSize asked;
    // The function receives the dialog's size and returns the top left corner of its frame. It has
    // to be called by the time show() returns, since both results are read straight after.
    d.SetPlacement([&asked](const QSize& size) {
        asked = size;
        return QPoint(40, 30);
    });
    d.show();
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_EQ(d.frameGeometry().topLeft(), QPoint(40, 30));
}

// Enter and Esc in the embedded chooser answer for the dialog instead of closing the chooser.
TEST(FontChooserDialog, EnterAndEscAnswerForTheDialog)
{
    for (const int key : { int(Qt::Key_Return), int(Qt::Key_Escape) }) {
        SCOPED_TRACE(key);
        FontChooserDialog d(nullptr);
        d.SetSizeRange(8, 48);
        // A size within the range, so that Return is not held back by the size check.
        d.SetCurrentFont(Font(QStringLiteral("Liberation Sans"), 10));
        d.show();
        // The key goes to the embedded chooser itself, which as a QFontDialog would otherwise
        // accept or reject on its own and vanish from the dialog.
        QTest::keyClick(d.Chooser(), Qt::Key(key));
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), key == Qt::Key_Return ? QDialog::Accepted : QDialog::Rejected);
        // isVisible() would be false here because the dialog has closed. isVisibleTo() tells
        // whether the chooser would show again with its dialog.
        EXPECT_TRUE(d.Chooser()->isVisibleTo(&d));
    }
}
