/*
 * Computes where the cells of a grid lie in its client area and answers hit tests, scrolling,
 * sizing and key moves from that. The constructor lays out both axes once with CalcAxis, and the
 * methods work on these layouts, mostly with the same code for columns and rows. An axis consists
 * of fixed cells at the start and scrolling cells from FirstGridCell on, with those in between
 * scrolled out of view. Scroll and key methods only return targets; applying them is up to the
 * caller.
 */
#include "grid/GridGeometry.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace qel {

GridGeometry::GridGeometry(const GridAxisSource& horz, const GridAxisSource& vert)
    : m_horz(horz)
    , m_vert(vert)
{
    // The direction must be set before CalcAxis runs, because it selects whose cell extents are
    // read.
    m_info.Horz.Horizontal = true;
    m_info.Vert.Horizontal = false;
    CalcAxis(m_horz, m_info.Horz);
    CalcAxis(m_vert, m_info.Vert);
}

// Adds up cells until one no longer fits. With an extent of 100, lines of 1, one fixed cell and
// cells of 20, the fixed part ends at 21 and three cells end at 42, 63 and 84; the next would end
// at 105, so GridBoundary is 100 and FullVisBoundary stays 84.
void GridGeometry::CalcAxis(const GridAxisSource& source, GridAxisLayout& axis) const
{
    const bool h = axis.Horizontal;
    axis.FixedCellCount = source.FixedCount;
    axis.FirstGridCell = source.FirstCell;
    axis.GridCellCount = source.CellCount;
    axis.GridExtent = source.ClientExtent;
    axis.EffectiveLineWidth = source.LinesShown ? source.LineWidth : 0;
    int fixedBoundary = 0;
    for (int i = 0; i < axis.FixedCellCount; ++i)
        fixedBoundary += Extent(h, i) + axis.EffectiveLineWidth;
    axis.FixedBoundary = fixedBoundary;
    axis.GridBoundary = fixedBoundary;
    axis.FullVisBoundary = fixedBoundary;
    // Even if the first scrolling cell does not fit, it counts as the last visible one, so the
    // field is never below FirstGridCell.
    axis.LastFullVisibleCell = axis.FirstGridCell;
    int end = fixedBoundary;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount; ++i) {
        end += Extent(h, i) + axis.EffectiveLineWidth;
        // The line after a cell may fall outside the client area; the cell still counts as fully
        // visible.
        if (end > axis.GridExtent + axis.EffectiveLineWidth) {
            axis.GridBoundary = axis.GridExtent;
            break;
        }
        axis.LastFullVisibleCell = i;
        axis.GridBoundary = end;
        axis.FullVisBoundary = end;
    }
}

// Pixel at which a cell starts. INT_MIN marks a cell scrolled out between the fixed part and
// FirstGridCell.
int GridGeometry::LinePos(const GridAxisLayout& axis, int line) const
{
    int start = 0;
    if (line < axis.FixedCellCount) {
        for (int i = 0; i < line; ++i)
            start += Extent(axis.Horizontal, i) + axis.EffectiveLineWidth;
        return start;
    }
    if (line < axis.FirstGridCell)
        return INT_MIN;
    start = axis.FixedBoundary - Source(axis.Horizontal).Offset;
    // The sum stops once it is past the client area, so for a cell far beyond, the result only
    // says that it is not visible.
    for (int i = axis.FirstGridCell; i < line && start <= axis.GridExtent; ++i)
        start += Extent(axis.Horizontal, i) + axis.EffectiveLineWidth;
    return start;
}

// Turns a cell range, given in either order, into the visible pixels from start up to but not
// including end. Returns false if the range leaves the grid or nothing of it shows.
bool GridGeometry::AxisRange(const GridAxisLayout& axis, int first, int last, int& start, int& end) const
{
    if (last < first)
        std::swap(first, last);
    if (first < 0 || last >= axis.GridCellCount)
        return false;
    // Drops the scrolled-out cells at the front: with one fixed cell and FirstGridCell 5, the
    // range 3 to 7 becomes 5 to 7.
    if (first >= axis.FixedCellCount && first < axis.FirstGridCell) {
        if (last < axis.FirstGridCell)
            return false;
        first = axis.FirstGridCell;
    }
    // A range that starts in the fixed part and ends among scrolled-out cells shows only its fixed
    // cells: 0 to 3 becomes 0 to 0 in the same grid.
    if (first < axis.FixedCellCount && last >= axis.FixedCellCount && last < axis.FirstGridCell)
        last = axis.FixedCellCount - 1;
    // One cell past the last full one is kept, as it may show in part.
    if (last > axis.LastFullVisibleCell)
        last = std::min(axis.LastFullVisibleCell + 1, axis.GridCellCount - 1);
    if (first > last)
        return false;
    start = LinePos(axis, first);
    if (start == INT_MIN || start >= axis.GridExtent)
        return false;
    end = std::min(LinePos(axis, last) + Extent(axis.Horizontal, last), axis.GridExtent);
    // A scrolling cell shifted by the pixel offset never reaches into the fixed part.
    if (first >= axis.FixedCellCount)
        start = std::max(start, axis.FixedBoundary);
    return end > start;
}

