#pragma once

#include "grid/GridFontMetrics.h"
#include "grid/GridHost.h"
#include "grid/GridTypes.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TGridTypes { gtData, gtSD, gtReg, gtSetNames };
enum TAllowedEntries { aeNumeric, aeAnyText };

// Unit-level state shared by every data grid (main thread only).
extern int EntryErrorCode;
extern bool ValueUndoRecorded;
extern bool BackspaceRefused;
extern bool KeypadDecimalPressed;

namespace qel {

// A colour in the platform's 32-bit encoding (00BBGGRR, or FF0000nn for a system colour).
using GridColor = std::uint32_t;
inline constexpr GridColor GridClBlack = 0x000000;
inline constexpr GridColor GridClGray = 0x808080;
inline constexpr GridColor GridClRed = 0x0000FF;
inline constexpr GridColor GridClBlue = 0xFF0000;
inline constexpr GridColor GridClWhite = 0xFFFFFF;
inline constexpr GridColor GridClActiveCaption = 0xFF000002;
inline constexpr GridColor GridClWindow = 0xFF000005;
inline constexpr GridColor GridClCaptionText = 0xFF000009;
inline constexpr GridColor GridClBtnFace = 0xFF00000F;

enum class GridAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// The current moment as a date-time value: days since 30 December 1899, time as the fraction.
double DateTimeNow();

// What a view of the document (the grid control) is told about changes it must show.
class GridDocumentView {
public:
    virtual ~GridDocumentView() = default;
    virtual void InvalidateGrid() { }
    virtual void InvalidateCell(int /*col*/, int /*row*/) { }
    // Counts, extents or fonts changed: layout and scroll ranges must be recomputed.
    virtual void LayoutChanged() { }
    // The current cell was written from outside the editor: the editor refreshes from it.
    virtual void EditorCellReset() { }
    // Makes a cell current as a move of the user does: scrolled into view with the editor on it.
    // False leaves the move to the document.
    virtual bool FocusViewCell(int /*col*/, int /*row*/, bool /*moveAnchor*/) { return false; }
    // Shows an entry-correction message over the view when no parent form shows it.
    virtual void ShowEntryBox(const QString& /*text*/) { }
};

} // namespace qel

// The data document: cells as text and the document properties of a data, SD or regression file.
// Properties that only store are public fields; those whose writes do more have setters.
class TQELDataGrid {
public:
    TQELDataGrid();
    ~TQELDataGrid();
    // Makes this grid a copy of the source document: every property, extent, position, cell and
    // list. The host, view, metrics and clock stay this grid's own; nothing is sent.
    void Assign(const TQELDataGrid& source);

    // The parent form (messages) and the view (repaints); either may be null.
    qel::GridHost* Host = nullptr;
    qel::GridDocumentView* View = nullptr;
    // Measures texts in the grid font.
    const qel::GridFontMetrics* Metrics = &qel::DefaultGridFontMetrics();
    // The clock that dates the document.
    std::function<double()> Clock = qel::DateTimeNow;

    // ---- names, dates, lists
    QString FileName, OldFileName, DataType, OldDataType, DataHeader, QELRegDetails, CurrentValue, MaxSetName;
    double CreationDate = 0, LastModDate = 0, LastDataModDate = 0, EstDate = 0;
    QStringList Notes, VFEstDetails, UndoStrings, RedoStrings;

    // ---- kind and limits
    TGridTypes GridType = gtData;
    int MinActiveCols() const { return FMinActiveCols; }
    void SetMinActiveCols(int value) { FMinActiveCols = value <= 0 ? 1 : value; }
    int MinActiveRows() const { return FMinActiveRows; }
    void SetMinActiveRows(int value) { FMinActiveRows = value <= 0 ? 1 : value; }
    int MaxActiveCells() const { return FMaxActiveCells; }
    void SetMaxActiveCells(int value);
    TAllowedEntries AllowedEntry = aeNumeric;
    int MaxCharacter = 16;
    double MaxNumeric = 9999999.99999999;

