/*
 * Checks the grid document apart from any window: start values, limits of the setters, layout of
 * each grid type, column widths kept in characters, sparse cells, moves with their undo entries,
 * and copying. A typical test sets the grid type and the counts, calls SetNewGrid to fill in
 * headings and sizes, and reads the outcome back. RecordingGridHost keeps the messages a grid
 * sends and RecordingView the repaints it asks for, so both can be compared as plain data. Fixed
 * metrics and clocks keep the expected numbers independent of fonts and time.
 */
#include "GridTestSupport.h"

#include "grid/QELDataGrids.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramClock.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cmath>

using qel::RecordingGridHost;
using Message = RecordingGridHost::Message;

namespace {

TEST(QELDataGrid, StartValues)
{
    TQELDataGrid g;
    EXPECT_EQ(g.QELVersion, 110);
    EXPECT_EQ(g.MaxActiveCells(), 300000);
    EXPECT_EQ(g.MinActiveCols(), 4);
    EXPECT_EQ(g.MinActiveRows(), 2);
    EXPECT_EQ(g.MaxCharacter, 16);
    EXPECT_EQ(g.MaxNumeric, 9999999.99999999);
    EXPECT_EQ(g.DecimalPlaces(), 2);
    // The value -1 marks counts that are not known. SetDataModified(true) puts the same values
    // back.
    EXPECT_EQ(g.NValidSets, -1);
    EXPECT_EQ(g.NValidObs, -1.0);
    EXPECT_EQ(g.QPInsetX, -1001.0);
    EXPECT_EQ(g.QPInsetY, -1001.0);
    EXPECT_TRUE(g.QPLinear);
    EXPECT_TRUE(g.QPCVCI);
    EXPECT_FALSE(g.QPRangeLines);
    EXPECT_EQ(g.QPInset, 32);
    EXPECT_EQ(g.QPCVMax, 20);
    EXPECT_TRUE(g.EnterMoveDown());
    EXPECT_FALSE(g.EnterMoveRight());
    EXPECT_EQ(g.CellIndexStyle(), TFontStyles(fsBold));
    EXPECT_EQ(g.TextFontColor(), qel::GridClBlue);
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.Current, (TGridCoord { 1, 1 }));
    EXPECT_EQ(g.TopLeft, (TGridCoord { 1, 1 }));
    EXPECT_TRUE(g.Options.contains(goEditing));
    EXPECT_FALSE(g.Options.contains(goRangeSelect));
    EXPECT_EQ(g.GridColWidths(), 0);
    EXPECT_FALSE(g.DataModified());
    EXPECT_FALSE(g.VFEstimated());
}

TEST(QELDataGrid, DataModifiedDiscardsTheEstimateAndTellsTheForm)
{
    TQELDataGrid g;
    RecordingGridHost host;
    g.Host = &host;
    double now = 45000.5;
    // The clock moves on with each reading, so the two dates compared below can agree only if both
    // come from the same reading.
    g.Clock = [&now] { return now += 0.001; };
    g.SetVFEstimated(true);
    g.VFEstDetails = QStringList { QStringLiteral("2Heading") };
    g.NValidSets = 4;
    g.NValidObs = 20;
    g.NInvalidSets = 0;
    g.NInvalidObs = 0;
    // This one write drops the estimate with its details, stamps both dates and resets the counts.
    // The estimate message goes out before the data message, and the comparison below depends on
    // that order.
    g.SetDataModified(true);
    EXPECT_FALSE(g.VFEstimated());
    EXPECT_TRUE(g.VFEstDetails.isEmpty());
    EXPECT_TRUE(g.PropsModified());
    EXPECT_EQ(
        host.Messages, (std::vector<Message> { { WM_GRIDESTIMATECLEARED, 0 }, { WM_GRIDDATACHANGED, 0 } }));
    EXPECT_EQ(g.LastModDate, g.LastDataModDate);
    EXPECT_GT(g.LastDataModDate, 45000.5);
    EXPECT_EQ(g.NValidSets, -1);
    EXPECT_EQ(g.NValidObs, -1.0);
    EXPECT_EQ(g.NInvalidSets, -1);
    EXPECT_EQ(g.NInvalidObs, -1.0);

    // These grids hold no estimate, so no message about clearing one is expected. A regression
    // grid has a message of its own, and a grid of set names sends none.
    const struct {
        TGridTypes type;
        std::vector<Message> messages;
    } rows[] = { { gtData, { { WM_GRIDDATACHANGED, 0 } } }, { gtSD, { { WM_GRIDDATACHANGED, 0 } } },
        { gtReg, { { WM_GRIDREGDATACHANGED, 0 } } }, { gtSetNames, {} } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        TQELDataGrid t;
        RecordingGridHost h;
        t.Host = &h;
        t.GridType = row.type;
        t.SetDataModified(true);
        EXPECT_EQ(h.Messages, row.messages);
    }
}