QRect GridGeometry::BoxRect(int ALeft, int ATop, int ARight, int ABottom) const
{
    int left = 0, right = 0, top = 0, bottom = 0;
    if (!AxisRange(m_info.Horz, ALeft, ARight, left, right)
        || !AxisRange(m_info.Vert, ATop, ABottom, top, bottom))
        return {};
    // QRect takes its bottom right corner as part of the rectangle, hence the 1 taken from the
    // exclusive ends.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The line after a cell belongs to that cell. The result is -1 before the client area and behind
// the last cell.
int GridGeometry::CellAt(const GridAxisLayout& axis, int pos) const
{
    if (pos < 0)
        return -1;
    if (pos < axis.FixedBoundary) {
        int start = 0;
        for (int i = 0; i < axis.FixedCellCount; ++i) {
            start += Extent(axis.Horizontal, i) + axis.EffectiveLineWidth;
            if (pos < start)
                return i;
        }
        return -1;
    }
    int start = axis.FixedBoundary - Source(axis.Horizontal).Offset;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount && start <= axis.GridExtent; ++i) {
        start += Extent(axis.Horizontal, i) + axis.EffectiveLineWidth;
        if (pos < start)
            return i;
    }
    return -1;
}

// A miss on one axis makes the whole result { -1, -1 }, so testing either field is enough.
TGridCoord GridGeometry::MouseCoord(int x, int y) const
{
    const TGridCoord cell { CellAt(m_info.Horz, x), CellAt(m_info.Vert, y) };
    if (cell.X < 0 || cell.Y < 0)
        return { -1, -1 };
    return cell;
}

// Walks back from the wanted last cell while the cells before it still fit. With 60 pixels of room
// and cells of 20 plus a line of 1, two take 42 and three would take 63, more than 61, so the cell
// before last is returned. A cell wider than the room is returned itself.
int GridGeometry::FirstCellShowing(const GridAxisLayout& axis, int last) const
{
    const int room = axis.GridExtent - axis.FixedBoundary + axis.EffectiveLineWidth;
    int first = last;
    int used = Extent(axis.Horizontal, first) + axis.EffectiveLineWidth;
    while (first > axis.FixedCellCount) {
        const int next = Extent(axis.Horizontal, first - 1) + axis.EffectiveLineWidth;
        if (used + next > room)
            break;
        used += next;
        --first;
    }
    return std::max(first, axis.FixedCellCount);
}

// Farthest pixel offset, measured on column 0 alone: a width of 300 in a room of 200 gives 100,
// and a column that fits gives 0.
int GridGeometry::MaxColOffset() const
{
    return std::max(0, Extent(true, 0) - (m_info.Horz.GridExtent - m_info.Horz.FixedBoundary));
}

// Finds the first cells that bring the given cell fully into view with the least scrolling. A
// fixed or fully visible cell leaves its axis as it is.
TGridCoord GridGeometry::TopLeftShowing(int ACol, int ARow) const
{
    auto first = [this](const GridAxisLayout& axis, int cell) {
        if (cell < axis.FixedCellCount)
            return axis.FirstGridCell;
        if (cell < axis.FirstGridCell)
            return cell;
        if (cell > axis.LastFullVisibleCell)
            return FirstCellShowing(axis, cell);
        return axis.FirstGridCell;
    };
    return { first(m_info.Horz, ACol), first(m_info.Vert, ARow) };
}

