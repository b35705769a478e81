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
    if (FromIndex == ToIndex)
        return;
    FDocument->MoveColumn(FromIndex, ToIndex);
    if (OnColumnMoved)
        OnColumnMoved(std::abs(FromIndex), std::abs(ToIndex));
    SyncEditor();
}

void TQELDataGridView::MoveRow(int FromIndex, int ToIndex)
{
    FDocument->MoveRow(FromIndex, ToIndex);
    if (OnRowMoved && std::abs(FromIndex) != std::abs(ToIndex))
        OnRowMoved(std::abs(FromIndex), std::abs(ToIndex));
    SyncEditor();
}

void TQELDataGridView::DeleteColumn(int ACol)
{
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
    ALeft = std::clamp(ALeft, d.FixedCols(), std::max(d.FixedCols(), d.ColCount() - 1));
    ATop = std::clamp(ATop, d.FixedRows(), std::max(d.FixedRows(), d.RowCount() - 1));
    if (ALeft == d.TopLeft.X && ATop == d.TopLeft.Y)
        return;
    d.TopLeft = { ALeft, ATop };
    SetScrollPositions();
    InvalidateGrid();
    if (FQELEdit && d.EditorCell.X >= 0) {
        const QRect rect = CellRect(d.EditorCell.X, d.EditorCell.Y);
        if (rect.isEmpty()) {
            FQELEdit->hide();
        } else {
            FQELEdit->setGeometry(rect);
            FQELEdit->show();
        }
    }
    if (OnTopLeftChanged)
        OnTopLeftChanged();
}

void TQELDataGridView::ClampInView(int ACol, int ARow)
{
    const qel::GridLayoutInfo info = CalcLayout();
    TGridCoord topLeft = FDocument->TopLeft;
    auto axisClamp = [this](const qel::GridAxisLayout& axis, int cell, int& first) {
        if (cell < axis.FixedCellCount)
            return;
        if (cell < first) {
            first = cell;
        } else if (cell > axis.LastFullVisibleCell) {
            const int room = axis.GridExtent - axis.FixedBoundary + axis.EffectiveLineWidth;
            int start = cell;
            int used = ExtentOf(axis.Horizontal, cell) + axis.EffectiveLineWidth;
            while (start > axis.FixedCellCount) {
                const int next = ExtentOf(axis.Horizontal, start - 1) + axis.EffectiveLineWidth;
                if (used + next > room)
                    break;
                used += next;
                --start;
            }
            first = start;
        }
    };
    axisClamp(info.Horz, ACol, topLeft.X);
    axisClamp(info.Vert, ARow, topLeft.Y);
    MoveTopLeft(topLeft.X, topLeft.Y);
}

void TQELDataGridView::SetScrollPositions()
{
    const qel::GridLayoutInfo info = CalcLayout();
    auto position = [this](const qel::GridAxisLayout& axis) {
        const int largest = MaxFirstCell(axis);
        if (largest <= axis.FixedCellCount)
            return 0;
        const int pos = int(std::lround(double(axis.FirstGridCell - axis.FixedCellCount) * 127.0
            / double(largest - axis.FixedCellCount)));
        return std::clamp(pos, 0, 127);
    };
    if (FDocument->ColCount() == 1)
        horizontalScrollBar()->setValue(FColOffset);
    else
        horizontalScrollBar()->setValue(position(info.Horz));
    verticalScrollBar()->setValue(position(info.Vert));
}