TEST(QELDataGrid, WritesThatOnlyStore)
{
    TQELDataGrid g;
    RecordingGridHost host;
    g.Host = &host;
    g.Clock = [] { return 100.0; };
    // Writing false is not a change: it sends nothing and leaves the date at 0.
    g.SetDataModified(false);
    EXPECT_TRUE(host.Messages.empty());
    EXPECT_EQ(g.LastModDate, 0.0);
    g.SetVFEstimated(true);
    g.SetVFEstimated(true);
    EXPECT_TRUE(host.Messages.empty());
    g.SetPropsModified(false);
    EXPECT_EQ(g.LastModDate, 0.0);
    // Only the write of true stamps the date, with the time the clock gives.
    g.SetPropsModified(true);
    EXPECT_EQ(g.LastModDate, 100.0);
}

TEST(QELDataGrid, ClampedWrites)
{
    TQELDataGrid g;
    g.SetMinActiveCols(0);
    EXPECT_EQ(g.MinActiveCols(), 1);
    g.SetMinActiveRows(-4);
    EXPECT_EQ(g.MinActiveRows(), 1);
    // 5 x 3 grid with one fixed column and row: 4 x 2 non-fixed cells.
    g.SetMaxActiveCells(5);
    // The limit cannot fall below the cells the grid already has, so 5 becomes 4 x 2 = 8, while 10
    // is taken as given.
    EXPECT_EQ(g.MaxActiveCells(), 8);
    g.SetMaxActiveCells(10);
    EXPECT_EQ(g.MaxActiveCells(), 10);
    // Decimal places are kept between 0 and 14.
    g.SetDecimalPlaces(20);
    EXPECT_EQ(g.DecimalPlaces(), 14);
    g.SetDecimalPlaces(-3);
    EXPECT_EQ(g.DecimalPlaces(), 0);
}

TEST(QELDataGrid, EnterKeySettingsExcludeEachOther)
{
    TQELDataGrid g;
    g.SetEnterMoveRight(true);
    EXPECT_FALSE(g.EnterMoveDown());
    EXPECT_TRUE(g.EnterMoveRight());
    // Turning one direction off does not turn the other on, so both can be off at once. Only
    // turning one on clears the other.
    g.SetEnterMoveRight(false);
    EXPECT_FALSE(g.EnterMoveDown());
    EXPECT_FALSE(g.EnterMoveRight());
    g.SetEnterMoveDown(true);
    g.SetEnterMoveRight(true);
    EXPECT_FALSE(g.EnterMoveDown());
}

TEST(QELDataGrid, FontResizeStaysWithinTheFontSizes)
{
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    QFont font = g.Font();
    font.setPointSize(10);
    g.SetFont(font);
    g.SetFontResize(100);
    // The value read back is the step really made, not the one asked for. Sizes stop at 48 and 8
    // points, so 10 + 100 ends at 48 after 38 points, and 48 - 100 ends at 8 after -40.
    EXPECT_EQ(g.FontResize(), 38);
    EXPECT_EQ(g.Font().pointSize(), 48);
    g.SetFontResize(-100);
    EXPECT_EQ(g.FontResize(), -40);
    EXPECT_EQ(g.Font().pointSize(), 8);
}

TEST(QELDataGrid, TransposedSwitchesTheMovesOfSDAndRegressionGrids)
{
    TQELDataGrid sd;
    sd.GridType = gtSD;
    // Transposing an SD grid trades column moves for row moves, and writing false trades them
    // back.
    sd.SetTransposed(true);
    EXPECT_TRUE(sd.Options.contains(goRowMoving));
    EXPECT_FALSE(sd.Options.contains(goColMoving));
    sd.SetTransposed(false);
    EXPECT_FALSE(sd.Options.contains(goRowMoving));
    EXPECT_TRUE(sd.Options.contains(goColMoving));

    TQELDataGrid reg;
    reg.GridType = gtReg;
    // A regression grid works the other way round: transposed, it is the columns that can be
    // moved.
    reg.SetTransposed(true);
    EXPECT_TRUE(reg.Options.contains(goColMoving));
    EXPECT_FALSE(reg.Options.contains(goRowMoving));

    TQELDataGrid data;
    const TGridOptions before = data.Options;
    // Other types only store the flag; a data grid keeps its options as they were.
    data.SetTransposed(true);
    EXPECT_EQ(data.Options, before);
    EXPECT_TRUE(data.Transposed());
}