// Maps the first cell onto 0 to GridThumbRange: with one fixed cell, a largest first cell of 11
// and a first cell of 6, the thumb stands halfway. ScrollCellsTarget reverses this mapping for a
// thumb position. The early return also avoids a division by zero.
int GridGeometry::ThumbPosition(const GridAxisLayout& axis) const
{
    const int largest = MaxFirstCell(axis);
    if (largest <= axis.FixedCellCount)
        return 0;
    const int pos = int(std::lround(double(axis.FirstGridCell - axis.FixedCellCount) * double(GridThumbRange)
        / double(largest - axis.FixedCellCount)));
    return std::clamp(pos, 0, GridThumbRange);
}

int GridGeometry::ThumbPage(const GridAxisLayout& axis) const
{
    const int largest = MaxFirstCell(axis);
    if (largest <= axis.FixedCellCount)
        return 0;
    // At least 1 on both lines, so a grid that can scroll gets a usable page even if no cell fits
    // or the share rounds down to 0.
    const int visible = std::max(1, axis.LastFullVisibleCell - axis.FirstGridCell + 1);
    return std::max(1, GridThumbRange * visible / (largest - axis.FixedCellCount));
}

// Returns false where the view should stay, with result still holding the present first cell;
// otherwise result is a first cell within the scrollable range.
bool GridGeometry::ScrollCellsTarget(
    bool horizontal, ScrollCode code, int pos, bool thumbTracking, int& result) const
{
    const GridAxisLayout& axis = Axis(horizontal);
    const int fixed = axis.FixedCellCount;
    const int largest = MaxFirstCell(axis);
    const int first = axis.FirstGridCell;
    auto inside = [&](int v) { return v >= fixed && v <= largest; };
    result = first;
    switch (code) {
    case ScrollCode::LineUp:
    case ScrollCode::LineDown: {
        // Cells of no extent are passed over.
        const int step = code == ScrollCode::LineUp ? -1 : 1;
        result = first + step;
        // The line width counts too, so with lines shown only a negative extent can cancel it. The
        // test of the next step ends the loop at the edge of the range.
        while (inside(result + step) && Extent(horizontal, result) + axis.EffectiveLineWidth <= 0)
            result += step;
        break;
    }
    case ScrollCode::PageUp: {
        const int room = axis.GridExtent - axis.FixedBoundary + axis.EffectiveLineWidth;
        int used = 0;
        int count = 0;
        for (int i = first - 1; i >= fixed; --i) {
            used += Extent(horizontal, i) + axis.EffectiveLineWidth;
            if (used > room)
                break;
            ++count;
        }
        // Goes back by as many cells as fit in the room, and by at least one so that a very large
        // cell cannot block paging.
        result = first - std::max(count, 1);
        break;
    }
    case ScrollCode::PageDown:
        // The last full cell becomes the first, so one cell stays in view: with 5 to 9 visible,
        // the new first cell is 9.
        result = first + std::max(axis.LastFullVisibleCell - first, 1);
        break;
    case ScrollCode::Track:
        if (!thumbTracking)
            return false;
        [[fallthrough]];
    case ScrollCode::Position:
        result = fixed + int(std::lround(double(pos) * double(largest - fixed) / double(GridThumbRange)));
        break;
    case ScrollCode::Top:
        result = fixed;
        break;
    case ScrollCode::Bottom:
        result = largest;
        break;
    case ScrollCode::EndScroll:
        return false;
    }
    // std::clamp needs its upper bound not to be below the lower one, which the inner max ensures.
    result = std::clamp(result, fixed, std::max(fixed, largest));
    return true;
}

// Works like ScrollCellsTarget but in pixels, for the horizontal offset; here pos is the offset
// itself and is not scaled by GridThumbRange.
bool GridGeometry::ScrollPixelsTarget(
    ScrollCode code, int pos, int offset, int lineStep, bool thumbTracking, int& result) const
{
    const int largest = MaxColOffset();
    const int page = m_info.Horz.GridExtent - m_info.Horz.FixedBoundary;
    result = offset;
    switch (code) {
    case ScrollCode::LineUp:
        result -= lineStep;
        break;
    case ScrollCode::LineDown:
        result += lineStep;
        break;
    case ScrollCode::PageUp:
        result -= page;
        break;
    case ScrollCode::PageDown:
        result += page;
        break;
    case ScrollCode::Track:
        if (!thumbTracking)
            return false;
        [[fallthrough]];
    case ScrollCode::Position:
        result = pos;
        break;
    case ScrollCode::Top:
        result = 0;
        break;
    case ScrollCode::Bottom:
        result = largest;
        break;
    case ScrollCode::EndScroll:
        return false;
    }
    result = std::clamp(result, 0, largest);
    return true;
}