void TQELDataGridView::UpdateScrollRange()
{
    if (m_inScrollUpdate) {
        m_scrollUpdatePending = true;
        return;
    }
    m_inScrollUpdate = true;
    const TQELDataGrid& d = *FDocument;
    for (int round = 0; round < 3; ++round) {
        m_scrollUpdatePending = false;
        const qel::GridLayoutInfo info = CalcLayout();
        const int largestV = MaxFirstCell(info.Vert);
        const int visibleRows = std::max(1, info.Vert.LastFullVisibleCell - info.Vert.FirstGridCell + 1);
        if (largestV > d.FixedRows()) {
            verticalScrollBar()->setRange(0, 127);
            verticalScrollBar()->setPageStep(
                std::clamp(127 * visibleRows / (largestV - d.FixedRows()), 1, 127));
        } else {
            verticalScrollBar()->setRange(0, 0);
        }
        if (d.ColCount() == 1) {
            const int largest = MaxColOffset();
            horizontalScrollBar()->setRange(0, largest);
            horizontalScrollBar()->setPageStep(std::max(1, info.Horz.GridExtent - info.Horz.FixedBoundary));
            horizontalScrollBar()->setSingleStep(
                std::max(1, QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'))));
            if (FColOffset > largest)
                ScrollPixels(ScrollCode::Position, largest);
        } else {
            FColOffset = 0;
            const int largestH = MaxFirstCell(info.Horz);
            const int visibleCols = std::max(1, info.Horz.LastFullVisibleCell - info.Horz.FirstGridCell + 1);
            if (largestH > d.FixedCols()) {
                horizontalScrollBar()->setRange(0, 127);
                horizontalScrollBar()->setPageStep(
                    std::clamp(127 * visibleCols / (largestH - d.FixedCols()), 1, 127));
            } else {
                horizontalScrollBar()->setRange(0, 0);
            }
        }
        const TGridCoord maxTopLeft = MaxTopLeft();
        const int maxLeft = d.ColCount() == 1 ? d.TopLeft.X : maxTopLeft.X;
        if (d.TopLeft.X > maxLeft || d.TopLeft.Y > maxTopLeft.Y)
            MoveTopLeft(std::min(d.TopLeft.X, maxLeft), std::min(d.TopLeft.Y, maxTopLeft.Y));
        SetScrollPositions();
        if (!m_scrollUpdatePending)
            break;
    }
    m_inScrollUpdate = false;
}

void TQELDataGridView::TakeFocusForScroll()
{
    if (isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus && !hasFocus()
        && !(FQELEdit && FQELEdit->hasFocus()))
        setFocus(Qt::OtherFocusReason);
}

void TQELDataGridView::ScrollRequest(Qt::Orientation orientation, ScrollCode code, int pos)
{
    TakeFocusForScroll();
    if (orientation == Qt::Horizontal && FDocument->ColCount() == 1)
        ScrollPixels(code, pos);
    else
        ScrollCells(orientation == Qt::Horizontal, code, pos);
}

void TQELDataGridView::ScrollCells(bool horizontal, ScrollCode code, int pos)
{
    const qel::GridLayoutInfo info = CalcLayout();
    const qel::GridAxisLayout& axis = horizontal ? info.Horz : info.Vert;
    const int fixed = axis.FixedCellCount;
    const int largest = MaxFirstCell(axis);
    const int first = axis.FirstGridCell;
    auto inside = [&](int v) { return v >= fixed && v <= largest; };
    int result = first;
    switch (code) {
    case ScrollCode::LineUp:
    case ScrollCode::LineDown: {
        const int step = code == ScrollCode::LineUp ? -1 : 1;
        result = first + step;
        while (inside(result + step) && ExtentOf(horizontal, result) + axis.EffectiveLineWidth <= 0)
            result += step;
        break;
    }
    case ScrollCode::PageUp: {
        const int room = axis.GridExtent - axis.FixedBoundary + axis.EffectiveLineWidth;
        int used = 0;
        int count = 0;
        for (int i = first - 1; i >= fixed; --i) {
            used += ExtentOf(horizontal, i) + axis.EffectiveLineWidth;
            if (used > room)
                break;
            ++count;
        }
        result = first - std::max(count, 1);
        break;
    }
    case ScrollCode::PageDown:
        result = first + std::max(axis.LastFullVisibleCell - first, 1);
        break;
    case ScrollCode::Track:
        if (!FDocument->Options.contains(goThumbTracking))
            return;
        [[fallthrough]];
    case ScrollCode::Position:
        result = fixed + int(std::lround(double(pos) * double(largest - fixed) / 127.0));
        break;
    case ScrollCode::Top:
        result = fixed;
        break;
    case ScrollCode::Bottom:
        result = largest;
        break;
    case ScrollCode::EndScroll:
        return;
    }
    result = std::clamp(result, fixed, std::max(fixed, largest));
    if (horizontal)
        MoveTopLeft(result, FDocument->TopLeft.Y);
    else
        MoveTopLeft(FDocument->TopLeft.X, result);
    SetScrollPositions();
}

void TQELDataGridView::ScrollPixels(ScrollCode code, int pos)
{
    const qel::GridLayoutInfo info = CalcLayout();
    const int largest = MaxColOffset();
    const int line = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
    const int page = info.Horz.GridExtent - info.Horz.FixedBoundary;
    int result = FColOffset;
    switch (code) {
    case ScrollCode::LineUp:
        result -= line;
        break;
    case ScrollCode::LineDown:
        result += line;
        break;
    case ScrollCode::PageUp:
        result -= page;
        break;
    case ScrollCode::PageDown:
        result += page;
        break;
    case ScrollCode::Track:
        if (!FDocument->Options.contains(goThumbTracking))
            return;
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
        return;
    }
    result = std::clamp(result, 0, largest);
    if (result != FColOffset) {
        FColOffset = result;
        InvalidateGrid();
        if (FQELEdit && FDocument->EditorCell.X >= 0)
            FQELEdit->setGeometry(CellRect(FDocument->EditorCell.X, FDocument->EditorCell.Y));
    }
    horizontalScrollBar()->setValue(FColOffset);
}

void TQELDataGridView::ScrollBarAction(Qt::Orientation orientation, int action)
{
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    ScrollCode code = ScrollCode::EndScroll;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = ScrollCode::LineDown;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = ScrollCode::LineUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = ScrollCode::PageDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = ScrollCode::PageUp;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = ScrollCode::Top;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = ScrollCode::Bottom;
        break;
    case QAbstractSlider::SliderMove:
        if (!FDocument->Options.contains(goThumbTracking))
            return;
        code = ScrollCode::Track;
        break;
    default:
        return;
    }
    ScrollRequest(orientation, code, bar->sliderPosition());
    // The bar shows where the grid is, not where the request pointed.
    bar->setSliderPosition(bar->value());
}

void TQELDataGridView::scrollContentsBy(int, int)
{
    // The grid scrolls itself (MoveTopLeft and the pixel offset).
}

void TQELDataGridView::DoPanGesture(const QPoint& location, Qt::GestureState state)
{
    if (state == Qt::GestureStarted) {
        FPanPoint = location;
        return;
    }
    if (state != Qt::GestureUpdated)
        return;
    const int dy = location.y() - FPanPoint.y();
    const int dx = location.x() - FPanPoint.x();
    if (std::abs(dy) > 1) {
        const int height = FDocument->RowHeights(FDocument->TopLeft.Y);
        if (height <= 0)
            return;
        const int lines = std::abs(dy) / height;
        for (int i = 0; i < lines; ++i)
            ScrollRequest(Qt::Vertical, dy < 0 ? ScrollCode::LineDown : ScrollCode::LineUp);
        FPanPoint.ry() += (dy < 0 ? -1 : 1) * lines * height;
    } else if (std::abs(dx) >= 2) {
        const int width = FDocument->ColWidths(FDocument->TopLeft.X);
        if (width <= 0)
            return;
        const int lines = std::abs(dx) / width;
        for (int i = 0; i < lines; ++i)
            ScrollRequest(Qt::Horizontal, dx < 0 ? ScrollCode::LineDown : ScrollCode::LineUp);
        FPanPoint.rx() += (dx < 0 ? -1 : 1) * lines * width;
    }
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

TGridState TQELDataGridView::CalcSizingState(
    const QPoint& pos, int& index, int& sizingPos, int& sizingOfs) const
{
    const qel::GridLayoutInfo info = CalcLayout();
    const TGridOptions o = FDocument->Options;
    auto axisTest = [&](const qel::GridAxisLayout& axis, int p) {
        const int lw = axis.EffectiveLineWidth;
        const int zone = lw >= 7 ? lw : 7;
        const int before = (7 - lw) / 2;
        int end = axis.FixedBoundary - (axis.Horizontal ? FColOffset : 0);
        for (int i = axis.FirstGridCell; i <= axis.LastFullVisibleCell + 1 && i < axis.GridCellCount; ++i) {
            end += ExtentOf(axis.Horizontal, i);
            if (end > axis.GridExtent)
                end = axis.GridExtent;
            const int zoneStart = end - before;
            if (p >= zoneStart && p < zoneStart + zone) {
                index = i;
                sizingPos = end;
                sizingOfs = end - p;
                return true;
            }
            end += lw;
            if (end >= axis.GridExtent)
                break;
        }
        return false;
    };
    if (o.contains(goColSizing) && pos.y() < info.Vert.FixedBoundary && pos.x() > info.Horz.FixedBoundary
        && axisTest(info.Horz, pos.x()))
        return gsColSizing;
    if (o.contains(goRowSizing) && pos.x() < info.Horz.FixedBoundary && pos.y() > info.Vert.FixedBoundary
        && axisTest(info.Vert, pos.y()))
        return gsRowSizing;
    return gsNormal;
}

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
        if (FMovePos > fixed && axis->FirstGridCell > fixed)
            ScrollCells(cols, ScrollCode::LineUp, 0);
        info = CalcLayout();
        axis = cols ? &info.Horz : &info.Vert;
        FMovePos = axis->FirstGridCell;
    } else if (p >= axis->FullVisBoundary) {
        const int count = cols ? d.ColCount() : d.RowCount();
        if (FMovePos == axis->LastFullVisibleCell && axis->LastFullVisibleCell < count - 1)
            ScrollCells(cols, ScrollCode::LineDown, 0);
        info = CalcLayout();
        axis = cols ? &info.Horz : &info.Vert;
        FMovePos = axis->LastFullVisibleCell;
    } else {
        const int cell = CellAt(*axis, p);
        if (cell >= fixed)
            FMovePos = cell;
    }
    const QRect rect = cols ? BoxRect(FMovePos, 0, FMovePos, 0) : BoxRect(0, FMovePos, 0, FMovePos);
    if (rect.isEmpty()) {
        HideDragMarker();
        return;
    }
    const bool forward = FMovePos > FMoveIndex;
    const int edge
        = cols ? (forward ? rect.right() + 1 : rect.left()) : (forward ? rect.bottom() + 1 : rect.top());
    ShowDragMarker(cols, edge - 2, 5);
}

