#pragma once

#include "grid/GridTypes.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/GridScrollArea.h"
#include "grid/gui/QELAutoGrids.h"
#include "grid/gui/QELSpinEdit.h"

#include <QColor>
#include <QFont>

#include <exception>
#include <functional>
#include <memory>

class QPainter;
class QTimer;
class TQELDataGridView;

// Texts of the messages shown when a minus sign is typed into a data, regression or SD Mean cell.
namespace qel {
extern const QString SNegativeDataEntry;
extern const QString SNegativeRegEntry;
extern const QString SNegativeMeanEntry;

// The colour of a grid colour value (system colours from the application palette).
QColor GridQColor(GridColor color);

// What the data grid draws in a cell: the text (at most 22 characters; a carriage return starts a
// second line), its font, its rectangle and its alignment. An empty text draws nothing.
struct DataGridCellText {
    enum Font { Index, Data, Clipped };
    QString Text;
    Font FontKind = Data;
    QRect Rect;
    int Align = Qt::AlignLeft;
};
DataGridCellText DataGridCellTextFor(const TQELDataGrid& grid, int ACol, int ARow, const QRect& cellRect);
} // namespace qel

// The in-place editor of the data grid: filters every key and character and refuses every cut,
// paste, clear and drop.
class TQELEdit : public qel::EntryLineEdit {
    Q_OBJECT
public:
    explicit TQELEdit(TQELDataGridView* grid);

    // Refills the editor from the grid's current cell.
    void UpdateContents();

protected:
    bool KeyDown(QKeyEvent* event) override;
    bool KeyPress(QChar& key) override;
    bool ClearAllowed() const override { return false; }
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool CommitAndHandOver(QKeyEvent* event);
    bool HandToGrid(QKeyEvent* event);

    TQELDataGridView* FGrid;
    friend class TQELDataGridView;
};

// The spreadsheet view of a data document: layout, painting, keyboard, mouse, in-place editor,
// sizing, moving and scrolling. The document keeps the counts, extents and positions.
class TQELDataGridView : public qel::GridScrollArea, public qel::GridDocumentView {
    Q_OBJECT
    friend class TQELEdit;

public:
    // Shows `document` (not owned), or a document of its own when none is given.
    explicit TQELDataGridView(TQELDataGrid* document = nullptr, QWidget* parent = nullptr);
    ~TQELDataGridView() override;

    TQELDataGrid& Document() const { return *FDocument; }

    // ---- geometry (client pixels of the viewport)
    qel::GridGeometry Geometry() const override;

    // ---- positions
    int LeftCol() const { return FDocument->TopLeft.X; }
    void SetLeftCol(int value) { MoveTopLeft(value, FDocument->TopLeft.Y); }
    int TopRow() const { return FDocument->TopLeft.Y; }
    void SetTopRow(int value) { MoveTopLeft(FDocument->TopLeft.X, value); }
    int Col() const { return FDocument->Current.X; }
    void SetCol(int value);
    int Row() const { return FDocument->Current.Y; }
    void SetRow(int value);
    TGridRect Selection() const;
    void SetSelection(const TGridRect& value);
    void MoveTopLeft(int ALeft, int ATop) override;
    // Makes a cell current; fails with "Grid index out of range" for a cell outside the grid.
    void MoveCurrentCell(int ACol, int ARow, bool MoveAnchor, bool Show);
    // Makes a cell current, moves the editor to it and fires OnClick.
    void FocusCell(int ACol, int ARow, bool MoveAnchor);

    // ---- dimensions and moves (through the document, with the view kept in step)
    void SetColCount(int value);
    void SetRowCount(int value);
    void MoveColumn(int FromIndex, int ToIndex);
    void MoveRow(int FromIndex, int ToIndex);
    void DeleteColumn(int ACol);
    void DeleteRow(int ARow);

