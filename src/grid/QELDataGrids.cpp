/*
 * Keeps the data grid's document: cell texts and objects, column widths and row heights, fixed
 * parts, current cell, fonts and modified flags, with no drawing of its own. Setters clamp or
 * check their input, change the stored state and then tell the attached View through Repaint or
 * NotifyLayout, while data changes also go to the host as messages. Rows, texts and extents are
 * stored only once written, so a missing entry reads as an empty text or the default extent.
 * Column widths are pixels derived from counts of the digit "1", so SetFont has to run before
 * FontChange, which reads the counts back from the previous font. Between BeginUpdate and
 * EndUpdate repaints are held back and merged into one.
 */
#include "grid/QELDataGrids.h"

#include "platform/ProgramClock.h"
#include "platform/ProgramState.h"

#include "platform/FormatSettings.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

int EntryErrorCode = 0;
bool ValueUndoRecorded = false;
bool BackspaceRefused = false;
bool KeypadDecimalPressed = false;

namespace qel {

// Counts days from 30 December 1899 with the time of day as the fraction: noon on 1 January 1900
// gives 2.5.
double DateTimeNow()
{
    const QDateTime now = ProgramNow();
    const qint64 days = QDate(1899, 12, 30).daysTo(now.date());
    return static_cast<double>(days) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace qel

namespace {

// A column of n characters is measured as n digits "1"; a negative count gives an empty text.
QString Ones(int n)
{
    return QString(std::max(n, 0), QLatin1Char('1'));
}

} // namespace

TQELDataGrid::TQELDataGrid()
    : FFont(QStringLiteral("Liberation Sans"), 10)
{
}

TQELDataGrid::~TQELDataGrid() = default;

// ---------------------------------------------------------------------------------------------
// Property writes with effects

void TQELDataGrid::SetMaxActiveCells(int value)
{
    // The limit never drops below the data cells already present: 5 columns and 11 rows with one
    // fixed each hold 40 cells, so a request for 30 stores 40. The product is taken in 64 bits
    // because two int counts can overflow an int.
    const qint64 present = qint64(FColCount - FFixedCols) * qint64(FRowCount - FFixedRows);
    FMaxActiveCells = value < present ? static_cast<int>(std::min<qint64>(present, INT_MAX)) : value;
}

void TQELDataGrid::SetDecimalPlaces(int value)
{
    // Clamped before the comparison, so a request beyond a limit already reached causes no
    // repaint.
    value = std::clamp(value, MinDecimalPlaces, MaxDecimalPlaces);
    if (value != FDecimalPlaces) {
        FDecimalPlaces = value;
        Repaint();
    }
}

void TQELDataGrid::SetPropsModified(bool value)
{
    // Clearing the flag leaves LastModDate as it was.
    FPropsModified = value;
    if (value)
        LastModDate = Clock();
}

void TQELDataGrid::SetDataModified(bool value)
{
    FDataModified = value;
    if (!value)
        return;
    // Runs before the data messages, so a host hears that the estimate is cleared before it hears
    // of the data change.
    SetVFEstimated(false);
    if (GridType == gtReg)
        SendMessage(WM_GRIDREGDATACHANGED, 0);
    else if (GridType == gtData || GridType == gtSD)
        SendMessage(WM_GRIDDATACHANGED, 0);
    // One clock reading serves both dates, so they are exactly equal after a data change.
    const double now = Clock();
    LastModDate = now;
    LastDataModDate = now;
    // Only NValidSets is tested, so the four counts have to be filled in and dropped together.
    if (NValidSets >= 0) {
        NValidSets = -1;
        NInvalidSets = -1;
        NValidObs = -1;
        NInvalidObs = -1;
    }
}

void TQELDataGrid::SetVFEstimated(bool value)
{
    if (value == FVFEstimated)
        return;
    // Only the change from true to false has effects; the flag itself is stored last, after the
    // host has been told.
    if (!value) {
        VFEstDetails.clear();
        SetPropsModified(true);
        SendMessage(WM_GRIDESTIMATECLEARED, 0);
    }
    FVFEstimated = value;
}

void TQELDataGrid::SetTransposed(bool value)
{
    // Sets and SD columns swap between columns and rows when transposed, so the direction that may
    // be dragged swaps too. The two grid types use opposite directions; other types keep their
    // options.
    FTransposed = value;
    if (GridType == gtSD) {
        Options.set(goRowMoving, value);
        Options.set(goColMoving, !value);
    } else if (GridType == gtReg) {
        Options.set(goColMoving, value);
        Options.set(goRowMoving, !value);
    }
}

void TQELDataGrid::SetGridFontChanged(bool value)
{
    // Nothing is stored here: true triggers the new measuring at once and false does nothing.
    if (value)
        FontChange();
}

void TQELDataGrid::SetNewGrid(int value)
{
    // 0 lays the grid out afresh, headings included; any other value keeps the texts and only fits
    // the extents to the font.
    if (value == 0) {
        FreshLayout();
    } else {
        SetGridFontChanged(true);
    }
    FNewGrid = value;
}

void TQELDataGrid::SetFontResize(int value)
{
    // pointSize() is -1 for a font sized in pixels, so 10 stands in as the base.
    const int size = FFont.pointSize() > 0 ? FFont.pointSize() : 10;
    // Limits the step so that size + value stays within the font limits. The base is the present
    // font, so steps add up: within the limits, 2 twice takes 10 points to 12 and then 14.
    value = std::clamp(value, MinFontSize - size, MaxFontSize - size);
    FFontResize = value;
    if (value != 0) {
        QFont font(FFont);
        font.setPointSize(size + value);
        // SetFont saves the old font, which the font change after it needs to turn the old widths
        // back into characters.
        SetFont(font);
        SetGridFontChanged(true);
    }
}

void TQELDataGrid::SetFont(const QFont& font)
{
    // The old font and digit width are kept for CharsBeforeFontChange. Column widths still belong
    // to that font until FontChange runs, so a second SetFont in between would lose the font they
    // were made with.
    FOldFont = FFont;
    FOldFontMeasured = true;
    FFont = font;
    OldCharWidth = CharWidth;
    // The difference between three digits and two is the advance of one digit, free of anything
    // the ends of a text add to its width.
    CharWidth
        = TextWidth(QStringLiteral("111"), FTextFontStyle) - TextWidth(QStringLiteral("11"), FTextFontStyle);
    NotifyLayout();
}

void TQELDataGrid::SetEnterMoveDown(bool value)
{
    // Switching one direction on switches the other off; switching it off leaves the other alone,
    // so both may be off.
    FEnterMoveDown = value;
    if (value)
        FEnterMoveRight = false;
}

void TQELDataGrid::SetEnterMoveRight(bool value)
{
    FEnterMoveRight = value;
    if (value)
        FEnterMoveDown = false;
}

void TQELDataGrid::SetCellIndexStyle(TFontStyles value)
{
    if (value != FCellIndexStyle) {
        FCellIndexStyle = value;
        Repaint();
    }
}

void TQELDataGrid::SetTextFontStyle(TFontStyles value)
{
    if (value != FTextFontStyle) {
        FTextFontStyle = value;
        Repaint();
    }
}

void TQELDataGrid::SetColorRepaint(qel::GridColor& field, qel::GridColor value)
{
    if (field != value) {
        field = value;
        Repaint();
    }
}

void TQELDataGrid::Repaint() const
{
    // Inside an update the request is only remembered, and EndUpdate sends it. Without a View and
    // outside an update it is dropped.
    if (FUpdateCount > 0)
        FRepaintPending = true;
    else if (View)
        View->InvalidateGrid();
}

void TQELDataGrid::NotifyLayout() const
{
    // The layout change reaches the View at once, even inside an update; only the repaint waits.
    if (View)
        View->LayoutChanged();
    Repaint();
}

void TQELDataGrid::EndUpdate()
{
    // Updates nest: only the call that brings the count to 0 repaints, and only if something asked
    // for it. A surplus call finds the count at 0 and does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FRepaintPending) {
        FRepaintPending = false;
        if (View)
            View->InvalidateGrid();
    }
}

// ---------------------------------------------------------------------------------------------
// Widths in characters

int TQELDataGrid::TextWidth(const QString& text, TFontStyles style) const
{
    return Metrics->TextWidth(qel::FontWithStyles(FFont, style), text);
}

int TQELDataGrid::TextHeight(const QString& text) const
{
    return Metrics->TextHeight(qel::FontWithStyles(FFont, FTextFontStyle), text);
}

int TQELDataGrid::CharsToPixels(int chars) const
{
    // HorizOffset is added once for each side of the cell; PixelsToChars takes the same amount off
    // again.
    return TextWidth(Ones(chars), FTextFontStyle) + 2 * HorizOffset;
}

int TQELDataGrid::PixelsToChars(int pixels, bool round) const
{
    // The inverse of CharsToPixels. Where the margins leave no room, the division gives 0 or less
    // and the clamp below lifts it to the least width.
    const int room = pixels - 2 * HorizOffset;
    const int charWidth = std::max(CharWidth, 1);
    const int chars = room > 0 ? CharsInFont(FFont, room, charWidth, round)
                               : (room + (round ? charWidth / 2 : 0)) / charWidth;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    return std::clamp(chars, MinGridColWidth, std::max(MinGridColWidth, MaxGridColWidth));
}

void TQELDataGrid::SetDefaultGridColWidth(int value)
{
    value = std::clamp(value, MinGridColWidth, std::max(MinGridColWidth, MaxGridColWidth));
    FDefaultGridColWidth = value;
    // This discards all stored column widths, the index column's included, so SizeIndexColumn has
    // to come after it.
    SetDefaultColWidth(TextWidth(Ones(value), FTextFontStyle) + 2 * HorizOffset);
    SizeIndexColumn();
}

void TQELDataGrid::SizeIndexColumn()
{
    // Measures one text that stands for the widest in column 0 for this grid type. With 11 rows a
    // data grid that is not transposed measures "Repl 10". Types and orientations that show set
    // names rely on MaxSetName being up to date.
    QString text;
    int margin = 4 * HorizOffset;
    // The last row number has the most digits, so it stands for all the row numbers.
    const QString lastRow = QString::number(FRowCount - 1);
    switch (GridType) {
    case gtData:
        text = FTransposed ? lastRow + QStringLiteral(":  ") + MaxSetName : QStringLiteral("Repl ") + lastRow;
        break;
    case gtSD:
        text = FTransposed ? lastRow + QStringLiteral(":  ") + MaxSetName : QStringLiteral("Mean");
        break;
    case gtReg:
        text = FTransposed ? QStringLiteral("X") : lastRow;
        if (FTransposed)
            margin = 8 * HorizOffset;
        break;
    case gtSetNames:
        text = MaxSetName;
        break;
    }
    SetColWidthExact(0, TextWidth(text, FCellIndexStyle) + margin);
}

void TQELDataGrid::SetGridColWidths(int delta)
{
    if (Current.X < 0 || Current.X >= FColCount)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    const int col = Current.X;
    // Works in whole characters: a column of 8 with delta 1 becomes 9, and at a limit the width
    // stays put.
    const int chars = std::clamp(PixelsToChars(ColWidths(col), false) + delta, MinGridColWidth,
        std::max(MinGridColWidth, MaxGridColWidth));
    const int pixels = CharsToPixels(chars);
    // Written with the exact setter, as the width already fits a whole number of characters.
    if (pixels != ColWidths(col))
        SetColWidthExact(col, pixels);
}

// ---------------------------------------------------------------------------------------------
// Layout of a fresh grid and font changes

void TQELDataGrid::FreshLayout()
{
    TabOrder = 0;
    SetCells(0, 0, QString());
    const int height = TextHeight(QStringLiteral("1")) + 2 * VertOffset;
    // Drops all stored row heights, so the taller heading row has to be set after it.
    SetDefaultRowHeight(height);
    if (GridType != gtSetNames)
        SetRowHeights(0, 2 * height);
    SetDefaultGridColWidth(GridType == gtSetNames ? 24 : 8);
    CharWidth
        = TextWidth(QStringLiteral("111"), FTextFontStyle) - TextWidth(QStringLiteral("11"), FTextFontStyle);
    OldCharWidth = CharWidth;

    if (GridType == gtData || GridType == gtSD) {
        int widest = -1;
        // Runs from the last column down and replaces the name only for a wider one, so of equally
        // wide names the highest number stays. The start value of -1 makes the first name count.
        for (int c = FColCount - 1; c >= 1; --c) {
            const QString name = QStringLiteral("Set ") + QString::number(c);
            SetCells(c, 0, name);
            const int w = TextWidth(name, FCellIndexStyle);
            if (w > widest) {
                widest = w;
                MaxSetName = name;
            }
        }
    }
    if (GridType == gtSetNames) {
        for (int r = 1; r < FRowCount; ++r)
            SetCells(0, r, QString::number(r));
        SetCells(0, 0, QStringLiteral("No."));
        SetCells(1, 0, QStringLiteral("Name"));
        // MaxSetName here holds the wider of the heading "No." and the last row number, which is
        // what column 0 has to fit.
        MaxSetName = QStringLiteral("No.");
        const QString last = QString::number(FRowCount - 1);
        if (TextWidth(last, FCellIndexStyle) > TextWidth(MaxSetName, FCellIndexStyle))
            MaxSetName = last;
    }
    if (GridType == gtSD) {
        SetCells(0, 1, QStringLiteral("N"));
        SetCells(0, 2, QStringLiteral("Mean"));
        SetCells(0, 3, QStringLiteral("SD"));
    }
    if (GridType == gtReg) {
        MaxSetName = QString::number(FRowCount - 1);
        SetCells(1, 0, QStringLiteral("X"));
        SetCells(2, 0, QStringLiteral("Y"));
    }
    FNewGrid = 0;
    NotifyLayout();
}

void TQELDataGrid::FontChange()
{
    // Keeps each column's count of characters and measures that count again in the new font. Row
    // heights are reset to one line of the new font first.
    const int height = TextHeight(QStringLiteral("1")) + 2 * VertOffset;
    SetDefaultRowHeight(height);
    SetRowHeights(0, height);

    // Neighbouring columns often share a count, so the last measured width is reused. No count is
    // negative, so -1 forces the first measurement.
    int lastChars = -1;
    int lastPixels = 0;
    for (int c = 1; c < FColCount; ++c) {
        const int chars = CharsBeforeFontChange(ColWidths(c) - 2 * HorizOffset);
        if (chars != lastChars) {
            lastChars = chars;
            lastPixels = TextWidth(Ones(chars), FTextFontStyle) + 2 * HorizOffset;
        }
        SetColWidthExact(c, lastPixels);
    }
    SizeIndexColumn();
    // Restores the double height of the heading row, which was set to a single line above.
    if ((GridType == gtSD || GridType == gtData) && !FTransposed)
        SetRowHeights(0, 2 * FDefaultRowHeight);
    NotifyLayout();
}

// A font's digits advance by fractions of a pixel, so n characters "1" are not n x CharWidth
// pixels wide; counts are taken from the font itself, as the widths were made from it. Counts
// beyond the widest column are not told apart (they are clamped to it), so a huge stored width
// measures no huge text.
int TQELDataGrid::CharsInFont(const QFont& font, int room, int charWidth, bool round) const
{
    const int most = std::max(MinGridColWidth, MaxGridColWidth) + 1;
    const QFont styled = qel::FontWithStyles(font, FTextFontStyle);
    const auto width = [&](int n) { return Metrics->TextWidth(styled, Ones(n)); };
    // The most characters, up to `most`, that fit the room; starting from the digit width's guess.
    int low = 0;
    int high = most;
    // Dividing by the digit width lands near the answer, so one measurement usually cuts off much
    // of the range: room 50 and digit width 7 start at 7 characters.
    const int guess = std::min(std::max(room, 0) / std::max(charWidth, 1), most);
    if (width(guess) <= room)
        low = guess;
    else
        high = guess - 1;
    // The answer stays within low..high: low is known to fit and counts above high do not fit or
    // exceed `most`.
    while (low < high) {
        // The + 1 rounds the middle up. With low 4 and high 5 it tests 5; rounded down it would
        // test 4 again and never end.
        const int mid = low + (high - low + 1) / 2;
        if (width(mid) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    int chars = low;
    // Rounds up once at least half of the next digit fits, doubled to avoid fractions. If 7 digits
    // take 49 pixels and 8 take 56, room 52 stays at 7 (6 < 7) and room 53 gives 8 (8 >= 7).
    if (round && 2 * (qint64(room) - width(chars)) >= width(chars + 1) - width(chars))
        ++chars;
    return chars;
}

int TQELDataGrid::CharsBeforeFontChange(int room) const
{
    const int oldCharWidth = std::max(OldCharWidth, 1);
    // With no earlier font to measure, plain division by the old digit width has to do; no room
    // gives 0.
    if (!FOldFontMeasured || room <= 0)
        return std::max(room, 0) / oldCharWidth;
    const QFont old = qel::FontWithStyles(FOldFont, FTextFontStyle);
    const int measured
        = Metrics->TextWidth(old, QStringLiteral("111")) - Metrics->TextWidth(old, QStringLiteral("11"));
    // FreshLayout sets OldCharWidth without touching FOldFont, so the saved font may not be the
    // one the widths were made with. A differing digit width shows this, and the division is used
    // instead.
    if (measured != OldCharWidth)
        return room / oldCharWidth;
    return CharsInFont(FOldFont, room, oldCharWidth, false);
}

// ---------------------------------------------------------------------------------------------
// Dimensions and extents

void TQELDataGrid::SetColCount(int value)
{
    // The lower limit is applied first and the cell limit second, so the cell limit wins where
    // they conflict. With 1000 cells allowed and 100 data rows, at most 10 data columns are
    // possible.
    const qint64 dataRows = std::max(FRowCount - FFixedRows, 1);
    qint64 v = std::max<qint64>(value, qint64(FFixedCols) + FMinActiveCols);
    v = std::min<qint64>(v, qint64(FFixedCols) + FMaxActiveCells / dataRows);
    v = std::min<qint64>(v, INT_MAX);
    if (v != FColCount)
        ResizeGrid(static_cast<int>(v), FRowCount);
}

void TQELDataGrid::SetRowCount(int value)
{
    // The cap depends on the present column count, as the column cap does on the rows, so the
    // order in which both counts are set can change the result.
    const qint64 dataCols = std::max(FColCount - FFixedCols, 1);
    qint64 v = std::max<qint64>(value, qint64(FFixedRows) + FMinActiveRows);
    v = std::min<qint64>(v, qint64(FFixedRows) + FMaxActiveCells / dataCols);
    v = std::min<qint64>(v, INT_MAX);
    if (v != FRowCount)
        ResizeGrid(FColCount, static_cast<int>(v));
}

void TQELDataGrid::ResizeGrid(int colCount, int rowCount)
{
    // Checked before anything changes, so a throw leaves the grid as it was. An empty array means
    // default extents throughout and needs no limit.
    if ((!FColWidths.empty() && colCount > qel::MaxGridExtentCount)
        || (!FRowHeights.empty() && rowCount > qel::MaxGridExtentCount))
        throw EInvalidGridOperation(qel::SGridTooLarge);
    FColCount = colCount;
    FRowCount = rowCount;
    // The fixed part gives way so that one scrolling column remains.
    if (FFixedCols >= FColCount)
        FFixedCols = FColCount - 1;
    if (FFixedRows >= FRowCount)
        FFixedRows = FRowCount - 1;
    if (!FColWidths.empty())
        FColWidths.resize(colCount, FDefaultColWidth);
    if (!FRowHeights.empty())
        FRowHeights.resize(rowCount, FDefaultRowHeight);
    // Shrinking discards the texts and object pointers outside the new size; growing adds no
    // storage until a cell is written.
    if (static_cast<qsizetype>(FRows.Rows.size()) > rowCount)
        FRows.Rows.resize(rowCount);
    for (auto& row : FRows.Rows) {
        if (!row)
            continue;
        if (static_cast<int>(row->Texts.size()) > colCount)
            row->Texts.resize(colCount);
        if (static_cast<int>(row->Objects.size()) > colCount)
            row->Objects.resize(colCount);
    }
    ClampPositions();
    NotifyLayout();
}

void TQELDataGrid::ClampPositions()
{
    auto clamp = [this](TGridCoord& c) {
        // The max keeps the range valid for std::clamp even when no scrolling cell exists.
        c.X = std::clamp(c.X, FFixedCols, std::max(FFixedCols, FColCount - 1));
        c.Y = std::clamp(c.Y, FFixedRows, std::max(FFixedRows, FRowCount - 1));
    };
    clamp(Current);
    clamp(Anchor);
    clamp(TopLeft);
}

void TQELDataGrid::SetFixedCols(int value)
{
    if (value < 0)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    if (value >= FColCount)
        throw EInvalidGridOperation(qel::SFixedColTooBig);
    FFixedCols = value;
    // The old positions could now lie on fixed cells, so all three go to the first scrolling cell.
    TopLeft = Current = Anchor = TGridCoord { FFixedCols, FFixedRows };
    NotifyLayout();
}

void TQELDataGrid::SetFixedRows(int value)
{
    if (value < 0)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    if (value >= FRowCount)
        throw EInvalidGridOperation(qel::SFixedRowTooBig);
    FFixedRows = value;
    TopLeft = Current = Anchor = TGridCoord { FFixedCols, FFixedRows };
    NotifyLayout();
}

void TQELDataGrid::SetDefaultColWidth(int value)
{
    // An empty array makes ColWidths answer with the default for every column, so individual
    // widths are lost.
    FColWidths.clear();
    FColWidths.shrink_to_fit();
    FDefaultColWidth = value;
    NotifyLayout();
}

void TQELDataGrid::SetDefaultRowHeight(int value)
{
    FRowHeights.clear();
    FRowHeights.shrink_to_fit();
    FDefaultRowHeight = value;
    NotifyLayout();
}

int TQELDataGrid::ColWidths(int col) const
{
    // An index outside the stored widths is no error here, unlike in the setters.
    if (col < 0 || col >= static_cast<int>(FColWidths.size()))
        return FDefaultColWidth;
    return FColWidths[col];
}

int TQELDataGrid::RowHeights(int row) const
{
    if (row < 0 || row >= static_cast<int>(FRowHeights.size()))
        return FDefaultRowHeight;
    return FRowHeights[row];
}

void TQELDataGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= FColCount)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    // Data columns snap to the nearest whole number of characters; column 0 keeps the pixels it is
    // given.
    if (col >= 1)
        width = CharsToPixels(PixelsToChars(width, true));
    SetColWidthExact(col, width);
}

void TQELDataGrid::SetColWidthExact(int col, int width)
{
    if (col < 0 || col >= FColCount)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    // The first individual width creates the whole array, filled with the default so that the
    // other columns look the same.
    if (FColWidths.empty())
        FColWidths.assign(FColCount, FDefaultColWidth);
    if (FColWidths[col] != width) {
        FColWidths[col] = width;
        NotifyLayout();
    }
}

void TQELDataGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= FRowCount)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    if (FRowHeights.empty())
        FRowHeights.assign(FRowCount, FDefaultRowHeight);
    if (FRowHeights[row] != height) {
        FRowHeights[row] = height;
        NotifyLayout();
    }
}

