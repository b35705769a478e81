/*
 * Tests of the snapshot pool behind the undo records: 42 numbered slots that hold grids written as
 * streams. GridStream builds a snapshot of the whole grid, of part of a column or of the names,
 * writes it to the lowest free slot and leaves the number in UndoSlot; ReadMS reads a slot back
 * into a grid, and FreeMS empties one slot or, with -1, all of them. The pool and UndoSlot outlive
 * a test, so the fixture resets both. The last test covers the functions that check the fields of
 * a record.
 */
#include "EditingTestSupport.h"

#include "editing/UndoSnapshots.h"
#include "grid/DataGridStream.h"

#include <gtest/gtest.h>

using edittest::Record;

namespace {

class UndoSnapshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeMS(-1);
        UndoSlot = 0;
    }
    void TearDown() override { FreeMS(-1); }
};

TEST_F(UndoSnapshots, ExtractMSReadsOneOrTwoDigits)
{
    // A result of -1 means that the record names no slot. This includes the 0 of a DC record,
    // which marks texts held in the record itself, and numbers above 42.
    const struct {
        const char* name;
        QString record;
        int slot;
    } rows[] = {
        { "one digit", Record({ "DC", "7", "1" }), 7 },
        { "two digits", Record({ "CC", "12", "1" }), 12 },
        { "highest", Record({ "CC", "42" }), 42 },
        { "above the pool", Record({ "CC", "43", "1" }), -1 },
        { "zero", Record({ "DC", "0", "1" }), -1 },
        { "letters", Record({ "DC", "x", "1" }), -1 },
        { "too short", QStringLiteral("DC"), -1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ExtractMS(row.record), row.slot);
    }
}

TEST_F(UndoSnapshots, FreeAllLeavesEverySlotEmptyAndGetFreeMSTakesTheLowest)
{
    const TQELDataGrid grid;
    WriteMS(2, grid);
    WriteMS(5, grid);
    EXPECT_EQ(GetFreeMS(), 1);
    WriteMS(1, grid);
    // Slot 2 is still taken, so the lowest free one after slot 1 is 3.
    EXPECT_EQ(GetFreeMS(), 3);
    // An occupied slot is never overwritten, as a record may still name it.
    EXPECT_THROW(WriteMS(5, grid), qel::ESnapshotError);
    FreeMS(-1);
    for (int i = 1; i <= 42; ++i)
        EXPECT_TRUE(UndoStreams.IsFree(i)) << i;
    EXPECT_EQ(GetFreeMS(), 1);
}

TEST_F(UndoSnapshots, FullPoolFailsTheSnapshotAsAMemoryFailure)
{
    const TQELDataGrid grid;
    for (int i = 1; i <= 42; ++i)
        WriteMS(i, grid);
    EXPECT_EQ(GetFreeMS(), 0);
    // A leftover number is planted to show that the failure sets UndoSlot to 0; otherwise the next
    // record could name slot 9, which belongs to another change.
    UndoSlot = 9;
    EXPECT_THROW(qel::GridStream(grid, 0, 0, 0, 0), qel::ESnapshotError);
    EXPECT_EQ(UndoSlot, 0);
    // No slot a record still names was touched.
    for (int i = 1; i <= 42; ++i)
        EXPECT_FALSE(UndoStreams.IsFree(i));
}

TEST_F(UndoSnapshots, FullSnapshotReadsBackTheDocument)
{
    edittest::TestHost host;
    TQELDataGrid& g = host.G();
    edittest::FillDataGrid(g, 6, 4);
    g.DataType = QStringLiteral("mmol/L");
    g.DataHeader = QStringLiteral("Glucose runs");
    g.Notes = QStringList { QStringLiteral("note 1") };
    qel::GridStream(g, 0, 0, 0, 0, &host);
    ASSERT_EQ(UndoSlot, 1);
    TQELDataGrid back;
    // The minimums are lowered before reading so that they do not stand in the way of a small
    // snapshot's size.
    back.SetMinActiveCols(1);
    back.SetMinActiveRows(1);
    ReadMS(1, back);
    EXPECT_FALSE(back.Rotated);
    EXPECT_EQ(back.ColCount(), 7);
    EXPECT_EQ(back.RowCount(), 5);
    EXPECT_EQ(back.DataType, g.DataType);
    EXPECT_EQ(back.DataHeader, g.DataHeader);
    EXPECT_EQ(back.Notes, g.Notes);
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(back.Cells(c, 0), g.Cells(c, 0));
        // Values are compared as numbers, so a different spelling of the same number passes; the
        // names above must match as text.
        for (int r = 1; r <= 4; ++r)
            EXPECT_DOUBLE_EQ(back.Cells(c, r).toDouble(), g.Cells(c, r).toDouble()) << c << "," << r;
    }
}

