/*
 * Drives the string grid through its setters, cell views, scroll requests and synthetic input
 * events, then checks its getters, callbacks and painted pixels. Tests that depend on painting,
 * focus or visible rows first show the grid in an exposed window, because its geometry follows the
 * real viewport. Pending events are processed where a repaint has to happen before a check. The
 * theme-services switch is shared by all grids, so tests that change it do so through a guard
 * object that puts it back.
 */
#include "grid/gui/QELAutoGrids.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Restores the theme-services switch after a test.
class ThemeServices {
public:
    // The old value is read in the initialiser list, before the body changes the switch; the other
    // way round the destructor would restore the test's own value.
    explicit ThemeServices(bool active)
        : m_previous(qel::AutoGridThemeServicesActive())
    {
        qel::SetAutoGridThemeServicesActive(active);
    }
    // Also runs when a failed ASSERT returns early from the test, so later tests start with the
    // previous setting.
    ~ThemeServices() { qel::SetAutoGridThemeServicesActive(m_previous); }

private:
    bool m_previous;
};

void ExpectGridError(const std::function<void()>& action, const QString& message)
{
    // The message must match exactly. An exception of another type is not caught here and leaves
    // the helper, so it cannot pass for the expected failure.
    try {
        action();
        ADD_FAILURE() << "no failure, expected " << message.toStdString();
    } catch (const EInvalidGridOperation& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

// A grid laid out in a viewport of the given size, with no frame and no scroll bars in the way.
void ShowGrid(TQELAutoGrid& grid, int width, int height)
{
    grid.resize(width, height);
    grid.show();
    // A failed ASSERT returns from this helper only; the calling test goes on with a grid that may
    // not be exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
}

TEST(AutoGridTest, StartValues)
{
    TQELAutoGrid grid;
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_EQ(grid.FixedRows(), 0);
    EXPECT_EQ(grid.GridLineWidth(), 0);
    EXPECT_EQ(grid.BorderStyle(), bsNone);
    EXPECT_EQ(grid.Options(), TGridOptions { goThumbTracking });
    EXPECT_EQ(grid.DrawingStyle(), gdsThemed);
    EXPECT_EQ(grid.ScrollBars(), ssBoth);
    EXPECT_EQ(grid.DefaultColWidth(), 64);
    EXPECT_EQ(grid.DefaultRowHeight(), 24);
    EXPECT_TRUE(grid.DefaultDrawing());
    EXPECT_TRUE(grid.TabStop());
    EXPECT_EQ(grid.Cells(0, 0), "");
    // The unshown grid is exactly one default cell in size, as there is neither a frame nor a grid
    // line to add.
    EXPECT_EQ(grid.size(), QSize(64, 24));
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(grid.GradientStartColor(), QColor(Qt::white));
}

TEST(AutoGridTest, CountsAreClampedAndFixedCountsFollow)
{
    TQELAutoGrid grid;
    grid.SetRowCount(0);
    EXPECT_EQ(grid.RowCount(), 1);
    grid.SetColCount(-3);
    EXPECT_EQ(grid.ColCount(), 1);

    // The fixed count has to stay below the column count. Shrinking from 3 columns to 1 therefore
    // lowers the fixed count from 1 to 0 instead of failing.
    grid.SetColCount(3);
    grid.SetFixedCols(1);
    grid.SetColCount(1);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.FixedCols(), 0);

    grid.SetRowCount(200000); // no upper limit from a maximum of cells
    EXPECT_EQ(grid.RowCount(), 200000);
}

TEST(AutoGridTest, FailuresChangeNothing)
{
    TQELAutoGrid grid;
    grid.SetColCount(5);
    grid.SetRowCount(5);
    // A fixed count equal to the column count is already refused, since at least one column must
    // be able to scroll. A negative count fails with the index message instead.
    ExpectGridError([&] { grid.SetFixedCols(5); }, "Fixed column count must be less than column count");
    ExpectGridError([&] { grid.SetFixedRows(7); }, "Fixed row count must be less than row count");
    ExpectGridError([&] { grid.SetFixedCols(-1); }, "Grid index out of range");
    ExpectGridError([&] { grid.MoveCurrentCell(5, 0, true, true); }, "Grid index out of range");
    ExpectGridError([&] { grid.SetRowHeights(5, 10); }, "Grid index out of range");
    ExpectGridError([&] { grid.SetTabStops(9, false); }, "Grid index out of range");
    // A row view's length is the grid's column count, so inserting or deleting through a view is
    // refused even at a valid index.
    ExpectGridError([&] { grid.Rows(0).Insert(0, "x"); }, "Cannot insert or delete rows from grid");
    ExpectGridError([&] { grid.Cols(0).Delete(0); }, "Cannot insert or delete rows from grid");
    // All the refused calls share one grid, so these checks show that none of them left a partial
    // change. Row 4 is the last valid row, next to the refused index 5.
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_EQ(grid.FixedRows(), 0);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.RowHeights(4), 24);
}