    // ---- the in-place editor
    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool on);
    TQELEdit* QELEditor() const { return FQELEdit; }
    // Checks and commits a pending cell edit; a refused entry keeps its cell current. A commit that
    // failed while the editor lost the focus fails here, at the first command after it.
    void CleanUpEdit();
    // Keeps the failure of a commit inside an event handler, which must not pass it to Qt.
    void KeepEditFailure(std::exception_ptr failure) { FEditFailure = failure; }

    // ---- state
    // Number of paints so far (each one sends one start and one done notice).
    int PaintCount() const { return FPaintCount; }

    // The painter of the paint in progress (null outside a paint).
    QPainter* Canvas() const { return m_canvas; }
    // Paints the whole grid into `painter` as a paint of the control does (benchmarks, printing).
    void PaintInto(QPainter& painter, const QRect& clip);

    // ---- events
    std::function<void(int& Key, Qt::KeyboardModifiers& Shift)> OnKeyUp;
    std::function<void(QMouseEvent* Event)> OnMouseDown;
    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;
    TMovedEvent OnColumnMoved;
    TMovedEvent OnRowMoved;
    std::function<void()> OnTopLeftChanged;

    QSize sizeHint() const override;

    // ---- GridDocumentView
    void InvalidateGrid() override { qel::GridScrollArea::InvalidateGrid(); }
    void InvalidateCell(int col, int row) override { qel::GridScrollArea::InvalidateCell(col, row); }
    void LayoutChanged() override;
    void EditorCellReset() override;
    bool FocusViewCell(int col, int row, bool moveAnchor) override
    {
        FocusCell(col, row, moveAnchor);
        return true;
    }
    void ShowEntryBox(const QString& text) override;

protected:
    virtual void DrawCellContent(int ACol, int ARow, const QRect& ARect, TGridDrawState AState);
    virtual void PaintCellBackground(
        const QRect& ARect, const QColor& AColor, TGridDrawState AState, int ACol, int ARow);
    virtual void PaintCellHighlight(const QRect& ARect, TGridDrawState AState, int ACol, int ARow);
    virtual bool SelectCell(int ACol, int ARow);
    // The cell text of the data grid (default drawing).
    void DrawCellText(int ACol, int ARow, const QRect& ARect);

    // ---- editor operations
    void OpenEditor();
    void OpenEditorWithChar(QChar Key);
    void CloseEditor();
    void CommitEditor();
    // An entry whose check failed stays unchecked: the failure is reported once the commit is over.
    void ReportUncheckedEntry(std::exception_ptr failure);
    void SyncEditor();
    void WriteEditorText();
    bool CanEditShow() const;

    // ---- key handlers; true when the key was used
    bool GridKeyDown(int key, Qt::KeyboardModifiers shift);
    // The character handler shared by the grid and the editor: a minus sign is refused (with the
    // grid type's message); then OnKeyPress.
    void GridKeyPress(QChar& Key);
    void GridChar(QChar key);

    TGridOptions GridOptions() const override { return FDocument->Options; }
    void TakeFocusForScroll() override;
    void ColOffsetChanged() override;
    QWidget* CreateDragMarker() override;
    void DragTimer() override;
    void InvalidateRect(const TGridRect& rect) override;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // ---- painting
    void DrawCells(QPainter& painter, const qel::GridLayoutInfo& info, const QRect& clip, int firstCol,
        int firstRow, const QRect& area, const QColor& color, TGridDrawState areaState, int xShift);
    void DrawRaisedEdges(QPainter& painter, const QRect& rect);
    void DrawFocusFrame(QPainter& painter, const QRect& rect, const QColor& fill);

    // ---- mouse drags
    void UpdateMovePos(const QPoint& pos);
    void StopDrag();
    void UpdateHotTrack(const QPoint& pos);
    void GoBack(const TGridCoord& cell);
    // Checks the pending edit without a message; refused tells whether it was corrected.
    void PreCheckEdit(bool& refused, bool& wasOpen);

    // ---- stay on a refused entry
    void StayOnRefusedCell();
    bool IsSDNEntry(int col, int row) const;
    bool IsSDMeanEntry(int col, int row) const;

    TQELDataGrid* FDocument;
    std::unique_ptr<TQELDataGrid> m_ownDocument;
    TQELEdit* FQELEdit = nullptr;
    bool FEditorMode = false;
    bool FCanEditModify = true;
    qint64 FClickTime = 0;
    int FPaintCount = 0;
    bool m_painting = false;
    bool m_committing = false;
    std::exception_ptr FEditFailure;
    QPainter* m_canvas = nullptr;
};
