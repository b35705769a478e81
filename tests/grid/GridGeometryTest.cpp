/*
 * Checks the grid arithmetic against numbers worked out by hand. A GridGeometry is built from two
 * axis descriptions, columns first and rows second, and is then asked for its layout, cell
 * rectangles, scroll targets, sizing zones and key moves. The answers come back as return values
 * or through reference parameters, so a new position is compared without any widget. Many cases
 * share the small grid made by Standard(), while the others change an axis before they build the
 * geometry.
 */
#include "grid/GridGeometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using qel::GridAxisSource;
using qel::GridGeometry;
using qel::ScrollCode;

// An axis of `count` cells of `extent` pixels (the first `fixed` fixed), lines of one pixel.
GridAxisSource Axis(int count, int fixed, int first, int client, int extent)
{
    GridAxisSource a;
    a.CellCount = count;
    a.FixedCount = fixed;
    a.FirstCell = first;
    a.ClientExtent = client;
    a.DefaultExtent = extent;
    // The width stays at 1 even where a test turns the lines off, so that such a test shows
    // LinesShown alone bringing the effective width to 0.
    a.LineWidth = 1;
    a.LinesShown = true;
    return a;
}

// 5 columns of 64 and 10 rows of 24 in 300 x 100 pixels, one fixed column and row.
GridGeometry Standard(int left = 1, int top = 1)
{
    // The arguments are the first scrolling column and row shown. Their smallest useful value is
    // 1, since cell 0 of each axis is fixed.
    return GridGeometry(Axis(5, 1, left, 300, 64), Axis(10, 1, top, 100, 24));
}

TEST(GridGeometryTest, LayoutCountsWholeCellsAndClipsTheLast)
{
    const qel::GridLayoutInfo info = Standard().Layout();
    // Columns: the fixed one ends at 65, then 130, 195, 260; the fourth scrolling one would end at
    // 325 > 300 + 1.
    EXPECT_EQ(info.Horz.FixedBoundary, 65);
    // The last whole column ends at 65 + 3 x 65 = 260, line included. The clipped fourth one still
    // fills the rest, so the grid boundary is the client edge at 300.
    EXPECT_EQ(info.Horz.FullVisBoundary, 260);
    EXPECT_EQ(info.Horz.GridBoundary, 300);
    EXPECT_EQ(info.Horz.LastFullVisibleCell, 3);
    // Rows: 25, then 50, 75, 100 (= 100 + 1 still fits), 125 does not.
    EXPECT_EQ(info.Vert.FixedBoundary, 25);
    EXPECT_EQ(info.Vert.LastFullVisibleCell, 3);
    EXPECT_EQ(info.Vert.GridBoundary, 100);
    // The counts leave out the fixed cell: columns 1 to 3 and rows 1 to 3 are whole.
    EXPECT_EQ(Standard().VisibleColCount(), 3);
    EXPECT_EQ(Standard().VisibleRowCount(), 3);

    // Without lines the fixed column takes its 64 pixels only, where the same column with a line
    // ended at 65.
    GridAxisSource noLines = Axis(5, 1, 1, 300, 64);
    noLines.LinesShown = false;
    EXPECT_EQ(GridGeometry(noLines, Axis(10, 1, 1, 100, 24)).Layout().Horz.EffectiveLineWidth, 0);
    EXPECT_EQ(GridGeometry(noLines, Axis(10, 1, 1, 100, 24)).Layout().Horz.FixedBoundary, 64);
}