std::array<GridPaintArea, 4> GridGeometry::PaintAreas(int xShift) const
{
    const int fx = m_info.Horz.FixedBoundary;
    const int fy = m_info.Vert.FixedBoundary;
    const int gx = m_info.Horz.GridBoundary;
    const int gy = m_info.Vert.GridBoundary;
    const int left = m_info.Horz.FirstGridCell;
    const int top = m_info.Vert.FirstGridCell;
    // The corner, the fixed rows, the fixed columns and the scrolling cells. Only the two areas
    // that scroll sideways get xShift; an axis without visible scrolling cells makes its areas
    // empty.
    return { {
        { QRect(0, 0, fx, fy), 0, 0, true, 0 },
        { QRect(fx, 0, gx - fx, fy), left, 0, true, xShift },
        { QRect(0, fy, fx, gy - fy), 0, top, true, 0 },
        { QRect(fx, fy, gx - fx, gy - fy), left, top, false, xShift },
    } };
}

bool GridGeometry::SizingEdgeAt(
    const GridAxisLayout& axis, int p, int& index, int& sizingPos, int& sizingOfs) const
{
    // The zone is 7 pixels wide (or the line where that is wider) round the cell's far edge.
    const int lw = axis.EffectiveLineWidth;
    const int zone = lw >= 7 ? lw : 7;
    // With a line of 1 the zone starts 3 pixels before the edge and ends 3 pixels after the line.
    const int before = (7 - lw) / 2;
    int end = axis.FixedBoundary - Source(axis.Horizontal).Offset;
    for (int i = axis.FirstGridCell; i <= axis.LastFullVisibleCell + 1 && i < axis.GridCellCount; ++i) {
        end += Extent(axis.Horizontal, i);
        // A cell cut off by the client area can be gripped at the border, where its visible part
        // ends.
        if (end > axis.GridExtent)
            end = axis.GridExtent;
        const int zoneStart = end - before;
        if (p >= zoneStart && p < zoneStart + zone) {
            index = i;
            sizingPos = end;
            // Distance from the pointer to the edge; added to the pointer position it gives the
            // edge again: 98 plus 2 for an edge at 100.
            sizingOfs = end - p;
            return true;
        }
        end += lw;
        if (end >= axis.GridExtent)
            break;
    }
    return false;
}

// Columns are sized within the fixed rows and rows within the fixed columns, so without fixed rows
// there is no place to size a column. The out parameters are set only when the result is not
// gsNormal.
TGridState GridGeometry::SizingState(
    const QPoint& pos, TGridOptions options, int& index, int& sizingPos, int& sizingOfs) const
{
    const GridAxisLayout& h = m_info.Horz;
    const GridAxisLayout& v = m_info.Vert;
    if (options.contains(goColSizing) && pos.y() < v.FixedBoundary && pos.x() > h.FixedBoundary
        && SizingEdgeAt(h, pos.x(), index, sizingPos, sizingOfs))
        return gsColSizing;
    if (options.contains(goRowSizing) && pos.x() < h.FixedBoundary && pos.y() > v.FixedBoundary
        && SizingEdgeAt(v, pos.y(), index, sizingPos, sizingOfs))
        return gsRowSizing;
    return gsNormal;
}

TGridCoord GridGeometry::SelectingStep(const TGridCoord& anchor, const QPoint& mouse) const
{
    auto step = [](const GridAxisLayout& axis, int cell, int p) {
        if (p < axis.FixedBoundary)
            --cell;
        else if (p > axis.GridBoundary)
            ++cell;
        // Moves at most one cell per call. The bounds need at least one scrolling cell on the
        // axis, or the lower one would exceed the upper.
        return std::clamp(cell, axis.FixedCellCount, axis.GridCellCount - 1);
    };
    return { step(m_info.Horz, anchor.X, mouse.x()), step(m_info.Vert, anchor.Y, mouse.y()) };
}