// ---------------------------------------------------------------------------------------------
// Cells

TQELDataGrid::CellRow& TQELDataGrid::RowFor(int row)
{
    // Creates the row on demand; row must not be negative. Each CellRow has its own allocation, so
    // a reference to one survives later growth of the row list.
    if (static_cast<int>(FRows.Rows.size()) <= row)
        FRows.Rows.resize(row + 1);
    if (!FRows.Rows[row])
        FRows.Rows[row] = std::make_unique<CellRow>();
    return *FRows.Rows[row];
}

QString TQELDataGrid::Cells(int col, int row) const
{
    // Reading allocates nothing: a cell without storage reads as empty.
    if (row < 0 || col < 0 || row >= static_cast<int>(FRows.Rows.size()) || !FRows.Rows[row])
        return QString();
    const auto& texts = FRows.Rows[row]->Texts;
    return col < static_cast<int>(texts.size()) ? texts[col] : QString();
}

void TQELDataGrid::WriteCell(int col, int row, const QString& text, bool fromEditor)
{
    if (col < 0 || row < 0)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    const bool exists = row < static_cast<int>(FRows.Rows.size()) && FRows.Rows[row]
        && col < static_cast<int>(FRows.Rows[row]->Texts.size());
    // Clearing a cell that was never stored would only allocate memory, so it is skipped.
    if (!exists && text.isEmpty())
        return;
    CellRow& r = RowFor(row);
    if (static_cast<int>(r.Texts.size()) <= col)
        r.Texts.resize(col + 1);
    r.Texts[col] = text;
    if (FUpdateCount > 0)
        FRepaintPending = true;
    else if (View)
        View->InvalidateCell(col, row);
    // An editor open on this cell has to take up the new text, unless the text came from that
    // editor.
    if (!fromEditor && Current == TGridCoord { col, row } && View)
        View->EditorCellReset();
}