TEST_F(UndoSnapshots, GridsAbove500000RowsAreRotated)
{
    // The row count includes the name row. 500000 is the largest count kept upright and 500001 the
    // smallest that is rotated, so the cell at column 1, row 500000 is found at column 500000, row
    // 1.
    for (const int rows : { 500000, 500001 }) {
        SCOPED_TRACE(rows);
        FreeMS(-1);
        edittest::TestHost host;
        TQELDataGrid& g = host.G();
        g.SetMinActiveCols(1);
        g.SetMinActiveRows(1);
        g.SetMaxActiveCells(600000);
        g.SetColCount(2);
        g.SetRowCount(rows);
        g.SetCells(1, 1, QStringLiteral("1.5"));
        g.SetCells(1, rows - 1, QStringLiteral("2.5"));
        TQELDataGrid snapshot;
        qel::BuildGridSnapshot(g, 0, 0, 0, 0, snapshot);
        EXPECT_EQ(snapshot.Rotated, rows > 500000);
        if (snapshot.Rotated) {
            EXPECT_EQ(snapshot.ColCount(), rows);
            EXPECT_EQ(snapshot.RowCount(), 2);
            EXPECT_EQ(snapshot.Cells(rows - 1, 1), QStringLiteral("2.5"));
        } else {
            EXPECT_EQ(snapshot.ColCount(), 2);
            EXPECT_EQ(snapshot.Cells(1, rows - 1), QStringLiteral("2.5"));
        }
        qel::GridStream(g, 0, 0, 0, 0, &host);
        TQELDataGrid back;
        back.SetMinActiveCols(1);
        back.SetMinActiveRows(1);
        // A read that throws is reported without ending the test, so the other size is still
        // tried.
        try {
            ReadMS(UndoSlot, back);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(back.Rotated, rows > 500000);
        // Cell 1,1 lies at the same place in both layouts, so one expectation serves both sizes.
        EXPECT_DOUBLE_EQ(back.Cells(1, 1).toDouble(), 1.5);
    }
}

TEST_F(UndoSnapshots, ColumnSegmentBelowTheValuesHoldsEmptyCells)
{
    edittest::TestHost host;
    edittest::FillDataGrid(host.G(), 2, 300);
    for (int r = 101; r <= 300; ++r)
        host.G().SetCells(2, r, QString());
    // The segment covers rows 120 to 269, all below the last value in row 100. It is stored lying
    // down, with cell i of the segment at column i, row 1, and must keep its full length of 150
    // although there is nothing in it.
    qel::GridStream(host.G(), 2, 120, 150, -1, &host);
    TQELDataGrid back;
    back.SetMinActiveCols(1);
    back.SetMinActiveRows(1);
    ReadMS(UndoSlot, back);
    ASSERT_EQ(back.ColCount(), 151);
    EXPECT_EQ(back.RowCount(), 2);
    for (int i = 1; i <= 150; ++i)
        EXPECT_TRUE(back.Cells(i, 1).isEmpty()) << i;
}

TEST_F(UndoSnapshots, NamesSnapshotHoldsTheAskedParts)
{
    edittest::TestHost host;
    edittest::FillDataGrid(host.G(), 4, 3);
    host.G().DataType = QStringLiteral("U/L");
    host.G().DataHeader = QStringLiteral("head");
    TQELDataGrid names;
    // These arguments ask for the names and the data type but not the header, so the header must
    // stay empty although the grid has one.
    qel::BuildGridSnapshot(host.G(), 1, 1, 0, 0, names);
    EXPECT_EQ(names.GridType, gtSetNames);
    EXPECT_TRUE(names.Transposed());
    ASSERT_EQ(names.ColCount(), 5);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(names.Cells(i, 1), QStringLiteral("S%1").arg(i));
    EXPECT_EQ(names.DataType, QStringLiteral("U/L"));
    EXPECT_TRUE(names.DataHeader.isEmpty());
}

TEST_F(UndoSnapshots, FieldValidatorsFollowTheOpenGrid)
{
    TQELDataGrid g;
    edittest::FillDataGrid(g, 5, 3);
    g.MaxNumeric = 9999999.99999999;
    // The grid has 5 sets and 3 rows, so 4 is a column but not a row, and 0 is neither because
    // index and names lie there. The column and row checks answer -1 for a refused text, the
    // integer check -10. A value may be empty or negative, but its magnitude must not exceed
    // MaxNumeric.
    const struct {
        const char* text;
        int col, row, intIn2To8;
        bool value;
    } rows[] = {
        { "", -1, -1, -10, true },
        { "0", -1, -1, -10, true },
        { "1", 1, 1, -10, true },
        { "3", 3, 3, 3, true },
        { "4", 4, -1, 4, true },
        { "5", 5, -1, 5, true },
        { "6", -1, -1, 6, true },
        { "-1", -1, -1, -10, true },
        { "-3.5", -1, -1, -10, true },
        { "-10000000", -1, -1, -10, false },
        { "10000000", -1, -1, -10, false },
        { "9999999.99999999", -1, -1, -10, true },
        { "2.5", -1, -1, -10, true },
        { "x", -1, -1, -10, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const QString text = QString::fromLatin1(row.text);
        EXPECT_EQ(ValidUndoCol(g, text), row.col);
        EXPECT_EQ(ValidUndoRow(g, text), row.row);
        EXPECT_EQ(ValidUndoInt(text, 2, 8), row.intIn2To8);
        EXPECT_EQ(ValidUndoValue(g, text), row.value);
    }
}

} // namespace