TEST(QELDataGrid, FreshLayoutOfEachGridType)
{
    TQELDataGrid sd;
    gridtest::UseFixedMetrics(sd);
    sd.GridType = gtSD;
    // The counts come before SetNewGrid, which writes headings for the columns and rows that exist
    // at that moment.
    sd.SetColCount(6);
    sd.SetRowCount(4);
    sd.SetNewGrid(0);
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(sd.Cells(c, 0), QStringLiteral("Set %1").arg(c));
    EXPECT_EQ(sd.Cells(0, 1), QStringLiteral("N"));
    EXPECT_EQ(sd.Cells(0, 2), QStringLiteral("Mean"));
    EXPECT_EQ(sd.Cells(0, 3), QStringLiteral("SD"));
    EXPECT_EQ(sd.MaxSetName, QStringLiteral("Set 5"));
    // Text height 15 + 2 x 2; row 0 twice that.
    EXPECT_EQ(sd.DefaultRowHeight(), 19);
    EXPECT_EQ(sd.RowHeights(0), 38);
    // 8 digits of 7 pixels + 4; column 0 "Mean" in bold (8 pixels) + 4 x 2.
    EXPECT_EQ(sd.DefaultColWidth(), 60);
    EXPECT_EQ(sd.ColWidths(0), 40);
    EXPECT_EQ(sd.CharWidth, 7);
    EXPECT_EQ(sd.TabOrder, 0);

    TQELDataGrid data;
    gridtest::UseFixedMetrics(data);
    data.SetNewGrid(0);
    // The start grid has three rows, so the last heading is "Repl 2": six bold characters of 8
    // pixels and a margin of 4 on each side.
    EXPECT_EQ(data.ColWidths(0), 6 * 8 + 8); // "Repl 2"

    TQELDataGrid names;
    gridtest::UseFixedMetrics(names);
    names.GridType = gtSetNames;
    names.SetRowCount(12);
    names.SetNewGrid(0);
    // The widest text of the index column wins, not the last one: "11" has two characters and is
    // narrower than "No.". With 1000 names below, the four digits of "1000" take over.
    EXPECT_EQ(names.MaxSetName, QStringLiteral("No."));
    EXPECT_EQ(names.Cells(0, 0), QStringLiteral("No."));
    EXPECT_EQ(names.Cells(1, 0), QStringLiteral("Name"));
    EXPECT_EQ(names.Cells(0, 11), QStringLiteral("11"));
    // Row 0 keeps the single height of 15 + 4 = 19 here, where the SD grid above doubles it.
    EXPECT_EQ(names.RowHeights(0), 19);
    EXPECT_EQ(names.DefaultGridColWidth(), 24);
    names.SetRowCount(1001);
    names.SetNewGrid(0);
    EXPECT_EQ(names.MaxSetName, QStringLiteral("1000"));

    TQELDataGrid reg;
    gridtest::UseFixedMetrics(reg);
    reg.GridType = gtReg;
    reg.SetRowCount(31);
    reg.SetNewGrid(0);
    EXPECT_EQ(reg.MaxSetName, QStringLiteral("30"));
    EXPECT_EQ(reg.Cells(1, 0), QStringLiteral("X"));
    EXPECT_EQ(reg.Cells(2, 0), QStringLiteral("Y"));
    EXPECT_EQ(reg.ColWidths(0), 2 * 8 + 8);
}

TEST(QELDataGrid, WidestSetNameIsMeasuredInTheFont)
{
    // With real metrics "Set 10" is wider than "Set 9"; the widest name is kept.
    TQELDataGrid g;
    g.SetColCount(11);
    g.SetNewGrid(0);
    EXPECT_EQ(g.MaxSetName, QStringLiteral("Set 10"));
    // The expected height is measured in the grid's own font, so the test holds whatever font the
    // machine supplies.
    const QFontMetrics fm(g.Font());
    EXPECT_EQ(g.DefaultRowHeight(), fm.height() + 4);
    EXPECT_GT(g.CharWidth, 0);
}