void TQELDataGridView::DragTimer()
{
    if (FGridState == gsColMoving || FGridState == gsRowMoving) {
        UpdateMovePos(m_lastMouse);
        return;
    }
    if (FGridState != gsSelecting)
        return;
    TQELDataGrid& d = *FDocument;
    const qel::GridLayoutInfo info = CalcLayout();
    TGridCoord cell = d.Anchor;
    if (m_lastMouse.x() < info.Horz.FixedBoundary)
        --cell.X;
    else if (m_lastMouse.x() > info.Horz.GridBoundary)
        ++cell.X;
    if (m_lastMouse.y() < info.Vert.FixedBoundary)
        --cell.Y;
    else if (m_lastMouse.y() > info.Vert.GridBoundary)
        ++cell.Y;
    cell.X = std::clamp(cell.X, d.FixedCols(), d.ColCount() - 1);
    cell.Y = std::clamp(cell.Y, d.FixedRows(), d.RowCount() - 1);
    if (!(cell == d.Anchor)) {
        const TGridRect old = Selection();
        d.Anchor = cell;
        if (!d.Options.contains(goRangeSelect))
            d.Current = cell;
        ClampInView(cell.X, cell.Y);
        InvalidateRect(old);
        InvalidateRect(Selection());
    }
}

void TQELDataGridView::ShowDragMarker(bool horizontal, int pos, int thickness)
{
    if (!m_dragMarker) {
        m_dragMarker = new QWidget(viewport());
        m_dragMarker->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dragMarker->setAutoFillBackground(true);
        QPalette p = m_dragMarker->palette();
        p.setColor(QPalette::Window, QColor(0, 0, 0, 160));
        m_dragMarker->setPalette(p);
    }
    if (horizontal)
        m_dragMarker->setGeometry(pos, 0, thickness, viewport()->height());
    else
        m_dragMarker->setGeometry(0, pos, viewport()->width(), thickness);
    m_dragMarker->show();
    m_dragMarker->raise();
}

void TQELDataGridView::HideDragMarker()
{
    if (m_dragMarker)
        m_dragMarker->hide();
}

void TQELDataGridView::StopDrag()
{
    m_dragTimer->stop();
    HideDragMarker();
    FGridState = gsNormal;
    if (FHotTrackCell.Pressed) {
        FHotTrackCell.Pressed = false;
        InvalidateCell(FHotTrackCell.Coord.X, FHotTrackCell.Coord.Y);
    }
}