TEST(GridGeometryTest, CellRectanglesAndHitTests)
{
    const std::vector<int> widths { 30, 64, 10, 64, 64 };
    GridAxisSource h = Axis(5, 1, 2, 300, 64);
    // The axis takes the address of the vector and no copy, so widths has to stay alive while the
    // geometry is in use.
    h.Extents = &widths;
    const GridGeometry g(h, Axis(10, 1, 3, 100, 24));
    struct Row {
        const char* name;
        int col, row;
        QRect rect;
    };
    // Column 1 is scrolled out and takes no room: the fixed column and its line fill 0 to 30,
    // column 2 starts at 31, column 3 at 31 + 10 + 1 = 42 and column 4 at 42 + 64 + 1 = 107. A
    // rectangle leaves out the line after its cell, and a cell that is not shown gives a null
    // rectangle.
    const Row rows[] = {
        { "fixed corner", 0, 0, QRect(0, 0, 30, 24) },
        { "first scrolling cell", 2, 3, QRect(31, 25, 10, 24) },
        { "next column", 3, 3, QRect(42, 25, 64, 24) },
        { "fixed row over a column", 4, 0, QRect(107, 0, 64, 24) },
        { "scrolled out column", 1, 3, QRect() },
        { "scrolled out row", 2, 1, QRect() },
        { "outside the grid", 5, 3, QRect() },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(g.CellRect(r.col, r.row), r.rect);
    }
    // The box runs from cell (2, 3) to cell (3, 4) and includes the line between them but not the
    // one after: 10 + 1 + 64 = 75 wide and 24 + 1 + 24 = 49 high.
    EXPECT_EQ(g.BoxRect(2, 3, 3, 4), QRect(31, 25, 75, 49));
    EXPECT_EQ(g.MouseCoord(0, 0), (TGridCoord { 0, 0 }));
    EXPECT_EQ(g.MouseCoord(30, 24), (TGridCoord { 0, 0 })); // the lines belong to the cell before
    // The first pixel after the fixed part belongs to the first cell shown, here column 2 and row
    // 3, and not to cell 1.
    EXPECT_EQ(g.MouseCoord(31, 25), (TGridCoord { 2, 3 }));
    EXPECT_EQ(g.MouseCoord(106, 49), (TGridCoord { 3, 3 }));
    EXPECT_EQ(g.MouseCoord(107, 50), (TGridCoord { 4, 4 }));
    // A miss on one axis makes both coordinates -1, although y = 5 alone would hit row 0.
    EXPECT_EQ(g.MouseCoord(-1, 5), (TGridCoord { -1, -1 }));
    EXPECT_EQ(g.MouseCoord(299, 5), (TGridCoord { -1, -1 })); // past the last column (ends at 171)
}

TEST(GridGeometryTest, PixelOffsetShiftsTheScrollingColumnButNotIntoTheFixedPart)
{
    // The single column is wider than the client area and there is no fixed one, so it is scrolled
    // by pixels through Offset and not by cells.
    GridAxisSource h = Axis(1, 0, 0, 200, 500);
    h.Offset = 120;
    const GridGeometry g(h, Axis(3, 1, 1, 100, 24));
    EXPECT_EQ(g.LinePos(g.Layout().Horz, 0), -120);
    // The column spans -120 to 380, and the rectangle keeps the part inside the client area, 0 to
    // 200.
    EXPECT_EQ(g.CellRect(0, 1), QRect(0, 25, 200, 24));
    EXPECT_EQ(g.CellAt(g.Layout().Horz, 10), 0);
    // 500 - 200 pixels are hidden at the most.
    EXPECT_EQ(g.MaxColOffset(), 300);
}

TEST(GridGeometryTest, LargestFirstCellAndCellsBroughtIntoView)
{
    const GridGeometry g = Standard();
    // Rows of 25 with lines in 100 - 25 + 1 = 76 pixels: three of them, rows 7 to 9.
    EXPECT_EQ(g.MaxFirstCell(g.Layout().Vert), 7);
    // Columns of 65 in 300 - 65 + 1 = 236 pixels: three, columns 2 to 4.
    EXPECT_EQ(g.MaxTopLeft(), (TGridCoord { 2, 7 }));
    // Column 4 is whole once column 2 comes first (2, 3, 4), and row 9 once row 7 does (7, 8, 9).
    EXPECT_EQ(g.TopLeftShowing(4, 9), (TGridCoord { 2, 7 }));
    EXPECT_EQ(g.TopLeftShowing(0, 0), (TGridCoord { 1, 1 })); // fixed cells need no scroll
    EXPECT_EQ(g.TopLeftShowing(2, 2), (TGridCoord { 1, 1 })); // already whole
    // A cell that lies before the view becomes the first one shown, so the grid scrolls back just
    // as far as needed on each axis.
    EXPECT_EQ(Standard(3, 6).TopLeftShowing(1, 2), (TGridCoord { 1, 2 }));
}