TEST(AutoGridTest, ColumnWidthsArePixelsAndNeverSnapped)
{
    TQELAutoGrid grid;
    grid.SetColWidths(0, 37);
    EXPECT_EQ(grid.ColWidths(0), 37);
    // Writing and reading treat a bad index differently: the setter fails, while the getter
    // answers with the default width of 64, for -1 as well.
    ExpectGridError([&] { grid.SetColWidths(1, 100); }, "Grid index out of range");
    EXPECT_EQ(grid.ColWidths(0), 37);
    EXPECT_EQ(grid.ColWidths(5), 64);
    EXPECT_EQ(grid.ColWidths(-1), 64);

    grid.SetColCount(3); // new columns get the default width
    EXPECT_EQ(grid.ColWidths(2), 64);
    grid.SetDefaultColWidth(50); // discards the stored widths
    EXPECT_EQ(grid.ColWidths(0), 50);
    grid.SetDefaultRowHeight(17);
    EXPECT_EQ(grid.RowHeights(0), 17);
}

TEST(AutoGridTest, CellBeyondTheCountsIsKeptAndShowsOnceTheGridGrows)
{
    TQELAutoGrid grid;
    grid.SetRowCount(5);
    // Storing text does not depend on the counts: row 10 lies outside the 5 rows, and the write
    // neither fails nor enlarges the grid.
    grid.SetCells(0, 10, "later");
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.Cells(0, 10), "later");

    QList<int> drawnRows;
    grid.OnDrawCell = [&](int, int row, const QRect&, TGridDrawState) { drawnRows.append(row); };
    grid.SetRowCount(11);
    // Eleven rows of 24 pixels need 264, so the viewport has room for row 10 without scrolling.
    ShowGrid(grid, 200, 24 * 11 + 4);
    // grab() renders the widget at once, so OnDrawCell has filled drawnRows by the time it
    // returns.
    grid.grab();
    EXPECT_TRUE(drawnRows.contains(10));
    EXPECT_FALSE(grid.CellRect(0, 10).isEmpty());
}

TEST(AutoGridTest, GeometryWithFixedCellsAndLines)
{
    TQELAutoGrid grid;
    grid.SetColCount(6);
    grid.SetRowCount(20);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetGridLineWidth(1);
    grid.SetOptions({ goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine });
    // Without scroll bars the whole 300 x 130 pixels belong to the cells, which the numbers below
    // rely on.
    grid.SetScrollBars(ssNone);
    ShowGrid(grid, 300, 130);

    // Each cell takes its extent plus the line after it.
    EXPECT_EQ(grid.CellRect(0, 0), QRect(0, 0, 64, 24));
    // Column 1 starts after 64 pixels of column 0 and its line, at 65; row 1 starts likewise at 24
    // + 1 = 25. The rectangle itself leaves the line out.
    EXPECT_EQ(grid.CellRect(1, 1), QRect(65, 25, 64, 24));
    EXPECT_EQ(grid.CellRect(2, 3), QRect(130, 75, 64, 24));
    // 300 pixels hold the fixed column and 3 full columns (4 x 65 = 260), the next is cut.
    EXPECT_EQ(grid.VisibleColCount(), 3);
    // A cut cell's rectangle ends at the viewport: column 4 starts at 260 and keeps 40 of its 64
    // pixels. Column 5 would start at 325, so its rectangle is empty.
    EXPECT_EQ(grid.CellRect(4, 1), QRect(260, 25, 40, 24));
    EXPECT_TRUE(grid.CellRect(5, 1).isEmpty());
    // The fixed row and 4 scrolling rows take 5 x 25 = 125 of the 130 pixels; the row cut to the
    // last 5 pixels is not counted.
    EXPECT_EQ(grid.VisibleRowCount(), 4);
    // Six columns would need 6 x 65 = 390 pixels, so the width reported is limited to the
    // viewport.
    EXPECT_EQ(grid.GridWidth(), 300);

    // A point on a line belongs to the cell before it, so (64, 24) is still cell 0,0. For (200,
    // 110), 200 / 65 gives column 3 and 110 / 25 gives row 4. A point outside the grid gives -1
    // for both coordinates, even though its y alone would hit a row.
    const QList<std::tuple<int, int, TGridCoord>> hits = {
        { 10, 10, { 0, 0 } },
        { 64, 24, { 0, 0 } },
        { 65, 25, { 1, 1 } },
        { 200, 110, { 3, 4 } },
        { -1, 5, { -1, -1 } },
    };
    for (const auto& [x, y, cell] : hits) {
        SCOPED_TRACE(QString("%1,%2").arg(x).arg(y).toStdString());
        EXPECT_EQ(grid.MouseCoord(x, y), cell);
    }

    // Row 10 now sits directly below the fixed row, at y = 25. Row 5 is scrolled off and has an
    // empty rectangle, and the mouse lookup must follow the same shift.
    grid.SetTopRow(10);
    EXPECT_EQ(grid.CellRect(1, 10), QRect(65, 25, 64, 24));
    EXPECT_TRUE(grid.CellRect(1, 5).isEmpty());
    EXPECT_EQ(grid.MouseCoord(70, 30), (TGridCoord { 1, 10 }));
}

