/*
 * Implements a grid control in layers: an engine for sizes, current cell, scrolling, in-place
 * editor and drags, a layer that passes the engine's hooks to callbacks, and a string grid that
 * stores only cells with text or an object. Keys and mouse end in MoveCurrentCell or
 * MoveAnchorCell, and SyncEditor then brings the editor to the current cell. FCurrent, FAnchor,
 * FTopLeft and the editor's cell are shared state that has to follow each resize or move. Typed
 * text goes through WriteEditorText to SetEditText, and cell changes return through Update.
 */
#include "grid/gui/QELAutoGrids.h"

#include "grid/gui/QELSpinEdit.h"
#include "platform/gui/CommandGuard.h"

#include <QApplication>
#include <QDateTime>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionHeader>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// One switch for all grids. A grid reads it when its drawing style is set and the string grid
// reads it again for each text it draws, so changing it neither repaints a grid nor alters a style
// already worked out.
bool gThemeServicesActive = true;

// The dotted line that marks a column or row edge while sizing, or the drop position while moving.
class DragMarker : public QWidget {
public:
    explicit DragMarker(QWidget* parent)
        : QWidget(parent)
    {
        // The marker lies under the mouse during a drag, so mouse events have to pass through it
        // to the viewport.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Pixels alternate by the parity of x + y: (0, 0) is black and (1, 0) is white, so the
        // marker shows on light and dark cells alike.
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                painter.fillRect(x, y, 1, 1, ((x + y) & 1) ? Qt::white : Qt::black);
    }
};

// The value stored at an index, or the default where none is stored.
int ExtentAt(const GridExtents& extents, int index, int defaultValue)
{
    // Reading outside the stored range gives the default, while writing through ExtentSlot throws.
    if (!extents.present || index < 0 || index >= int(extents.values.size()))
        return defaultValue;
    return extents.values[size_t(index)];
}

// The place of an index's value; the first write stores count values, all the default.
int& ExtentSlot(GridExtents& extents, int index, int count, int defaultValue)
{
    if (index < 0 || index >= count)
        throw EInvalidGridOperation(SGridIndexOutOfRange);
    // With a count of 5 and a default of 64, the first write to index 2 stores five values of 64
    // and hands out the third. Later calls rely on ResizeExtents having kept the list as long as
    // the count.
    if (!extents.present) {
        extents.present = true;
        extents.values.assign(size_t(count), defaultValue);
    }
    return extents.values[size_t(index)];
}

// Moves the entry of key from to key to, the keys between shifting one step towards from; an
// absent entry stays absent.
template <typename Value> void MoveHashKey(QHash<int, Value>& hash, int from, int to)
{
    // The value is copied out before the loop overwrites its key, and `had` tells an absent entry
    // from one that holds a default value.
    const bool had = hash.contains(from);
    const Value moved = hash.value(from);
    const int step = from < to ? 1 : -1;
    // Moving 1 to 3 with entries 1:a, 2:b, 3:c gives key 1 the b and key 2 the c; a is then stored
    // under 3.
    for (int i = from; i != to; i += step) {
        // The right side of the assignment runs first, so take has finished changing the hash
        // before hash[i] hands out its reference.
        if (hash.contains(i + step))
            hash[i] = hash.take(i + step);
        else
            hash.remove(i);
    }
    if (had)
        hash[to] = moved;
    else
        hash.remove(to);
}

} // namespace

bool AutoGridThemeServicesActive()
{
    return gThemeServicesActive;
}

void SetAutoGridThemeServicesActive(bool active)
{
    gThemeServicesActive = active;
}

QColor ShadowColor(const QColor& color, int luminance)
{
    float h = 0, s = 0, l = 0;
    color.getHslF(&h, &s, &l);
    // Luminance counts in steps of 1/240: -25 takes about 0.104 off, so the grey F0F0F0 goes from
    // about 0.941 to 0.837. The clamp keeps strong shifts within black and white.
    const float shifted = std::clamp(l + float(luminance) / 240.0f, 0.0f, 1.0f);
    // Qt reports a hue of -1 for greys, which is replaced by 0; with no saturation the hue has no
    // effect. The result is opaque, whatever alpha the given colour had.
    return QColor::fromHslF(h < 0 ? 0 : h, s, shifted);
}

QPoint AutoGridTextOrigin(const QRect& cellRect, int textHeight, bool themeServices)
{
    // For a cell at (100, 50) that is 24 high and text 14 high, the themed origin is (106, 55) and
    // the plain one (102, 52). Only the themed text is centred vertically.
    if (themeServices)
        return { cellRect.left() + 4 + 2, cellRect.top() + (cellRect.height() - textHeight) / 2 };
    return { cellRect.left() + 2, cellRect.top() + 2 };
}

} // namespace qel

using qel::ScrollCode;

// ---------------------------------------------------------------------------------------------------
// In-place editor

TQELAutoEdit::TQELAutoEdit(TQELAutoCustomGrid* grid)
    : QLineEdit(grid->viewport())
    , FGrid(grid)
{
    setFrame(false);
    setTextMargins(2, 2, 2, 0);
    setFocusPolicy(Qt::ClickFocus);
    setFont(grid->font());
    // An explicit hide keeps the editor from appearing together with its parent; UpdateLoc shows
    // it once it has a cell.
    hide();
    // Qt emits textEdited for the user's edits but not for setText, so loading a cell's text in
    // UpdateContents does not write it back to the grid.
    connect(this, &QLineEdit::textEdited, grid, [grid] { grid->WriteEditorText(); });
}

void TQELAutoEdit::Deselect()
{
    deselect();
}

void TQELAutoEdit::Hide()
{
    if (isVisible())
        hide();
}

void TQELAutoEdit::Invalidate()
{
    update();
}

void TQELAutoEdit::Move(const QRect& rect)
{
    setGeometry(rect);
    if (!isVisible())
        show();
}

bool TQELAutoEdit::PosEqual(const QRect& rect) const
{
    return geometry() == rect;
}

void TQELAutoEdit::UpdateLoc(const QRect& rect)
{
    qel::PlaceEditorOver(this, rect);
}

void TQELAutoEdit::UpdateContents()
{
    clear();
    // Reads the grid's current cell, not the cell the editor was last placed on, so the two should
    // agree when this is called; SyncEditor sets them equal just before.
    setText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
}

// Answers true when the key is used up. Keys that leave the cell go to the grid's own key
// handling, and false lets keyPressEvent treat the key as typing.
bool TQELAutoEdit::HandleKeyDown(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    // In an empty editor both sizes are 0, so it counts as fully selected.
    const bool allSelected = selectedText().size() == text().size();
    auto handToGrid = [&] {
        FGrid->GridKeyDown(event);
        return true;
    };
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab with Alt is not a move between cells; it goes on to the OnKeyDown event below.
        if (mods & Qt::AltModifier)
            break;
        return handToGrid();
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return handToGrid();
    case Qt::Key_Left:
    case Qt::Key_Home:
        // Left and Home leave the cell only when the editor is shown permanently, and then with
        // Ctrl, or at the start of the text with nothing or everything selected. Otherwise they
        // move the cursor within the text, and Right and End follow the same rule at the other
        // end.
        if (FGrid->Options().contains(goAlwaysShowEditor)
            && (ctrl || (cursorPosition() == 0 && (!hasSelectedText() || allSelected))))
            return handToGrid();
        break;
    case Qt::Key_Right:
    case Qt::Key_End:
        if (FGrid->Options().contains(goAlwaysShowEditor)
            && (ctrl || (cursorPosition() == text().size() && (!hasSelectedText() || allSelected))))
            return handToGrid();
        break;
    case Qt::Key_Insert:
        // Plain Insert belongs to the grid. Shift+Insert can paste, so it is swallowed when the
        // cell must not be modified.
        if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            return handToGrid();
        if ((mods & Qt::ShiftModifier) && !FGrid->CanEditModify())
            return true;
        break;
    case Qt::Key_Delete:
        if (ctrl)
            return handToGrid();
        if (!FGrid->CanEditModify())
            return true;
        break;
    case Qt::Key_F2:
        // F2 fires the event here and returns, so the general call below does not fire it a second
        // time. A handler that changes the key keeps the cursor from jumping to the end.
        if (FGrid->OnKeyDown) {
            int key = event->key();
            Qt::KeyboardModifiers shift = mods;
            FGrid->OnKeyDown(key, shift);
            if (key != Qt::Key_F2)
                return true;
        }
        setCursorPosition(int(text().size()));
        return true;
    default:
        break;
    }
    // Keys handed to the grid have returned by now, and GridKeyDown fires OnKeyDown for those, so
    // a key raises the event once. A handler uses up the key by setting it to 0; another value has
    // no effect here.
    if (FGrid->OnKeyDown) {
        int key = event->key();
        Qt::KeyboardModifiers shift = mods;
        FGrid->OnKeyDown(key, shift);
        if (key == 0)
            return true;
    }
    return false;
}

