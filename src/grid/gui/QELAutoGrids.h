/*
 * Builds a cell grid widget in layers: an abstract engine keeps counts, sizes, scroll position,
 * current cell and anchor, a middle layer adds assignable callbacks for the engine's hooks, and
 * the last layer stores text and an object pointer per cell. The engine has no cell text of its
 * own. It obtains text through GetEditText, hands edits back through SetEditText and leaves cell
 * content to the pure virtual DrawCellContent. The in-place editor points back to its grid and is
 * its friend, so the two share state directly. Row and column string lists are views that address
 * the storing grid through one signed index.
 */
#pragma once

#include "grid/GridTypes.h"
#include "grid/gui/GridScrollArea.h"

#include <QColor>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class QTimer;
class TQELAutoCustomGrid;
class TQELAutoGrid;

namespace qel {

// Whether the desktop's theme services draw the grids; on by default (the widget style stands in
// for them), switched off for the classic look of every part.
bool AutoGridThemeServicesActive();
// Takes no grid argument, so the setting is shared by the grids of the process rather than kept
// per widget.
void SetAutoGridThemeServicesActive(bool active);

// The platform's shadow of a colour: its HLS luminance (0..240) changed by `luminance`.
QColor ShadowColor(const QColor& color, int luminance);

// Where a cell's text starts (its top-left corner) in the string grid: with theme services 6 pixels
// right of the cell's edge and centred vertically, without them 2 pixels right and down.
QPoint AutoGridTextOrigin(const QRect& cellRect, int textHeight, bool themeServices);

// Column widths, row heights or tab stops: absent until first written, then one value per index.
struct GridExtents {
    // Tells "never written" apart from an empty list. Test it before indexing values, because the
    // vector has no entries until the first write.
    bool present = false;
    std::vector<int> values;
};

} // namespace qel

// The string grid's in-place editor.
class TQELAutoEdit : public QLineEdit {
    Q_OBJECT
public:
    // FGrid has no default value, so the constructor has to set it before an event handler can
    // run.
    explicit TQELAutoEdit(TQELAutoCustomGrid* grid);

    void Deselect();
    void Hide();
    void Invalidate();
    void Move(const QRect& rect);
    bool PosEqual(const QRect& rect) const;
    void UpdateLoc(const QRect& rect);
    // isVisible() is also false while a parent widget is hidden, so false does not prove that the
    // editor itself was hidden.
    bool Visible() const { return isVisible(); }
    void UpdateContents();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool HandleKeyDown(QKeyEvent* event);
    // Receives the character beside the event, so a key is handled in two parts: the key code in
    // HandleKeyDown and the typed character here.
    void HandleChar(QKeyEvent* event, QChar key);

    TQELAutoCustomGrid* FGrid;
    qint64 FClickTime = 0;
};

// The grid engine of the string grid: layout, painting, keys, mouse, scrolling, sizing, moving and the
// in-place editor.
class TQELAutoCustomGrid : public qel::GridScrollArea {
    Q_OBJECT
    friend class TQELAutoEdit;

public:
    explicit TQELAutoCustomGrid(QWidget* parent = nullptr);
    ~TQELAutoCustomGrid() override;