TEST(GridGeometryTest, ScrollRequestsOnCells)
{
    struct Row {
        const char* name;
        ScrollCode code;
        int pos;
        bool tracking;
        int first; // where the vertical axis starts
        bool moves;
        int result;
    };
    // Rows 1..9 scroll, the largest first row is 7, three rows show at a time.
    const Row rows[] = {
        { "line down", ScrollCode::LineDown, 0, true, 1, true, 2 },
        { "line up at the top stays", ScrollCode::LineUp, 0, true, 1, true, 1 },
        { "page down by the rows shown less one", ScrollCode::PageDown, 0, true, 1, true, 3 },
        { "page up by the rows that fit", ScrollCode::PageUp, 0, true, 7, true, 4 },
        { "position scales 0..127", ScrollCode::Position, 64, true, 1, true, 1 + 3 },
        { "position at the end", ScrollCode::Position, 127, true, 1, true, 7 },
        { "track when tracking", ScrollCode::Track, 127, true, 1, true, 7 },
        { "track without tracking", ScrollCode::Track, 127, false, 1, false, 0 },
        { "top", ScrollCode::Top, 0, true, 5, true, 1 },
        { "bottom", ScrollCode::Bottom, 0, true, 1, true, 7 },
        { "end of scroll", ScrollCode::EndScroll, 0, true, 1, false, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int result = -1;
        // The false picks the vertical axis, so r.first is the top row and the result is a row as
        // well.
        EXPECT_EQ(Standard(1, r.first).ScrollCellsTarget(false, r.code, r.pos, r.tracking, result), r.moves);
        // Where no move is reported the result has no meaning, and the 0 in those table rows is
        // not compared.
        if (r.moves) {
            EXPECT_EQ(result, r.result);
        }
    }
    // The thumb: row 4 of 1..7 is round(3 * 127 / 6) = 64; the page three rows of six.
    const GridGeometry g = Standard(1, 4);
    EXPECT_EQ(g.ThumbPosition(g.Layout().Vert), 64);
    // Integer division gives 381 / 6 = 63.
    EXPECT_EQ(g.ThumbPage(g.Layout().Vert), 127 * 3 / 6);
    const GridGeometry fits(Axis(2, 1, 1, 300, 64), Axis(2, 1, 1, 100, 24));
    // One scrolling row fits whole, so there is nothing to scroll and the page is 0.
    EXPECT_EQ(fits.ThumbPage(fits.Layout().Vert), 0);
}

TEST(GridGeometryTest, ScrollRequestsOnPixels)
{
    // One column of 500 in 200 pixels: 300 pixels to scroll, a page of 200.
    const GridGeometry g(Axis(1, 0, 0, 200, 500), Axis(3, 1, 1, 100, 24));
    struct Row {
        const char* name;
        ScrollCode code;
        int pos, offset;
        int result;
    };
    const Row rows[] = {
        { "line down", ScrollCode::LineDown, 0, 0, 7 },
        { "line up stops at 0", ScrollCode::LineUp, 0, 3, 0 },
        { "page down", ScrollCode::PageDown, 0, 50, 250 },
        { "page up", ScrollCode::PageUp, 0, 250, 50 },
        { "position clamped", ScrollCode::Position, 999, 0, 300 },
        { "bottom", ScrollCode::Bottom, 0, 0, 300 },
        { "top", ScrollCode::Top, 0, 120, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int result = -1;
        // The 7 is the line step in pixels: offset 0 goes to 7, and 3 - 7 = -4 stops at 0. A page
        // is the client width of 200, so 50 goes to 250 and 250 back to 50.
        ASSERT_TRUE(g.ScrollPixelsTarget(r.code, r.pos, r.offset, 7, true, result));
        EXPECT_EQ(result, r.result);
    }
    int result = -1;
    // Thumb tracking gives no target while tracking is off, as with cells.
    EXPECT_FALSE(g.ScrollPixelsTarget(ScrollCode::Track, 10, 0, 7, false, result));
}

TEST(GridGeometryTest, SizingZonesAroundCellEdges)
{
    // A sizing zone counts only inside the fixed row for columns and inside the fixed column for
    // rows, and only with the matching option set.
    const GridGeometry g = Standard();
    const TGridOptions both { goColSizing, goRowSizing };
    int index = -1, pos = -1, ofs = -1;
    // Column 1 ends at 65 + 64 = 129; the zone runs from 129 - 3 for 7 pixels.
    EXPECT_EQ(g.SizingState(QPoint(127, 5), both, index, pos, ofs), gsColSizing);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(pos, 129);
    // The offset is the edge less the mouse position, 129 - 127 = 2. It turns negative past the
    // edge, as with the row below: 49 - 50 = -1.
    EXPECT_EQ(ofs, 2);
    EXPECT_EQ(g.SizingState(QPoint(100, 5), both, index, pos, ofs), gsNormal);
    EXPECT_EQ(g.SizingState(QPoint(127, 30), both, index, pos, ofs), gsNormal); // not in a fixed row
    EXPECT_EQ(g.SizingState(QPoint(127, 5), TGridOptions { goRowSizing }, index, pos, ofs), gsNormal);
    // Row 1 ends at 25 + 24 = 49.
    EXPECT_EQ(g.SizingState(QPoint(10, 50), both, index, pos, ofs), gsRowSizing);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(pos, 49);
    EXPECT_EQ(ofs, -1);
}

TEST(GridGeometryTest, KeyMovesAndTheirLimits)
{
    // Current cell (2, 2) with the grid at its start: pages of 3 - 1 = 2 columns and rows.
    const GridGeometry g = Standard();
    struct Row {
        const char* name;
        int key;
        bool ctrl, rowSelect;
        TGridCoord topLeft, current;
    };
    // A page moves view and cell together: page down takes the top row from 1 to 3 and the current
    // row from 2 to 4. Ctrl+Page Down leaves the view alone and goes to row 3, the last whole one.
    // Ctrl+End goes to (4, 9) with TopLeft still at (1, 1), so KeyMove does not itself bring the
    // new cell into view.
    const Row rows[] = {
        { "down", Qt::Key_Down, false, false, { 1, 1 }, { 2, 3 } },
        { "left", Qt::Key_Left, false, false, { 1, 1 }, { 1, 2 } },
        { "left in a row grid moves the row", Qt::Key_Left, false, true, { 1, 1 }, { 2, 1 } },
        { "page down", Qt::Key_PageDown, false, false, { 1, 3 }, { 2, 4 } },
        { "home", Qt::Key_Home, false, false, { 1, 1 }, { 1, 2 } },
        { "end in a row grid", Qt::Key_End, false, true, { 1, 1 }, { 2, 9 } },
        { "ctrl down scrolls", Qt::Key_Down, true, false, { 1, 2 }, { 2, 2 } },
        { "ctrl right pages", Qt::Key_Right, true, false, { 3, 1 }, { 4, 2 } },
        { "ctrl page down", Qt::Key_PageDown, true, false, { 1, 1 }, { 2, 3 } },
        { "ctrl end", Qt::Key_End, true, false, { 1, 1 }, { 4, 9 } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The move is both input and output, so each row starts again from the same view and
        // current cell.
        qel::GridKeyMove move { { 1, 1 }, { 2, 2 } };
        ASSERT_TRUE(g.KeyMove(r.key, r.ctrl, r.rowSelect, move));
        EXPECT_EQ(move.TopLeft, r.topLeft);
        EXPECT_EQ(move.Current, r.current);
    }
    // Tab is refused with and without Ctrl; its walk through the cells belongs to NextTabCell.
    qel::GridKeyMove move { { 1, 1 }, { 2, 2 } };
    EXPECT_FALSE(g.KeyMove(Qt::Key_Tab, false, false, move));
    EXPECT_FALSE(g.KeyMove(Qt::Key_Tab, true, false, move));

    // The limits differ for the two parts. TopLeft goes to (2, 1), since 2 is the largest first
    // column and 1 the first scrolling row. Current may reach the last row, so 12 becomes 9, but
    // column 0 is fixed and becomes 1.
    const qel::GridKeyMove clamped = g.ClampKeyMove({ { 9, -4 }, { 0, 12 } });
    EXPECT_EQ(clamped.TopLeft, (TGridCoord { 2, 1 }));
    EXPECT_EQ(clamped.Current, (TGridCoord { 1, 9 }));
}

TEST(GridGeometryTest, TabWalksAndDragSelectionSteps)
{
    // The numbers after the direction flag are the fixed columns and rows, then the column and row
    // counts. Leaving the last column goes to the next row, and leaving the last cell wraps to the
    // first one, or the other way round when walking back.
    EXPECT_EQ(qel::NextTabCell({ 4, 2 }, false, 1, 1, 5, 10), (TGridCoord { 1, 3 }));
    EXPECT_EQ(qel::NextTabCell({ 4, 9 }, false, 1, 1, 5, 10), (TGridCoord { 1, 1 }));
    EXPECT_EQ(qel::NextTabCell({ 1, 1 }, true, 1, 1, 5, 10), (TGridCoord { 4, 9 }));
    // Only columns 1 and 3 are stops here, so a step from column 1 passes over 2, and a step from
    // column 3 passes over 4 into the next row.
    auto oddStops = [](int col) { return col % 2 == 1; };
    EXPECT_EQ(qel::NextTabCell({ 1, 2 }, false, 1, 1, 5, 10, oddStops), (TGridCoord { 3, 2 }));
    EXPECT_EQ(qel::NextTabCell({ 3, 2 }, false, 1, 1, 5, 10, oddStops), (TGridCoord { 1, 3 }));
    // A walk that finds no stop ends in its own column, on the next row.
    EXPECT_EQ(
        qel::NextTabCell({ 2, 2 }, false, 1, 1, 5, 10, [](int) { return false; }), (TGridCoord { 2, 3 }));

    const GridGeometry g = Standard();
    // Point (10, 10) lies over the fixed part, before the scrolling cells on both axes, so the
    // selection goes back one column and one row, but not past cell (1, 1).
    EXPECT_EQ(g.SelectingStep({ 2, 2 }, QPoint(10, 10)), (TGridCoord { 1, 1 }));
    EXPECT_EQ(g.SelectingStep({ 1, 1 }, QPoint(10, 10)), (TGridCoord { 1, 1 }));
    // Only the axis on which the mouse has left the client area takes a step: y = 150 is below 100
    // and moves the row, while x = 150 is inside 300 and keeps the column.
    EXPECT_EQ(g.SelectingStep({ 2, 2 }, QPoint(150, 150)), (TGridCoord { 2, 3 }));
    EXPECT_EQ(g.SelectingStep({ 2, 2 }, QPoint(350, 50)), (TGridCoord { 3, 2 }));
}

} // namespace
