// The data grid view: construction, geometry and painting.
#include "grid/gui/QELDataGridView.h"
#include "platform/FailurePoints.h"

#include "grid/EntryRules.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/FontsGui.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"

#include <QGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace qel {

// These three texts differ in the values they name: data in general, X and Y pairs, and Mean
// values.
const QString SNegativeDataEntry = QStringLiteral(
    "Manual entry of negative values is not allowed.  Data sets containing zero or negative values "
    "must be organised in an external application, then imported, so that the magnitudes and "
    "frequencies of the zero or negative values can be verified to satisfy program requirements.");
const QString SNegativeRegEntry = QStringLiteral(
    "Manual entry of negative values is not allowed.  Data sets containing zero or negative X, Y "
    "values must be organised in an external application, then imported, so that the magnitudes and "
    "frequencies of the zero or negative values can be verified to satisfy program requirements.");
const QString SNegativeMeanEntry = QStringLiteral(
    "Manual entry of negative Mean values is not allowed.  Data sets containing zero or negative "
    "Mean values must be organised in an external application, then imported, so that the "
    "magnitudes and frequencies of the zero or negative values can be verified to satisfy program "
    "requirements.");

// The cast passes the colour number on unchanged, so document colours take the same conversion as
// other TColor values.
QColor GridQColor(GridColor color)
{
    return ToQColor(static_cast<TColor>(color));
}

} // namespace qel

namespace {

// Longest text a cell shows.
constexpr int MaxCellTextLength = 22;

} // namespace

// Attaches the view to a document, or to a private one when none is given. After this FDocument is
// not null, and the other methods use it without a test.
TQELDataGridView::TQELDataGridView(TQELDataGrid* document, QWidget* parent)
    : qel::GridScrollArea(parent)
    , FDocument(document)
{
    qel::FailurePoint("grid view");
    if (!FDocument) {
        m_ownDocument = std::make_unique<TQELDataGrid>();
        FDocument = m_ownDocument.get();
    }
    // The document holds one view pointer, so attaching a second view to it replaces the first.
    // The destructor allows for that.
    FDocument->View = this;
    setFont(FDocument->Font());
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    FCapThumbPage = true;
    // Comes last, once the document and the font are in place.
    UpdateScrollRange();
}

// A private document is still alive in this body, because members are destroyed after the body has
// run.
TQELDataGridView::~TQELDataGridView()
{
    // Another view may have attached itself since; its registration must then stay.
    if (FDocument->View == this)
        FDocument->View = nullptr;
    // The editor goes first so that no focus change reaches it while the grid is taken down.
    delete FQELEdit;
    // The painting and notification code tests this pointer before use, so it must not be left
    // dangling while the rest is taken down.
    FQELEdit = nullptr;
    // Stopped so that no drag tick arrives during destruction.
    m_dragTimer->stop();
    hide();
}

QSize TQELDataGridView::sizeHint() const
{
    return QSize(400, 300);
}

// ---------------------------------------------------------------------------------------------
// Document notifications

void TQELDataGridView::InvalidateRect(const TGridRect& rect)
{
    UpdateCells(rect, FDocument->GridLineWidth, 1);
}

// Brings the view in line with the document in a fixed order: font, scroll range, editor position,
// then repaint. A negative EditorCell.X means that the editor has no cell and is not moved.
void TQELDataGridView::LayoutChanged()
{
    if (font() != FDocument->Font())
        setFont(FDocument->Font());
    UpdateScrollRange();
    // A hidden editor stays hidden here.
    if (FQELEdit && FDocument->EditorCell.X >= 0)
        qel::PlaceEditorOver(FQELEdit, CellRect(FDocument->EditorCell.X, FDocument->EditorCell.Y), false);
    // The cells are painted on the viewport, so that is the widget to update. The repaint is
    // queued, and several calls before the next paint merge into one.
    viewport()->update();
}