void TQELAutoEdit::HandleChar(QKeyEvent* event, QChar key)
{
    // The grid comes first: its OnKeyPress handler may clear the character, and Enter may close
    // the editor and clear it too. A null character ends the handling.
    FGrid->GridKeyPress(key);
    if (key.isNull())
        return;
    if (key.unicode() >= 32 && !FGrid->CanEditAcceptKey(key)) {
        qel::EntryBeep();
        return;
    }
    const ushort code = key.unicode();
    // Enter gets this far only with goAlwaysShowEditor, since GridKeyPress clears it otherwise. It
    // then switches between all text selected and none.
    if (code == 13) {
        if (hasSelectedText() && selectionStart() == 0 && selectedText().size() == text().size())
            deselect();
        else
            selectAll();
        return;
    }
    if (code == 9 || code == 27)
        return;
    // Besides printable characters, Backspace (8), Ctrl+V (22) and Ctrl+X (24) change the text and
    // need permission. Other control characters, such as Ctrl+C (3), go to the line edit without
    // asking.
    const bool editingChar = code == 8 || code == 22 || code == 24 || code >= 32;
    if (editingChar && !FGrid->CanEditModify())
        return;
    QLineEdit::keyPressEvent(event);
}

void TQELAutoEdit::keyPressEvent(QKeyEvent* event)
{
    // A key has two chances: first as a key, then as a typed character. If the first uses it up,
    // no character follows.
    if (HandleKeyDown(event)) {
        event->accept();
        return;
    }
    const QChar key = qel::TypedCharacter(*event);
    if (key.isNull()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    HandleChar(event, key);
}

void TQELAutoEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    QWidget* next = QApplication::focusWidget();
    // Focus that moves to the grid itself or to a popup, such as a context menu, leaves the editor
    // open. Otherwise the text is written and the editor hidden; with goAlwaysShowEditor the
    // editor mode stays on, so that SyncEditor can bring the editor back later.
    if (event->reason() != Qt::PopupFocusReason && next != FGrid && isVisible()) {
        if (FGrid->Options().contains(goAlwaysShowEditor))
            FGrid->CommitEditor();
        else
            FGrid->CloseEditor();
    }
}

void TQELAutoEdit::mousePressEvent(QMouseEvent* event)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (event->button() == Qt::LeftButton && now - FClickTime < QApplication::doubleClickInterval()) {
        if (FGrid->OnDblClick)
            FGrid->OnDblClick();
    }
    QLineEdit::mousePressEvent(event);
}