void TQELDataGrid::SetCells(int col, int row, const QString& text)
{
    WriteCell(col, row, text, false);
}

void* TQELDataGrid::Objects(int col, int row) const
{
    if (row < 0 || col < 0 || row >= static_cast<int>(FRows.Rows.size()) || !FRows.Rows[row])
        return nullptr;
    const auto& objects = FRows.Rows[row]->Objects;
    return col < static_cast<int>(objects.size()) ? objects[col] : nullptr;
}

void TQELDataGrid::SetObjects(int col, int row, void* object)
{
    if (col < 0 || row < 0)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    CellRow& r = RowFor(row);
    if (static_cast<int>(r.Objects.size()) <= col)
        r.Objects.resize(col + 1, nullptr);
    // Only the pointer is stored; the grid never deletes the object.
    r.Objects[col] = object;
}

QStringList TQELDataGrid::Cols(int index) const
{
    QStringList result;
    result.reserve(FRowCount);
    for (int r = 0; r < FRowCount; ++r)
        result.append(Cells(index, r));
    return result;
}

void TQELDataGrid::SetCols(int index, const QStringList& texts)
{
    BeginUpdate();
    // Clears the whole column first, so a list shorter than the grid leaves the remaining cells
    // empty.
    for (int r = 0; r < FRowCount; ++r)
        SetCells(index, r, QString());
    for (int r = 0; r < texts.size(); ++r)
        SetCells(index, r, texts[r]);
    EndUpdate();
}

