#pragma once

#include "grid/GridTypes.h"

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

// The geometry the data grid and the string grid share: fixed and scrolling parts, cell extents,
// the visible range, cell rectangles and hit tests, scroll targets and key moves. Plain numbers in
// client pixels; the widgets only apply what it returns.

namespace qel {

// Scroll requests, as the window system sends them to a scroll bar's owner.
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, Position, Track, Top, Bottom, EndScroll };

// A cell-scrolling bar runs from 0 to this; a pixel-scrolling one over the pixels.
inline constexpr int GridThumbRange = 127;

struct GridAxisLayout {
    int EffectiveLineWidth = 0;
    int FixedBoundary = 0;
    int GridBoundary = 0;
    int GridExtent = 0;
    int LastFullVisibleCell = 0;
    int FullVisBoundary = 0;
    int FixedCellCount = 0;
    int FirstGridCell = 0;
    int GridCellCount = 0;
    bool Horizontal = true;
};

struct GridLayoutInfo {
    GridAxisLayout Horz;
    GridAxisLayout Vert;
};

// One axis of a grid as the geometry reads it.
struct GridAxisSource {
    // One value per index where stored; null or shorter: DefaultExtent for the rest.
    const std::vector<int>* Extents = nullptr;
    int DefaultExtent = 0;
    int CellCount = 1;
    int FixedCount = 0;
    int FirstCell = 0;
    int ClientExtent = 0;
    // The line width counts only where a line option of the axis is on.
    int LineWidth = 0;
    bool LinesShown = false;
    // Pixels the scrolling part is shifted towards the start (the horizontal pixel scroll).
    int Offset = 0;
};

// One of the four parts a paint fills, with its first cell and its pixel shift.
struct GridPaintArea {
    QRect Rect;
    int FirstCol = 0;
    int FirstRow = 0;
    bool Fixed = false;
    int XShift = 0;
};

// The current cell and first cells a key leads to.
struct GridKeyMove {
    TGridCoord TopLeft;
    TGridCoord Current;
};

class GridGeometry {
public:
    GridGeometry(const GridAxisSource& horz, const GridAxisSource& vert);

    const GridLayoutInfo& Layout() const { return m_info; }
    const GridAxisLayout& Axis(bool horizontal) const { return horizontal ? m_info.Horz : m_info.Vert; }
    int Extent(bool horizontal, int index) const
    {
        const GridAxisSource& s = Source(horizontal);
        if (!s.Extents || index < 0 || index >= int(s.Extents->size()))
            return s.DefaultExtent;
        return (*s.Extents)[size_t(index)];
    }

    // Where a cell starts; INT_MIN for a scrolling cell scrolled out before the first one.
    int LinePos(const GridAxisLayout& axis, int line) const;
    // The visible part [start, end) of the cells first..last; false where none of it shows.
    bool AxisRange(const GridAxisLayout& axis, int first, int last, int& start, int& end) const;
    // The rectangle of the cells from (ALeft, ATop) to (ARight, ABottom), clipped to the visible
    // area; empty when none of it is visible.
    QRect BoxRect(int ALeft, int ATop, int ARight, int ABottom) const;
    QRect CellRect(int ACol, int ARow) const { return BoxRect(ACol, ARow, ACol, ARow); }
    // The cell at a client position; -1 outside the cells.
    int CellAt(const GridAxisLayout& axis, int pos) const;
    // The cell under a point; (-1, -1) outside the cells.
    TGridCoord MouseCoord(int x, int y) const;
    int VisibleColCount() const { return m_info.Horz.LastFullVisibleCell - m_info.Horz.FirstGridCell + 1; }
    int VisibleRowCount() const { return m_info.Vert.LastFullVisibleCell - m_info.Vert.FirstGridCell + 1; }

    // The least first cell that still shows the cell last whole (never a fixed one).
    int FirstCellShowing(const GridAxisLayout& axis, int last) const;
    int MaxFirstCell(const GridAxisLayout& axis) const
    {
        return FirstCellShowing(axis, axis.GridCellCount - 1);
    }
    // The largest top-left cell: the last column and row still fully visible from it.
    TGridCoord MaxTopLeft() const { return { MaxFirstCell(m_info.Horz), MaxFirstCell(m_info.Vert) }; }
    // The largest pixel offset of a single scrolling column.
    int MaxColOffset() const;
    // The first cells that show (ACol, ARow) whole; a fixed cell needs no scroll.
    TGridCoord TopLeftShowing(int ACol, int ARow) const;

    // The thumb of a cell-scrolling bar, 0..GridThumbRange.
    int ThumbPosition(const GridAxisLayout& axis) const;
    // The page of a cell-scrolling bar (at least 1); 0 where the axis does not scroll.
    int ThumbPage(const GridAxisLayout& axis) const;
    // The first cell a scroll request leads to; false where the request moves nothing.
    bool ScrollCellsTarget(bool horizontal, ScrollCode code, int pos, bool thumbTracking, int& result) const;
    // The pixel offset a scroll request leads from `offset` to, one line being lineStep pixels;
    // false where the request moves nothing.
    bool ScrollPixelsTarget(
        ScrollCode code, int pos, int offset, int lineStep, bool thumbTracking, int& result) const;

    // The fixed corner, the fixed rows over the scrolling columns, the fixed columns beside the
    // scrolling rows and the scrolling cells; the scrolling columns shift by xShift pixels.
    std::array<GridPaintArea, 4> PaintAreas(int xShift) const;

    // The sizing state at a point: near a column edge in the fixed rows, or a row edge in the
    // fixed columns, with the edge's cell, its position and the pointer's distance from it.
    TGridState SizingState(
        const QPoint& pos, TGridOptions options, int& index, int& sizingPos, int& sizingOfs) const;

    // The anchor of a drag selection one step on towards a pointer held outside the scrolling
    // cells, kept on the scrolling cells.
    TGridCoord SelectingStep(const TGridCoord& anchor, const QPoint& mouse) const;

    // Where an arrow, page, Home or End key (with or without Ctrl) takes `move`; false for any
    // other key. In a row-select grid Left and Right move the row.
    bool KeyMove(int key, bool ctrl, bool rowSelect, GridKeyMove& move) const;
    // Keeps a key move inside the grid: the first cells up to the largest, the current cell off
    // the fixed ones.
    GridKeyMove ClampKeyMove(GridKeyMove move) const;

private:
    void CalcAxis(const GridAxisSource& source, GridAxisLayout& axis) const;
    const GridAxisSource& Source(bool horizontal) const { return horizontal ? m_horz : m_vert; }
    bool SizingEdgeAt(const GridAxisLayout& axis, int p, int& index, int& sizingPos, int& sizingOfs) const;

    GridAxisSource m_horz;
    GridAxisSource m_vert;
    GridLayoutInfo m_info;
};

// The selection between the anchor and the current cell.
inline TGridRect GridSelection(const TGridCoord& anchor, const TGridCoord& current)
{
    return { std::min(anchor.X, current.X), std::min(anchor.Y, current.Y), std::max(anchor.X, current.X),
        std::max(anchor.Y, current.Y) };
}

// The next cell of a Tab (back: Shift+Tab) walk from `current`, row by row round the scrolling
// cells, skipping columns that are no tab stop (a walk that comes back to its column stops there).
TGridCoord NextTabCell(const TGridCoord& current, bool back, int fixedCols, int fixedRows, int colCount,
    int rowCount, const std::function<bool(int col)>& isTabStop = {});

} // namespace qel