    int ColCount() const { return FColCount; }
    void SetColCount(int value);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int value);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int value);

    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int value);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int value);
    // Returns a copy. Inserting an option into the result changes nothing in the grid until the
    // set is passed back through SetOptions.
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions value);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool on);
    TGridDrawingStyle DrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TGridDrawingStyle style);
    // Kept apart from DrawingStyle: the field defaults are gdsClassic here and gdsThemed there, so
    // one cannot stand in for the other.
    TGridDrawingStyle InternalDrawingStyle() const { return FInternalDrawingStyle; }
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool on);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& color);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& color);
    QColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(const QColor& color);
    QColor GradientStartColor() const { return FGradientStartColor; }
    void SetGradientStartColor(const QColor& color);
    QColor GradientEndColor() const { return FGradientEndColor; }
    void SetGradientEndColor(const QColor& color);

    int ColWidths(int index) const;
    void SetColWidths(int index, int value);
    int RowHeights(int index) const;
    void SetRowHeights(int index, int value);
    bool TabStops(int index) const;
    void SetTabStops(int index, bool value);

    // LeftCol and TopRow are the two halves of FTopLeft, X being the column and Y the row. Col and
    // Row split FCurrent in the same way.
    int LeftCol() const { return FTopLeft.X; }
    void SetLeftCol(int value);
    int TopRow() const { return FTopLeft.Y; }
    void SetTopRow(int value);
    int Col() const { return FCurrent.X; }
    void SetCol(int value);
    int Row() const { return FCurrent.Y; }
    void SetRow(int value);
    // The class keeps no selection rectangle. It has the current cell and the anchor, the two
    // opposite corners that a selection spans.
    TGridRect Selection() const;
    void SetSelection(const TGridRect& value);
    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool on);

    // Returned by value, so it describes the grid at the moment of the call. Fetch it again after
    // changing sizes, counts or the scroll position.
    qel::GridGeometry Geometry() const override;
    void MoveTopLeft(int ALeft, int ATop) override;
    void MoveColumn(int FromIndex, int ToIndex);
    void MoveRow(int FromIndex, int ToIndex);

    // Makes a cell current; fails with "Grid index out of range" for a cell outside the grid.
    void MoveCurrentCell(int ACol, int ARow, bool MoveAnchor, bool Show);

    // The painter of the paint in progress (null outside a paint).
    QPainter* Canvas() const { return m_canvas; }
    TQELAutoEdit* InplaceEditor() const { return FQELAutoEdit; }
    int InplaceCol() const { return FInplaceCol; }
    int InplaceRow() const { return FInplaceRow; }

    QSize sizeHint() const override;

protected:
    // Virtual operations of the engine, in their order.
    virtual TQELAutoEdit* CreateEditor();
    virtual bool CanEditShow() const;
    virtual void InvalidateChangedSelection(const TGridRect& oldSel);
    // Pure virtual, so the engine cannot be created by itself; a subclass has to say what a cell
    // shows.
    virtual void DrawCellContent(int ACol, int ARow, const QRect& ARect, TGridDrawState AState) = 0;
    // Background and highlight are separate virtuals, so a subclass can restyle one without
    // repeating the other. Neither takes a painter; Canvas() provides it during a paint.
    virtual void PaintCellBackground(
        const QRect& ARect, const QColor& AColor, TGridDrawState AState, int ACol, int ARow);
    virtual void PaintCellHighlight(const QRect& ARect, TGridDrawState AState, int ACol, int ARow);
    virtual bool SelectCell(int ACol, int ARow);
    virtual void DeleteColumn(int ACol);
    virtual void DeleteRow(int ARow);

    // Hooks.
    virtual void ColumnMoved(int FromIndex, int ToIndex);
    virtual void RowMoved(int FromIndex, int ToIndex);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void SizeChanged(int OldColCount, int OldRowCount);
    virtual void TopLeftChanged();
    virtual QString GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const QString& Value);
    virtual bool CanEditAcceptKey(QChar Key) const;
    // Not virtual, unlike the hooks above, and its field is private. A subclass can read the
    // answer but cannot override it; CanEditAcceptKey is the check it can replace.
    bool CanEditModify() const { return FCanEditModify; }

    // Editor operations.
    void OpenEditor();
    void OpenEditorWithChar(QChar Key);
    void CloseEditor();
    void CommitEditor();
    void SyncEditor();
    void WriteEditorText();
    void FocusCellInternal(int ACol, int ARow, bool MoveAnchor);

    // Key handlers of the grid.
    // True when the key was used.
    bool GridKeyDown(QKeyEvent* event);
    // The key is passed by reference, so the caller sees any change made to it once the call
    // returns.
    void GridKeyPress(QChar& Key);

    void InvalidateRect(const TGridRect& rect) override;
    // Gives the scrolling base the same set that Options() returns. Both read FOptions, so they
    // cannot drift apart.
    TGridOptions GridOptions() const override { return FOptions; }
    void TakeFocusForScroll() override;
    void ColOffsetChanged() override;
    QWidget* CreateDragMarker() override;
    void DragTimer() override;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    // The smallest starting grid is one scrolling cell: one column, one row and nothing fixed.
    int FColCount = 1;
    int FRowCount = 1;
    int FFixedCols = 0;
    int FFixedRows = 0;
    TGridCoord FTopLeft { 0, 0 };
    TGridCoord FCurrent { 0, 0 };
    // Starts on the same cell as FCurrent, so the initial selection spans a single cell.
    TGridCoord FAnchor { 0, 0 };