QStringList TQELDataGrid::Rows(int index) const
{
    QStringList result;
    result.reserve(FColCount);
    for (int c = 0; c < FColCount; ++c)
        result.append(Cells(c, index));
    return result;
}

void TQELDataGrid::SetRows(int index, const QStringList& texts)
{
    BeginUpdate();
    for (int c = 0; c < FColCount; ++c)
        SetCells(c, index, QString());
    for (int c = 0; c < texts.size(); ++c)
        SetCells(c, index, texts[c]);
    EndUpdate();
}

qsizetype TQELDataGrid::StoredCellCount() const
{
    qsizetype n = 0;
    for (const auto& row : FRows.Rows)
        if (row)
            for (const QString& t : row->Texts)
                n += t.isEmpty() ? 0 : 1;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Document operations

bool TQELDataGrid::IsValidInsertDelete(int ACol, int ARow, int& Index) const
{
    // Searches upwards from the last row for a filled cell at or below ARow. With texts in rows 1
    // to 5, ARow 3 returns true with Index 5, and ARow 6 returns false with Index 0.
    for (int r = FRowCount - 1; r >= ARow && r >= 0; --r) {
        if (!Cells(ACol, r).isEmpty()) {
            Index = r;
            return true;
        }
    }
    Index = 0;
    return false;
}

void TQELDataGrid::FocusCell(int ACol, int ARow, bool MoveAnchor)
{
    if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    // A true reply means the view has dealt with the move; otherwise the position is set here, as
    // it is for a grid without a view.
    if (View && View->FocusViewCell(ACol, ARow, MoveAnchor))
        return;
    Current = TGridCoord { ACol, ARow };
    if (MoveAnchor)
        Anchor = Current;
    Repaint();
}

void TQELDataGrid::MoveEntry(std::vector<int>& extents, int from, int to)
{
    // An empty array holds only defaults, so there is nothing to move.
    if (from >= static_cast<int>(extents.size()) || to >= static_cast<int>(extents.size()))
        return;
    const int value = extents[from];
    // The copy direction follows the overlap, so no entry is overwritten before it is read. Moving
    // index 0 to 2 turns 10, 20, 30, 40 into 20, 30, 10, 40.
    if (from < to)
        std::copy(extents.begin() + from + 1, extents.begin() + to + 1, extents.begin() + from);
    else
        std::copy_backward(extents.begin() + to, extents.begin() + from, extents.begin() + from + 1);
    extents[to] = value;
}

namespace {

// The index after a move: From becomes To, indices between move one place towards From.
int AdjustedIndex(int index, int from, int to)
{
    // For a move from 2 to 5, index 2 becomes 5, indices 3 to 5 become 2 to 4, and the rest stay.
    if (index == from)
        return to;
    if (from < to && index > from && index <= to)
        return index - 1;
    if (from > to && index >= to && index < from)
        return index + 1;
    return index;
}

template <typename T> void MoveElement(std::vector<T>& items, int from, int to)
{
    // Stored lists may be shorter than the grid. If both places lie past the end there is nothing
    // to move; if one does, the list grows first. Moving 0 to 3 in a list of a, b gives b, empty,
    // empty, a.
    const int last = std::max(from, to);
    if (std::min(from, to) >= static_cast<int>(items.size()))
        return;
    if (last >= static_cast<int>(items.size()))
        items.resize(last + 1);
    if (from < to)
        std::rotate(items.begin() + from, items.begin() + from + 1, items.begin() + to + 1);
    else
        std::rotate(items.begin() + to, items.begin() + from, items.begin() + from + 1);
}

} // namespace

void TQELDataGrid::MoveColumn(int FromIndex, int ToIndex)
{
    if (FromIndex == ToIndex)
        return;
    // Two negative indices ask for a move without an undo entry: (-3, -1) moves column 3 to 1
    // unrecorded. As 0 has no negative form, a move from or to column 0 is always recorded.
    const bool record = !(FromIndex < 0 && ToIndex < 0);
    FromIndex = std::abs(FromIndex);
    ToIndex = std::abs(ToIndex);
    if (FromIndex >= FColCount || ToIndex >= FColCount)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    // Recorded after the range check and before the first change, while the grid still has its old
    // order.
    if (record)
        UpdateUndo(QStringLiteral("CM"), FromIndex, 0, ToIndex);
    MoveEntry(FColWidths, FromIndex, ToIndex);
    // The current cell and the anchor follow their contents to the new place.
    Current.X = AdjustedIndex(Current.X, FromIndex, ToIndex);
    Anchor.X = AdjustedIndex(Anchor.X, FromIndex, ToIndex);
    if (EditorCell.X >= 0)
        EditorCell.X = AdjustedIndex(EditorCell.X, FromIndex, ToIndex);
    ColumnMoved(FromIndex, ToIndex);
    NotifyLayout();
}

void TQELDataGrid::MoveRow(int FromIndex, int ToIndex)
{
    const bool record = !(FromIndex < 0 && ToIndex < 0);
    FromIndex = std::abs(FromIndex);
    ToIndex = std::abs(ToIndex);
    if (FromIndex >= FRowCount || ToIndex >= FRowCount)
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    // Unlike in MoveColumn, the entry is recorded before equal indices are sorted out, so a row
    // moved onto itself is recorded too.
    if (record)
        UpdateUndo(QStringLiteral("RM"), FromIndex, 0, ToIndex);
    if (FromIndex == ToIndex)
        return;
    MoveEntry(FRowHeights, FromIndex, ToIndex);
    Current.Y = AdjustedIndex(Current.Y, FromIndex, ToIndex);
    Anchor.Y = AdjustedIndex(Anchor.Y, FromIndex, ToIndex);
    if (EditorCell.Y >= 0)
        EditorCell.Y = AdjustedIndex(EditorCell.Y, FromIndex, ToIndex);
    RowMoved(FromIndex, ToIndex);
    NotifyLayout();
}

void TQELDataGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    for (auto& row : FRows.Rows) {
        if (!row)
            continue;
        MoveElement(row->Texts, FromIndex, ToIndex);
        MoveElement(row->Objects, FromIndex, ToIndex);
    }
    Repaint();
}

