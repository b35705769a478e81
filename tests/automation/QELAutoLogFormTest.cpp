/*
 * Drives the log window of the automation feature through its public widgets and checks geometry,
 * column width, scrolling, focus and colours. Each test builds its own window on the fixture's
 * fresh display settings and fake screen size, fills it with generated lines, then sends key or
 * wheel events and reads the grid's top row back. The screen size and display settings are
 * process-wide state, so a test that needs other values sets them before it constructs the window.
 */
#include "automation/gui/QELAutoLogForm.h"

#include "common/Screenshot.h"
#include "grid/gui/QELAutoGrids.h"
#include "settings/DisplaySchemes.h"
#include "settings/ProcGlobals.h"
#include "numeric/ColorsAndFonts.h"
#include "settings/gui/DesignerSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class AutoLogWindow : public ::testing::Test {
protected:
    // Runs before each test, which undoes what an earlier one left in these globals, such as the
    // changed BGColor or a smaller screen.
    void SetUp() override
    {
        SetPDispDesignDefaults(ProtDisplayParams);
        TQELAutoLog::ScreenSizeOverride = QSize(1280, 1024);
    }

    static QStringList Lines(int n)
    {
        QStringList lines;
        for (int i = 0; i < n; ++i)
            lines << QStringLiteral("%1    Line %2").arg(QStringLiteral("09:00:00")).arg(i);
        return lines;
    }

    // Delivers the event synchronously, so the caller can read the new top row on the next line.
    // Qt counts a wheel notch as 120; a negative delta scrolls towards the end of the log.
    static void Wheel(QWidget* target, int delta)
    {
        QWheelEvent e(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    }
};

TEST_F(AutoLogWindow, FitsTheScreenCentredWithItsCaption)
{
    struct Row {
        const char* name;
        QSize screen;
        QRect expected;
    } rows[] = {
        { "1280 x 1024", QSize(1280, 1024), QRect(60, 75, 1160, 874) },
        { "1024 x 768", QSize(1024, 768), QRect(48, 56, 928, 656) },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TQELAutoLog::ScreenSizeOverride = r.screen;
        TQELAutoLog log;
        // Checked without show(), so the geometry must already be final after construction.
        // Centring gives the origin: (1280 - 1160) / 2 = 60 and (1024 - 874) / 2 = 75.
        EXPECT_EQ(log.geometry(), r.expected);
        EXPECT_EQ(
            log.windowTitle(), QStringLiteral(" Qelmarin Dispersion Suite 20.0  -  Auto-processing log"));
        const int mid = log.ViewPanel()->width() / 2;
        const int bw = log.CloseButton()->width();
        // The buttons sit either side of the panel's middle, each a tenth of a button width away.
        // With a width of 100, Close starts 110 left of the middle and Help 10 right of it.
        EXPECT_EQ(log.CloseButton()->x(), mid - bw * 11 / 10);
        EXPECT_EQ(log.HelpButton()->x(), mid + bw / 10);
        EXPECT_EQ(log.CloseButton()->text(), QStringLiteral("Close"));
        EXPECT_EQ(log.HelpButton()->text(), QStringLiteral("&Help"));
    }
}

TEST_F(AutoLogWindow, TenThousandLinesFillTheGridAndAltEndReachesTheLast)
{
    TQELAutoLog log;
    QStringList lines = Lines(10000);
    // One line far wider than the others, placed mid-list, so the column width must come from a
    // search of all lines and not from the first or last.
    lines[1234] = QStringLiteral("09:00:00    Processing file: ") + QString(80, u'W');
    log.SetLines(lines);
    TQELAutoGrid* grid = log.QELAutoDetails();
    // Stops the test here on a wrong count, before row 9999 is read.
    ASSERT_EQ(grid->RowCount(), 10000);
    EXPECT_EQ(grid->Cells(0, 9999), lines[9999]);
    const QFontMetrics fm(
        qel::SchemeFont(ProtDisplayParams.FontName, ProtDisplayParams.TextSize, ProtDisplayParams.TextStyle));
    EXPECT_EQ(grid->DefaultRowHeight(), fm.height());
    // Widest line plus one space, plus two scroll bar widths because this many rows overflow the
    // window.
    EXPECT_EQ(grid->ColWidths(0),
        fm.horizontalAdvance(lines[1234]) + fm.horizontalAdvance(QLatin1Char(' '))
            + 2 * log.style()->pixelMetric(QStyle::PM_ScrollBarExtent));

    log.show();
    // The key goes to the button, not the grid, so the window has to pass it on.
    QTest::keyClick(log.CloseButton(), Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(grid->Row(), 9999);
    // The last row must be in view: with 40 visible rows the top row has to be at least 9960.
    EXPECT_GE(grid->TopRow() + grid->VisibleRowCount(), 10000);
}

TEST_F(AutoLogWindow, ShortLogGetsNoScrollBarAllowance)
{
    TQELAutoLog log;
    const QStringList lines = Lines(3);
    log.SetLines(lines);
    const QFontMetrics fm(
        qel::SchemeFont(ProtDisplayParams.FontName, ProtDisplayParams.TextSize, ProtDisplayParams.TextStyle));
    int widest = 0;
    for (const QString& l : lines)
        widest = std::max(widest, fm.horizontalAdvance(l));
    // Three rows fit without scrolling, so only the single space is added to the widest line.
    EXPECT_EQ(log.QELAutoDetails()->ColWidths(0), widest + fm.horizontalAdvance(QLatin1Char(' ')));
}

TEST_F(AutoLogWindow, OnlyAltNavigationKeysMoveTheGrid)
{
    TQELAutoLog log;
    log.SetLines(Lines(500));
    log.show();
    TQELAutoGrid* grid = log.QELAutoDetails();
    const int page = grid->VisibleRowCount();
    ASSERT_GT(page, 1);
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int startTop;
        int expectedTop;
    } rows[] = {
        { "plain Down", Qt::Key_Down, Qt::NoModifier, 10, 10 },
        { "plain Page Down", Qt::Key_PageDown, Qt::NoModifier, 10, 10 },
        { "plain Home", Qt::Key_Home, Qt::NoModifier, 10, 10 },
        { "Alt+Down", Qt::Key_Down, Qt::AltModifier, 10, 11 },
        { "Alt+Up", Qt::Key_Up, Qt::AltModifier, 10, 9 },
        { "Alt+Home", Qt::Key_Home, Qt::AltModifier, 10, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Every case starts again from row 10, which leaves room to move both ways.
        grid->SetTopRow(r.startTop);
        QTest::keyClick(log.CloseButton(), r.key, r.mods);
        EXPECT_EQ(grid->TopRow(), r.expectedTop);
    }
    // A page is the grid's own page step, a whole page less at most one row.
    grid->SetTopRow(10);
    QTest::keyClick(log.CloseButton(), Qt::Key_PageDown, Qt::AltModifier);
    const int paged = grid->TopRow();
    // With 30 visible rows, paging down from 10 must land on 39 or 40; from 40, paging up must
    // land on 10 or 11.
    EXPECT_GE(paged, 10 + page - 1);
    EXPECT_LE(paged, 10 + page);
    QTest::keyClick(log.CloseButton(), Qt::Key_PageUp, Qt::AltModifier);
    EXPECT_GE(grid->TopRow(), paged - page);
    EXPECT_LE(grid->TopRow(), paged - page + 1);
    // The grid itself hands its keys to the same rules.
    grid->SetTopRow(10);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->TopRow(), 10);
}