TEST(AutoGridTest, TextOriginWithAndWithoutThemeServices)
{
    // With theme services the text is inset 6 pixels and centred vertically: (24 - 13) / 2 = 5 in
    // whole pixels. Without them it starts 2 pixels from the left and top whatever its height.
    EXPECT_EQ(qel::AutoGridTextOrigin(QRect(0, 0, 64, 24), 13, true), QPoint(6, 5));
    EXPECT_EQ(qel::AutoGridTextOrigin(QRect(0, 0, 64, 24), 13, false), QPoint(2, 2));
    EXPECT_EQ(qel::AutoGridTextOrigin(QRect(10, 48, 64, 24), 25, true), QPoint(16, 48)); // (24 - 25) / 2 = 0
}

// The leftmost and topmost pixel that differs from the background in the first row's cell.
QPoint FirstInkPixel(const QImage& image, const QRect& cell, QRgb background)
{
    // The two coordinates are searched separately, x by columns and y by rows, so they may come
    // from different pixels. Each outer loop stops once its coordinate is set. A cell without ink
    // leaves (-1, -1), which works as a marker because cells on screen have no negative
    // coordinates.
    QPoint first(-1, -1);
    for (int x = cell.left(); x <= cell.right() && first.x() < 0; ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (image.pixel(x, y) != background) {
                first.setX(x);
                break;
            }
    for (int y = cell.top(); y <= cell.bottom() && first.y() < 0; ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixel(x, y) != background) {
                first.setY(y);
                break;
            }
    return first;
}

TEST(AutoGridTest, TextIsDrawnWhereThePlacementRuleSays)
{
    for (bool themed : { true, false }) {
        SCOPED_TRACE(themed ? "theme services" : "classic");
        // Has to exist before the grid is painted, and is destroyed at the end of each pass, so
        // the second pass begins from the original setting.
        ThemeServices services(themed);
        TQELAutoGrid grid;
        grid.SetColor(Qt::white);
        grid.SetFontColor(Qt::black);
        grid.SetColWidths(0, 120);
        grid.SetRowCount(3);
        grid.SetCells(0, 0, "|");
        ShowGrid(grid, 200, 100);
        // In RGB32 each pixel reads as fully opaque, as qRgb() builds its values; otherwise the
        // comparison with the white background could fail on alpha alone.
        const QImage image = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect cell = grid.CellRect(0, 0);
        const QFontMetrics metrics(grid.font());
        const QPoint origin = qel::AutoGridTextOrigin(cell, metrics.height(), themed);
        // If nothing was drawn this is (-1, -1), which the lower bounds below reject, since the
        // origin lies at least 2 pixels inside the cell horizontally.
        const QPoint ink = FirstInkPixel(image, cell, qRgb(255, 255, 255));
        // The bar starts at the origin plus its own side bearing, and reaches the ascent line.
        EXPECT_GE(ink.x(), origin.x());
        EXPECT_LE(ink.x(), origin.x() + metrics.horizontalAdvance('|'));
        EXPECT_GE(ink.y(), origin.y());
        // The bar's top is expected no lower than that of a capital letter, whose distance from
        // the text's top is ascent minus cap height; 2 pixels allow for rounding and font
        // differences.
        EXPECT_LE(ink.y(), origin.y() + metrics.ascent() - metrics.capHeight() + 2);
    }
}

TEST(AutoGridTest, CurrentCellLooksLikeEveryOtherCell)
{
    TQELAutoGrid grid;
    grid.SetRowCount(4);
    grid.SetColWidths(0, 150);
    for (int r = 0; r < 4; ++r)
        grid.SetCells(0, r, "Same line");
    ShowGrid(grid, 200, 100);
    grid.setFocus();
    // Row 1 is made current and the grid has the focus, the state in which a highlight or focus
    // frame would show. Rows 1 and 2 hold the same text, so their images may differ only by such a
    // mark.
    grid.FocusCell(0, 1, true);
    QApplication::processEvents();
    const QImage image = grid.viewport()->grab().toImage();
    const QRect current = grid.CellRect(0, 1);
    const QRect other = grid.CellRect(0, 2);
    EXPECT_EQ(image.copy(current), image.copy(other));
}

TEST(AutoGridTest, RowViewAddClearAndAssign)
{
    TQELAutoGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(2);
    TQELAutoGridStrings& row = grid.Rows(0);
    EXPECT_EQ(row.Count(), 3);
    // An empty string is stored as a single space, and the next Add goes on to cell 1. Add returns
    // the index it filled, or -1 once the three cells of the row are taken.
    EXPECT_EQ(row.Add(""), 0);
    EXPECT_EQ(grid.Cells(0, 0), " ");
    EXPECT_EQ(row.Add("b"), 1);
    EXPECT_EQ(row.Add("c"), 2);
    EXPECT_EQ(row.Add("d"), -1);

    // Row and column views work on the same cells: "c", added through row 0, is read here as the
    // first string of column 2.
    TQELAutoGridStrings& column = grid.Cols(2);
    EXPECT_EQ(column.Count(), 2);
    EXPECT_EQ(column.Strings(0), "c");
    column.SetStrings(1, "c1");
    EXPECT_EQ(grid.Cells(2, 1), "c1");

    // The list is cut to the row's three cells; the fourth string neither adds a column nor runs
    // on into another row.
    grid.Rows(1).Assign(QStringList { "x", "y", "z", "ignored" });
    EXPECT_EQ(grid.Cells(0, 1), "x");
    EXPECT_EQ(grid.Cells(2, 1), "z");
    grid.Rows(0).Assign(grid.Rows(1));
    EXPECT_EQ(grid.Cells(1, 0), "y");

    // Clearing a view empties only its own cells, so "z" in row 1 remains until something else
    // clears it.
    grid.Rows(0).Clear();
    EXPECT_EQ(grid.Cells(0, 0), "");
    EXPECT_EQ(grid.Cells(2, 0), "");
    EXPECT_EQ(grid.Cells(2, 1), "z");
    grid.Cols(0).Clear();
    EXPECT_EQ(grid.Cells(0, 1), "");
}

TEST(AutoGridTest, WritesDuringAnUpdateRepaintOnceAtTheEnd)
{
    TQELAutoGrid grid;
    grid.SetRowCount(5);
    ShowGrid(grid, 100, 150);
    int paints = 0;
    grid.OnDrawCell = [&](int, int, const QRect&, TGridDrawState) { ++paints; };
    QApplication::processEvents();
    // The paints caused by showing the grid are processed first and then discarded, so the counter
    // holds only what the writes cause.
    paints = 0;
    TQELAutoGridStrings& column = grid.Cols(0);
    column.BeginUpdate();
    for (int r = 0; r < 5; ++r)
        column.SetStrings(r, QString::number(r));
    QApplication::processEvents();
    EXPECT_EQ(paints, 0);
    column.EndUpdate();
    QApplication::processEvents();
    // Five visible cells drawn once each make 5; a repaint for each write would give a higher
    // count.
    EXPECT_EQ(paints, 5);
    EXPECT_EQ(grid.Cells(0, 4), "4");
}

TEST(AutoGridTest, RunWindowLinesEndInOneEmptyCurrentRow)
{
    TQELAutoGrid grid;
    grid.SetDefaultRowHeight(16);
    ShowGrid(grid, 300, 100);
    grid.SetColWidths(0, grid.viewport()->width());
    auto addLine = [&](const QString& line) {
        // The last row is the empty one, so the text goes there before a new row is appended and
        // made current. Appending first would leave an empty row between the lines.
        grid.SetCells(0, grid.RowCount() - 1, " " + line);
        grid.SetRowCount(grid.RowCount() + 1);
        grid.FocusCell(0, grid.RowCount() - 1, true);
    };
    addLine("Run started");
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cells(0, 0), " Run started");
    EXPECT_EQ(grid.Cells(0, 1), "");
    EXPECT_EQ(grid.Row(), 1);
    for (int i = 0; i < 40; ++i) {
        addLine(QString("Line %1").arg(i));
        ASSERT_EQ(grid.Row(), grid.RowCount() - 1);
        // The last fully visible row must reach the current one, so the newest line and the empty
        // row below it stay in view after each call, not just at the end.
        ASSERT_GE(grid.TopRow() + grid.VisibleRowCount() - 1, grid.Row()) << "after line " << i;
    }
    // One start line and 40 numbered lines make 41, plus the empty row.
    EXPECT_EQ(grid.RowCount(), 42);
    EXPECT_EQ(grid.TopRow(), grid.RowCount() - grid.VisibleRowCount());
}