    // ---- decimals and counts
    static constexpr int MinDecimalPlaces = 0;
    static constexpr int MaxDecimalPlaces = 14;
    int DecimalPlaces() const { return FDecimalPlaces; }
    void SetDecimalPlaces(int value);
    int NValidSets = -1, NInvalidSets = -1;
    double NValidObs = -1.0, NInvalidObs = -1.0;

    // ---- state flags
    bool PropsModified() const { return FPropsModified; }
    void SetPropsModified(bool value);
    bool DataModified() const { return FDataModified; }
    void SetDataModified(bool value);
    bool VFEstimated() const { return FVFEstimated; }
    void SetVFEstimated(bool value);
    bool Transposed() const { return FTransposed; }
    void SetTransposed(bool value);
    bool Rotated = false;
    bool FileIO = false;
    bool GridFontChanged() const { return false; }
    void SetGridFontChanged(bool value);
    int DrawFixed = 0;
    int NewGrid() const { return FNewGrid; }
    void SetNewGrid(int value);
    int QELVersion = 110;

    // ---- fonts and widths
    static constexpr int MinFontSize = 8;
    static constexpr int MaxFontSize = 48;
    int FontResize() const { return FFontResize; }
    void SetFontResize(int value);
    const QFont& Font() const { return FFont; }
    // A new grid font: CharWidth is measured again (OldCharWidth keeps the previous width).
    void SetFont(const QFont& font);
    int OldCharWidth = 7, CharWidth = 7;
    int MinGridColWidth = 1, MaxGridColWidth = 24;
    int DefaultGridColWidth() const { return FDefaultGridColWidth; }
    void SetDefaultGridColWidth(int value);
    int GridColWidths() const { return 0; }
    void SetGridColWidths(int delta);
    int HorizOffset = 2, VertOffset = 2;
    int CharsToPixels(int chars) const;
    int PixelsToChars(int pixels, bool round) const;

    // ---- Enter key
    bool EnterMoveDown() const { return FEnterMoveDown; }
    void SetEnterMoveDown(bool value);
    bool EnterMoveRight() const { return FEnterMoveRight; }
    void SetEnterMoveRight(bool value);

    // ---- cell styles and colours (a change repaints)
    TFontStyles CellIndexStyle() const { return FCellIndexStyle; }
    void SetCellIndexStyle(TFontStyles value);
    TFontStyles TextFontStyle() const { return FTextFontStyle; }
    void SetTextFontStyle(TFontStyles value);
    qel::GridColor CellIndexColor() const { return FCellIndexColor; }
    void SetCellIndexColor(qel::GridColor value) { SetColorRepaint(FCellIndexColor, value); }
    qel::GridColor TextFontColor() const { return FTextFontColor; }
    void SetTextFontColor(qel::GridColor value) { SetColorRepaint(FTextFontColor, value); }
    qel::GridColor ClippedFontColor() const { return FClippedFontColor; }
    void SetClippedFontColor(qel::GridColor value) { SetColorRepaint(FClippedFontColor, value); }
    qel::GridColor GridLineColor() const { return FGridLineColor; }
    void SetGridLineColor(qel::GridColor value) { SetColorRepaint(FGridLineColor, value); }
    qel::GridColor FocusCellColor() const { return FFocusCellColor; }
    void SetFocusCellColor(qel::GridColor value) { SetColorRepaint(FFocusCellColor, value); }

    // ---- stored estimate; GVFPara[0] .. GVFPara[13] are GVFPara1 .. GVFPara14
    int GNSets = 0, GIDelta = 0;
    double GUMin = 0, GUMax = 0, GVMin = 0, GVMax = 0, GSumR = 0;
    std::array<double, 14> GVFPara {};

