/*
 * Tests of turning the data grid so that sets and rows change places. A test fills or sizes the
 * grid of a TestHost, transposes it through the host and then asks the host for its grid again,
 * because a success puts a new grid in place of the old one while a failure keeps the old one.
 * Direct calls of Transpose check layout, view and options; calls of TransposeCommand check the
 * undo and redo lists as well. The snapshot slots live outside the host, so the fixture frees them
 * before and after each test.
 */
#include "EditingTestSupport.h"

#include "editing/Transposition.h"
#include "editing/UndoEngine.h"

#include <gtest/gtest.h>

using edittest::AllCells;
using edittest::DocumentBytes;
using edittest::Record;
using edittest::TestHost;

namespace {

class Transposition : public ::testing::Test {
protected:
    void SetUp() override { FreeMS(-1); }
    void TearDown() override { FreeMS(-1); }
    TestHost host;
};

TEST_F(Transposition, TwiceGivesBackCellsNamesIndexFocusAndScroll)
{
    TQELDataGrid& g = host.G();
    edittest::FillDataGrid(g, 7, 12);
    g.TopLeft = TGridCoord { 3, 4 };
    g.Current = TGridCoord { 5, 9 };
    const QStringList cells = AllCells(g);
    const QByteArray bytes = DocumentBytes(g);
    const QString cell59 = g.Cells(5, 9);
    ASSERT_TRUE(qel::Transpose(host, false));
    // The reference is fetched anew because g may refer to the grid that was replaced. 7 sets by
    // 12 replicates, with the index column and the name row, are 8 columns by 13 rows and become
    // 13 by 8.
    TQELDataGrid& t = host.G();
    EXPECT_TRUE(t.Transposed());
    EXPECT_EQ(t.ColCount(), 13);
    EXPECT_EQ(t.RowCount(), 8);
    EXPECT_EQ(t.Cells(0, 3), QStringLiteral("S3")); // set names now in column 0
    EXPECT_EQ(t.Cells(9, 0), QStringLiteral("9")); // index numbers in row 0
    EXPECT_EQ(t.Cells(9, 5), cell59);
    EXPECT_EQ(t.Current, (TGridCoord { 9, 5 }));
    EXPECT_EQ(t.TopLeft, (TGridCoord { 4, 3 }));
    ASSERT_TRUE(qel::Transpose(host, false));
    EXPECT_FALSE(host.G().Transposed());
    EXPECT_EQ(edittest::FirstDifference(AllCells(host.G()), cells), "");
    EXPECT_EQ(edittest::FirstDifference(DocumentBytes(host.G()), bytes), "");
    EXPECT_EQ(host.G().Current, (TGridCoord { 5, 9 }));
    EXPECT_EQ(host.G().TopLeft, (TGridCoord { 3, 4 }));
    EXPECT_EQ(host.Replacements, 2);
}

TEST_F(Transposition, ShapesByGridType)
{
    const struct {
        const char* name;
        TGridTypes type;
        int cols, rows;
    } rows[] = {
        { "new data file", gtData, 11, 11 },
        { "regression grid", gtReg, 3, 101 },
        { "SD grid", gtSD, 6, 4 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host.Reset();
        TQELDataGrid& g = host.G();
        g.GridType = row.type;
        g.SetMinActiveCols(1);
        g.SetMinActiveRows(1);
        g.SetColCount(row.cols);
        g.SetRowCount(row.rows);
        // The name of set 1 sits at column 1, row 0 and must turn up at column 0, row 1.
        g.SetCells(1, 0, QStringLiteral("first"));
        ASSERT_TRUE(qel::Transpose(host, false));
        EXPECT_EQ(host.G().ColCount(), row.rows);
        EXPECT_EQ(host.G().RowCount(), row.cols);
        EXPECT_TRUE(host.G().Transposed());
        EXPECT_EQ(host.G().Cells(0, 1), QStringLiteral("first"));
    }
}

TEST_F(Transposition, SDGridWithBlanksInsideAllowsNoSetMoving)
{
    TQELDataGrid& g = host.G();
    g.GridType = gtSD;
    g.SetTransposed(false);
    host.Locked = true;
    // Two turns lead to the transposed layout and back, so the lock is checked in both
    // orientations.
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        ASSERT_TRUE(qel::Transpose(host, false));
        EXPECT_FALSE(host.G().Options.contains(goRowMoving));
        EXPECT_FALSE(host.G().Options.contains(goColMoving));
    }
    host.Locked = false;
    // This third transposition leaves the grid transposed; sets are rows there, so the freedom to
    // move sets shows as goRowMoving.
    ASSERT_TRUE(qel::Transpose(host, false));
    EXPECT_TRUE(host.G().Options.contains(goRowMoving));
}

TEST_F(Transposition, CommandRecordsTAndEmptiesTheRedoList)
{
    edittest::FillDataGrid(host.G(), 4, 4);
    // A real snapshot is taken so that the CC record below names an occupied slot; without it the
    // later check that the slot is free would prove nothing.
    qel::GridStream(host.G(), 0, 0, 0, 0, &host);
    const int slot = UndoSlot;
    host.G().RedoStrings
        = QStringList { Record({ "CC", QString::number(slot), "1", "1", "1", "1", "0", "0", "0" }),
              Record({ "V", "1", "1", "1", "1", "2" }) };
    host.G().UndoStrings = QStringList { Record({ "V", "1", "1", "2", "2", "" }) };
    host.G().SetPropsModified(false);
    ASSERT_TRUE(qel::TransposeCommand(host));
    EXPECT_EQ(host.G().UndoStrings.size(), 2);
    // The newest record stands first, and the byte 0x7f ends each field.
    EXPECT_TRUE(host.G().UndoStrings[0].startsWith(QStringLiteral("T\x7f")));
    EXPECT_TRUE(host.G().RedoStrings.isEmpty());
    EXPECT_TRUE(UndoStreams.IsFree(slot));
    EXPECT_TRUE(host.G().PropsModified());
    EXPECT_TRUE(host.UndoEnabled);
    EXPECT_FALSE(host.RedoEnabled);
}

TEST_F(Transposition, FailureLeavesTheOldGridAndItsUndoList)
{
    edittest::FillDataGrid(host.G(), 5, 6);
    host.G().UndoStrings = QStringList { Record({ "V", "1", "1", "2", "2", "" }) };
    host.G().RedoStrings = QStringList { Record({ "V", "1", "1", "3", "3", "1" }) };
    const TQELDataGrid* old = host.Grid();
    const QStringList cells = AllCells(host.G());
    const QStringList undo = host.G().UndoStrings;
    const QStringList redo = host.G().RedoStrings;
    host.FailAtCheck = 12;
    EXPECT_FALSE(qel::TransposeCommand(host));
    // Comparing pointers shows that the very same grid is still in place, not an equal copy.
    EXPECT_EQ(host.Grid(), old);
    EXPECT_EQ(host.Replacements, 0);
    EXPECT_EQ(edittest::FirstDifference(AllCells(host.G()), cells), "");
    EXPECT_EQ(host.G().UndoStrings, undo);
    EXPECT_EQ(host.G().RedoStrings, redo);
    ASSERT_EQ(host.Errors.size(), 1u);
    EXPECT_EQ(host.Errors[0], qel::UnableToTransposeText);
}

TEST_F(Transposition, FailedTranspositionInsideUndoResetsTheHistory)
{
    edittest::FillDataGrid(host.G(), 5, 6);
    ASSERT_TRUE(qel::TransposeCommand(host));
    // The host counts its checks from the start, so those used up by the first transposition are
    // added to make the failure fall inside the Undo.
    host.FailAtCheck = host.Checks + 5;
    qel::UndoCommand(host);
    ASSERT_EQ(host.Errors.size(), 2u);
    EXPECT_EQ(host.Errors[0], qel::UnableToTransposeText);
    EXPECT_EQ(host.Errors[1], qel::UndoBufferCorruptedText);
    // The grid keeps the orientation it had before the failed Undo, and the list is emptied
    // because its records no longer have a reliable starting point.
    EXPECT_TRUE(host.G().Transposed());
    EXPECT_TRUE(host.G().UndoStrings.isEmpty());
}

} // namespace