TEST(AutoGridTest, OneColumnScrollsInPixelsWithinItsWidth)
{
    TQELAutoGrid grid;
    grid.SetScrollBars(ssNone);
    ShowGrid(grid, 200, 100);
    const int area = grid.viewport()->width();
    // A column narrower than the viewport leaves nothing to scroll, so each request must keep the
    // offset at 0.
    grid.SetColWidths(0, area - 50);
    for (qel::ScrollCode code :
        { qel::ScrollCode::LineDown, qel::ScrollCode::PageDown, qel::ScrollCode::Bottom }) {
        grid.ScrollRequest(Qt::Horizontal, code);
        EXPECT_EQ(grid.ColOffset(), 0);
    }

    // The largest offset is the column width less the viewport width, here 300. A line step is the
    // width of a "0" and a page step is the viewport width, both limited to 300: with a 200 pixel
    // viewport and an 8 pixel zero, a page down from 8 gives 208.
    grid.SetColWidths(0, area + 300);
    grid.ScrollRequest(Qt::Horizontal, qel::ScrollCode::Bottom);
    EXPECT_EQ(grid.ColOffset(), 300);
    grid.ScrollRequest(Qt::Horizontal, qel::ScrollCode::Top);
    EXPECT_EQ(grid.ColOffset(), 0);
    const int zero = grid.fontMetrics().horizontalAdvance('0');
    grid.ScrollRequest(Qt::Horizontal, qel::ScrollCode::LineDown);
    EXPECT_EQ(grid.ColOffset(), zero);
    grid.ScrollRequest(Qt::Horizontal, qel::ScrollCode::PageDown);
    EXPECT_EQ(grid.ColOffset(), std::min(300, zero + area));
    grid.ScrollRequest(Qt::Horizontal, qel::ScrollCode::Position, 120);
    EXPECT_EQ(grid.ColOffset(), 120);

    // A narrower column brings the offset back within the new largest offset.
    grid.SetColWidths(0, area + 40);
    EXPECT_EQ(grid.ColOffset(), 40);
}