private:
    void Paint(QPainter& painter, const QRect& clip);
    // Draws one area of the grid per call; firstCol and firstRow say where that area begins, and
    // xShift moves its cells sideways within it.
    void DrawCells(QPainter& painter, const QRect& clip, int firstCol, int firstRow, const QRect& area,
        const QColor& color, TGridDrawState areaState, int xShift);
    void DrawRaisedEdges(QPainter& painter, const QRect& rect);
    // Returns two colours at once through the reference arguments; the caller's variables are
    // overwritten.
    void LineColours(bool fixedArea, QColor& on, QColor& off) const;
    void ChangeSize(int NewColCount, int NewRowCount);
    // Moves the in-place editor over its cell (hides it where the cell is out of view).
    void PlaceInplaceEditor();
    // Works on a GridExtents passed by reference, so the same code can serve column widths, row
    // heights and tab stops, which share that type.
    void ResizeExtents(qel::GridExtents& extents, int count, int defaultValue);
    void MoveExtent(qel::GridExtents& extents, int from, int to);
    // A const method that reports through its first argument: the index variable of the caller is
    // what changes, not the grid.
    void MoveAdjust(int& index, int from, int to) const;
    void ResetCells();
    void DrawSizingLine(QPainter& painter);
    void DrawMoveMarker(QPainter& painter);
    void UpdateHotTrack(const QPoint& pos);
    void MoveAnchorCell(const TGridCoord& cell);

    TBorderStyle FBorderStyle = bsNone;
    bool FCanEditModify = true;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    TGridDrawingStyle FDrawingStyle = gdsThemed;
    QColor FFixedColor;
    QColor FGradientEndColor;
    QColor FGradientStartColor;
    int FGridLineWidth = 0;
    // Everything but goThumbTracking starts switched off, so editing and the other options have to
    // be turned on explicitly.
    TGridOptions FOptions { goThumbTracking };
    TScrollStyle FScrollBars = ssBoth;
    QPoint FHitTest;
    TQELAutoEdit* FQELAutoEdit = nullptr;
    // Cell indexes start at 0, so -1 in both fields means that the editor has no cell.
    int FInplaceCol = -1;
    int FInplaceRow = -1;
    bool FDefaultDrawing = true;
    bool FEditorMode = false;
    qel::GridExtents FColWidths;
    qel::GridExtents FRowHeights;
    // Stored as integers although TabStops and SetTabStops speak in bool, which lets tab stops
    // share the type used for widths and heights.
    qel::GridExtents FTabStops;
    bool FSaveCellExtents = true;
    QColor FInternalColor;
    TGridDrawingStyle FInternalDrawingStyle = gdsClassic;

    QColor FColor;
    QColor FFontColor;
    bool m_tabStop = true;
    // A borrowed pointer to the painter of the current paint. It must not outlive that paint, so
    // do not keep a copy of it.
    QPainter* m_canvas = nullptr;
};

// Middle layer that overrides the engine's hooks and offers a callback for them, so a user of the
// grid can react without deriving a class.
class TQELAutoCustomDrawGrid : public TQELAutoCustomGrid {
    Q_OBJECT
public:
    explicit TQELAutoCustomDrawGrid(QWidget* parent = nullptr);