void TQELDataGridView::EditorCellReset()
{
    if (!FQELEdit || FDocument->EditorCell.X < 0)
        return;
    // The editor refreshes from the cell that was written behind it.
    FQELEdit->UpdateContents();
    // With the whole text selected, the next typed character replaces the refreshed value instead
    // of extending it.
    FQELEdit->selectAll();
}

void TQELDataGridView::ShowEntryBox(const QString& text)
{
    qel::ShowMessage(qel::MessageIcon::Information, text, QMessageBox::Ok, this);
}

// ---------------------------------------------------------------------------------------------
// Geometry

qel::GridGeometry TQELDataGridView::Geometry() const
{
    // Both axes are rebuilt from the document on each call, so a result reflects the sizes and
    // scroll position of that moment.
    const TQELDataGrid& d = *FDocument;
    const TGridOptions o = d.Options;
    qel::GridAxisSource h;
    // Takes the address of the document's list, not a copy of it, so a geometry should be used
    // before the widths change.
    h.Extents = &d.ColWidthList();
    h.DefaultExtent = d.DefaultColWidth();
    h.CellCount = d.ColCount();
    h.FixedCount = d.FixedCols();
    h.FirstCell = d.TopLeft.X;
    // The viewport excludes the frame and the scroll bars, so this is the room cells really have.
    h.ClientExtent = viewport()->width();
    h.LineWidth = d.GridLineWidth;
    // One flag covers the whole axis: either the fixed or the ordinary line option is enough to
    // turn it on.
    h.LinesShown = o.contains(goFixedVertLine) || o.contains(goVertLine);
    // Only the horizontal axis is given an offset; the vertical one keeps its default.
    h.Offset = FColOffset;
    qel::GridAxisSource v;
    v.Extents = &d.RowHeightList();
    v.DefaultExtent = d.DefaultRowHeight();
    v.CellCount = d.RowCount();
    v.FixedCount = d.FixedRows();
    v.FirstCell = d.TopLeft.Y;
    v.ClientExtent = viewport()->height();
    v.LineWidth = d.GridLineWidth;
    v.LinesShown = o.contains(goFixedHorzLine) || o.contains(goHorzLine);
    return qel::GridGeometry(h, v);
}

// ---------------------------------------------------------------------------------------------
// Painting

void TQELDataGridView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // A failure paints nothing more and is reported once, after the event.
    qel::GuardPaint(viewport(), window()->windowTitle(), [&] {
        // Runs on normal return and on an exception alike. Without it, a failure inside PaintInto
        // would leave m_canvas pointing at a painter that is about to be destroyed.
        const auto over = qScopeGuard([this] {
            m_canvas = nullptr;
            m_painting = false;
        });
        PaintInto(painter, event->rect());
    });
}

