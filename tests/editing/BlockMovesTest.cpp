/*
 * Checks moving a block of sets or replicates within a data grid, and the commands that insert or
 * delete one cell. The order of the lines is tested on its own and also serves as the expected
 * result for real moves. In these cases up to 50 sets are moved one by one within the grid, while
 * larger blocks go into a new grid that replaces the old one, so the host's grid must be fetched
 * again after such a move. A failed move has to leave the cells as they were.
 */
#include "EditingTestSupport.h"

#include "editing/BlockMoves.h"
#include "editing/Transposition.h"
#include "editing/UndoEngine.h"

#include <gtest/gtest.h>

using edittest::AllCells;
using edittest::TestHost;

namespace {

class BlockMoves : public ::testing::Test {
protected:
    void SetUp() override { FreeMS(-1); }
    void TearDown() override { FreeMS(-1); }
    QStringList Names() const
    {
        QStringList names;
        for (int c = 1; c < host.Document->ColCount(); ++c)
            names.append(host.Document->Cells(c, 0));
        return names;
    }
    TestHost host;
};

TEST_F(BlockMoves, OrderOfTheLines)
{
    const struct {
        const char* name;
        int ML, MU, MI;
        std::vector<int> order;
    } rows[] = {
        { "3..5 after 7", 3, 5, 7, { 0, 1, 2, 6, 7, 3, 4, 5, 8, 9, 10 } },
        { "to the front", 4, 6, 0, { 0, 4, 5, 6, 1, 2, 3, 7, 8, 9, 10 } },
        { "after the last", 1, 2, 10, { 0, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2 } },
        { "after the line before: no move", 3, 5, 2, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } },
        { "inside: no move", 3, 5, 4, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(qel::BlockMoveOrder(11, row.ML, row.MU, row.MI), row.order);
    }
}

TEST_F(BlockMoves, SetsMoveWithTheirNamesInEveryRegime)
{
    const struct {
        const char* name;
        int sets, ML, MU, MI;
        // Whether a new grid is expected: sets 2 to 51 are 50 and move singly, 2 to 52 are 51 and
        // do not.
        bool rebuilt;
    } rows[] = {
        { "3..5 after 7 of 10", 10, 3, 5, 7, false },
        { "one set", 10, 4, 4, 8, false },
        { "50 sets: single moves", 60, 2, 51, 55, false },
        { "51 sets: a new grid", 60, 2, 52, 55, true },
        { "51 sets to the front", 60, 8, 58, 0, true },
    };
    for (const auto& row : rows) {
        for (const bool transposed : { false, true }) {
            SCOPED_TRACE(std::string(row.name) + (transposed ? " transposed" : ""));
            host.Reset();
            edittest::FillDataGrid(host.G(), row.sets, 3);
            QStringList expected;
            for (int k : qel::BlockMoveOrder(row.sets + 1, row.ML, row.MU, row.MI))
                if (k > 0)
                    expected.append(QStringLiteral("S%1").arg(k));
            // In a transposed grid the sets are rows. It is turned back after the move so that
            // Names can read them from the columns.
            if (transposed) {
                ASSERT_TRUE(qel::Transpose(host, false));
            }
            // Zeroed after the first Transpose, so that only the move and the Transpose back are
            // counted.
            host.Replacements = 0;
            ASSERT_TRUE(qel::QELBlockMove(host, row.ML, row.MU, row.MI, 0, 0));
            if (transposed) {
                ASSERT_TRUE(qel::Transpose(host, false));
            }
            EXPECT_EQ(Names(), expected);
            EXPECT_EQ(host.Replacements, (row.rebuilt ? 1 : 0) + (transposed ? 1 : 0));
            // Row 2 of set s holds s + 0.02. Moving 3..5 after 7 puts set 5 in column 7, so 5.02
            // is expected there; moving 8..58 to the front puts set 8 in column 1, giving 8.02.
            EXPECT_EQ(host.G().Cells(row.MU < row.MI ? row.MI : row.MI + 1, 2).toDouble(),
                row.MU < row.MI ? row.MU + 0.02 : row.ML + 0.02);
        }
    }
}

TEST_F(BlockMoves, RebuiltGridKeepsItsStateAndFocus)
{
    TQELDataGrid& g = host.G();
    edittest::FillDataGrid(g, 80, 4);
    g.TopLeft = TGridCoord { 20, 2 };
    g.Current = TGridCoord { 25, 3 };
    g.UndoStrings = QStringList { edittest::Record({ "V", "1", "1", "1", "1", "" }) };
    g.RedoStrings = QStringList { edittest::Record({ "V", "1", "1", "2", "2", "" }) };
    g.Notes = QStringList { QStringLiteral("n") };
    g.SetVFEstimated(true);
    g.VFEstDetails = QStringList { QStringLiteral("0 summary") };
    g.SetDecimalPlaces(5);
    QFont font(QStringLiteral("Liberation Mono"), 14);
    g.SetFont(font);
    g.SetTextFontColor(0x123456);
    g.FixedColor = 0x00AA00;
    g.SetColWidthExact(10, 99);
    // Sets 5 to 70 are 66, enough for a new grid. g was bound to the old one, so the results are
    // read through host.G() again.
    ASSERT_TRUE(qel::QELBlockMove(host, 5, 70, 75, 0, 1));
    const TQELDataGrid& n = host.G();
    EXPECT_EQ(host.Replacements, 1);
    EXPECT_EQ(n.TopLeft, (TGridCoord { 20, 2 }));
    EXPECT_EQ(n.Current, (TGridCoord { 25, 3 }));
    EXPECT_EQ(n.UndoStrings.size(), 1);
    EXPECT_EQ(n.RedoStrings.size(), 1);
    EXPECT_EQ(n.Notes, QStringList { QStringLiteral("n") });
    EXPECT_TRUE(n.VFEstimated());
    EXPECT_EQ(n.VFEstDetails.size(), 1);
    EXPECT_EQ(n.DecimalPlaces(), 5);
    EXPECT_EQ(n.Font().family(), font.family());
    EXPECT_EQ(n.Font().pointSize(), 14);
    EXPECT_EQ(n.TextFontColor(), 0x123456u);
    EXPECT_EQ(n.FixedColor, 0x00AA00u);
    // Column 10 (set 10) now stands at 10 - 5 + 5 ... its width travelled with it.
    int at = -1;
    // Sets 71 to 75 close up into columns 5 to 9 and the block starts at 10, so set 10 should be
    // found in column 15.
    for (int c = 1; c < n.ColCount(); ++c)
        if (n.Cells(c, 0) == QStringLiteral("S10"))
            at = c;
    ASSERT_GT(at, 0);
    EXPECT_EQ(n.ColWidths(at), 99);
}

TEST_F(BlockMoves, AFailureMidwayMovesTheLinesBack)
{
    edittest::FillDataGrid(host.G(), 30, 3);
    const QStringList cells = AllCells(host.G());
    // The host fails at its fourth check, while the ten sets are being moved one by one.
    host.FailAtCheck = 4;
    EXPECT_FALSE(qel::QELBlockMove(host, 3, 12, 20, 0, 0));
    EXPECT_EQ(edittest::FirstDifference(AllCells(host.G()), cells), "");
    host.Reset();
    edittest::FillDataGrid(host.G(), 80, 3);
    const QStringList wide = AllCells(host.G());
    host.FailAtCheck = 30;
    EXPECT_FALSE(qel::QELBlockMove(host, 3, 70, 75, 0, 0));
    // With 68 sets the failure comes before the new grid is put in place, so the old one was never
    // replaced.
    EXPECT_EQ(host.Replacements, 0);
    EXPECT_EQ(edittest::FirstDifference(AllCells(host.G()), wide), "");
}

TEST_F(BlockMoves, ReplicatesOfAnUntransposedGridAreRows)
{
    edittest::FillDataGrid(host.G(), 3, 10);
    // The 1 selects replicates instead of sets. Rows 2..4 go after 8, so 5..8 move up, and the
    // numbers in column 0 travel with their rows.
    ASSERT_TRUE(qel::QELBlockMove(host, 2, 4, 8, 1, 0));
    QStringList index;
    for (int r = 1; r <= 10; ++r)
        index.append(host.G().Cells(0, r));
    EXPECT_EQ(index, QStringList({ "1", "5", "6", "7", "8", "2", "3", "4", "9", "10" }));
}

TEST_F(BlockMoves, OneCellCommandsRefuseWhatTheyCannotDo)
{
    edittest::FillDataGrid(host.G(), 3, 5);
    for (int r = 1; r <= 5; ++r)
        host.G().SetCells(2, r, QString());
    host.G().Current = TGridCoord { 2, 2 };
    EXPECT_EQ(qel::InsertOneCell(host), qel::CellCommandResult::NothingThere);
    host.G().Current = TGridCoord { 1, 5 };
    EXPECT_EQ(qel::InsertOneCell(host), qel::CellCommandResult::LastRow);
    EXPECT_EQ(qel::DeleteOneCell(host), qel::CellCommandResult::LastRow);
    // A refused command must leave no undo record and no changed cell.
    EXPECT_TRUE(host.G().UndoStrings.isEmpty());
    EXPECT_EQ(host.G().Cells(1, 5), QStringLiteral("1.05"));
}

} // namespace
