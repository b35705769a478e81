/*
 * Gives a grid its scrolling, its drag state and the drawing of lines and empty space, while the
 * subclass supplies the cells. Each operation takes a fresh Geometry(), lets it work out a target,
 * and applies that through the subclass's MoveTopLeft, or through FColOffset when there is a
 * single column. The scroll bars mirror the grid: their actions become scroll requests, and the
 * resulting position is written back to them. A drag begins in one of the Start methods, lives in
 * FGridState and ends in EndDrag.
 */
#include "grid/gui/GridScrollArea.h"

#include <QGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace qel {

void PlaceEditorOver(QWidget* editor, const QRect& cell, bool show)
{
    if (cell.isEmpty()) {
        if (editor->isVisible())
            editor->hide();
        return;
    }
    editor->setGeometry(cell);
    if (show && !editor->isVisible())
        editor->show();
}

GridScrollArea::GridScrollArea(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Qt does not erase the viewport before an opaque paint, so painting has to cover each pixel,
    // including the space that FillBeyondCells fills.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, mouse moves arrive only while a button is down, which is too late for
    // hot-tracking and the sizing cursor.
    viewport()->setMouseTracking(true);
    viewport()->grabGesture(Qt::PanGesture);
    // Qt emits actionTriggered after it has moved the slider position but before it changes the
    // value, so ScrollBarAction can still put the slider back.
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
        [this](int action) { ScrollBarAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
        [this](int action) { ScrollBarAction(Qt::Vertical, action); });
    // When goThumbTracking is off, ScrollBarAction drops the thumb's moves, and this request on
    // release is what scrolls the grid.
    connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] {
        ScrollRequest(Qt::Horizontal, ScrollCode::Position, horizontalScrollBar()->sliderPosition());
    });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this,
        [this] { ScrollRequest(Qt::Vertical, ScrollCode::Position, verticalScrollBar()->sliderPosition()); });
    m_dragTimer = new QTimer(this);
    // The ticks let a drag go on scrolling while the mouse is held still outside the cells.
    m_dragTimer->setInterval(60);
    connect(m_dragTimer, &QTimer::timeout, this, [this] { DragTimer(); });
}

TGridState GridScrollArea::CalcSizingState(
    const QPoint& pos, int& index, int& sizingPos, int& sizingOfs) const
{
    return Geometry().SizingState(pos, GridOptions(), index, sizingPos, sizingOfs);
}

void GridScrollArea::InvalidateGrid()
{
    viewport()->update();
}

void GridScrollArea::InvalidateCell(int ACol, int ARow)
{
    InvalidateRect({ ACol, ARow, ACol, ARow });
}

void GridScrollArea::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    const TGridCoord cell = MouseCoord(X, Y);
    ACol = cell.X;
    ARow = cell.Y;
}

void GridScrollArea::UpdateCells(const TGridRect& rect, int lineWidth, int margin)
{
    const QRect box = BoxRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (box.isEmpty())
        return;
    const int lw = std::max(lineWidth, 0);
    // The line width is added right and below only, where a cell's lines lie: a box of 80 by 20
    // with a line of 1 and no margin repaints 81 by 21 pixels.
    viewport()->update(box.adjusted(-margin, -margin, lw + margin, lw + margin));
}

bool GridScrollArea::TrackFixedCell(const QPoint& pos)
{
    const GridGeometry g = Geometry();
    TGridCoord cell = g.MouseCoord(pos.x(), pos.y());
    // Off the grid or over a scrolled cell, the coordinate becomes -1, -1, which stands for no
    // tracked cell, so leaving the fixed cells also clears the highlight.
    if (!(cell.X >= 0
            && (cell.X < g.Layout().Horz.FixedCellCount || cell.Y < g.Layout().Vert.FixedCellCount)))
        cell = { -1, -1 };
    if (cell == FHotTrackCell.Coord)
        return false;
    const TGridCoord old = FHotTrackCell.Coord;
    // Only the coordinate changes here; Pressed stays as the mouse press left it, so the release
    // can still compare the two cells.
    FHotTrackCell.Coord = cell;
    if (old.X >= 0)
        InvalidateCell(old.X, old.Y);
    if (cell.X >= 0)
        InvalidateCell(cell.X, cell.Y);
    return true;
}