void TQELDataGrid::RowMoved(int FromIndex, int ToIndex)
{
    // Moves the pointers to the rows, so no texts are copied.
    MoveElement(FRows.Rows, FromIndex, ToIndex);
    Repaint();
}

QString TQELDataGrid::GetEditText(int ACol, int ARow) const
{
    // Drops trailing zeros after the decimal separator for editing. With a point as separator,
    // "2.500" becomes "2.5" and "10.00" becomes "10", while "100" has no separator and stays.
    QString text = Cells(ACol, ARow);
    if (GridType == gtSetNames)
        return text;
    const QChar sep = qel::DecimalSeparator();
    const qsizetype p = text.lastIndexOf(sep);
    if (p < 0)
        return text;
    // Anything but digits after the separator, such as an exponent in "1.50E3", leaves the text
    // unchanged.
    for (qsizetype i = p + 1; i < text.size(); ++i)
        if (!text.at(i).isDigit())
            return text;
    qsizetype end = text.size();
    // Stops at the separator at the latest, so zeros of the whole part are kept.
    while (end > 0 && text.at(end - 1) == QLatin1Char('0'))
        --end;
    if (end > 0 && text.at(end - 1) == sep)
        --end;
    text.truncate(end);
    return text;
}

void TQELDataGrid::SetEditText(int ACol, int ARow, const QString& Value)
{
    // An unchanged text is not written, so leaving the editor without a change causes no repaint.
    if (Value != Cells(ACol, ARow)) {
        FWritingFromEditor = true;
        WriteCell(ACol, ARow, Value, true);
        FWritingFromEditor = false;
    }
}