TEST(AutoGridTest, VerticalScrollBarUsesTheFixedRange)
{
    TQELAutoGrid grid;
    grid.SetRowCount(500);
    ShowGrid(grid, 200, 24 * 10);
    QScrollBar* bar = grid.verticalScrollBar();
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 127);
    const int largest = grid.RowCount() - grid.VisibleRowCount();

    grid.ScrollRequest(Qt::Vertical, qel::ScrollCode::Bottom);
    EXPECT_EQ(grid.TopRow(), largest);
    EXPECT_EQ(bar->value(), 127);
    // The bar keeps its 0 to 127 range whatever the row count, so positions are scaled both ways.
    // With 10 of 500 rows visible the largest top row is 490: position 64 gives 64 x 490 / 127,
    // rounded to 247, and 127 x 247 / 490 rounds back to 64.
    grid.ScrollRequest(Qt::Vertical, qel::ScrollCode::Position, 64);
    EXPECT_EQ(grid.TopRow(), int(std::lround(64.0 * largest / 127.0)));
    EXPECT_EQ(bar->value(), int(std::lround(127.0 * grid.TopRow() / largest)));
    const int top = grid.TopRow();
    // A page moves one row less than is visible, so the old bottom row stays in view at the top.
    grid.ScrollRequest(Qt::Vertical, qel::ScrollCode::PageDown);
    EXPECT_EQ(grid.TopRow(), top + grid.VisibleRowCount() - 1);
    grid.ScrollRequest(Qt::Vertical, qel::ScrollCode::LineUp);
    EXPECT_EQ(grid.TopRow(), top + grid.VisibleRowCount() - 2);
    grid.ScrollRequest(Qt::Vertical, qel::ScrollCode::Top);
    EXPECT_EQ(grid.TopRow(), 0);
    EXPECT_EQ(bar->value(), 0);

    grid.SetOptions({}); // without thumb tracking a dragged thumb moves nothing until released
    grid.ScrollRequest(Qt::Vertical, qel::ScrollCode::Track, 100);
    EXPECT_EQ(grid.TopRow(), 0);
}

