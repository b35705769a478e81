// The data grid view: dimensions, moving rows and columns, sizing and scrolling.
#include "grid/gui/QELDataGridView.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

using qel::ScrollCode;

// ---------------------------------------------------------------------------------------------
// Dimensions and moves

void TQELDataGridView::SetColCount(int value)
{
    FDocument->SetColCount(value);
}

void TQELDataGridView::SetRowCount(int value)
{
    FDocument->SetRowCount(value);
}

void TQELDataGridView::MoveColumn(int FromIndex, int ToIndex)
{
    // A move onto itself ends here, so neither the callback nor the editor update runs.
    if (FromIndex == ToIndex)
        return;
    FDocument->MoveColumn(FromIndex, ToIndex);
    // The document receives the signed indexes, while the handler gets their absolute values.
    if (OnColumnMoved)
        OnColumnMoved(std::abs(FromIndex), std::abs(ToIndex));
    SyncEditor();
}

void TQELDataGridView::MoveRow(int FromIndex, int ToIndex)
{
    FDocument->MoveRow(FromIndex, ToIndex);
    // Unlike MoveColumn, equal indexes still reach the document and SyncEditor; only the callback
    // is held back.
    if (OnRowMoved && std::abs(FromIndex) != std::abs(ToIndex))
        OnRowMoved(std::abs(FromIndex), std::abs(ToIndex));
    SyncEditor();
}

void TQELDataGridView::DeleteColumn(int ACol)
{
    // Deletion moves the column to the end and then cuts the count. With 5 columns, deleting
    // column 1 moves it to index 4 and leaves 4 columns. OnColumnMoved fires for that move unless
    // the column is already last.
    MoveColumn(ACol, FDocument->ColCount() - 1);
    SetColCount(FDocument->ColCount() - 1);
}