    TMovedEvent OnColumnMoved;
    TDrawCellEvent OnDrawCell;
    TGetEditEvent OnGetEditMask;
    TGetEditEvent OnGetEditText;
    TMovedEvent OnRowMoved;
    TSelectCellEvent OnSelectCell;
    TSetEditEvent OnSetEditText;
    // Calling an empty std::function throws std::bad_function_call, so it has to be tested before
    // it is called.
    std::function<void()> OnTopLeftChanged;

protected:
    void DrawCellContent(int ACol, int ARow, const QRect& ARect, TGridDrawState AState) override;
    bool SelectCell(int ACol, int ARow) override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void RowMoved(int FromIndex, int ToIndex) override;
    void TopLeftChanged() override;
    QString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const QString& Value) override;
};

// Adds a constructor and nothing else; behaviour and callbacks come from the base.
class TQELAutoDrawGrid : public TQELAutoCustomDrawGrid {
    Q_OBJECT
public:
    explicit TQELAutoDrawGrid(QWidget* parent = nullptr);
};

// One row (index r + 1) or one column (index -(c + 1)) of a string grid seen as a string list.
class TQELAutoGridStrings {
public:
    // The offset by one lets the sign tell rows from columns even for the first of each: row 0 is
    // 1, column 0 is -1, row 4 is 5 and column 4 is -5. Zero therefore names neither.
    TQELAutoGridStrings(TQELAutoGrid* grid, int index);

    int Count() const;
    QString Strings(int index) const;
    void SetStrings(int index, const QString& value);
    QObject* Objects(int index) const;
    void SetObjects(int index, QObject* value);
    int Add(const QString& S);
    void Insert(int index, const QString& S); // always fails
    void Delete(int index); // always fails
    void Clear();
    void Assign(const TQELAutoGridStrings& source);
    void Assign(const QStringList& source);
    void BeginUpdate();
    void EndUpdate();

private:
    TQELAutoGrid* FGrid;
    int FIndex;
    // A count rather than a flag, so that BeginUpdate and EndUpdate pairs can be nested.
    int FUpdateCount = 0;
};

// The string grid: text cells without a document.
class TQELAutoGrid : public TQELAutoDrawGrid {
    Q_OBJECT
    friend class TQELAutoGridStrings;

public:
    explicit TQELAutoGrid(QWidget* parent = nullptr);
    ~TQELAutoGrid() override;

    QString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const QString& Value);
    QObject* Objects(int ACol, int ARow) const;
    void SetObjects(int ACol, int ARow, QObject* Value);
    // Returns a reference to a list object held by the grid, so it must not be used after the grid
    // is destroyed.
    TQELAutoGridStrings& Cols(int Index);
    TQELAutoGridStrings& Rows(int Index);

    void FocusCell(int ACol, int ARow, bool MoveAnchor);

protected:
    void DrawCellContent(int ACol, int ARow, const QRect& ARect, TGridDrawState AState) override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void RowMoved(int FromIndex, int ToIndex) override;
    QString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const QString& Value) override;

private:
    struct CellItem {
        QString text;
        // A plain pointer: removing or overwriting a cell item does not delete the object it
        // points to.
        QObject* object = nullptr;
    };
    using RowCells = QHash<int, CellItem>;

    // The stored cell, or null for an empty one.
    const CellItem* FindCell(int ACol, int ARow) const;
    // Stores a cell; one with neither text nor object is removed. False when it was empty already.
    bool StoreCell(int ACol, int ARow, const CellItem& item);
    void Update(int ACol, int ARow);
    void SetUpdateState(bool updating);

    bool FUpdating = false;
    bool FNeedsUpdating = false;
    int FEditUpdate = 0;
    // Sparse storage in two levels: the outer key finds a RowCells, the inner key one cell. Empty
    // cells have no entry, so a lookup can miss at either level. A pointer from FindCell points
    // into these hashes and must not be kept across a StoreCell, which may move entries.
    QHash<int, RowCells> FData;
    // QHash does not delete the raw pointers it holds, so the lists here and in FCols need
    // explicit deletion.
    QHash<int, TQELAutoGridStrings*> FRows;
    QHash<int, TQELAutoGridStrings*> FCols;
};