    // ---- quick plot
    bool QPLinear = true, QPVarLinear = true, QPVarData = true, QPSDData = true, QPCVCI = true;
    bool QPUserPrefs = false, QPZeroOrigin = false, QPLine = false, QPCVData = false, QPVarCI = false,
         QPSDCI = false, QPVarMinorX = false, QPSDMinorX = false, QPCVMinorX = false, QPVarMinorY = false,
         QPSDMinorY = false, QPCVMinorY = false, QPVarPlotTitle = false, QPSDPlotTitle = false,
         QPCVPlotTitle = false, QPVarPlotLabel = false, QPSDPlotLabel = false, QPCVPlotLabel = false,
         QPRefLine = false, QPRefMarks = false, QPVarStabilised = false, QPLineAvail = false,
         QPRangeLines = false;
    QString QPTitle, QPDataXLabel, QPVarLabel, QPSDLabel, QPCVLabel;
    int QPDataStyle = 1, QPVarDataSize = 2, QPSDDataSize = 2, QPCVDataSize = 2, QPVarCIStyle = 1,
        QPSDCIStyle = 1, QPCVCIStyle = 0, QPCVMax = 20, QPRefMarkSize = 30, QPAdjustRep = 1, QPInset = 32,
        QPInsetSize = 50, QPInsetTickSize = 0, QPInsetAxisSize = 0, QPInsetLabelSize = 0;
    double QPVarLabelX = 0, QPSDLabelX = 0, QPCVLabelX = 0, QPVarLabelY = 0, QPSDLabelY = 0, QPCVLabelY = 0,
           QPRefLinePos = 0, QPRef1 = 0, QPRef2 = 0, QPRange1 = 0, QPRange2 = 0;
    double QPInsetX = -1001.0, QPInsetY = -1001.0;

    // ---- reserved
    int IUnused1 = 0, IUnused2 = 0, IUnused3 = 0;
    double DUnused1 = 0, DUnused2 = 0, DUnused3 = 0;
    QString SUnused1, SUnused2, SUnused3;
    bool BUnused1 = false, BUnused2 = false, BUnused3 = false;

    // ---- window properties that the stream carries
    int Left = 0, Top = 0, Width = 0, Height = 0;
    qel::GridAlign Align = qel::GridAlign::alClient;
    TGridDrawingStyle DrawingStyle = gdsClassic;
    qel::GridColor FixedColor = qel::GridClActiveCaption;
    qel::GridColor Color = qel::GridClWindow;
    int TabOrder = -1;
    bool Visible = true;
    bool DefaultDrawing = true;
    int GridLineWidth = 1;
    TGridOptions Options { goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goRowMoving,
        goColMoving, goEditing, goTabs, goThumbTracking };

    // ---- grid dimensions and extents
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
    int ColWidths(int col) const;
    // Data columns snap to whole characters; column 0 takes the value as it is.
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    bool HasColWidths() const { return !FColWidths.empty(); }
    bool HasRowHeights() const { return !FRowHeights.empty(); }
    // The stored widths and heights (empty: all the default).
    const std::vector<int>& ColWidthList() const { return FColWidths; }
    const std::vector<int>& RowHeightList() const { return FRowHeights; }
    // Sets a column width without snapping (stream reading of a column 0 width, font changes).
    void SetColWidthExact(int col, int width);

    // ---- positions: the first scrollable cell shown, the current cell, the selection anchor and
    // the cell the in-place editor is open on ((-1, -1) when none)
    TGridCoord TopLeft { 1, 1 };
    TGridCoord Current { 1, 1 };
    TGridCoord Anchor { 1, 1 };
    TGridCoord EditorCell { -1, -1 };
    int LeftCol() const { return TopLeft.X; }
    int TopRow() const { return TopLeft.Y; }
    int Col() const { return Current.X; }
    int Row() const { return Current.Y; }