void TQELDataGridView::DeleteRow(int ARow)
{
    MoveRow(ARow, FDocument->RowCount() - 1);
    SetRowCount(FDocument->RowCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// Scroll position

void TQELDataGridView::MoveTopLeft(int ALeft, int ATop)
{
    TQELDataGrid& d = *FDocument;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With 2 fixed columns out of 2, the bounds are 2 and 2 instead of 2 and 1.
    ALeft = std::clamp(ALeft, d.FixedCols(), std::max(d.FixedCols(), d.ColCount() - 1));
    ATop = std::clamp(ATop, d.FixedRows(), std::max(d.FixedRows(), d.RowCount() - 1));
    if (ALeft == d.TopLeft.X && ATop == d.TopLeft.Y)
        return;
    // TopLeft is stored before the scroll bars, the repaint and the editor are handled, and the
    // callback comes last, so a handler sees the new position.
    d.TopLeft = { ALeft, ATop };
    SetScrollPositions();
    InvalidateGrid();
    if (FQELEdit && d.EditorCell.X >= 0)
        qel::PlaceEditorOver(FQELEdit, CellRect(d.EditorCell.X, d.EditorCell.Y));
    if (OnTopLeftChanged)
        OnTopLeftChanged();
}

void TQELDataGridView::TakeFocusForScroll()
{
    // Focus stays put when the cell editor holds it, so scrolling does not take it away from
    // someone typing.
    if (isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus && !hasFocus()
        && !(FQELEdit && FQELEdit->hasFocus()))
        setFocus(Qt::OtherFocusReason);
}

void TQELDataGridView::ColOffsetChanged()
{
    InvalidateGrid();
    // The editor follows its cell even where the offset takes the cell out of view.
    if (FQELEdit && FDocument->EditorCell.X >= 0)
        FQELEdit->setGeometry(CellRect(FDocument->EditorCell.X, FDocument->EditorCell.Y));
}

void TQELDataGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
    if (FQELEdit && FDocument->EditorCell.X >= 0)
        SyncEditor();
}

// ---------------------------------------------------------------------------------------------
// Sizing and moving by mouse

void TQELDataGridView::UpdateMovePos(const QPoint& pos)
{
    const TQELDataGrid& d = *FDocument;
    const bool cols = FGridState == gsColMoving;
    if (!cols && FGridState != gsRowMoving)
        return;
    qel::GridLayoutInfo info = CalcLayout();
    const qel::GridAxisLayout* axis = cols ? &info.Horz : &info.Vert;
    const int p = cols ? pos.x() : pos.y();
    const int fixed = axis->FixedCellCount;
    if (p < axis->FixedBoundary) {
        // Scrolling back stops once the first scrollable cell is the one right after the fixed
        // cells.
        if (FMovePos > fixed && axis->FirstGridCell > fixed)
            ScrollCells(cols, ScrollCode::LineUp, 0);
        // The scroll may have shifted the cells, so the layout is computed again before the target
        // is taken from it.
        info = CalcLayout();
        axis = cols ? &info.Horz : &info.Vert;
        FMovePos = axis->FirstGridCell;
    } else if (p >= axis->FullVisBoundary) {
        const int count = cols ? d.ColCount() : d.RowCount();
        // Scrolling starts only once the target is already the last fully visible cell. If that is
        // 9 of 50 columns and the target is 7, the first call sets the target to 9 and the next
        // one scrolls.
        if (FMovePos == axis->LastFullVisibleCell && axis->LastFullVisibleCell < count - 1)
            ScrollCells(cols, ScrollCode::LineDown, 0);
        info = CalcLayout();
        axis = cols ? &info.Horz : &info.Vert;
        FMovePos = axis->LastFullVisibleCell;
    } else {
        const int cell = Geometry().CellAt(*axis, p);
        // A result below the fixed count leaves the previous target in place.
        if (cell >= fixed)
            FMovePos = cell;
    }
    const QRect rect = cols ? BoxRect(FMovePos, 0, FMovePos, 0) : BoxRect(0, FMovePos, 0, FMovePos);
    if (rect.isEmpty()) {
        HideDragMarker();
        return;
    }
    // A forward move marks the far side of the target cell, a backward move the near side.
    // QRect::right() is the last pixel inside, hence the + 1: a cell at 100 with width 50 gives
    // edge 150.
    const bool forward = FMovePos > FMoveIndex;
    const int edge
        = cols ? (forward ? rect.right() + 1 : rect.left()) : (forward ? rect.bottom() + 1 : rect.top());
    ShowDragMarker(cols, edge - 2, 5);
}

void TQELDataGridView::DragTimer()
{
    if (FGridState == gsColMoving || FGridState == gsRowMoving) {
        // Replaying the last mouse position keeps the grid scrolling while the pointer rests
        // beyond the edge.
        UpdateMovePos(m_lastMouse);
        return;
    }
    if (FGridState != gsSelecting)
        return;
    TQELDataGrid& d = *FDocument;
    const TGridCoord cell = Geometry().SelectingStep(d.Anchor, m_lastMouse);
    if (!(cell == d.Anchor)) {
        // The old selection is taken before Anchor changes, so that both the area left and the
        // area entered are repainted.
        const TGridRect old = Selection();
        d.Anchor = cell;
        // Without range selection, Current follows Anchor, so the two stay on the same cell.
        if (!d.Options.contains(goRangeSelect))
            d.Current = cell;
        ClampInView(cell.X, cell.Y);
        InvalidateRect(old);
        InvalidateRect(Selection());
    }
}

QWidget* TQELDataGridView::CreateDragMarker()
{
    auto* marker = new QWidget(viewport());
    // Mouse events pass through the marker to the viewport beneath, so the marker does not
    // interrupt the drag that it shows.
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    marker->setAutoFillBackground(true);
    QPalette p = marker->palette();
    p.setColor(QPalette::Window, QColor(0, 0, 0, 160));
    marker->setPalette(p);
    return marker;
}

void TQELDataGridView::StopDrag()
{
    EndDrag();
    if (FHotTrackCell.Pressed) {
        // Pressed is cleared before the cell is invalidated, so the repaint finds the released
        // state.
        FHotTrackCell.Pressed = false;
        InvalidateCell(FHotTrackCell.Coord.X, FHotTrackCell.Coord.Y);
    }
}