// Changes move in place and returns whether the key is one it handles. Targets may lie outside the
// grid here, so they must go through ClampKeyMove before use.
bool GridGeometry::KeyMove(int key, bool ctrl, bool rowSelect, GridKeyMove& move) const
{
    const GridAxisLayout& h = m_info.Horz;
    const GridAxisLayout& v = m_info.Vert;
    // One less than the number of full cells, so a page move keeps a cell in view: 5 to 9 gives a
    // page of 4.
    const int pageWidth = std::max(1, h.LastFullVisibleCell - h.FirstGridCell);
    const int pageHeight = std::max(1, v.LastFullVisibleCell - v.FirstGridCell);
    TGridCoord& topLeft = move.TopLeft;
    TGridCoord& current = move.Current;
    if (ctrl) {
        switch (key) {
        case Qt::Key_Up:
            // With Ctrl, up and down scroll the view and leave the current cell alone.
            --topLeft.Y;
            return true;
        case Qt::Key_Down:
            ++topLeft.Y;
            return true;
        case Qt::Key_Left:
            // In row select mode the key still counts as handled although nothing moves.
            if (!rowSelect) {
                current.X -= pageWidth;
                topLeft.X -= pageWidth;
            }
            return true;
        case Qt::Key_Right:
            if (!rowSelect) {
                current.X += pageWidth;
                topLeft.X += pageWidth;
            }
            return true;
        case Qt::Key_PageUp:
            current.Y = v.FirstGridCell;
            return true;
        case Qt::Key_PageDown:
            current.Y = v.LastFullVisibleCell;
            return true;
        case Qt::Key_Home:
            current = { h.FixedCellCount, v.FixedCellCount };
            return true;
        case Qt::Key_End:
            current = { h.GridCellCount - 1, v.GridCellCount - 1 };
            return true;
        default:
            return false;
        }
    }
    switch (key) {
    case Qt::Key_Up:
        --current.Y;
        return true;
    case Qt::Key_Down:
        ++current.Y;
        return true;
    case Qt::Key_Left:
        // With whole rows selected, left and right step through the rows.
        --(rowSelect ? current.Y : current.X);
        return true;
    case Qt::Key_Right:
        ++(rowSelect ? current.Y : current.X);
        return true;
    case Qt::Key_PageUp:
        current.Y -= pageHeight;
        topLeft.Y -= pageHeight;
        return true;
    case Qt::Key_PageDown:
        current.Y += pageHeight;
        topLeft.Y += pageHeight;
        return true;
    case Qt::Key_Home:
        if (rowSelect)
            current.Y = v.FixedCellCount;
        else
            current.X = h.FixedCellCount;
        return true;
    case Qt::Key_End:
        if (rowSelect)
            current.Y = v.GridCellCount - 1;
        else
            current.X = h.GridCellCount - 1;
        return true;
    default:
        return false;
    }
}

// Limits the view and the current cell separately; it does not scroll the current cell into view.
// Each axis needs at least one scrolling cell for the bounds of Current to be valid.
GridKeyMove GridGeometry::ClampKeyMove(GridKeyMove move) const
{
    const GridAxisLayout& h = m_info.Horz;
    const GridAxisLayout& v = m_info.Vert;
    const TGridCoord largest = MaxTopLeft();
    move.TopLeft.X = std::clamp(move.TopLeft.X, h.FixedCellCount, std::max(h.FixedCellCount, largest.X));
    move.TopLeft.Y = std::clamp(move.TopLeft.Y, v.FixedCellCount, std::max(v.FixedCellCount, largest.Y));
    move.Current.X = std::clamp(move.Current.X, h.FixedCellCount, h.GridCellCount - 1);
    move.Current.Y = std::clamp(move.Current.Y, v.FixedCellCount, v.GridCellCount - 1);
    return move;
}

// Steps through the scrolling cells row by row and wraps at both ends. With three columns, one of
// them fixed, tabbing on from column 2 leads to column 1 of the next row, and from the last row to
// the first scrolling one.
TGridCoord NextTabCell(const TGridCoord& current, bool back, int fixedCols, int fixedRows, int colCount,
    int rowCount, const std::function<bool(int col)>& isTabStop)
{
    TGridCoord cell = current;
    do {
        if (back) {
            if (--cell.X < fixedCols) {
                cell.X = colCount - 1;
                if (--cell.Y < fixedRows)
                    cell.Y = rowCount - 1;
            }
        } else if (++cell.X >= colCount) {
            cell.X = fixedCols;
            if (++cell.Y >= rowCount)
                cell.Y = fixedRows;
        }
    } while (isTabStop && !isTabStop(cell.X) && cell.X != current.X);
    return cell;
}

} // namespace qel