TEST(AutoGridTest, FocusCellAtTheEndOfALongLogScrollsItIntoView)
{
    TQELAutoGrid grid;
    grid.SetRowCount(500);
    // The 5 extra pixels show part of an eleventh row. The current row must end up fully visible,
    // not in that cut strip.
    ShowGrid(grid, 200, 24 * 10 + 5);
    int clicks = 0;
    grid.OnClick = [&] { ++clicks; };
    grid.FocusCell(0, 499, true);
    EXPECT_EQ(grid.Row(), 499);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(grid.TopRow() + grid.VisibleRowCount() - 1, 499);
    EXPECT_EQ(grid.TopRow(), grid.RowCount() - grid.VisibleRowCount());

    // The grid's own wheel handling: a turn down in the last row changes nothing and is handled.
    QWheelEvent wheel(QPointF(5, 5), grid.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    // The wheel moves the current cell rather than just the view: the turn up below goes from row
    // 499 to 498. Accepting the event even at the end keeps it from passing on to a parent widget.
    QApplication::sendEvent(grid.viewport(), &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(grid.Row(), 499);
    QWheelEvent up(QPointF(5, 5), grid.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &up);
    EXPECT_EQ(grid.Row(), 498);
}

TEST(AutoGridTest, KeyboardNavigation)
{
    TQELAutoGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(100);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    ShowGrid(grid, 4 * 64, 24 * 10);
    // Page Down moves by this distance, one row less than the scrolling rows in view, so it
    // follows the real viewport instead of a fixed number.
    const int page = grid.VisibleRowCount() - 1;
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TGridCoord expected;
    };
    // The steps build on one another, starting from the first cell that is not fixed, 1,1;
    // inserting or removing one changes the expectations after it.
    const Step steps[] = {
        { Qt::Key_Down, {}, { 1, 2 } }, { Qt::Key_Right, {}, { 2, 2 } }, { Qt::Key_End, {}, { 3, 2 } },
        { Qt::Key_Home, {}, { 1, 2 } }, { Qt::Key_PageDown, {}, { 1, 2 + page } },
        { Qt::Key_Left, {}, { 1, 2 + page } }, // stops at the fixed column
        { Qt::Key_End, Qt::ControlModifier, { 3, 99 } }, { Qt::Key_Down, {}, { 3, 99 } },
        { Qt::Key_Home, Qt::ControlModifier, { 1, 1 } }, { Qt::Key_Up, {}, { 1, 1 } },
        { Qt::Key_Enter, {}, { 1, 1 } }, // Enter moves nothing
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString());
        QTest::keyClick(&grid, step.key, step.modifiers);
        EXPECT_EQ((TGridCoord { grid.Col(), grid.Row() }), step.expected);
        // Whatever the key did, the view must have followed the current cell, so its row lies
        // between the top row and the last fully visible one.
        EXPECT_GE(grid.Row(), grid.TopRow());
        EXPECT_LE(grid.Row(), grid.TopRow() + grid.VisibleRowCount() - 1);
    }
    // Keys the grid has no use for reach the window.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    // The event is sent directly because its accepted flag is checked afterwards, which keyClick
    // does not give back.
    QApplication::sendEvent(&grid, &escape);
    EXPECT_FALSE(escape.isAccepted());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&grid, &down);
    EXPECT_TRUE(down.isAccepted());
    // Undoes the Down just sent, so the scroll check below starts with row 1 both current and on
    // top.
    QTest::keyClick(&grid, Qt::Key_Up);

    // Ctrl+Down scrolls one row and keeps the current cell.
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ControlModifier);
    // The current row 1 is now above the view, so unlike the plain arrow keys this one may leave
    // the current cell out of sight.
    EXPECT_EQ(grid.TopRow(), 2);
    EXPECT_EQ(grid.Row(), 1);
}

TEST(AutoGridTest, PressMakesTheCellCurrentAndFocusesTheGrid)
{
    TQELAutoGrid grid;
    grid.SetRowCount(10);
    grid.SetTabStop(false);
    ShowGrid(grid, 100, 150);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(0, 3).center());
    EXPECT_EQ(grid.Row(), 3);
    // The window's focus widget is asked because it is set even while the window is not active,
    // where hasFocus() would be false. The click focuses the grid although it is no tab stop.
    EXPECT_EQ(grid.window()->focusWidget(), &grid);
    EXPECT_EQ(grid.GridState(), gsNormal);
    // A scroll request leaves the focus alone on a grid that is no tab stop.
    grid.clearFocus();
    grid.ScrollRequest(Qt::Vertical, qel::ScrollCode::LineDown);
    EXPECT_NE(grid.window()->focusWidget(), &grid);
}