void GridScrollArea::ShowDragMarker(bool horizontal, int pos, int thickness)
{
    // The marker is made on first use, since CreateDragMarker is pure virtual and cannot be called
    // from this class's constructor.
    if (!m_dragMarker)
        m_dragMarker = CreateDragMarker();
    // The flag names the axis that pos is measured on, so a horizontal position gives an upright
    // strip over the full viewport height.
    if (horizontal)
        m_dragMarker->setGeometry(pos, 0, thickness, viewport()->height());
    else
        m_dragMarker->setGeometry(0, pos, viewport()->width(), thickness);
    m_dragMarker->show();
    m_dragMarker->raise();
}

void GridScrollArea::HideDragMarker()
{
    if (m_dragMarker)
        m_dragMarker->hide();
}

bool GridScrollArea::StartSizingDrag(const QPoint& pos)
{
    int index = 0, sizingPos = 0, sizingOfs = 0;
    const TGridState sizing = CalcSizingState(pos, index, sizingPos, sizingOfs);
    if (sizing == gsNormal)
        return false;
    FGridState = sizing;
    FSizingIndex = index;
    FSizingPos = sizingPos;
    // MoveSizingDrag adds this offset to each mouse position: with an offset of -2, a mouse at x
    // 150 puts the line at 148, so the edge does not jump to the mouse when the drag begins.
    FSizingOfs = sizingOfs;
    ShowDragMarker(sizing == gsColSizing, FSizingPos, 1);
    return true;
}

void GridScrollArea::MoveSizingDrag(const QPoint& pos)
{
    const bool cols = FGridState == gsColSizing;
    FSizingPos = (cols ? pos.x() : pos.y()) + FSizingOfs;
    ShowDragMarker(cols, FSizingPos, 1);
}

bool GridScrollArea::StartMoveDrag(const TGridCoord& cell)
{
    const GridLayoutInfo info = CalcLayout();
    const int fixedCols = info.Horz.FixedCellCount;
    const int fixedRows = info.Vert.FixedCellCount;
    const TGridOptions o = GridOptions();
    // A cell in the corner that is fixed both ways moves nothing, because each branch also demands
    // that the cell lies past the fixed cells of the other axis.
    if (cell.X < fixedCols && cell.Y >= fixedRows && o.contains(goRowMoving)) {
        FGridState = gsRowMoving;
        // FMoveIndex stays on the row picked up while FMovePos follows the mouse; a drag that ends
        // with both equal moves nothing.
        FMoveIndex = FMovePos = cell.Y;
    } else if (cell.Y < fixedRows && cell.X >= fixedCols && o.contains(goColMoving)) {
        FGridState = gsColMoving;
        FMoveIndex = FMovePos = cell.X;
    } else {
        return false;
    }
    m_dragTimer->start();
    return true;
}

void GridScrollArea::StartSelectingDrag()
{
    FGridState = gsSelecting;
    m_dragTimer->start();
}

// Resets FGridState, so a caller that still has to act on the finished drag must copy the state
// first. The sizing and moving indices keep their values.
void GridScrollArea::EndDrag()
{
    m_dragTimer->stop();
    HideDragMarker();
    FGridState = gsNormal;
}

int GridScrollArea::WheelNotches(int angleDelta)
{
    // Finer wheels add up to a notch first.
    m_wheelAccumulator += angleDelta;
    // A notch is 120 units in Qt: two turns of 80 give 0 notches and then 1, with 40 carried over.
    // The division truncates towards zero, so a negative rest keeps its sign.
    const int notches = m_wheelAccumulator / QWheelEvent::DefaultDeltasPerStep;
    m_wheelAccumulator -= notches * QWheelEvent::DefaultDeltasPerStep;
    return notches;
}