TQELDataGrid::RowStore& TQELDataGrid::RowStore::operator=(const RowStore& other)
{
    // Needed because the clear below would otherwise destroy the rows about to be copied.
    if (this == &other)
        return *this;
    Rows.clear();
    Rows.resize(other.Rows.size());
    // Each stored row gets its own copy, so the two grids share no row; rows never written stay
    // null.
    for (std::size_t i = 0; i < other.Rows.size(); ++i)
        if (other.Rows[i])
            Rows[i] = std::make_unique<CellRow>(*other.Rows[i]);
    return *this;
}

void TQELDataGrid::Assign(const TQELDataGrid& source)
{
    if (this == &source)
        return;
    // The plain assignment below overwrites every member, so this grid's own connections, clock
    // and update depth are set aside and put back. The View and host therefore stay with the grid
    // they belong to.
    qel::GridHost* host = Host;
    qel::GridDocumentView* view = View;
    const qel::GridFontMetrics* metrics = Metrics;
    std::function<double()> clock = std::move(Clock);
    const int updateCount = FUpdateCount;
    *this = source;
    Host = host;
    View = view;
    Metrics = metrics;
    Clock = std::move(clock);
    FUpdateCount = updateCount;
    // Pending state copied from the source does not apply here; NotifyLayout asks for the repaint
    // again, or marks it pending inside an update.
    FRepaintPending = false;
    FWritingFromEditor = false;
    NotifyLayout();
}

// Names the four globals defined at the top.
QEL_STATE_RESET(
    ResetDataGridGlobals, EntryErrorCode, ValueUndoRecorded, BackspaceRefused, KeypadDecimalPressed)