TEST(AutoGridTest, MovedAndDeletedRowsTakeTheirCells)
{
    TQELAutoGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(4);
    for (int r = 0; r < 4; ++r)
        grid.SetCells(1, r, QString("r%1").arg(r));
    QList<std::pair<int, int>> moves;
    grid.OnRowMoved = [&](int from, int to) { moves.append({ from, to }); };
    grid.SetRowHeights(0, 30);
    // The rows between close up and row 0 lands at index 2: r0, r1, r2, r3 becomes r1, r2, r0, r3.
    // Its height of 30 goes with it, and the callback gets the old and new index once.
    grid.MoveRow(0, 2);
    EXPECT_EQ(grid.Cells(1, 0), "r1");
    EXPECT_EQ(grid.Cells(1, 1), "r2");
    EXPECT_EQ(grid.Cells(1, 2), "r0");
    EXPECT_EQ(grid.RowHeights(2), 30);
    EXPECT_EQ(moves, (QList<std::pair<int, int>> { { 0, 2 } }));

    // Column 0 was empty, so after the move the texts are in column 0 and column 1 reads empty.
    grid.MoveColumn(1, 0);
    EXPECT_EQ(grid.Cells(0, 2), "r0");
    EXPECT_EQ(grid.Cells(1, 2), "");
}

TEST(AutoGridTest, EditorWithGoEditingStoresTypedText)
{
    TQELAutoGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(3);
    grid.SetOptions({ goEditing, goThumbTracking });
    grid.SetCells(0, 0, "old");
    QList<QString> written;
    grid.OnSetEditText = [&](int, int, const QString& value) { written.append(value); };
    ShowGrid(grid, 200, 100);
    grid.activateWindow();
    grid.setFocus();
    // This first key both opens the editor and replaces "old" with "n"; the editor then receives
    // only "ew".
    QTest::keyClick(&grid, Qt::Key_N);
    QApplication::processEvents();
    // The editor is dereferenced below, so the test must stop here if it was not created.
    ASSERT_NE(grid.InplaceEditor(), nullptr);
    EXPECT_TRUE(grid.EditorMode());
    QTest::keyClicks(grid.InplaceEditor(), "ew");
    EXPECT_EQ(grid.Cells(0, 0), "new"); // the cell follows the editor while typing
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Escape); // does nothing: the editor stays open
    EXPECT_TRUE(grid.InplaceEditor()->isVisible());
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_FALSE(grid.InplaceEditor()->isVisible());
    EXPECT_EQ(grid.Cells(0, 0), "new");
    EXPECT_FALSE(written.isEmpty());
    EXPECT_EQ(grid.Row(), 0); // Enter moves nothing
}

TEST(AutoGridTest, DrawingStylesResolveWithoutThemeServices)
{
    ThemeServices services(false);
    TQELAutoGrid grid;
    // A new grid's style is gdsThemed, which falls back to gdsClassic while theme services are
    // off. An explicit gradient does not depend on them and stays.
    EXPECT_EQ(grid.InternalDrawingStyle(), gdsClassic);
    grid.SetDrawingStyle(gdsGradient);
    EXPECT_EQ(grid.InternalDrawingStyle(), gdsGradient);
    grid.SetDrawingStyle(gdsThemed);
    EXPECT_EQ(grid.InternalDrawingStyle(), gdsClassic);
}

TEST(AutoGridTest, ShadowColourChangesTheLuminance)
{
    // $F0F0F0 has HLS luminance 240 * 240 / 255 = 225.9; 25 units darker is 200.9, that is grey 213.
    const QColor shadow = qel::ShadowColor(QColor(0xF0, 0xF0, 0xF0), -25);
    // Back on the 255 scale, 200.9 x 255 / 240 is about 213.5, so a tolerance of 1 covers either
    // rounding. Equal channels show that only the lightness changed.
    EXPECT_NEAR(shadow.red(), 213, 1);
    EXPECT_EQ(shadow.red(), shadow.green());
    EXPECT_EQ(shadow.red(), shadow.blue());
}

} // namespace