TEST(QELDataGrid, ColumnWidthsInCharacters)
{
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    // SetNewGrid measures the digit width of 7 that the conversions below rest on.
    g.SetNewGrid(0);
    EXPECT_EQ(g.CharsToPixels(4), 32);
    // Without the margins 26 pixels are left, which is 26 / 7 = 3.7 characters: 4 when rounded, 3
    // when cut off. The result stays between 1 and 24.
    EXPECT_EQ(g.PixelsToChars(30, true), 4);
    EXPECT_EQ(g.PixelsToChars(30, false), 3);
    EXPECT_EQ(g.PixelsToChars(1, false), 1);
    EXPECT_EQ(g.PixelsToChars(1000, false), 24);
    g.SetColWidths(2, 30);
    // A width is brought to whole characters: 30 pixels round to 4 characters, which take 4 x 7 +
    // 4 = 32. Even 3 pixels leave one character, 11 pixels wide.
    EXPECT_EQ(g.ColWidths(2), 32);
    g.SetColWidths(2, 3);
    EXPECT_EQ(g.ColWidths(2), 11);
    g.SetColWidths(0, 33);
    // The index column is not brought to whole characters and keeps the pixels given.
    EXPECT_EQ(g.ColWidths(0), 33);
    // Columns run from 0 to 4, and a width for a missing one throws and does not extend the grid.
    EXPECT_THROW(g.SetColWidths(5, 30), EInvalidGridOperation);

    g.SetDefaultGridColWidth(30);
    EXPECT_EQ(g.DefaultGridColWidth(), 24);
    EXPECT_EQ(g.DefaultColWidth(), 24 * 7 + 4);
    g.SetDefaultGridColWidth(0);
    EXPECT_EQ(g.DefaultGridColWidth(), 1);
}

TEST(QELDataGrid, GridColWidthsWidensTheCurrentColumn)
{
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    g.SetNewGrid(0);
    g.Current = TGridCoord { 2, 1 };
    // The value is a change in characters for the current column: 8 + 2 = 10. It is used up at
    // once, so the property reads 0 afterwards.
    g.SetGridColWidths(2);
    EXPECT_EQ(g.ColWidths(2), 10 * 7 + 4);
    EXPECT_EQ(g.GridColWidths(), 0);
    g.SetGridColWidths(-100);
    // The width stops at one character, however large the cut.
    EXPECT_EQ(g.ColWidths(2), 1 * 7 + 4);
    EXPECT_EQ(g.ColWidths(1), 60);
    // The current cell is placed outside the grid directly, and the width change then throws.
    g.Current = TGridCoord { 5, 1 };
    EXPECT_THROW(g.SetGridColWidths(1), EInvalidGridOperation);
}

TEST(QELDataGrid, FontChangeKeepsWidthsInCharacters)
{
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    g.SetNewGrid(0);
    g.SetColWidths(1, 74); // 10 characters
    static const qel::FixedGridFontMetrics wide(9, 10, 20);
    g.Metrics = &wide;
    // The font itself is unchanged, so the new digit width comes only from the swapped metrics.
    // SetFont keeps the 7 as the old width before it measures the 9.
    g.SetFont(g.Font());
    EXPECT_EQ(g.OldCharWidth, 7);
    EXPECT_EQ(g.CharWidth, 9);
    // The argument 1 carries the widths over in characters. Column 1 held (74 - 4) / 7 = 10 of
    // them and becomes 94 pixels; column 2 held the usual 8 and becomes 76.
    g.SetNewGrid(1);
    EXPECT_EQ(g.NewGrid(), 1);
    EXPECT_EQ(g.ColWidths(1), 10 * 9 + 4);
    EXPECT_EQ(g.ColWidths(2), 8 * 9 + 4);
    EXPECT_EQ(g.DefaultRowHeight(), 24);
    EXPECT_EQ(g.RowHeights(0), 48);
    EXPECT_EQ(g.ColWidths(0), 6 * 10 + 8);
    EXPECT_FALSE(g.GridFontChanged());
}