void TQELAutoEdit::wheelEvent(QWheelEvent* event)
{
    // Over the editor the wheel acts on the grid, just as it does over any other cell.
    FGrid->wheelEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// Grid engine

TQELAutoCustomGrid::TQELAutoCustomGrid(QWidget* parent)
    : qel::GridScrollArea(parent)
{
    FCanEditModify = true;
    FFixedColor = palette().color(QPalette::Button);
    FGradientStartColor = Qt::white;
    FGradientEndColor = qel::ShadowColor(QColor(0xF0, 0xF0, 0xF0), -25);
    FSaveCellExtents = true;
    FEditorMode = false;
    FColor = palette().color(QPalette::Base);
    FFontColor = palette().color(QPalette::Text);
    FInternalColor = FColor;
    SetTabStop(true);
    setFrameShape(QFrame::NoFrame);
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    resize(FColCount * FDefaultColWidth, FRowCount * FDefaultRowHeight);
    FHotTrackCell = THotTrackCellInfo {};
    ResetCells();
    // The themed style becomes classic while the theme switch is off. FDrawingStyle keeps what was
    // asked for, and painting goes by FInternalDrawingStyle.
    FInternalDrawingStyle
        = FDrawingStyle == gdsThemed && !qel::AutoGridThemeServicesActive() ? gdsClassic : FDrawingStyle;
}

TQELAutoCustomGrid::~TQELAutoCustomGrid() = default;

QSize TQELAutoCustomGrid::sizeHint() const
{
    return { FColCount * FDefaultColWidth, FRowCount * FDefaultRowHeight };
}

void TQELAutoCustomGrid::ResetCells()
{
    // The first cell past the fixed ones becomes both the top left and the current cell. The
    // fields are set directly, so SelectCell is not asked and the editor is not moved.
    FTopLeft = { FFixedCols, FFixedRows };
    FCurrent = FTopLeft;
    FAnchor = FCurrent;
    // Row selection is the rectangle between the current cell in the first scrolled column and an
    // anchor in the last column.
    if (FOptions.contains(goRowSelect))
        FAnchor.X = FColCount - 1;
}

// --- properties -------------------------------------------------------------------------------------

void TQELAutoCustomGrid::SetColCount(int value)
{
    if (value == FColCount)
        return;
    if (value <= 0)
        value = 1;
    // At least one column has to remain unfixed: going down to 2 columns with 3 fixed leaves 1
    // fixed, and a single column leaves none.
    if (FFixedCols >= value)
        FFixedCols = value - 1;
    ChangeSize(value, FRowCount);
    // ChangeSize pulls the anchor back when columns go but does not push it out when they are
    // added, so the row selection is stretched to the new last column here.
    if (FOptions.contains(goRowSelect)) {
        FAnchor.X = FColCount - 1;
        InvalidateGrid();
    }
}

void TQELAutoCustomGrid::SetRowCount(int value)
{
    if (value == FRowCount)
        return;
    if (value <= 0)
        value = 1;
    if (FFixedRows >= value)
        FFixedRows = value - 1;
    ChangeSize(FColCount, value);
}

void TQELAutoCustomGrid::SetFixedCols(int value)
{
    if (value < 0)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    // A fixed count that is too big throws here, whereas SetColCount lowers the fixed count by
    // itself.
    if (value >= FColCount)
        throw EInvalidGridOperation(qel::SFixedColTooBig);
    FFixedCols = value;
    // With a new boundary, the current cell or the top left could lie among the fixed cells, so
    // both go back to the first scrolled cell.
    ResetCells();
    InvalidateGrid();
    UpdateScrollRange();
}

void TQELAutoCustomGrid::SetFixedRows(int value)
{
    if (value < 0)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    if (value >= FRowCount)
        throw EInvalidGridOperation(qel::SFixedRowTooBig);
    FFixedRows = value;
    ResetCells();
    InvalidateGrid();
    UpdateScrollRange();
}

void TQELAutoCustomGrid::SetDefaultColWidth(int value)
{
    // Widths set for single columns are dropped, so each column takes the new default.
    FColWidths = {};
    FDefaultColWidth = value;
    ColWidthsChanged();
    InvalidateGrid();
}

void TQELAutoCustomGrid::SetDefaultRowHeight(int value)
{
    FRowHeights = {};
    FDefaultRowHeight = value;
    RowHeightsChanged();
    InvalidateGrid();
}

void TQELAutoCustomGrid::SetGridLineWidth(int value)
{
    if (value != FGridLineWidth) {
        FGridLineWidth = value;
        InvalidateGrid();
        UpdateScrollRange();
    }
}

void TQELAutoCustomGrid::SetOptions(TGridOptions value)
{
    if (value == FOptions)
        return;
    // CanEditShow refuses the editor under row selection, so an editor shown permanently cannot go
    // with it.
    if (value.contains(goRowSelect))
        value.remove(goAlwaysShowEditor);
    FOptions = value;
    if (!FEditorMode) {
        if (FOptions.contains(goAlwaysShowEditor))
            SyncEditor();
        else if (FQELAutoEdit)
            CommitEditor();
    }
    // Moving to the same cell rebuilds the anchor and the current column for a whole row. Passing
    // false for the last argument keeps the scroll position.
    if (FOptions.contains(goRowSelect))
        MoveCurrentCell(FCurrent.X, FCurrent.Y, true, false);
    InvalidateGrid();
    UpdateScrollRange();
}

void TQELAutoCustomGrid::SetDefaultDrawing(bool on)
{
    if (on != FDefaultDrawing) {
        FDefaultDrawing = on;
        InvalidateGrid();
    }
}

void TQELAutoCustomGrid::SetDrawingStyle(TGridDrawingStyle style)
{
    FDrawingStyle = style;
    FInternalDrawingStyle = style == gdsThemed && !qel::AutoGridThemeServicesActive() ? gdsClassic : style;
    InvalidateGrid();
}

void TQELAutoCustomGrid::SetScrollBars(TScrollStyle value)
{
    if (value == FScrollBars)
        return;
    FScrollBars = value;
    // Only the display of the bars changes; keys, wheel and scroll requests still move the grid
    // without them.
    setHorizontalScrollBarPolicy(
        value == ssHorizontal || value == ssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(
        value == ssVertical || value == ssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    UpdateScrollRange();
}

void TQELAutoCustomGrid::SetBorderStyle(TBorderStyle value)
{
    FBorderStyle = value;
    if (value == bsSingle) {
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
    } else {
        setFrameShape(QFrame::NoFrame);
    }
}

void TQELAutoCustomGrid::SetTabStop(bool on)
{
    m_tabStop = on;
    // Without a tab stop the grid still takes focus from a click, but not from the Tab key, and
    // TakeFocusForScroll leaves the focus where it is.
    setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void TQELAutoCustomGrid::SetColor(const QColor& color)
{
    FColor = color;
    FInternalColor = color;
    InvalidateGrid();
}

void TQELAutoCustomGrid::SetFontColor(const QColor& color)
{
    FFontColor = color;
    InvalidateGrid();
}

void TQELAutoCustomGrid::SetFixedColor(const QColor& color)
{
    if (color != FFixedColor) {
        FFixedColor = color;
        InvalidateGrid();
    }
}

void TQELAutoCustomGrid::SetGradientStartColor(const QColor& color)
{
    FGradientStartColor = color;
    InvalidateGrid();
}

void TQELAutoCustomGrid::SetGradientEndColor(const QColor& color)
{
    FGradientEndColor = color;
    InvalidateGrid();
}

// --- extents ----------------------------------------------------------------------------------------

int TQELAutoCustomGrid::ColWidths(int index) const
{
    return qel::ExtentAt(FColWidths, index, FDefaultColWidth);
}

void TQELAutoCustomGrid::SetColWidths(int index, int value)
{
    // A bad index throws before anything changes. Asking for the place already creates the full
    // list, even when the value equals the default.
    int& stored = qel::ExtentSlot(FColWidths, index, FColCount, FDefaultColWidth);
    if (stored != value) {
        stored = value;
        InvalidateGrid();
        ColWidthsChanged();
    }
}

int TQELAutoCustomGrid::RowHeights(int index) const
{
    return qel::ExtentAt(FRowHeights, index, FDefaultRowHeight);
}

void TQELAutoCustomGrid::SetRowHeights(int index, int value)
{
    int& stored = qel::ExtentSlot(FRowHeights, index, FRowCount, FDefaultRowHeight);
    if (stored != value) {
        stored = value;
        InvalidateGrid();
        RowHeightsChanged();
    }
}

bool TQELAutoCustomGrid::TabStops(int index) const
{
    // The list holds 1 or 0 for each column with a default of 1, so every column is a tab stop
    // until one is switched off.
    return qel::ExtentAt(FTabStops, index, 1) != 0;
}

void TQELAutoCustomGrid::SetTabStops(int index, bool value)
{
    qel::ExtentSlot(FTabStops, index, FColCount, 1) = value ? 1 : 0;
}

void TQELAutoCustomGrid::ResizeExtents(qel::GridExtents& extents, int count, int defaultValue)
{
    // With nothing stored, the default holds for any count, so there is nothing to resize.
    if (!extents.present)
        return;
    if (count < 0)
        throw EInvalidGridOperation(qel::STooManyDeleted);
    if (count > qel::MaxGridExtentCount)
        throw EInvalidGridOperation(qel::SGridTooLarge);
    // Widths 50 and 70 resized to four with a default of 64 become 50, 70, 64, 64. Shrinking drops
    // values, and growing again does not bring them back.
    extents.values.resize(size_t(count), defaultValue);
}

void TQELAutoCustomGrid::MoveExtent(qel::GridExtents& extents, int from, int to)
{
    if (!extents.present)
        return;
    const int count = int(extents.values.size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    auto first = extents.values.begin();
    // Moving 0 to 2 turns a b c d into b c a d. This is the same shift that MoveAdjust applies to
    // indices and MoveHashKey to cell data, so a column's width stays with its text.
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

// --- layout -----------------------------------------------------------------------------------------

qel::GridGeometry TQELAutoCustomGrid::Geometry() const
{
    // Built from the current fields at each call, with pointers to the live extents, so take a new
    // geometry after a size, a count or the top left has changed.
    qel::GridAxisSource h;
    h.Extents = &FColWidths.values;
    h.DefaultExtent = FDefaultColWidth;
    h.CellCount = FColCount;
    h.FixedCount = FFixedCols;
    h.FirstCell = FTopLeft.X;
    h.ClientExtent = viewport()->width();
    h.LineWidth = FGridLineWidth;
    // One flag per axis serves both areas: if either the fixed or the scrolled cells show lines,
    // the lines count for the axis, and DrawGridLines paints the unwanted ones in the background
    // colour.
    h.LinesShown = FOptions.contains(goFixedVertLine) || FOptions.contains(goVertLine);
    // The string grid places and hit-tests its cells without the pixel offset; only its painting
    // shifts a single scrolling column.
    h.Offset = 0;
    qel::GridAxisSource v;
    v.Extents = &FRowHeights.values;
    v.DefaultExtent = FDefaultRowHeight;
    v.CellCount = FRowCount;
    v.FixedCount = FFixedRows;
    v.FirstCell = FTopLeft.Y;
    v.ClientExtent = viewport()->height();
    v.LineWidth = FGridLineWidth;
    v.LinesShown = FOptions.contains(goFixedHorzLine) || FOptions.contains(goHorzLine);
    return qel::GridGeometry(h, v);
}

// --- painting ---------------------------------------------------------------------------------------

void TQELAutoCustomGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // A failure paints nothing more and is reported once, after the event.
    qel::GuardPaint(viewport(), window()->windowTitle(), [&] {
        // Paint clears the pointer at its end, but an exception would skip that and leave m_canvas
        // pointing at a painter that no longer exists.
        const auto over = qScopeGuard([this] { m_canvas = nullptr; });
        Paint(painter, event->rect());
    });
}

void TQELAutoCustomGrid::LineColours(bool fixedArea, QColor& on, QColor& off) const
{
    switch (FInternalDrawingStyle) {
    case gdsClassic:
        on = fixedArea ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0);
        off = fixedArea ? FFixedColor : FInternalColor;
        break;
    case gdsGradient:
        on = fixedArea ? qel::ShadowColor(QColor(0xF0, 0xF0, 0xF0), -45) : QColor(0xF0, 0xF0, 0xF0);
        off = fixedArea ? FColor : FInternalColor;
        break;
    case gdsThemed: {
        QStyleOptionViewItem option;
        option.initFrom(this);
        on = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
        if (fixedArea)
            on = palette().color(QPalette::Dark);
        off = fixedArea ? palette().color(QPalette::Button) : FInternalColor;
        break;
    }
    }
    // Light grey lines would vanish on a background of the same grey, so darker ones are used
    // there.
    if (!fixedArea && FInternalColor == QColor(0xC0, 0xC0, 0xC0))
        on = QColor(0x80, 0x80, 0x80);
}

void TQELAutoCustomGrid::DrawRaisedEdges(QPainter& painter, const QRect& rect)
{
    painter.save();
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.restore();
}

void TQELAutoCustomGrid::DrawCells(QPainter& painter, const QRect& clip, int firstCol, int firstRow,
    const QRect& area, const QColor& color, TGridDrawState areaState, int xShift)
{
    if (area.isEmpty())
        return;
    const qel::GridLayoutInfo info = CalcLayout();
    const int hw = info.Horz.EffectiveLineWidth;
    const int vw = info.Vert.EffectiveLineWidth;
    const int colEnd = firstCol < FFixedCols ? FFixedCols : FColCount;
    const int rowEnd = firstRow < FFixedRows ? FFixedRows : FRowCount;
    const TGridRect sel = Selection();
    // Focus in the in-place editor counts as focus of the grid, so the current cell keeps its
    // focused state.
    const bool focused = hasFocus() || (FQELAutoEdit && FQELAutoEdit->hasFocus());
    const bool fixedArea = areaState.contains(gdFixed);
    const bool edges
        = fixedArea && (FOptions.contains(goFixedVertLine) || FOptions.contains(goFixedHorzLine));
    painter.save();
    painter.setClipRect(area);
    int y = area.top();
    for (int r = firstRow; r < rowEnd && y <= area.bottom(); ++r) {
        const int h = RowHeights(r);
        // The start is shifted left by the pixel offset, as in DrawGridLines, so cells and lines
        // stay together; the clip cuts off what lies outside the area.
        int x = area.left() - xShift;
        for (int c = firstCol; c < colEnd && x <= area.right(); ++c) {
            const int w = ColWidths(c);
            const QRect rect(x, y, w, h);
            // The position moves on before the test below, so a cell that is skipped because it
            // lies outside the clip still takes up its room.
            x += w + hw;
            if (w <= 0 || h <= 0 || !rect.intersects(clip))
                continue;
            TGridDrawState state = areaState;
            // The highlight needs goFixedHotTrack, but the pressed look does not, so a click on a
            // fixed cell shows either way.
            if (fixedArea && FHotTrackCell.Coord == TGridCoord { c, r }) {
                if (FOptions.contains(goFixedHotTrack))
                    state.insert(gdHotTrack);
                if (FHotTrackCell.Pressed)
                    state.insert(gdPressed);
            }
            const bool current = c == FCurrent.X && r == FCurrent.Y;
            if (focused && current)
                state.insert(gdFocused);
            if (c >= sel.Left && c <= sel.Right && r >= sel.Top && r <= sel.Bottom)
                state.insert(gdSelected);
            // The visible editor covers its cell, so neither the background nor the content is
            // drawn beneath it.
            if (state.contains(gdFocused) && FOptions.contains(goEditing) && FEditorMode && FQELAutoEdit
                && FQELAutoEdit->isVisible())
                continue;
            if (FDefaultDrawing) {
                painter.setFont(font());
                PaintCellBackground(rect, color, state, c, r);
            }
            // The content of a pressed cell moves one pixel right and down to look pushed in; the
            // raised edges below are left out for the same reason.
            DrawCellContent(c, r, state.contains(gdPressed) ? rect.translated(1, 1) : rect, state);
            if (FDefaultDrawing && edges && FInternalDrawingStyle == gdsClassic && !state.contains(gdPressed))
                DrawRaisedEdges(painter, rect);
        }
        y += h + vw;
    }
    painter.restore();
}

void TQELAutoCustomGrid::Paint(QPainter& painter, const QRect& clip)
{
    // Set before any cell is drawn, because the hooks for background, highlight and content get no
    // painter and use this one.
    m_canvas = &painter;
    const qel::GridGeometry geometry = Geometry();
    const qel::GridLayoutInfo& info = geometry.Layout();
    // The pixel offset applies to a grid with a single column; with more columns the left cell
    // does the scrolling and the shift is 0.
    const auto areas = geometry.PaintAreas(FColCount == 1 ? FColOffset : 0);
    if (info.Horz.EffectiveLineWidth > 0 || info.Vert.EffectiveLineWidth > 0) {
        for (const qel::GridPaintArea& area : areas) {
            QColor on, off;
            LineColours(area.Fixed, on, off);
            DrawGridLines(painter, geometry, area, on, off);
        }
    }
    for (const qel::GridPaintArea& area : areas)
        DrawCells(painter, clip, area.FirstCol, area.FirstRow, area.Rect,
            area.Fixed ? FFixedColor : FInternalColor,
            area.Fixed ? TGridDrawState { gdFixed } : TGridDrawState {}, area.XShift);

    // Drawn after the cells, which would otherwise paint over it: one focus frame round the whole
    // selected row instead of one for a cell.
    if (FOptions.contains(goRowSelect) && FDefaultDrawing && hasFocus()) {
        const TGridRect sel = Selection();
        const QRect focus = BoxRect(sel.Left, sel.Top, sel.Right, sel.Bottom);
        if (!focus.isEmpty()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = focus;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
    FillBeyondCells(painter, info, FColor);
    m_canvas = nullptr;
}

void TQELAutoCustomGrid::PaintCellBackground(
    const QRect& ARect, const QColor& AColor, TGridDrawState AState, int, int)
{
    // Must run within Paint, since the canvas is used without a test, while PaintCellHighlight
    // does nothing when there is none.
    QPainter& painter = *m_canvas;
    const bool fixed = AState.contains(gdFixed);
    switch (FInternalDrawingStyle) {
    case gdsClassic:
        painter.fillRect(ARect, AColor);
        if (AState.contains(gdPressed)) {
            painter.save();
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawLine(ARect.topLeft(), ARect.topRight());
            painter.drawLine(ARect.topLeft(), ARect.bottomLeft());
            painter.restore();
        }
        break;
    case gdsThemed:
        if (fixed) {
            QStyleOptionHeader option;
            option.initFrom(this);
            option.rect = ARect;
            // The option copies the state of the whole grid, so with the grid focused each header
            // would be drawn as focused.
            option.state &= ~QStyle::State_HasFocus;
            if (AState.contains(gdPressed))
                option.state |= QStyle::State_Sunken;
            if (AState.contains(gdHotTrack))
                option.state |= QStyle::State_MouseOver;
            style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
        } else {
            painter.fillRect(ARect, AColor);
        }
        break;
    case gdsGradient:
        if (fixed) {
            QColor start = FGradientStartColor;
            QColor end = FGradientEndColor;
            // Swapping the two ends turns the gradient over, which makes the cell look pressed.
            if (AState.contains(gdPressed))
                std::swap(start, end);
            if (AState.contains(gdHotTrack)) {
                start = start.lighter(110);
                end = end.lighter(110);
            }
            QLinearGradient gradient(ARect.topLeft(), ARect.bottomLeft());
            gradient.setColorAt(0, start);
            gradient.setColorAt(1, end);
            painter.fillRect(ARect, gradient);
        } else {
            painter.fillRect(ARect, AColor);
        }
        break;
    }
}

void TQELAutoCustomGrid::PaintCellHighlight(const QRect& ARect, TGridDrawState, int, int)
{
    if (m_canvas)
        m_canvas->fillRect(ARect, palette().color(QPalette::Highlight));
}

void TQELAutoCustomGrid::InvalidateRect(const TGridRect& rect)
{
    UpdateCells(rect, FGridLineWidth, 0);
}

void TQELAutoCustomGrid::InvalidateChangedSelection(const TGridRect& oldSel)
{
    InvalidateRect(oldSel);
    // The old selection is passed in and the new one is read here, so call this after the anchor
    // and current cell have been set.
    InvalidateRect(Selection());
}

// --- virtual operations -----------------------------------------------------------------------------

TQELAutoEdit* TQELAutoCustomGrid::CreateEditor()
{
    return new TQELAutoEdit(this);
}

bool TQELAutoCustomGrid::CanEditShow() const
{
    if (!FOptions.contains(goEditing) || FOptions.contains(goRowSelect) || !FEditorMode)
        return false;
    if (FOptions.contains(goAlwaysShowEditor))
        return true;
    // A window remembers its focus widget while it is inactive, so switching to another window
    // does not by itself rule out the editor.
    const QWidget* focus = window()->focusWidget();
    return focus == this || (FQELAutoEdit && focus == FQELAutoEdit);
}

bool TQELAutoCustomGrid::SelectCell(int, int)
{
    return true;
}

void TQELAutoCustomGrid::DeleteColumn(int ACol)
{
    // Deleting is a move to the end followed by a smaller count: of five columns, deleting 1 moves
    // it to 4, shifts 2 to 4 down, and then cuts the count to 4. ColumnMoved therefore fires for a
    // delete too. Deleting the sole column leaves one, since SetColCount raises 0 to 1.
    MoveColumn(ACol, FColCount - 1);
    SetColCount(FColCount - 1);
}

void TQELAutoCustomGrid::DeleteRow(int ARow)
{
    MoveRow(ARow, FRowCount - 1);
    SetRowCount(FRowCount - 1);
}

void TQELAutoCustomGrid::ColumnMoved(int, int) { }
void TQELAutoCustomGrid::RowMoved(int, int) { }

void TQELAutoCustomGrid::ColWidthsChanged()
{
    // The range comes first, because updating it can scroll the grid and so change where the
    // editor belongs.
    UpdateScrollRange();
    PlaceInplaceEditor();
}

void TQELAutoCustomGrid::PlaceInplaceEditor()
{
    // A negative column means that the editor is on no cell. UpdateLoc hides the editor when its
    // cell is scrolled out of view and shows it again when the cell comes back.
    if (FQELAutoEdit && FInplaceCol >= 0)
        FQELAutoEdit->UpdateLoc(BoxRect(FInplaceCol, FInplaceRow, FInplaceCol, FInplaceRow));
}

void TQELAutoCustomGrid::RowHeightsChanged()
{
    ColWidthsChanged();
}

void TQELAutoCustomGrid::SizeChanged(int, int) { }

void TQELAutoCustomGrid::TopLeftChanged()
{
    PlaceInplaceEditor();
}

QString TQELAutoCustomGrid::GetEditText(int, int)
{
    return {};
}

void TQELAutoCustomGrid::SetEditText(int, int, const QString&) { }

bool TQELAutoCustomGrid::CanEditAcceptKey(QChar) const
{
    return true;
}

// --- resizing and moving ----------------------------------------------------------------------------

void TQELAutoCustomGrid::ChangeSize(int NewColCount, int NewRowCount)
{
    const int oldCols = FColCount;
    const int oldRows = FRowCount;
    const TGridCoord oldTopLeft = FTopLeft;
    // Brings everything that depends on the counts back into range. The fixed counts go first,
    // since the later steps build on them.
    auto adjust = [this] {
        if (FFixedCols >= FColCount)
            FFixedCols = FColCount - 1;
        if (FFixedRows >= FRowCount)
            FFixedRows = FRowCount - 1;
        if (FCurrent.X >= FColCount || FCurrent.Y >= FRowCount)
            MoveCurrentCell(
                std::min(FCurrent.X, FColCount - 1), std::min(FCurrent.Y, FRowCount - 1), true, true);
        FAnchor.X = std::min(FAnchor.X, FColCount - 1);
        FAnchor.Y = std::min(FAnchor.Y, FRowCount - 1);
        // std::clamp needs a low bound that is not above the high one; the fixed counts, lowered
        // above to at most the count minus one, ensure that.
        FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, FColCount - 1);
        FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, FRowCount - 1);
    };
    auto applySize = [this, &adjust](int cols, int rows) {
        FColCount = cols;
        FRowCount = rows;
        // The stored lists are resized before adjust runs, because moving the current cell
        // measures cells by the new counts.
        ResizeExtents(FColWidths, cols, FDefaultColWidth);
        ResizeExtents(FTabStops, cols, 1);
        ResizeExtents(FRowHeights, rows, FDefaultRowHeight);
        adjust();
    };
    try {
        applySize(NewColCount, NewRowCount);
        InvalidateGrid();
        UpdateScrollRange();
        // FTopLeft was clamped directly, without MoveTopLeft, so the change has to be announced
        // here.
        if (!(FTopLeft == oldTopLeft))
            TopLeftChanged();
        SizeChanged(oldCols, oldRows);
    } catch (...) {
        // A resize can throw, for example when the count is too large for a stored list or a
        // callback fails. The old counts are applied again before the exception goes on to the
        // caller.
        applySize(oldCols, oldRows);
        InvalidateGrid();
        throw;
    }
}

void TQELAutoCustomGrid::MoveAdjust(int& index, int from, int to) const
{
    // Moving 1 to 4 sends index 1 to 4 and lowers 2, 3 and 4 by one; moving 4 to 1 sends 4 to 1
    // and raises 1, 2 and 3. Indices outside that span stay.
    if (index == from)
        index = to;
    else if (from < index && index <= to)
        --index;
    else if (to <= index && index < from)
        ++index;
}

void TQELAutoCustomGrid::MoveColumn(int FromIndex, int ToIndex)
{
    // Negative indices are taken by their absolute value, so -2 means column 2.
    FromIndex = std::abs(FromIndex);
    ToIndex = std::abs(ToIndex);
    if (FromIndex == ToIndex)
        return;
    if (FromIndex >= FColCount || ToIndex >= FColCount)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    // Sizes and tab stops move first, then the indices, then ColumnMoved lets the subclass move
    // its data, so a handler of that event sees a grid whose indices already fit the new order.
    MoveExtent(FColWidths, FromIndex, ToIndex);
    MoveExtent(FTabStops, FromIndex, ToIndex);
    MoveAdjust(FCurrent.X, FromIndex, ToIndex);
    MoveAdjust(FAnchor.X, FromIndex, ToIndex);
    // The editor follows its cell to the new index without a commit, so its text is not written to
    // the wrong column.
    if (FInplaceCol >= 0)
        MoveAdjust(FInplaceCol, FromIndex, ToIndex);
    InvalidateGrid();
    ColumnMoved(FromIndex, ToIndex);
    // With default widths for all columns, a move changes no cell position; SyncEditor below still
    // places the editor.
    if (FColWidths.present)
        ColWidthsChanged();
    SyncEditor();
}

void TQELAutoCustomGrid::MoveRow(int FromIndex, int ToIndex)
{
    FromIndex = std::abs(FromIndex);
    ToIndex = std::abs(ToIndex);
    if (FromIndex == ToIndex)
        return;
    if (FromIndex >= FRowCount || ToIndex >= FRowCount)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    // The same order of steps as in MoveColumn, without tab stops, since those belong to columns.
    MoveExtent(FRowHeights, FromIndex, ToIndex);
    MoveAdjust(FCurrent.Y, FromIndex, ToIndex);
    MoveAdjust(FAnchor.Y, FromIndex, ToIndex);
    if (FInplaceRow >= 0)
        MoveAdjust(FInplaceRow, FromIndex, ToIndex);
    InvalidateGrid();
    RowMoved(FromIndex, ToIndex);
    if (FRowHeights.present)
        RowHeightsChanged();
    SyncEditor();
}

// --- current cell and scrolling ---------------------------------------------------------------------

TGridRect TQELAutoCustomGrid::Selection() const
{
    return qel::GridSelection(FAnchor, FCurrent);
}

void TQELAutoCustomGrid::SetSelection(const TGridRect& value)
{
    const TGridRect old = Selection();
    // The corners are stored as given, without asking SelectCell, scrolling or moving the editor,
    // so the caller must pass cells within the grid.
    FAnchor = { value.Left, value.Top };
    FCurrent = { value.Right, value.Bottom };
    InvalidateChangedSelection(old);
}

void TQELAutoCustomGrid::SetLeftCol(int value)
{
    if (value != FTopLeft.X)
        MoveTopLeft(value, FTopLeft.Y);
}

void TQELAutoCustomGrid::SetTopRow(int value)
{
    if (value != FTopLeft.Y)
        MoveTopLeft(FTopLeft.X, value);
}

void TQELAutoCustomGrid::SetCol(int value)
{
    // Setting the same column does nothing; a real change goes the way of a click and fires
    // OnClick too.
    if (value != FCurrent.X)
        FocusCellInternal(value, FCurrent.Y, true);
}

void TQELAutoCustomGrid::SetRow(int value)
{
    if (value != FCurrent.Y)
        FocusCellInternal(FCurrent.X, value, true);
}

void TQELAutoCustomGrid::FocusCellInternal(int ACol, int ARow, bool MoveAnchor)
{
    // The move may close the editor, so SyncEditor follows it. OnClick comes last and fires even
    // if SelectCell refused the move.
    MoveCurrentCell(ACol, ARow, MoveAnchor, true);
    SyncEditor();
    if (OnClick)
        OnClick();
}

void TQELAutoCustomGrid::MoveCurrentCell(int ACol, int ARow, bool MoveAnchor, bool Show)
{
    if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    // Asked before any field changes, so a refusal leaves cell, selection and editor as they were.
    if (!SelectCell(ACol, ARow))
        return;
    const TGridRect oldSel = Selection();
    const TGridCoord oldCurrent = FCurrent;
    FCurrent = { ACol, ARow };
    // Closing after FCurrent has changed is fine, because the editor writes its text to
    // FInplaceCol and FInplaceRow, which still name the old cell.
    if (!FOptions.contains(goAlwaysShowEditor))
        CloseEditor();
    // The anchor stays behind only with goRangeSelect and MoveAnchor off, which is how a selection
    // grows.
    if (MoveAnchor || !FOptions.contains(goRangeSelect)) {
        FAnchor = FCurrent;
        if (FOptions.contains(goRowSelect))
            FAnchor.X = FColCount - 1;
    }
    // With five columns, one of them fixed, a click in column 3 gives current column 1 and anchor
    // column 4, so the whole row is selected.
    if (FOptions.contains(goRowSelect))
        FCurrent.X = FFixedCols;
    if (Show)
        ClampInView(FCurrent.X, FCurrent.Y);
    InvalidateChangedSelection(oldSel);
    InvalidateCell(oldCurrent.X, oldCurrent.Y);
    InvalidateCell(FCurrent.X, FCurrent.Y);
}

void TQELAutoCustomGrid::MoveAnchorCell(const TGridCoord& cell)
{
    if (FOptions.contains(goRangeSelect)) {
        const TGridRect oldSel = Selection();
        // In a range selection the anchor is the end that moves, while FCurrent stays at the cell
        // where the selection began. Dragging and Shift+click both extend the selection this way.
        FAnchor = cell;
        if (FOptions.contains(goRowSelect))
            FAnchor.X = FColCount - 1;
        ClampInView(cell.X, cell.Y);
        InvalidateChangedSelection(oldSel);
    } else {
        MoveCurrentCell(cell.X, cell.Y, true, true);
    }
}

void TQELAutoCustomGrid::MoveTopLeft(int ALeft, int ATop)
{
    // The first scrolled cell may not lie among the fixed ones, and the inner max keeps the upper
    // bound from falling below the lower one.
    ALeft = std::clamp(ALeft, FFixedCols, std::max(FFixedCols, FColCount - 1));
    ATop = std::clamp(ATop, FFixedRows, std::max(FFixedRows, FRowCount - 1));
    if (ALeft == FTopLeft.X && ATop == FTopLeft.Y)
        return;
    FTopLeft = { ALeft, ATop };
    // Setting the bar values does not come back as a scroll request, since requests come from bar
    // actions and the release of the thumb.
    SetScrollPositions();
    InvalidateGrid();
    TopLeftChanged();
}

void TQELAutoCustomGrid::TakeFocusForScroll()
{
    if (isVisible() && isEnabled() && m_tabStop && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void TQELAutoCustomGrid::ColOffsetChanged()
{
    InvalidateGrid();
    PlaceInplaceEditor();
}

// --- editor -----------------------------------------------------------------------------------------

void TQELAutoCustomGrid::SetEditorMode(bool on)
{
    if (on) {
        OpenEditor();
        if (FQELAutoEdit && FInplaceCol >= 0) {
            // SyncEditor selects the whole text when it enters a cell; this call leaves the cursor
            // at the end with nothing selected, so typing adds to the text instead of replacing
            // it.
            FQELAutoEdit->deselect();
            FQELAutoEdit->setCursorPosition(int(FQELAutoEdit->text().size()));
        }
    } else {
        CloseEditor();
    }
}

void TQELAutoCustomGrid::SyncEditor()
{
    // Returns without hiding an editor that is already open; hiding is the work of CommitEditor.
    if (!CanEditShow())
        return;
    if (!FQELAutoEdit)
        FQELAutoEdit = CreateEditor();
    if (FInplaceCol != FCurrent.X || FInplaceRow != FCurrent.Y) {
        // The old cell gets its text before the editor's cell changes, because WriteEditorText
        // goes by FInplaceCol and FInplaceRow.
        if (FInplaceCol >= 0)
            CommitEditor();
        FInplaceCol = FCurrent.X;
        FInplaceRow = FCurrent.Y;
        FQELAutoEdit->setFont(font());
        FQELAutoEdit->UpdateContents();
        FCanEditModify = true;
        FQELAutoEdit->selectAll();
    }
    const QRect rect = BoxRect(FCurrent.X, FCurrent.Y, FCurrent.X, FCurrent.Y);
    FQELAutoEdit->UpdateLoc(rect);
    // Focus goes to the editor only from the grid itself, so a cell change made by the program
    // does not take focus from another control.
    if (hasFocus() && FQELAutoEdit->isVisible())
        FQELAutoEdit->setFocus(Qt::OtherFocusReason);
}

void TQELAutoCustomGrid::OpenEditor()
{
    // Set before SyncEditor, because CanEditShow refuses while the mode is off. The mode stays on
    // even if the editor cannot show yet.
    FEditorMode = true;
    SyncEditor();
}

void TQELAutoCustomGrid::OpenEditorWithChar(QChar Key)
{
    OpenEditor();
    if (FQELAutoEdit && FInplaceCol >= 0) {
        // Backspace needs its real key code for the line edit to recognise it; other characters
        // travel as the event's text with key 0. The event is posted, so it passes through the
        // editor's own key handling after this call, and Qt deletes it.
        const int key = Key.unicode() == 8 ? int(Qt::Key_Backspace) : 0;
        QApplication::postEvent(
            FQELAutoEdit, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(Key)));
    }
}

void TQELAutoCustomGrid::CloseEditor()
{
    // The mode goes off first: CommitEditor may return focus to the grid, whose focus handler
    // calls SyncEditor, and that would open the editor again.
    FEditorMode = false;
    CommitEditor();
}

void TQELAutoCustomGrid::WriteEditorText()
{
    if (FQELAutoEdit && FInplaceCol >= 0)
        SetEditText(FInplaceCol, FInplaceRow, FQELAutoEdit->text());
}

void TQELAutoCustomGrid::CommitEditor()
{
    if (!FQELAutoEdit)
        return;
    // The text is written while the cell indices are still valid, and they are cleared only
    // afterwards.
    WriteEditorText();
    // Read before hiding, since a hidden widget loses the focus.
    const bool hadFocus = FQELAutoEdit->hasFocus();
    const int col = FInplaceCol;
    const int row = FInplaceRow;
    // Cleared before Hide, so that a focus handler run by hiding finds no cell and does not write
    // the text a second time.
    FInplaceCol = -1;
    FInplaceRow = -1;
    FQELAutoEdit->Hide();
    if (col >= 0)
        InvalidateCell(col, row);
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

// --- keys -------------------------------------------------------------------------------------------

bool TQELAutoCustomGrid::GridKeyDown(QKeyEvent* event)
{
    int key = event->key();
    Qt::KeyboardModifiers shift = event->modifiers();
    // The handler may replace the key or the modifiers, and the grid acts on the changed values; a
    // key of 0 ends the handling as used.
    if (OnKeyDown)
        OnKeyDown(key, shift);
    if (key == 0)
        return true;
    const qel::GridGeometry geometry = Geometry();
    const bool ctrl = shift & Qt::ControlModifier;
    // Starts from the present position; KeyMove changes the parts a navigation key affects and
    // answers false for other keys.
    qel::GridKeyMove move { FTopLeft, FCurrent };
    bool handled = true;
    if (!geometry.KeyMove(key, ctrl, FOptions.contains(goRowSelect), move)) {
        if (ctrl)
            return false;
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            if (shift & Qt::AltModifier)
                break;
            // Qt reports Shift+Tab as Backtab, but plain Tab with Shift is taken as backwards too.
            // Columns whose tab stop is off are passed to NextTabCell through the lambda.
            const bool back = key == Qt::Key_Backtab || (shift & Qt::ShiftModifier);
            move.Current = qel::NextTabCell(FCurrent, back, FFixedCols, FFixedRows, FColCount, FRowCount,
                [this](int col) { return TabStops(col); });
            // Shift only gave the direction here; left in place, it would extend the selection at
            // the end of this method.
            shift &= ~Qt::ShiftModifier;
            break;
        }
        case Qt::Key_F2:
            SetEditorMode(true);
            return true;
        default:
            handled = false;
        }
    }
    if (!handled)
        return false;
    move = geometry.ClampKeyMove(move);
    if (!(move.TopLeft == FTopLeft))
        MoveTopLeft(move.TopLeft.X, move.TopLeft.Y);
    // With Shift held the anchor is to stay, which extends the selection if goRangeSelect is on.
    if (!(move.Current == FCurrent))
        FocusCellInternal(move.Current.X, move.Current.Y, !(shift & Qt::ShiftModifier));
    return true;
}

void TQELAutoCustomGrid::GridKeyPress(QChar& Key)
{
    if (OnKeyPress)
        OnKeyPress(Key);
    // Enter (13) opens or closes the editor and is then cleared, which tells the caller it is
    // used. With goAlwaysShowEditor it is left for the editor, which switches its text selection.
    if (Key.unicode() == 13 && !FOptions.contains(goAlwaysShowEditor)) {
        if (FEditorMode)
            CloseEditor();
        else
            OpenEditor();
        Key = QChar();
    }
}

void TQELAutoCustomGrid::keyPressEvent(QKeyEvent* event)
{
    // Keys the grid does not use go on to the window (Escape closes a dialog).
    bool used = GridKeyDown(event);
    QChar key = qel::TypedCharacter(*event);
    if (!key.isNull()) {
        // A typed character opens the editor and is posted to it. GridKeyPress is not called here
        // in that case, since the editor calls it when the posted key arrives, and OnKeyPress
        // would otherwise fire twice.
        if (FOptions.contains(goEditing) && (key.unicode() == 8 || key.unicode() >= 32)) {
            OpenEditorWithChar(key);
            used = true;
        } else {
            GridKeyPress(key);
            used = used || key.isNull();
        }
    }
    event->setAccepted(used);
}

bool TQELAutoCustomGrid::focusNextPrevChild(bool next)
{
    // Answering false makes Qt deliver Tab as an ordinary key press, so GridKeyDown can move
    // between cells. With row selection Tab leaves the grid.
    if (FOptions.contains(goTabs) && !FOptions.contains(goRowSelect))
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// --- mouse ------------------------------------------------------------------------------------------

void TQELAutoCustomGrid::mousePressEvent(QMouseEvent* event)
{
    // The open cell is written before the press can change the current cell or the layout.
    if (FQELAutoEdit)
        CommitEditor();
    if (focusPolicy() != Qt::NoFocus && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    m_lastMouse = pos;
    const TGridCoord cell = MouseCoord(pos.x(), pos.y());
    const bool fixedCell = cell.X >= 0 && (cell.X < FFixedCols || cell.Y < FFixedRows);
    if (cell.X < 0 || fixedCell) {
        if (fixedCell) {
            // Recorded before a sizing or moving drag is tried; the release clears Pressed again
            // whatever the drag did.
            FHotTrackCell = { cell, true, int(event->button()) };
            InvalidateCell(cell.X, cell.Y);
        }
        // Sizing comes before moving, so a press near a sizable edge of a header does not pick up
        // the column.
        if (StartSizingDrag(pos))
            return;
        // Handing the press on as a mouse move shows the drop marker at once, without waiting for
        // the mouse to move.
        if (fixedCell && StartMoveDrag(cell))
            mouseMoveEvent(event);
    } else if (FOptions.contains(goEditing)) {
        // The first click on a cell moves there, and a click on the current cell opens the editor.
        // OnClick fires here, whereas a selecting press fires it on release.
        if (cell == FCurrent) {
            OpenEditor();
        } else {
            MoveCurrentCell(cell.X, cell.Y, true, true);
            SyncEditor();
        }
        if (OnClick)
            OnClick();
    } else {
        // Without goEditing a press begins a selection: with Shift the moving end goes to the cell
        // pressed, otherwise the selection starts anew from it.
        StartSelectingDrag();
        if (event->modifiers() & Qt::ShiftModifier)
            MoveAnchorCell(cell);
        else
            MoveCurrentCell(cell.X, cell.Y, true, true);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void TQELAutoCustomGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    m_lastMouse = pos;
    const qel::GridLayoutInfo info = CalcLayout();
    switch (FGridState) {
    case gsSelecting: {
        const TGridCoord cell = MouseCoord(pos.x(), pos.y());
        // At most one cell past the last whole one is accepted; the drag timer does the scrolling
        // beyond that.
        if (cell.X >= FFixedCols && cell.Y >= FFixedRows && cell.X <= info.Horz.LastFullVisibleCell + 1
            && cell.Y <= info.Vert.LastFullVisibleCell + 1 && !(cell == FAnchor))
            MoveAnchorCell(cell);
        break;
    }
    case gsColSizing:
    case gsRowSizing:
        MoveSizingDrag(pos);
        break;
    case gsColMoving:
    case gsRowMoving: {
        const bool cols = FGridState == gsColMoving;
        const qel::GridAxisLayout& axis = cols ? info.Horz : info.Vert;
        const int p = cols ? pos.x() : pos.y();
        int cell = Geometry().CellAt(axis, p);
        if (p < axis.FixedBoundary) {
            // Over the fixed cells each move scrolls back by one cell as long as there is
            // something to scroll, and the first visible cell becomes the target.
            if (FMovePos > axis.FixedCellCount && axis.FirstGridCell > axis.FixedCellCount)
                cols ? MoveTopLeft(FTopLeft.X - 1, FTopLeft.Y) : MoveTopLeft(FTopLeft.X, FTopLeft.Y - 1);
            cell = cols ? FTopLeft.X : FTopLeft.Y;
        } else if (p >= axis.FullVisBoundary || cell < 0) {
            // Scrolls forward only once the marker has reached the last whole cell, so the target
            // does not jump past cells still in view.
            if (FMovePos == axis.LastFullVisibleCell && axis.LastFullVisibleCell < axis.GridCellCount - 1)
                cols ? MoveTopLeft(FTopLeft.X + 1, FTopLeft.Y) : MoveTopLeft(FTopLeft.X, FTopLeft.Y + 1);
            // The scroll above may have changed the last visible cell, so the layout is taken
            // again.
            const qel::GridLayoutInfo scrolled = CalcLayout();
            cell = (cols ? scrolled.Horz : scrolled.Vert).LastFullVisibleCell;
        }
        FMovePos = std::clamp(cell, axis.FixedCellCount, axis.GridCellCount - 1);
        const qel::GridGeometry now = Geometry();
        const qel::GridAxisLayout& nowAxis = now.Axis(cols);
        const int start = now.LinePos(nowAxis, FMovePos);
        // Moving 1 to 3 puts the column after the old 3, so the marker stands at the far edge of
        // the target; moving back, it stands at the near edge.
        const int edge = FMovePos > FMoveIndex ? start + now.Extent(cols, FMovePos) : start;
        // Five pixels centred on the edge: an edge at 100 covers 98 to 102.
        ShowDragMarker(cols, edge - 2, 5);
        break;
    }
    default:
        UpdateHotTrack(pos);
        {
            int index = 0, sizingPos = 0, ofs = 0;
            const TGridState sizing = CalcSizingState(pos, index, sizingPos, ofs);
            viewport()->setCursor(sizing == gsColSizing ? Qt::SplitHCursor
                    : sizing == gsRowSizing             ? Qt::SplitVCursor
                                                        : Qt::ArrowCursor);
        }
        break;
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TQELAutoCustomGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Copied because EndDrag sets the state back to gsNormal.
    const TGridState state = FGridState;
    EndDrag();
    switch (state) {
    case gsSelecting:
        SyncEditor();
        if (OnClick)
            OnClick();
        break;
    case gsColSizing:
    case gsRowSizing: {
        const bool cols = state == gsColSizing;
        const qel::GridGeometry g = Geometry();
        const int start = g.LinePos(g.Axis(cols), FSizingIndex);
        // A column starting at 100 with the line dropped at 180 becomes 80 wide. An extent of 1 or
        // less is ignored, so dragging cannot make a cell disappear.
        const int extent = FSizingPos - start;
        if (extent > 1) {
            if (cols)
                SetColWidths(FSizingIndex, extent);
            else
                SetRowHeights(FSizingIndex, extent);
        }
        break;
    }
    case gsColMoving:
    case gsRowMoving:
        if (FMovePos != FMoveIndex) {
            if (state == gsColMoving)
                MoveColumn(FMoveIndex, FMovePos);
            else
                MoveRow(FMoveIndex, FMovePos);
        }
        SyncEditor();
        break;
    default: {
        SyncEditor();
        const TGridCoord cell = MouseCoord(pos.x(), pos.y());
        // A click on a fixed cell counts only when the button comes up over the cell where it went
        // down, and when the options allow it for that row or column.
        if (FHotTrackCell.Pressed && cell == FHotTrackCell.Coord && OnFixedCellClick
            && ((FOptions.contains(goFixedColClick) && cell.Y < FFixedRows)
                || (FOptions.contains(goFixedRowClick) && cell.X < FFixedCols)))
            OnFixedCellClick(cell.X, cell.Y);
        break;
    }
    }
    // Cleared after the switch, because the click test above still needs it.
    if (FHotTrackCell.Pressed) {
        FHotTrackCell.Pressed = false;
        InvalidateCell(FHotTrackCell.Coord.X, FHotTrackCell.Coord.Y);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TQELAutoCustomGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick();
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

QWidget* TQELAutoCustomGrid::CreateDragMarker()
{
    return new qel::DragMarker(viewport());
}

void TQELAutoCustomGrid::DragTimer()
{
    if (FGridState != gsSelecting) {
        if (FGridState == gsColMoving || FGridState == gsRowMoving) {
            // A mouse held still sends no moves, so one is made up at the last position to keep a
            // row or column drag scrolling.
            QMouseEvent move(QEvent::MouseMove, QPointF(m_lastMouse),
                QPointF(viewport()->mapToGlobal(m_lastMouse)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            mouseMoveEvent(&move);
        }
        return;
    }
    // The step starts from the anchor because that is the moving end of the selection.
    const TGridCoord cell = Geometry().SelectingStep(FAnchor, m_lastMouse);
    if (!(cell == FAnchor))
        MoveAnchorCell(cell);
}

void TQELAutoCustomGrid::UpdateHotTrack(const QPoint& pos)
{
    if (!FOptions.contains(goFixedHotTrack))
        return;
    TrackFixedCell(pos);
}

void TQELAutoCustomGrid::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (OnMouseWheel && OnMouseWheel(event))
        return;
    // Each notch moves the current row by one and n counts towards 0: -2 at row 5 goes to 6 and
    // then 7. The bounds are tested at each step, so the movement stops at the first scrolled row
    // and at the last row.
    for (int n = WheelNotches(event->angleDelta().y()); n != 0; n += n < 0 ? 1 : -1) {
        if (n < 0 && FCurrent.Y < FRowCount - 1)
            SetRow(FCurrent.Y + 1);
        else if (n > 0 && FCurrent.Y > FFixedRows)
            SetRow(FCurrent.Y - 1);
    }
}

// --- window events ----------------------------------------------------------------------------------

void TQELAutoCustomGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // This call can arrive while UpdateScrollRange is itself showing or hiding a bar; it is then
    // only noted for another round.
    UpdateScrollRange();
}

void TQELAutoCustomGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    SyncEditor();
    InvalidateRect(Selection());
}

void TQELAutoCustomGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    QWidget* next = QApplication::focusWidget();
    // The same rule as in the editor's own focus handler: focus that goes into the editor or a
    // popup leaves the editor open.
    if (FQELAutoEdit && next != FQELAutoEdit && event->reason() != Qt::PopupFocusReason) {
        if (FOptions.contains(goAlwaysShowEditor))
            CommitEditor();
        else
            CloseEditor();
    }
    InvalidateRect(Selection());
}

void TQELAutoCustomGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange && FQELAutoEdit)
        FQELAutoEdit->setFont(font());
}

// ---------------------------------------------------------------------------------------------------

TQELAutoCustomDrawGrid::TQELAutoCustomDrawGrid(QWidget* parent)
    : TQELAutoCustomGrid(parent)
{
}

void TQELAutoCustomDrawGrid::DrawCellContent(int ACol, int ARow, const QRect& ARect, TGridDrawState AState)
{
    if (OnDrawCell)
        OnDrawCell(ACol, ARow, ARect, AState);
}

bool TQELAutoCustomDrawGrid::SelectCell(int ACol, int ARow)
{
    // A cell may be selected unless the handler says no; MoveCurrentCell gives up the move on
    // false.
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(ACol, ARow, canSelect);
    return canSelect;
}

void TQELAutoCustomDrawGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    if (OnColumnMoved)
        OnColumnMoved(FromIndex, ToIndex);
}

void TQELAutoCustomDrawGrid::RowMoved(int FromIndex, int ToIndex)
{
    if (OnRowMoved)
        OnRowMoved(FromIndex, ToIndex);
}

void TQELAutoCustomDrawGrid::TopLeftChanged()
{
    // The engine moves the editor first, so the handler finds it in its new place.
    TQELAutoCustomGrid::TopLeftChanged();
    if (OnTopLeftChanged)
        OnTopLeftChanged();
}

QString TQELAutoCustomDrawGrid::GetEditText(int ACol, int ARow)
{
    QString value;
    if (OnGetEditText)
        OnGetEditText(ACol, ARow, value);
    return value;
}

void TQELAutoCustomDrawGrid::SetEditText(int ACol, int ARow, const QString& Value)
{
    if (OnSetEditText)
        OnSetEditText(ACol, ARow, Value);
}

TQELAutoDrawGrid::TQELAutoDrawGrid(QWidget* parent)
    : TQELAutoCustomDrawGrid(parent)
{
}

// ---------------------------------------------------------------------------------------------------
// Row and column views

TQELAutoGridStrings::TQELAutoGridStrings(TQELAutoGrid* grid, int index)
    : FGrid(grid)
    , FIndex(index)
{
}

int TQELAutoGridStrings::Count() const
{
    // The sign of FIndex tells rows from columns: row 0 is stored as 1, while column 0 is stored
    // as -1 and column 2 as -3, which ~ turns back into 0 and 2. A row has one entry for each
    // column, and a column one for each row.
    return FIndex > 0 ? FGrid->ColCount() : FGrid->RowCount();
}

QString TQELAutoGridStrings::Strings(int index) const
{
    return FIndex > 0 ? FGrid->Cells(index, FIndex - 1) : FGrid->Cells(~FIndex, index);
}

void TQELAutoGridStrings::SetStrings(int index, const QString& value)
{
    if (FIndex > 0)
        FGrid->SetCells(index, FIndex - 1, value);
    else
        FGrid->SetCells(~FIndex, index, value);
}

QObject* TQELAutoGridStrings::Objects(int index) const
{
    return FIndex > 0 ? FGrid->Objects(index, FIndex - 1) : FGrid->Objects(~FIndex, index);
}

void TQELAutoGridStrings::SetObjects(int index, QObject* value)
{
    if (FIndex > 0)
        FGrid->SetObjects(index, FIndex - 1, value);
    else
        FGrid->SetObjects(~FIndex, index, value);
}

int TQELAutoGridStrings::Add(const QString& S)
{
    for (int i = 0; i < Count(); ++i) {
        if (Strings(i).isEmpty()) {
            // An empty string is stored as a space, so the entry reads as taken and the next Add
            // goes further on. The search starts at index 0, fixed cells included, and -1 means
            // that no entry was free.
            SetStrings(i, S.isEmpty() ? QStringLiteral(" ") : S);
            return i;
        }
    }
    return -1;
}

void TQELAutoGridStrings::Insert(int, const QString&)
{
    // A view has as many entries as the grid has rows or columns, so single entries cannot be
    // inserted or deleted.
    throw EInvalidGridOperation(qel::SInsertLineError);
}

void TQELAutoGridStrings::Delete(int)
{
    throw EInvalidGridOperation(qel::SInsertLineError);
}

void TQELAutoGridStrings::Clear()
{
    if (FIndex > 0) {
        const int row = FIndex - 1;
        const auto it = FGrid->FData.constFind(row);
        if (it == FGrid->FData.constEnd())
            return;
        // The keys are copied first, because clearing a cell removes it from the row and the last
        // one removes the row itself. Going by stored keys also skips cells that hold nothing.
        const QList<int> cols = it->keys();
        for (int col : cols) {
            FGrid->SetCells(col, row, QString());
            FGrid->SetObjects(col, row, nullptr);
        }
    } else {
        for (int i = 0; i < Count(); ++i) {
            SetStrings(i, QString());
            SetObjects(i, nullptr);
        }
    }
}

void TQELAutoGridStrings::Assign(const TQELAutoGridStrings& source)
{
    BeginUpdate();
    // Only the shared length is copied; entries beyond a shorter source keep their values.
    const int n = std::min(source.Count(), Count());
    for (int i = 0; i < n; ++i) {
        SetStrings(i, source.Strings(i));
        SetObjects(i, source.Objects(i));
    }
    EndUpdate();
}

void TQELAutoGridStrings::Assign(const QStringList& source)
{
    BeginUpdate();
    const int n = std::min(int(source.size()), Count());
    for (int i = 0; i < n; ++i) {
        SetStrings(i, source[i]);
        // A plain list brings no objects, so those of the entries it overwrites are cleared.
        SetObjects(i, nullptr);
    }
    EndUpdate();
}

void TQELAutoGridStrings::BeginUpdate()
{
    // Calls may be nested: the first one holds back the repaint and the matching last EndUpdate
    // lets it go. An EndUpdate without a BeginUpdate is ignored.
    if (FUpdateCount++ == 0)
        FGrid->SetUpdateState(true);
}

void TQELAutoGridStrings::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        FGrid->SetUpdateState(false);
}

// ---------------------------------------------------------------------------------------------------
// String grid

TQELAutoGrid::TQELAutoGrid(QWidget* parent)
    : TQELAutoDrawGrid(parent)
{
}

TQELAutoGrid::~TQELAutoGrid()
{
    // The grid owns the views handed out by Rows and Cols, so references to them end with the
    // grid. The objects stored in cells are not deleted here.
    qDeleteAll(FRows);
    qDeleteAll(FCols);
}

const TQELAutoGrid::CellItem* TQELAutoGrid::FindCell(int ACol, int ARow) const
{
    const auto row = FData.constFind(ARow);
    if (row == FData.constEnd())
        return nullptr;
    const auto cell = row->constFind(ACol);
    // The pointer leads into FData, so it holds only until the cells change.
    return cell == row->constEnd() ? nullptr : &*cell;
}

bool TQELAutoGrid::StoreCell(int ACol, int ARow, const CellItem& item)
{
    // A cell with neither text nor object is not stored but removed. The answer is false when
    // there was nothing to remove, which spares the caller a repaint.
    if (!item.text.isEmpty() || item.object) {
        FData[ARow][ACol] = item;
        return true;
    }
    const auto row = FData.find(ARow);
    if (row == FData.end() || !row->remove(ACol))
        return false;
    // A row that has lost its last cell goes too, so FData holds no empty rows after a removal.
    if (row->isEmpty())
        FData.erase(row);
    return true;
}

QString TQELAutoGrid::Cells(int ACol, int ARow) const
{
    const CellItem* cell = FindCell(ACol, ARow);
    return cell ? cell->text : QString();
}

void TQELAutoGrid::SetCells(int ACol, int ARow, const QString& Value)
{
    const CellItem* cell = FindCell(ACol, ARow);
    // A copy, because StoreCell may move or remove the stored entry; it also carries the cell's
    // object over to the new text.
    CellItem item = cell ? *cell : CellItem {};
    item.text = Value;
    if (StoreCell(ACol, ARow, item))
        Update(ACol, ARow);
}

QObject* TQELAutoGrid::Objects(int ACol, int ARow) const
{
    const CellItem* cell = FindCell(ACol, ARow);
    return cell ? cell->object : nullptr;
}

void TQELAutoGrid::SetObjects(int ACol, int ARow, QObject* Value)
{
    const CellItem* cell = FindCell(ACol, ARow);
    CellItem item = cell ? *cell : CellItem {};
    item.object = Value;
    // The drawn text does not depend on the object, so no repaint follows.
    StoreCell(ACol, ARow, item);
}

TQELAutoGridStrings& TQELAutoGrid::Cols(int Index)
{
    TQELAutoGridStrings*& view = FCols[Index];
    // The view is made on first use and kept, so repeated calls for one column give the same view
    // with its update count.
    if (!view)
        view = new TQELAutoGridStrings(this, ~Index);
    return *view;
}

TQELAutoGridStrings& TQELAutoGrid::Rows(int Index)
{
    TQELAutoGridStrings*& view = FRows[Index];
    if (!view)
        view = new TQELAutoGridStrings(this, Index + 1);
    return *view;
}

void TQELAutoGrid::FocusCell(int ACol, int ARow, bool MoveAnchor)
{
    FocusCellInternal(ACol, ARow, MoveAnchor);
}

void TQELAutoGrid::Update(int ACol, int ARow)
{
    // During an update the change is only noted, and SetUpdateState repaints the whole grid once
    // at the end.
    if (FUpdating) {
        FNeedsUpdating = true;
        return;
    }
    InvalidateCell(ACol, ARow);
    // When the change comes from the editor itself, FEditUpdate is above 0 and its text is left
    // alone; reloading it would disturb the cursor while the user types.
    if (FEditUpdate == 0 && InplaceEditor() && InplaceCol() == ACol && InplaceRow() == ARow)
        InplaceEditor()->UpdateContents();
}

void TQELAutoGrid::SetUpdateState(bool updating)
{
    FUpdating = updating;
    if (!updating && FNeedsUpdating) {
        InvalidateGrid();
        FNeedsUpdating = false;
    }
}

void TQELAutoGrid::DrawCellContent(int ACol, int ARow, const QRect& ARect, TGridDrawState AState)
{
    QRect rect = ARect;
    if (DefaultDrawing() && Canvas()) {
        QPainter& painter = *Canvas();
        const bool themed = qel::AutoGridThemeServicesActive();
        if (themed)
            rect.setLeft(rect.left() + 4);
        const QFontMetrics metrics(font());
        // The origin is worked out from the full cell, since AutoGridTextOrigin adds the themed
        // inset of 4 itself.
        const QPoint origin = qel::AutoGridTextOrigin(ARect, metrics.height(), themed);
        painter.save();
        // Intersecting keeps the clip of the paint area set by DrawCells, so text of a
        // half-scrolled cell does not run over the fixed cells.
        painter.setClipRect(themed ? rect : ARect, Qt::IntersectClip);
        painter.setFont(font());
        painter.setPen(FontColor());
        // Qt places text by its baseline, so the ascent is added to the top of the line.
        painter.drawText(QPoint(origin.x(), origin.y() + metrics.ascent()), Cells(ACol, ARow));
        painter.restore();
    }
    TQELAutoDrawGrid::DrawCellContent(ACol, ARow, rect, AState);
}

void TQELAutoGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    // Each stored row is a hash by column, so the shift is done row by row; the event follows once
    // all cells are in their new places.
    for (auto row = FData.begin(); row != FData.end(); ++row)
        qel::MoveHashKey(row.value(), FromIndex, ToIndex);
    TQELAutoDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TQELAutoGrid::RowMoved(int FromIndex, int ToIndex)
{
    // Rows are the outer key, so whole rows change place without touching their cells.
    qel::MoveHashKey(FData, FromIndex, ToIndex);
    TQELAutoDrawGrid::RowMoved(FromIndex, ToIndex);
}

QString TQELAutoGrid::GetEditText(int ACol, int ARow)
{
    QString value = Cells(ACol, ARow);
    // The handler receives the cell's text and may replace what the editor shows; the stored cell
    // stays as it is.
    if (OnGetEditText)
        OnGetEditText(ACol, ARow, value);
    return value;
}

void TQELAutoGrid::SetEditText(int ACol, int ARow, const QString& Value)
{
    // Raised round the write, so that Update does not reload the editor the text came from.
    ++FEditUpdate;
    if (Cells(ACol, ARow) != Value)
        SetCells(ACol, ARow, Value);
    --FEditUpdate;
    // Fires even when the text is unchanged, so a commit after typing reports the same text again.
    TQELAutoDrawGrid::SetEditText(ACol, ARow, Value);
}