TEST_F(AutoLogWindow, WheelStepsThreeRowsAndStopsAtTheLastFullPage)
{
    TQELAutoLog log;
    log.SetLines(Lines(200));
    log.show();
    TQELAutoGrid* grid = log.QELAutoDetails();
    // The highest top row that still fills the page: 160 when 40 rows are visible.
    const int last = 200 - grid->VisibleRowCount();
    ASSERT_GT(last, 3);
    grid->SetTopRow(5);
    Wheel(grid->viewport(), -120);
    EXPECT_EQ(grid->TopRow(), 8);
    Wheel(grid->viewport(), 120);
    EXPECT_EQ(grid->TopRow(), 5);
    // One row short of the limit, so a full step of three would overshoot by two and must be cut
    // to one.
    grid->SetTopRow(last - 1);
    Wheel(grid->viewport(), -120);
    EXPECT_EQ(grid->TopRow(), last);
    grid->SetTopRow(1);
    Wheel(grid->viewport(), 120);
    EXPECT_EQ(grid->TopRow(), 0);
}

// The wheel scrolls the grid wherever the pointer is over the window, as over the grid.
TEST_F(AutoLogWindow, WheelOverTheButtonsScrollsTheGridToo)
{
    TQELAutoLog log;
    log.SetLines(Lines(200));
    log.show();
    TQELAutoGrid* grid = log.QELAutoDetails();
    for (QWidget* over : { static_cast<QWidget*>(log.CloseButton()), static_cast<QWidget*>(log.HelpButton()),
             log.ViewPanel() }) {
        SCOPED_TRACE(over->objectName().toStdString());
        grid->SetTopRow(5);
        Wheel(over, -120);
        EXPECT_EQ(grid->TopRow(), 8);
        Wheel(over, 120);
        Wheel(over, 120);
        // Two notches up from 8 pass through 5 to 2.
        EXPECT_EQ(grid->TopRow(), 2);
    }
}

TEST_F(AutoLogWindow, FocusOnTheGridGoesBackToTheButton)
{
    TQELAutoLog log;
    log.SetLines(Lines(5));
    log.show();
    // hasFocus() is true only inside the active window, so activation has to come first.
    QApplication::setActiveWindow(&log);
    log.HelpButton()->setFocus();
    log.QELAutoDetails()->setFocus();
    EXPECT_TRUE(log.HelpButton()->hasFocus());
}

TEST_F(AutoLogWindow, Screenshot)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    TQELAutoLog::ScreenSizeOverride = QSize(1024, 768);
    TQELAutoLog log;
    log.SetLines(Lines(80));
    log.show();
    EXPECT_TRUE(qeltest::SaveScreenshot(&log, QStringLiteral("AutoLog")));
}

TEST_F(AutoLogWindow, ASystemBackgroundFollowsAChangedColourScheme)
{
    const QPalette saved = QGuiApplication::palette();
    ProtDisplayParams.BGColor = qel::clBtnFace;
    TQELAutoLog log;
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::Button, QColor(0x12, 0x34, 0x56));
    QGuiApplication::setPalette(palette);
    log.FormPaint();
    // The window was built under the old palette, so the new colour can only appear if FormPaint
    // resolves clBtnFace again. A non-fatal check lets the test go on to restore the
    // application-wide palette.
    EXPECT_EQ(log.QELAutoDetails()->Color(), QColor(0x12, 0x34, 0x56));
    QGuiApplication::setPalette(saved);
}

TEST_F(AutoLogWindow, DestroyedInstanceClearsTheProgramWideVariable)
{
    QELAutoLog = new TQELAutoLog;
    delete QELAutoLog;
    // delete leaves the pointer variable itself unchanged, so the null must come from the window's
    // destructor.
    EXPECT_EQ(QELAutoLog, nullptr);
}

} // namespace