namespace {

void SendMouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons)
{
    // A move is caused by no button, while press and release name the left one; buttons is the
    // state after the event, so callers pass NoButton for a release. pos is in the target's own
    // coordinates.
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TQELAutoGrid* HeaderGrid(TGridOptions options)
{
    // The caller owns the grid and wraps it in a unique_ptr. Column c has its text "c" plus number
    // in row 2, below the fixed header, so a moved column can be recognised. With lines on, each
    // column takes 65 pixels.
    auto* grid = new TQELAutoGrid;
    grid->SetColCount(5);
    grid->SetRowCount(4);
    grid->SetFixedRows(1);
    grid->SetGridLineWidth(1);
    grid->SetOptions(options + goFixedVertLine + goVertLine);
    for (int c = 0; c < 5; ++c)
        grid->SetCells(c, 2, QString("c%1").arg(c));
    grid->resize(400, 150);
    grid->show();
    // EXPECT is used because ASSERT cannot return from a function with a result.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(grid));
    return grid;
}

TEST(AutoGridTest, DraggingAColumnEdgeSetsItsWidthInPixels)
{
    std::unique_ptr<TQELAutoGrid> grid(HeaderGrid({ goColSizing }));
    QWidget* view = grid->viewport();
    // Column 1 covers x = 65 to 128, so the edge is 129. The press and the moves are all one pixel
    // beyond their edge, so the drag is exactly 30 pixels and the width becomes 64 - 30 = 34.
    const int edge = grid->CellRect(1, 0).right() + 1; // 65 + 64
    SendMouse(view, QEvent::MouseButtonPress, { edge + 1, 10 }, Qt::LeftButton);
    EXPECT_EQ(grid->GridState(), gsColSizing);
    SendMouse(view, QEvent::MouseMove, { edge - 30 + 1, 10 }, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, { edge - 30 + 1, 10 }, Qt::NoButton);
    EXPECT_EQ(grid->GridState(), gsNormal);
    EXPECT_EQ(grid->ColWidths(1), 34); // not snapped to characters

    // A drag to one pixel or less is ignored.
    SendMouse(view, QEvent::MouseButtonPress, { grid->CellRect(1, 0).right() + 1, 10 }, Qt::LeftButton);
    // Column 1 now covers 65 to 98, and dragging from 99 to 65 would take away all 34 pixels. The
    // width is kept rather than set to 0.
    SendMouse(view, QEvent::MouseMove, { grid->CellRect(1, 0).left(), 10 }, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, { grid->CellRect(1, 0).left(), 10 }, Qt::NoButton);
    EXPECT_EQ(grid->ColWidths(1), 34);
}

TEST(AutoGridTest, DraggingAColumnHeaderMovesTheColumnWithItsCells)
{
    std::unique_ptr<TQELAutoGrid> grid(HeaderGrid({ goColMoving }));
    QList<std::pair<int, int>> moves;
    grid->OnColumnMoved = [&](int from, int to) { moves.append({ from, to }); };
    QWidget* view = grid->viewport();
    SendMouse(view, QEvent::MouseButtonPress, grid->CellRect(1, 0).center(), Qt::LeftButton);
    EXPECT_EQ(grid->GridState(), gsColMoving);
    // Dropping on column 3 puts column 1 at that index and shifts the ones between to the left:
    // c0, c2, c3, c1, c4.
    SendMouse(view, QEvent::MouseMove, grid->CellRect(3, 0).center(), Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, grid->CellRect(3, 0).center(), Qt::NoButton);
    EXPECT_EQ(moves, (QList<std::pair<int, int>> { { 1, 3 } }));
    EXPECT_EQ(grid->Cells(3, 2), "c1");
    EXPECT_EQ(grid->Cells(1, 2), "c2");

    // Dropped where it started: nothing moves.
    SendMouse(view, QEvent::MouseButtonPress, grid->CellRect(2, 0).center(), Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, grid->CellRect(2, 0).center(), Qt::NoButton);
    // Still only the first move is recorded: a press and release on the same header must not
    // report a move from 2 to 2.
    EXPECT_EQ(moves.size(), 1);
}

TEST(AutoGridTest, PanScrollsOneLinePerRowHeightAndKeepsTheRest)
{
    TQELAutoGrid grid;
    grid.SetRowCount(100);
    ShowGrid(grid, 100, 24 * 5);
    // Sets the point from which the first update is measured; nothing scrolls yet.
    grid.DoPanGesture({ 50, 100 }, Qt::GestureStarted);
    grid.DoPanGesture({ 50, 100 - 30 }, Qt::GestureUpdated); // finger up 30 pixels: one line down
    EXPECT_EQ(grid.TopRow(), 1);
    grid.DoPanGesture({ 50, 100 - 50 }, Qt::GestureUpdated); // 6 left over plus 20 more: one more line
    EXPECT_EQ(grid.TopRow(), 2);
    // From 50 to 98 the finger goes down 48 pixels. The 2 left over from the upward movement are
    // used up first, which leaves 46: one row of 24, with 22 kept.
    grid.DoPanGesture({ 50, 100 - 2 }, Qt::GestureUpdated); // back down 46: one line up
    EXPECT_EQ(grid.TopRow(), 1);
    // The final position is 98 pixels higher, enough for several rows, yet the top row stays:
    // ending the gesture does not scroll.
    grid.DoPanGesture({ 50, 0 }, Qt::GestureFinished);
    EXPECT_EQ(grid.TopRow(), 1);
}

} // namespace