void GridScrollArea::DrawGridLines(QPainter& painter, const GridGeometry& geometry, const GridPaintArea& area,
    const QColor& on, const QColor& off) const
{
    const QRect& rect = area.Rect;
    if (rect.isEmpty())
        return;
    const GridLayoutInfo& info = geometry.Layout();
    const TGridOptions options = GridOptions();
    // An area that starts among the fixed cells ends with them; another may run to the end of the
    // grid, and the loops stop sooner at the edge of the rectangle.
    const int colEnd
        = area.FirstCol < info.Horz.FixedCellCount ? info.Horz.FixedCellCount : info.Horz.GridCellCount;
    const int rowEnd
        = area.FirstRow < info.Vert.FixedCellCount ? info.Vert.FixedCellCount : info.Vert.GridCellCount;
    painter.save();
    painter.setClipRect(rect);
    const int maxLines
        = std::max(info.Horz.LastFullVisibleCell - info.Horz.FirstGridCell + info.Horz.FixedCellCount,
              info.Vert.LastFullVisibleCell - info.Vert.FirstGridCell + info.Vert.FixedCellCount)
        + 3;
    QVarLengthArray<QLineF, 256> lines;
    lines.reserve(maxLines);
    const int hw = info.Horz.EffectiveLineWidth;
    if (hw > 0) {
        // Lines that the options hide are still drawn, in the `off` colour, because the cells
        // leave that gap open and nothing has erased it.
        const bool shown = options.contains(area.Fixed ? goFixedVertLine : goVertLine);
        painter.setPen(QPen(shown ? on : off, hw, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        int x = rect.left() - area.XShift;
        for (int c = area.FirstCol; c < colEnd && x <= rect.right(); ++c) {
            const int w = geometry.Extent(true, c);
            // An extent that cancels its line, such as -1 with a line of 1, takes no room and
            // draws no line; an extent of 0 still draws one.
            if (w + hw > 0) {
                // The pen is centred on the line: a column at x 0 that is 64 wide with a line of 1
                // gives 64.5, which covers exactly pixel column 64.
                const double lx = x + w + hw / 2.0;
                lines.append(QLineF(lx, rect.top(), lx, rect.bottom() + 1));
            }
            x += w + hw;
        }
        painter.drawLines(lines.constData(), int(lines.size()));
    }
    const int vw = info.Vert.EffectiveLineWidth;
    if (vw > 0) {
        lines.clear();
        const bool shown = options.contains(area.Fixed ? goFixedHorzLine : goHorzLine);
        painter.setPen(QPen(shown ? on : off, vw, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        // Rows start without a shift, since pixel scrolling exists only across.
        int y = rect.top();
        for (int r = area.FirstRow; r < rowEnd && y <= rect.bottom(); ++r) {
            const int h = geometry.Extent(false, r);
            if (h + vw > 0) {
                const double ly = y + h + vw / 2.0;
                lines.append(QLineF(rect.left(), ly, rect.right() + 1, ly));
            }
            y += h + vw;
        }
        painter.drawLines(lines.constData(), int(lines.size()));
    }
    painter.restore();
}

void GridScrollArea::FillBeyondCells(QPainter& painter, const GridLayoutInfo& info, const QColor& color) const
{
    const int gx = info.Horz.GridBoundary;
    const int gy = info.Vert.GridBoundary;
    const int width = viewport()->width();
    const int height = viewport()->height();
    // The right strip ends at gy and the lower one spans the full width, so the corner is filled
    // once.
    if (gx < width)
        painter.fillRect(QRect(gx, 0, width - gx, gy), color);
    if (gy < height)
        painter.fillRect(QRect(0, gy, width, height - gy), color);
}

void GridScrollArea::ClampInView(int ACol, int ARow)
{
    const TGridCoord topLeft = Geometry().TopLeftShowing(ACol, ARow);
    MoveTopLeft(topLeft.X, topLeft.Y);
}

void GridScrollArea::SetScrollPositions()
{
    const GridGeometry g = Geometry();
    const GridLayoutInfo& info = g.Layout();
    // A single column scrolls by pixels, so its bar holds the offset itself instead of a thumb
    // position worked out from cells.
    if (info.Horz.GridCellCount == 1)
        horizontalScrollBar()->setValue(FColOffset);
    else
        horizontalScrollBar()->setValue(g.ThumbPosition(info.Horz));
    verticalScrollBar()->setValue(g.ThumbPosition(info.Vert));
}

void GridScrollArea::UpdateScrollRange()
{
    // Changing a range can show or hide a bar, which resizes the viewport and calls this method
    // again from the grid's resize handler. The inner call only leaves a note, and the outer one
    // then does another round.
    if (m_inScrollUpdate) {
        m_scrollUpdatePending = true;
        return;
    }
    m_inScrollUpdate = true;
    auto setCellRange = [this](QScrollBar* bar, int page) {
        if (page > 0) {
            bar->setRange(0, GridThumbRange);
            bar->setPageStep(FCapThumbPage ? std::min(page, GridThumbRange) : page);
        } else {
            // An empty range makes Qt hide a bar that is shown as needed.
            bar->setRange(0, 0);
        }
    };
    // Three rounds at most, so two bars that keep changing each other's room cannot loop forever.
    for (int round = 0; round < 3; ++round) {
        m_scrollUpdatePending = false;
        const GridGeometry g = Geometry();
        const GridLayoutInfo& info = g.Layout();
        setCellRange(verticalScrollBar(), g.ThumbPage(info.Vert));
        const bool pixels = info.Horz.GridCellCount == 1;
        if (pixels) {
            const int largest = g.MaxColOffset();
            horizontalScrollBar()->setRange(0, largest);
            horizontalScrollBar()->setPageStep(std::max(1, info.Horz.GridExtent - info.Horz.FixedBoundary));
            horizontalScrollBar()->setSingleStep(
                std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))));
            // A narrower column or a wider window can leave the offset past its end: with 300
            // stored and 200 now the largest, the grid is asked to go back to 200.
            if (FColOffset > largest)
                ScrollPixels(ScrollCode::Position, largest);
        } else {
            FColOffset = 0;
            setCellRange(horizontalScrollBar(), g.ThumbPage(info.Horz));
        }
        // Read again, because setting the ranges above may have resized the viewport and so
        // changed how many cells fit.
        const GridGeometry now = Geometry();
        const TGridCoord topLeft { now.Layout().Horz.FirstGridCell, now.Layout().Vert.FirstGridCell };
        const TGridCoord largest = now.MaxTopLeft();
        // With one column the left cell is left alone; its position is the pixel offset dealt with
        // above.
        const int maxLeft = pixels ? topLeft.X : largest.X;
        if (topLeft.X > maxLeft || topLeft.Y > largest.Y)
            MoveTopLeft(std::min(topLeft.X, maxLeft), std::min(topLeft.Y, largest.Y));
        SetScrollPositions();
        if (!m_scrollUpdatePending)
            break;
    }
    m_inScrollUpdate = false;
}

void GridScrollArea::ScrollRequest(Qt::Orientation orientation, ScrollCode code, int pos)
{
    // Focus is taken before the layout is read, because focus handlers run at once and may change
    // the grid.
    TakeFocusForScroll();
    if (orientation == Qt::Horizontal && CalcLayout().Horz.GridCellCount == 1)
        ScrollPixels(code, pos);
    else
        ScrollCells(orientation == Qt::Horizontal, code, pos);
}

void GridScrollArea::ScrollCells(bool horizontal, ScrollCode code, int pos)
{
    const GridGeometry g = Geometry();
    int first = 0;
    if (!g.ScrollCellsTarget(horizontal, code, pos, GridOptions().contains(goThumbTracking), first))
        return;
    const GridLayoutInfo& info = g.Layout();
    if (horizontal)
        MoveTopLeft(first, info.Vert.FirstGridCell);
    else
        MoveTopLeft(info.Horz.FirstGridCell, first);
    // Needed even if the grid did not move: MoveTopLeft may return without touching the bars, and
    // the thumb must show the real position.
    SetScrollPositions();
}

void GridScrollArea::ScrollPixels(ScrollCode code, int pos)
{
    const int line = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    int offset = 0;
    if (!Geometry().ScrollPixelsTarget(
            code, pos, FColOffset, line, GridOptions().contains(goThumbTracking), offset))
        return;
    if (offset != FColOffset) {
        FColOffset = offset;
        ColOffsetChanged();
    }
    horizontalScrollBar()->setValue(FColOffset);
}

void GridScrollArea::ScrollBarAction(Qt::Orientation orientation, int action)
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
        // Without tracking, the thumb moves alone until sliderReleased sends the final position.
        if (!GridOptions().contains(goThumbTracking))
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

void GridScrollArea::scrollContentsBy(int, int)
{
    // The grid scrolls itself (MoveTopLeft and the pixel offset).
}

void GridScrollArea::DoPanGesture(const QPoint& location, Qt::GestureState state)
{
    if (state == Qt::GestureStarted) {
        FPanPoint = location;
        return;
    }
    if (state != Qt::GestureUpdated)
        return;
    const int dy = location.y() - FPanPoint.y();
    const int dx = location.x() - FPanPoint.x();
    // One line per whole extent of the first scrolled row (column) covered; the rest is kept.
    auto scrollLines = [this](Qt::Orientation orientation, int delta, int extent, int& panPos) {
        if (extent <= 0)
            return;
        // With rows 20 high, a pan of -50 gives two steps down and moves the remembered point by
        // -40, so the remaining -10 counts towards the next update.
        const int lines = std::abs(delta) / extent;
        for (int i = 0; i < lines; ++i)
            ScrollRequest(orientation, delta < 0 ? ScrollCode::LineDown : ScrollCode::LineUp);
        panPos += (delta < 0 ? -1 : 1) * lines * extent;
    };
    const GridGeometry g = Geometry();
    const GridLayoutInfo& info = g.Layout();
    // The vertical direction wins: sideways movement is looked at only while the pan is at most
    // one pixel off vertically.
    if (std::abs(dy) > 1)
        scrollLines(Qt::Vertical, dy, g.Extent(false, info.Vert.FirstGridCell), FPanPoint.ry());
    else if (std::abs(dx) >= 2)
        scrollLines(Qt::Horizontal, dx, g.Extent(true, info.Horz.FirstGridCell), FPanPoint.rx());
}

bool GridScrollArea::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        auto* gestureEvent = static_cast<QGestureEvent*>(event);
        if (auto* pan = static_cast<QPanGesture*>(gestureEvent->gesture(Qt::PanGesture))) {
            // The hot spot is in global coordinates and the offset is the total since the pan
            // began, so the sum is a viewport point that moves with the pan.
            const QPoint location
                = viewport()->mapFromGlobal(pan->hotSpot().toPoint()) + pan->offset().toPoint();
            DoPanGesture(location, pan->state());
            gestureEvent->accept(pan);
            return true;
        }
    }
    // No further moves arrive once the mouse has left, so a tracked cell would stay lit. The whole
    // record is reset, Pressed included.
    if (event->type() == QEvent::Leave && FHotTrackCell.Coord.X >= 0) {
        const TGridCoord old = FHotTrackCell.Coord;
        FHotTrackCell = THotTrackCellInfo {};
        InvalidateCell(old.X, old.Y);
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace qel