// Light top and left edges with dark bottom and right ones make the cell look raised. The dark
// lines come last and so own the two shared corners. The pen is left changed on return.
void TQELDataGridView::DrawRaisedEdges(QPainter& painter, const QRect& rect)
{
    const QColor face = qel::GridQColor(FDocument->FixedColor);
    painter.setPen(face.lighter(150));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(face.darker(150));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

void TQELDataGridView::DrawFocusFrame(QPainter& painter, const QRect& rect, const QColor& fill)
{
    // With a line width of 1 the pen is 2 wide. For a cell at left 10 and width 64 the outline
    // runs from 11 to 74, so the stroke covers 10 to 12 on the left and 73 to 75 on the right,
    // reaching over the grid line. A line width of 0 gives Qt's cosmetic pen, one pixel wide.
    const int width = 2 * FDocument->GridLineWidth;
    painter.save();
    painter.setPen(QPen(
        qel::GridQColor(FDocument->FocusCellColor()), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The fill covers the background already painted, so the frame has to be drawn before the
    // cell's text.
    painter.setBrush(fill);
    // From (left + 1, top + 1) to the cell's far corner, the pen centred on that outline.
    painter.drawRect(QRectF(rect.left() + 1, rect.top() + 1, rect.width() - 1, rect.height() - 1));
    painter.restore();
}

// Paints the cells of one area, walking from its top left corner and adding each extent plus the
// line width. Each cell gets its state set first, then background or highlight, edges, focus frame
// and content in that order, so that later layers lie on top.
void TQELDataGridView::DrawCells(QPainter& painter, const qel::GridLayoutInfo& info, const QRect& clip,
    int firstCol, int firstRow, const QRect& area, const QColor& color, TGridDrawState areaState, int xShift)
{
    if (area.isEmpty())
        return;
    const TQELDataGrid& d = *FDocument;
    const int hw = info.Horz.EffectiveLineWidth;
    const int vw = info.Vert.EffectiveLineWidth;
    // The starting index tells which side of the fixed boundary the area is on. With 1 fixed
    // column out of 5, a start of 0 ends at 1, while a start of 3 runs to 5.
    const int colEnd = firstCol < d.FixedCols() ? d.FixedCols() : d.ColCount();
    const int rowEnd = firstRow < d.FixedRows() ? d.FixedRows() : d.RowCount();
    const TGridRect sel = Selection();
    // This is the widget that holds the focus within its window, even while another window is
    // active, so the focused cell keeps its look then.
    const QWidget* focus = window()->focusWidget();
    const bool active = focus == this || (FQELEdit && focus == FQELEdit);
    const bool fixedArea = areaState.contains(gdFixed);
    const bool edges
        = fixedArea && (d.Options.contains(goFixedVertLine) || d.Options.contains(goFixedHorzLine));
    const QRect bounds = area.intersected(clip);
    if (bounds.isEmpty())
        return;
    painter.save();
    // Clips to the area, so a cell that is partly scrolled out or shifted cannot paint over its
    // neighbours, such as the fixed cells.
    painter.setClipRect(area);
    int y = area.top();
    for (int r = firstRow; r < rowEnd && y <= bounds.bottom(); ++r) {
        const int h = d.RowHeights(r);
        // A row above the region to repaint is skipped but still takes its room: from y 0 with
        // height 24 and line width 1, the next row starts at 25.
        if (y + h < bounds.top()) {
            y += h + vw;
            continue;
        }
        int x = area.left() - xShift;
        for (int c = firstCol; c < colEnd && x <= bounds.right(); ++c) {
            const int w = d.ColWidths(c);
            const QRect rect(x, y, w, h);
            // Advanced before the tests that can skip the cell, because a skipped cell must still
            // push the following ones along.
            x += w + hw;
            if (w <= 0 || h <= 0 || !rect.intersects(bounds))
                continue;
            TGridDrawState state = areaState;
            if (fixedArea && FHotTrackCell.Coord == TGridCoord { c, r }) {
                if (d.Options.contains(goFixedHotTrack))
                    state.insert(gdHotTrack);
                // Does not depend on goFixedHotTrack: a pressed fixed cell shows as pressed even
                // when hot tracking is off.
                if (FHotTrackCell.Pressed)
                    state.insert(gdPressed);
            }
            const bool current = c == d.Current.X && r == d.Current.Y;
            if (active && current)
                state.insert(gdFocused);
            // With goTabs the current cell keeps its frame even when the grid has lost the focus.
            const bool framed = state.contains(gdFocused) || (d.Options.contains(goTabs) && current);
            if (c >= sel.Left && c <= sel.Right && r >= sel.Top && r <= sel.Bottom)
                state.insert(gdSelected);
            // The visible editor covers this cell, so neither background nor content is drawn
            // under it.
            if (state.contains(gdFocused) && d.Options.contains(goEditing) && FEditorMode && FQELEdit
                && FQELEdit->isVisible())
                continue;
            if (d.DefaultDrawing) {
                painter.setFont(font());
                // A selected cell that also has the focus is highlighted only with
                // goDrawFocusSelected or goRowSelect. Without them it gets the plain background
                // and its frame marks it.
                if (state.contains(gdSelected)
                    && (!state.contains(gdFocused) || d.Options.contains(goDrawFocusSelected)
                        || d.Options.contains(goRowSelect)))
                    PaintCellHighlight(rect, state, c, r);
                else
                    PaintCellBackground(rect, color, state, c, r);
                if (edges && d.DrawingStyle == gdsClassic && !state.contains(gdPressed))
                    DrawRaisedEdges(painter, rect);
                if (framed && !(d.Options.contains(goEditing) && d.Options.contains(goAlwaysShowEditor))
                    && !d.Options.contains(goRowSelect))
                    DrawFocusFrame(painter, rect, color);
            }
            // Called even when DefaultDrawing is off, so the drawing callback still gets its turn.
            DrawCellContent(c, r, rect, state);
        }
        y += h + vw;
    }
    painter.restore();
}

void TQELDataGridView::PaintInto(QPainter& painter, const QRect& clip)
{
    TQELDataGrid& d = *FDocument;
    ++FPaintCount;
    m_painting = true;
    d.SendMessage(WM_GRIDPAINTSTART, 0);
    qel::FailurePoint("spreadsheet painting");
    // Shared through the member because the cell painting methods take no painter argument; they
    // can run only between here and the reset below.
    m_canvas = &painter;
    const qel::GridGeometry geometry = Geometry();
    // A reference into the local geometry object, which therefore has to live until the painting
    // is finished.
    const qel::GridLayoutInfo& info = geometry.Layout();
    // The pixel offset applies to a grid with a single column; with more columns 0 is passed.
    const auto areas = geometry.PaintAreas(d.ColCount() == 1 ? FColOffset : 0);
    // While DrawFixed is set only the scrolling cells are painted.
    const bool drawFixed = d.DrawFixed == 0;
    if (drawFixed && (info.Horz.EffectiveLineWidth > 0 || info.Vert.EffectiveLineWidth > 0)) {
        for (const qel::GridPaintArea& area : areas) {
            if (area.Fixed)
                DrawGridLines(painter, geometry, area, Qt::black, qel::GridQColor(d.FixedColor));
            else
                DrawGridLines(
                    painter, geometry, area, qel::GridQColor(d.GridLineColor()), qel::GridQColor(d.Color));
        }
    }
    for (const qel::GridPaintArea& area : areas) {
        if (area.Fixed && drawFixed)
            DrawCells(painter, info, clip, area.FirstCol, area.FirstRow, area.Rect,
                qel::GridQColor(d.FixedColor), { gdFixed }, area.XShift);
        else if (!area.Fixed)
            DrawCells(painter, info, clip, area.FirstCol, area.FirstRow, area.Rect, qel::GridQColor(d.Color),
                {}, area.XShift);
    }
    // The request to leave out fixed cells lasts for one paint; the next one draws everything
    // again.
    d.DrawFixed = 0;
    FillBeyondCells(painter, info, qel::GridQColor(d.Color));
    // Cleared before the closing message, so whoever handles it finds no paint in progress.
    m_canvas = nullptr;
    m_painting = false;
    d.SendMessage(WM_GRIDPAINTDONE, 0);
}

void TQELDataGridView::PaintCellBackground(
    const QRect& ARect, const QColor& AColor, TGridDrawState AState, int, int)
{
    QPainter& painter = *m_canvas;
    painter.fillRect(ARect, AColor);
    // Dark lines along the top and left make the cell look pushed in, the reverse of the raised
    // edges. The pen is restored so that they do not affect later drawing.
    if (AState.contains(gdPressed)) {
        painter.save();
        painter.setPen(AColor.darker(160));
        painter.drawLine(ARect.topLeft(), ARect.topRight());
        painter.drawLine(ARect.topLeft(), ARect.bottomLeft());
        painter.restore();
    }
}

void TQELDataGridView::PaintCellHighlight(const QRect& ARect, TGridDrawState, int, int)
{
    // The classic style keeps the cell's own colour for a selection.
    m_canvas->fillRect(ARect, qel::GridQColor(FDocument->Color));
    m_canvas->setPen(palette().color(QPalette::HighlightedText));
}

// The standard text goes first, so the callback can draw over it. With DefaultDrawing off the
// callback is the sole source of content.
void TQELDataGridView::DrawCellContent(int ACol, int ARow, const QRect& ARect, TGridDrawState AState)
{
    if (FDocument->DefaultDrawing)
        DrawCellText(ACol, ARow, ARect);
    if (OnDrawCell)
        OnDrawCell(ACol, ARow, ARect, AState);
}

namespace {

// Text that cannot be formatted as a number is shown as it stands. Catching the exception here
// keeps one odd cell from ending the whole paint.
QString NumberText(const QString& cell, int decimals)
{
    try {
        return FormatNumeric(cell, decimals);
    } catch (const std::exception&) {
        return cell;
    }
}

// Shows a value without decimals, so 12.0 appears as 12. Text that is not a number is returned
// unchanged.
QString WholeText(const QString& cell)
{
    double value = 0;
    if (!qel::TryStrToFloat(cell, value))
        return cell;
    return FormatFloat(QStringLiteral("0"), value);
}

} // namespace

namespace qel {

// Works out text, place, alignment and font kind without touching a painter. The order of the
// tests matters: the corner belongs to both header row and header column, so it comes first, and
// data cells are what remains. An empty Text in the result means that there is nothing to draw.
DataGridCellText DataGridCellTextFor(const TQELDataGrid& d, int ACol, int ARow, const QRect& R)
{
    DataGridCellText out;
    const TGridTypes type = d.GridType;
    const bool transposed = d.Transposed();
    const int ho = d.HorizOffset;
    const int vo = d.VertOffset;
    auto set = [&out](DataGridCellText::Font font, const QRect& rect, int align, QString text) {
        // Done here so that the length limit holds for headers and data alike.
        text.truncate(MaxCellTextLength);
        out.FontKind = font;
        out.Rect = rect;
        out.Align = align;
        out.Text = text;
    };

    if (ACol == 0 && ARow == 0) {
        if (type == gtSetNames)
            set(DataGridCellText::Index, R.adjusted(0, vo, 0, 0), Qt::AlignHCenter, d.Cells(0, 0));
        return out;
    }
    const QString cell = d.Cells(ACol, ARow);
    if (ARow == 0) {
        QString text;
        const QString num = QString::number(ACol);
        switch (type) {
        case gtData:
            // Column 3 with the cell text "Dose" gives "3", a carriage return and "Dose", drawn as
            // two lines; transposed, it is "Repl 3".
            text = transposed ? QStringLiteral("Repl ") + num : num + QLatin1Char('\r') + cell;
            break;
        case gtSD:
            text = transposed ? cell : num + QLatin1Char('\r') + cell;
            break;
        case gtReg:
            text = transposed ? num : cell;
            break;
        case gtSetNames:
            text = cell;
            break;
        }
        // Headers that carry a number line and a name line start twice as far down. Only the top
        // edge moves, so the rectangle gets shorter.
        const int top = (type == gtData || type == gtSD) && !transposed ? 2 * vo : vo;
        set(DataGridCellText::Index, R.adjusted(0, top, 0, 0), Qt::AlignHCenter, text);
        return out;
    }
    if (ACol == 0) {
        const QString num = QString::number(ARow);
        QString text;
        // The default place for a row header is left aligned with a double indent; cases that need
        // another place replace it below.
        QRect rect = R.adjusted(2 * ho, vo, 0, 0);
        int align = Qt::AlignLeft;
        switch (type) {
        case gtData:
            text = transposed ? num + QStringLiteral(":  ") + cell : QStringLiteral("Repl ") + num;
            break;
        case gtSD:
            text = transposed ? num + QStringLiteral(":  ") + cell : cell;
            if (!transposed) {
                rect = R.adjusted(0, vo, 0, 0);
                align = Qt::AlignHCenter;
            }
            break;
        case gtReg:
            text = transposed ? cell : num;
            if (transposed)
                align = Qt::AlignHCenter;
            break;
        case gtSetNames:
            text = cell;
            // Row 0 is the header, so a RowCount of 10 leaves rows 1 to 9. Up to that size the
            // entries are centred; larger grids align them right, so that numbers of different
            // lengths line up.
            if (d.MaxSetName == QLatin1String("No.") && d.RowCount() <= 10) {
                rect = R.adjusted(0, vo, 0, 0);
                align = Qt::AlignHCenter;
            } else if (d.MaxSetName == QLatin1String("No.")) {
                // A negative last value pulls the right edge inwards: with a HorizOffset of 2 the
                // text ends 8 pixels before the cell's edge.
                rect = R.adjusted(0, vo, -4 * ho, 0);
                align = Qt::AlignRight;
            } else {
                rect = R.adjusted(0, vo, -2 * ho, 0);
                align = Qt::AlignRight;
            }
            break;
        }
        set(DataGridCellText::Index, rect, align, text);
        return out;
    }
    if (cell.isEmpty())
        return out;
    if (type == gtSetNames) {
        set(DataGridCellText::Data, R.adjusted(3 * ho, vo, 0, 0), Qt::AlignLeft, cell);
        return out;
    }
    // In a gtSD grid the first data row, or the first data column when transposed, is shown as a
    // whole number and ignores DecimalPlaces.
    const bool nCell = type == gtSD && (transposed ? ACol == 1 : ARow == 1);
    QString text = nCell ? WholeText(cell) : NumberText(cell, d.DecimalPlaces());
    // Shortened before measuring, so the width test sees the text that would be drawn.
    text.truncate(MaxCellTextLength);
    const QRect rect = R.adjusted(ho, vo, -ho, 0);
    // Both side margins count: a cell 64 wide with a HorizOffset of 2 has room for 60 pixels of
    // text.
    if (d.TextWidth(text, d.TextFontStyle()) <= R.width() - 2 * ho) {
        set(DataGridCellText::Data, rect, Qt::AlignRight, text);
    } else {
        // Text that is too wide is cut to the characters that fit and marked Clipped, which gives
        // it a colour of its own, so a shortened number can be told from a complete one.
        text.truncate(d.PixelsToChars(R.width(), false));
        set(DataGridCellText::Clipped, rect, Qt::AlignRight, text);
    }
    return out;
}

} // namespace qel

void TQELDataGridView::DrawCellText(int ACol, int ARow, const QRect& R)
{
    const TQELDataGrid& d = *FDocument;
    const qel::DataGridCellText t = qel::DataGridCellTextFor(d, ACol, ARow, R);
    if (t.Text.isEmpty())
        return;
    QPainter& painter = *m_canvas;
    const bool index = t.FontKind == qel::DataGridCellText::Index;
    // Styles are applied to the view's own font, which LayoutChanged keeps equal to the
    // document's.
    painter.setFont(qel::FontWithStyles(font(), index ? d.CellIndexStyle() : d.TextFontStyle()));
    const qel::GridColor color = index                 ? d.CellIndexColor()
        : t.FontKind == qel::DataGridCellText::Clipped ? d.ClippedFontColor()
                                                       : d.TextFontColor();
    painter.setPen(qel::GridQColor(color));
    // A carriage return starts a second line.
    QString text = t.Text;
    // QPainter breaks lines at a newline, so the separator is swapped in a copy just before
    // drawing.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Aligned to the top because the rectangle already carries the vertical offset.
    painter.drawText(t.Rect, t.Align | Qt::AlignTop, text);
}