    // ---- cell storage
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    void* Objects(int col, int row) const;
    void SetObjects(int col, int row, void* object);
    QStringList Cols(int index) const;
    void SetCols(int index, const QStringList& texts);
    QStringList Rows(int index) const;
    void SetRows(int index, const QStringList& texts);
    // Number of cells holding a text (not counting empty texts).
    qsizetype StoredCellCount() const;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // ---- document operations
    bool IsValidInsertDelete(int ACol, int ARow, int& Index) const;
    bool IsValidEntry(int& ErrorIndex, QString& GridEntry) const;
    void ShowEntryMessage(int code, const QString& text) const;
    void UpdateUndo(const QString& Value, int N1 = 0, int N2 = 0, int N3 = 0, int N4 = 0, int N5 = 0,
        int N6 = 0, int N7 = 0, int N8 = 0);
    void FocusCell(int ACol, int ARow, bool MoveAnchor);
    // Moves a column (row) with its extents and cells; records "CM" ("RM") unless both indices are
    // negative, whose absolute values are then used (replays of undo and redo).
    void MoveColumn(int FromIndex, int ToIndex);
    void MoveRow(int FromIndex, int ToIndex);
    // The cell moves that follow a column or row move.
    void ColumnMoved(int FromIndex, int ToIndex);
    void RowMoved(int FromIndex, int ToIndex);
    QString GetEditText(int ACol, int ARow) const;
    void SetEditText(int ACol, int ARow, const QString& Value);

    // Messages to the parent form; nothing is sent without one.
    int SendMessage(int message, int wParam) const
    {
        return Host ? Host->SendGridMessage(message, wParam) : 0;
    }

    // Text measurement in the grid font with a style.
    int TextWidth(const QString& text, TFontStyles style) const;
    int TextHeight(const QString& text) const;

private:
    struct CellRow {
        std::vector<QString> Texts;
        std::vector<void*> Objects;
    };
    // The rows of cells; copies are deep.
    struct RowStore {
        std::vector<std::unique_ptr<CellRow>> Rows;
        RowStore() = default;
        RowStore(const RowStore& other) { *this = other; }
        RowStore& operator=(const RowStore& other);
        RowStore(RowStore&&) = default;
        RowStore& operator=(RowStore&&) = default;
    };
    // Member-wise copies, used by Assign only.
    TQELDataGrid(const TQELDataGrid&) = default;
    TQELDataGrid& operator=(const TQELDataGrid&) = default;

    void SetColorRepaint(qel::GridColor& field, qel::GridColor value);
    void Repaint() const;
    void NotifyLayout() const;
    void FreshLayout();
    void FontChange();
    // Characters "1" that fit a room of pixels in the font (the nearer count when rounding).
    int CharsInFont(const QFont& font, int room, int charWidth, bool round) const;
    // Characters of a column of the given room (pixels less the margins) in the font before the
    // last SetFont, or room div OldCharWidth when that font did not give OldCharWidth.
    int CharsBeforeFontChange(int room) const;
    void SizeIndexColumn();
    void ResizeGrid(int colCount, int rowCount);
    void ClampPositions();
    CellRow& RowFor(int row);
    void WriteCell(int col, int row, const QString& text, bool fromEditor);
    static void MoveEntry(std::vector<int>& extents, int from, int to);

    int FMinActiveCols = 4, FMinActiveRows = 2, FMaxActiveCells = 300000;
    int FDecimalPlaces = 2;
    bool FPropsModified = false, FDataModified = false, FVFEstimated = false, FTransposed = false;
    int FNewGrid = 0;
    int FFontResize = 0;
    QFont FFont;
    QFont FOldFont; // the font before the last SetFont, which measured OldCharWidth
    bool FOldFontMeasured = false;
    int FDefaultGridColWidth = 8;
    bool FEnterMoveDown = true, FEnterMoveRight = false;
    TFontStyles FCellIndexStyle = fsBold;
    TFontStyles FTextFontStyle {};
    qel::GridColor FCellIndexColor = qel::GridClCaptionText, FTextFontColor = qel::GridClBlue,
                   FClippedFontColor = qel::GridClRed, FGridLineColor = qel::GridClGray,
                   FFocusCellColor = qel::GridClBlack;
    int FColCount = 5, FRowCount = 3, FFixedCols = 1, FFixedRows = 1;
    int FDefaultColWidth = 64, FDefaultRowHeight = 24;
    std::vector<int> FColWidths, FRowHeights;
    RowStore FRows;
    int FUpdateCount = 0;
    mutable bool FRepaintPending = false;
    bool FWritingFromEditor = false;
};

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetDataGridGlobals();
