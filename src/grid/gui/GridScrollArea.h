#pragma once

#include "grid/GridGeometry.h"

#include <QAbstractScrollArea>

class QPainter;
class QWheelEvent;
class QTimer;

namespace qel {

// Moves an in-place editor over its cell: hidden where the cell is out of view, else placed there
// (and shown, unless `show` is off).
void PlaceEditorOver(QWidget* editor, const QRect& cell, bool show = true);

// The scroll area under the data grid and the string grid: it reads the grid through its geometry
// and owns the scroll bars, the scroll requests, the pixel offset of a single scrolling column, pan
// gestures and keeping a cell in view. Each grid keeps its painting, its cells and its own rules.
class GridScrollArea : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit GridScrollArea(QWidget* parent = nullptr);

    // The geometry of the grid as it stands now.
    virtual GridGeometry Geometry() const = 0;
    GridLayoutInfo CalcLayout() const { return Geometry().Layout(); }
    QRect BoxRect(int ALeft, int ATop, int ARight, int ABottom) const
    {
        return Geometry().BoxRect(ALeft, ATop, ARight, ABottom);
    }
    QRect CellRect(int ACol, int ARow) const { return BoxRect(ACol, ARow, ACol, ARow); }
    TGridCoord MouseCoord(int X, int Y) const { return Geometry().MouseCoord(X, Y); }
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
    int VisibleColCount() const { return Geometry().VisibleColCount(); }
    int VisibleRowCount() const { return Geometry().VisibleRowCount(); }
    int GridWidth() const { return CalcLayout().Horz.GridBoundary; }
    int GridHeight() const { return CalcLayout().Vert.GridBoundary; }
    TGridCoord MaxTopLeft() const { return Geometry().MaxTopLeft(); }
    int ColOffset() const { return FColOffset; }
    TGridState GridState() const { return FGridState; }
    const THotTrackCellInfo& HotTrackCell() const { return FHotTrackCell; }

    virtual void MoveTopLeft(int ALeft, int ATop) = 0;
    // A scroll request from the window system (or from a window that forwards its keys); a grid
    // of one column scrolls it by pixels.
    void ScrollRequest(Qt::Orientation orientation, ScrollCode code, int pos = 0);
    // A pan gesture at a point: the start remembers it, moves scroll one line per whole row height
    // (column width) covered, keeping the rest.
    void DoPanGesture(const QPoint& location, Qt::GestureState state);
    void UpdateScrollRange();

    // The events both grids fire.
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(int& Key, Qt::KeyboardModifiers& Shift)> OnKeyDown;
    std::function<void(QChar& Key)> OnKeyPress;
    // Answers true when it has taken the wheel turn.
    std::function<bool(QWheelEvent* Event)> OnMouseWheel;
    TFixedCellClickEvent OnFixedCellClick;

protected:
    virtual TGridOptions GridOptions() const = 0;
    virtual void TakeFocusForScroll() = 0;
    // The pixel offset has changed: repaint and move the editor.
    virtual void ColOffsetChanged() = 0;
    virtual void InvalidateRect(const TGridRect& rect) = 0;
    virtual QWidget* CreateDragMarker() = 0;
    // Every tick of the drag timer while a drag selects, moves or sizes.
    virtual void DragTimer() = 0;
    virtual TGridState CalcSizingState(const QPoint& pos, int& index, int& sizingPos, int& sizingOfs) const;

    virtual void InvalidateGrid();
    virtual void InvalidateCell(int ACol, int ARow);
    // Repaints the cells of rect with their lines, widened by margin pixels round them.
    void UpdateCells(const TGridRect& rect, int lineWidth, int margin);
    // Hot-tracks the fixed cell under pos (none off the fixed cells); false where that is the one
    // tracked already.
    bool TrackFixedCell(const QPoint& pos);
    // The line that marks a column or row edge while sizing, or the drop place while moving.
    void ShowDragMarker(bool horizontal, int pos, int thickness);
    void HideDragMarker();
    // Starts sizing where pos is near a sizable edge; false elsewhere.
    bool StartSizingDrag(const QPoint& pos);
    void MoveSizingDrag(const QPoint& pos);
    // Starts moving the row of a fixed column's cell, or the column of a fixed row's cell, where
    // the options allow it; false elsewhere.
    bool StartMoveDrag(const TGridCoord& cell);
    void EndDrag();
    // Starts a drag that selects from the cell pressed.
    void StartSelectingDrag();
    // Adds a wheel turn; the whole notches it completes, positive away from the user.
    int WheelNotches(int angleDelta);

    // Draws the lines of a paint area: the lines its options show in `on`, the others in `off`.
    void DrawGridLines(QPainter& painter, const GridGeometry& geometry, const GridPaintArea& area,
        const QColor& on, const QColor& off) const;
    // Fills the client area right of and below the cells.
    void FillBeyondCells(QPainter& painter, const GridLayoutInfo& info, const QColor& color) const;

    void ScrollCells(bool horizontal, ScrollCode code, int pos);
    void ScrollPixels(ScrollCode code, int pos);
    void SetScrollPositions();
    // Scrolls so that a cell shows whole.
    void ClampInView(int ACol, int ARow);

    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    // Whether the page of a cell-scrolling bar is kept within the bar's range.
    bool FCapThumbPage = false;
    int FColOffset = 0;
    QPoint FPanPoint;
    THotTrackCellInfo FHotTrackCell;
    TGridState FGridState = gsNormal;
    int FSizingIndex = 0;
    int FSizingPos = 0;
    int FSizingOfs = 0;
    int FMoveIndex = 0;
    int FMovePos = 0;
    QTimer* m_dragTimer = nullptr;
    QPoint m_lastMouse;

private:
    void ScrollBarAction(Qt::Orientation orientation, int action);

    QWidget* m_dragMarker = nullptr;
    int m_wheelAccumulator = 0;
    bool m_inScrollUpdate = false;
    bool m_scrollUpdatePending = false;
};

} // namespace qel