// Real fonts advance by fractions of a pixel: "1" x n is not n times the whole-pixel CharWidth.
class FractionalMetrics final : public qel::GridFontMetrics {
public:
    int TextWidth(const QFont& font, const QString& text) const override
    {
        // The whole text is rounded once, not each digit. At 14 points one digit measures 10.64,
        // so 11, while twelve measure 127.68, so 128 and not 132. Dividing 128 by 11 gives only
        // 11.6 characters, which is why widths cannot be recovered from the digit width alone.
        return static_cast<int>(std::lround(text.size() * 0.76 * font.pointSize()));
    }
    int TextHeight(const QFont& font, const QString&) const override { return 2 * font.pointSize(); }
};

// Zooming out to the smallest font and back keeps every column's width in characters, so the
// columns come back to the widths they had.
TEST(QELDataGrid, ZoomingOutAndBackKeepsColumnWidthsInCharacters)
{
    static const FractionalMetrics metrics;
    TQELDataGrid g;
    g.Metrics = &metrics;
    QFont font = g.Font();
    font.setPointSize(12);
    g.SetFont(font);
    g.SetNewGrid(0);
    g.SetColWidths(2, metrics.TextWidth(font, QStringLiteral("111111111111")) + 2 * g.HorizOffset);
    const int eight = g.ColWidths(1), twelve = g.ColWidths(2);
    EXPECT_EQ(eight, 73 + 4); // 8 x 9.12 pixels
    EXPECT_EQ(g.PixelsToChars(twelve, false), 12);
    EXPECT_EQ(g.PixelsToChars(twelve, true), 12);
    // The sizes run 10, 8, 10, 12, 14, 16, 18, 16, 14, 12, so the walk touches the smallest size,
    // goes past the start and ends where it began.
    for (const int step : { -2, -2, 2, 2, 2, 2, 2, -2, -2, -2 }) {
        g.SetFontResize(step);
        SCOPED_TRACE(g.Font().pointSize());
        QFont now = g.Font();
        // The widths are checked at every size, so an error that cancels out on the way back is
        // still found.
        EXPECT_EQ(g.ColWidths(1), metrics.TextWidth(now, QStringLiteral("11111111")) + 2 * g.HorizOffset);
        EXPECT_EQ(g.ColWidths(2), metrics.TextWidth(now, QStringLiteral("111111111111")) + 2 * g.HorizOffset);
    }
    EXPECT_EQ(g.Font().pointSize(), 12);
    EXPECT_EQ(g.ColWidths(1), eight);
    EXPECT_EQ(g.ColWidths(2), twelve);
}

TEST(QELDataGrid, CellsAreSparseAndPlainStores)
{
    TQELDataGrid g;
    RecordingGridHost host;
    g.Host = &host;
    g.SetMaxActiveCells(600000);
    g.SetRowCount(500001);
    // The 500000 data rows asked for are cut to 600000 / 4 = 150000, and the fixed row is added.
    EXPECT_EQ(g.RowCount(), 150001); // 4 data columns
    g.SetCells(3, 100000, QStringLiteral("12.5"));
    EXPECT_EQ(g.Cells(3, 100000), QStringLiteral("12.5"));
    EXPECT_EQ(g.Cells(2, 100000), QString());
    EXPECT_EQ(g.Cells(3, 99999), QString());
    // Only the cell with text takes up storage, though the grid has more than half a million
    // cells. The plain write leaves no undo entry, no modified flag and no message.
    EXPECT_EQ(g.StoredCellCount(), 1);
    EXPECT_TRUE(g.UndoStrings.isEmpty());
    EXPECT_FALSE(g.DataModified());
    EXPECT_TRUE(host.Messages.empty());
    // Shrinking the grid drops the cells beyond it.
    g.SetRowCount(3);
    EXPECT_EQ(g.StoredCellCount(), 0);
    g.SetRowCount(200000);
    // Growing again does not bring the dropped text back.
    EXPECT_EQ(g.Cells(3, 100000), QString());
}

TEST(QELDataGrid, ColumnAndRowViews)
{
    TQELDataGrid g;
    g.SetCols(2, QStringList { QStringLiteral("a"), QStringLiteral("b") });
    // A list shorter than the column fills it from row 0, and the cells after it read as empty.
    // The view returns one string for each row.
    EXPECT_EQ(g.Cols(2), (QStringList { QStringLiteral("a"), QStringLiteral("b"), QString() }));
    g.SetRows(1, QStringList { QStringLiteral("x") });
    EXPECT_EQ(g.Rows(1), (QStringList { QStringLiteral("x"), QString(), QString(), QString(), QString() }));
    int object = 0;
    // The object is a local variable, so the grid may keep the pointer but must not own or delete
    // it.
    g.SetObjects(4, 2, &object);
    EXPECT_EQ(g.Objects(4, 2), &object);
    EXPECT_EQ(g.Objects(4, 1), nullptr);
}

TEST(QELDataGrid, IsValidInsertDelete)
{
    TQELDataGrid g;
    g.SetRowCount(10);
    g.SetCells(2, 3, QStringLiteral("1"));
    g.SetCells(2, 7, QStringLiteral("2"));
    int index = -1;
    // The answer is true when the column has text at the given row or below it, and the index then
    // names the last such row, here 7.
    EXPECT_TRUE(g.IsValidInsertDelete(2, 3, index));
    EXPECT_EQ(index, 7);
    EXPECT_TRUE(g.IsValidInsertDelete(2, 7, index));
    EXPECT_EQ(index, 7);
    // No text is left from row 8 on, so the index is set to 0 along with the false. A row beyond
    // the grid and an empty column are refused too.
    EXPECT_FALSE(g.IsValidInsertDelete(2, 8, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(g.IsValidInsertDelete(2, 20, index));
    EXPECT_FALSE(g.IsValidInsertDelete(3, 1, index));
}

TEST(QELDataGrid, ColumnMovesCarryTheirCells)
{
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    RecordingGridHost host;
    g.Host = &host;
    g.SetNewGrid(0);
    // 100 pixels are (100 - 4) / 7 = 13.7 characters, rounded to 14, which makes the 102 pixels
    // expected after the move.
    g.SetColWidths(3, 100);
    for (int c = 1; c <= 4; ++c)
        g.SetCells(c, 1, QString::number(c * 10));
    // The current cell is put on the column that moves, so it has to travel with it to column 1.
    g.Current = TGridCoord { 3, 1 };
    g.MoveColumn(3, 1);
    EXPECT_EQ(g.Rows(1),
        (QStringList { QString(), QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("20"),
            QStringLiteral("40") }));
    EXPECT_EQ(g.Cells(1, 0), QStringLiteral("Set 3"));
    EXPECT_EQ(g.ColWidths(1), 102);
    EXPECT_EQ(g.Current.X, 1);
    ASSERT_EQ(g.UndoStrings.size(), 1);
    // Each field ends with the byte 7F. The literal is split after each one because a digit that
    // follows directly would be read as part of the hexadecimal escape.
    EXPECT_EQ(g.UndoStrings[0],
        QString::fromUtf8("CM\x7f"
                          "1\x7f"
                          "1\x7f"
                          "3\x7f"
                          "1\x7f"
                          "3\x7f"
                          "1\x7f"));
    EXPECT_TRUE(g.PropsModified());

    // Replays pass both indices negated and record nothing.
    g.MoveColumn(-1, -3);
    EXPECT_EQ(g.Cells(3, 1), QStringLiteral("30"));
    EXPECT_EQ(g.UndoStrings.size(), 1);
    // Moving a column onto itself records nothing.
    g.MoveColumn(2, 2);
    EXPECT_EQ(g.UndoStrings.size(), 1);

    g.MoveRow(1, 2);
    EXPECT_EQ(g.Cells(3, 2), QStringLiteral("30"));
    EXPECT_EQ(g.Cells(3, 1), QString());
    EXPECT_EQ(g.UndoStrings.size(), 2);
    // A row moved onto itself changes no cell but does add an entry, unlike the column move above.
    g.MoveRow(2, 2);
    EXPECT_EQ(g.UndoStrings.size(), 3);
    // New entries go to the front of the list, so index 0 is the latest move.
    EXPECT_TRUE(g.UndoStrings[0].startsWith(QStringLiteral("RM")));
    EXPECT_EQ(g.Cells(3, 2), QStringLiteral("30"));
    EXPECT_THROW(g.MoveColumn(1, 9), EInvalidGridOperation);
}

TEST(QELDataGrid, EditTexts)
{
    TQELDataGrid g;
    // Zeros at the end are dropped only after a decimal separator, and the separator goes when
    // nothing follows it: "3.000" becomes "3", while "100" stays.
    const std::pair<const char*, const char*> rows[] = { { "12.50", "12.5" }, { "3.000", "3" },
        { "100", "100" }, { "0.0", "0" }, { "12.5", "12.5" }, { "", "" } };
    for (auto [stored, edit] : rows) {
        g.SetCells(1, 1, QLatin1String(stored));
        EXPECT_EQ(g.GetEditText(1, 1), QLatin1String(edit)) << stored;
    }
    {
        // The separator applies inside this block only. With a comma in force, "2.500" contains no
        // separator and keeps its zeros.
        qel::ScopedDecimalSeparator comma(QLatin1Char(','));
        g.SetCells(1, 1, QStringLiteral("2,500"));
        EXPECT_EQ(g.GetEditText(1, 1), QStringLiteral("2,5"));
        g.SetCells(1, 1, QStringLiteral("2.500"));
        EXPECT_EQ(g.GetEditText(1, 1), QStringLiteral("2.500"));
    }
    TQELDataGrid names;
    // Names are plain text, so a name that looks like a number is shown unchanged.
    names.GridType = gtSetNames;
    names.SetCells(1, 1, QStringLiteral("1.50"));
    EXPECT_EQ(names.GetEditText(1, 1), QStringLiteral("1.50"));

    // The editor's write stores the text but does not mark the data as modified.
    g.SetEditText(2, 1, QStringLiteral("7"));
    EXPECT_EQ(g.Cells(2, 1), QStringLiteral("7"));
    EXPECT_FALSE(g.DataModified());
}

} // namespace

namespace {

TEST(QELDataGrid, IndexColumnWidthByGridType)
{
    const struct {
        TGridTypes type;
        bool transposed;
        int width;
    } rows[] = {
        { gtData, false, 6 * 8 + 8 }, // "Repl 2"
        { gtData, true, 9 * 8 + 8 }, // "2:  Set 4"
        { gtSD, false, 4 * 8 + 8 }, // "Mean"
        { gtSD, true, 9 * 8 + 8 }, // "2:  Set 4"
        { gtReg, false, 1 * 8 + 8 }, // "2"
        { gtReg, true, 1 * 8 + 16 }, // "X" with the wider margin
        { gtSetNames, false, 5 * 8 + 8 },
        { gtSetNames, true, 5 * 8 + 8 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.type << " " << row.transposed);
        TQELDataGrid g;
        gridtest::UseFixedMetrics(g);
        g.GridType = row.type;
        g.SetTransposed(row.transposed);
        // The name is set by hand because SetNewGrid is not called here. It supplies the five
        // characters in "Set 4" and the last five of the nine in "2:  Set 4".
        g.MaxSetName = QStringLiteral("Set 4");
        g.SetDefaultGridColWidth(6);
        EXPECT_EQ(g.ColWidths(0), row.width);
        EXPECT_EQ(g.DefaultColWidth(), 6 * 7 + 4);
    }
}

// Stands in for the window: it paints nothing, counts the calls and keeps the cells to be
// repainted in the order they were reported.
class RecordingView : public qel::GridDocumentView {
public:
    int Repaints = 0;
    int Layouts = 0;
    int EditorResets = 0;
    std::vector<std::pair<int, int>> Cells;
    void InvalidateGrid() override { ++Repaints; }
    void InvalidateCell(int col, int row) override { Cells.emplace_back(col, row); }
    void LayoutChanged() override { ++Layouts; }
    void EditorCellReset() override { ++EditorResets; }
};

TEST(QELDataGrid, TheViewIsToldWhatToRepaint)
{
    TQELDataGrid g;
    gridtest::UseFixedMetrics(g);
    RecordingView view;
    g.View = &view;
    // Only the write to this cell resets the editor; the write to (1, 1) merely repaints.
    g.Current = TGridCoord { 2, 2 };
    g.SetCells(1, 1, QStringLiteral("1"));
    g.SetCells(2, 2, QStringLiteral("2"));
    EXPECT_EQ(view.Cells, (std::vector<std::pair<int, int>> { { 1, 1 }, { 2, 2 } }));
    EXPECT_EQ(view.EditorResets, 1);
    // Writes from the editor do not reset it.
    g.SetEditText(2, 2, QStringLiteral("25"));
    EXPECT_EQ(view.EditorResets, 1);
    // Inside an update the grid is repainted once at the end.
    view.Cells.clear();
    // The setup and the writes above may have asked for repaints, so counting starts again here.
    view.Repaints = 0;
    g.BeginUpdate();
    g.SetCells(1, 2, QStringLiteral("3"));
    g.SetDecimalPlaces(4);
    EXPECT_EQ(view.Repaints, 0);
    g.EndUpdate();
    EXPECT_EQ(view.Repaints, 1);
    // Cells written inside the update are not reported one by one, as the single repaint covers
    // them.
    EXPECT_TRUE(view.Cells.empty());
    // Writing the value already held asks for no repaint, and blue is the colour the grid starts
    // with.
    g.SetDecimalPlaces(4);
    g.SetTextFontColor(qel::GridClBlue);
    EXPECT_EQ(view.Repaints, 1);
    g.SetTextFontColor(qel::GridClRed);
    EXPECT_EQ(view.Repaints, 2);
    // Earlier calls may have counted as well, so only the increase is checked and not a fixed
    // number.
    const int layouts = view.Layouts;
    g.SetColCount(8);
    EXPECT_GT(view.Layouts, layouts);
}

} // namespace

namespace {

TEST(QELDataGrid, AssignCopiesTheWholeDocument)
{
    TQELDataGrid source;
    gridtest::UseFixedMetrics(source, 100.0);
    source.GridType = gtSD;
    source.SetRowCount(4);
    source.SetNewGrid(0);
    source.SetCells(2, 2, QStringLiteral("12.5"));
    source.SetVFEstimated(true);
    source.VFEstDetails = QStringList { QStringLiteral("1Body") };
    source.UndoStrings = QStringList { QStringLiteral("T") };
    source.QPTitle = QStringLiteral("Title");
    source.SetDecimalPlaces(6);
    source.SetColWidths(2, 100);

    TQELDataGrid copy;
    RecordingGridHost host;
    // The host belongs to the copy and not to the document, so Assign has to leave it in place. It
    // must also stay silent, or the copy would report a change of data nobody made.
    copy.Host = &host;
    copy.Assign(source);
    EXPECT_EQ(copy.Host, &host);
    EXPECT_TRUE(host.Messages.empty());
    EXPECT_EQ(copy.Cells(2, 2), QStringLiteral("12.5"));
    EXPECT_EQ(copy.Cells(0, 3), QStringLiteral("SD"));
    EXPECT_TRUE(copy.VFEstimated());
    EXPECT_EQ(copy.VFEstDetails, source.VFEstDetails);
    EXPECT_EQ(copy.UndoStrings, source.UndoStrings);
    EXPECT_EQ(copy.QPTitle, QStringLiteral("Title"));
    EXPECT_EQ(copy.DecimalPlaces(), 6);
    // The source brought its 100 pixels to whole characters, so the copy is compared with what the
    // source really holds.
    EXPECT_EQ(copy.ColWidths(2), source.ColWidths(2));
    EXPECT_EQ(copy.RowCount(), 4);
    // The copy is deep.
    copy.SetCells(2, 2, QStringLiteral("1"));
    EXPECT_EQ(source.Cells(2, 2), QStringLiteral("12.5"));
}

} // namespace

// Document dates come from the program's one clock, as day numbers from 30 December 1899
// (1 January 2000 is day 36526).
TEST(QELDataGrid, DatesFollowTheProgramClock)
{
    // The fraction is the part of the day gone by: 6:00 is 0.25 and 18:00 is 0.75.
    const struct {
        QDateTime now;
        double day;
    } rows[] = {
        { QDateTime(QDate(2000, 1, 1), QTime(0, 0)), 36526.0 },
        { QDateTime(QDate(2000, 1, 2), QTime(6, 0)), 36527.25 },
        { QDateTime(QDate(2026, 12, 16), QTime(18, 0)), 46372.75 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.now.toString(Qt::ISODate).toStdString());
        // The call hands back the clock in force before, which is put back at the end of each
        // round. Otherwise later tests would run on a clock that refers to a table no longer
        // alive.
        const qel::ProgramClock previous = qel::SetProgramClock([&] { return row.now; });
        TQELDataGrid g;
        // EXPECT goes on after a failure, so the old clock is still restored. An ASSERT here would
        // leave the test before that.
        EXPECT_DOUBLE_EQ(qel::DateTimeNow(), row.day);
        // No clock is given to the grid, so this reading shows that its own default follows the
        // program clock.
        EXPECT_DOUBLE_EQ(g.Clock(), row.day);
        qel::SetProgramClock(previous);
    }
}
