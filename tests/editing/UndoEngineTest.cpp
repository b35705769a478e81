/*
 * Tests of the undo and redo lists of the data grid. A change writes a text record to the front of
 * the undo list; Undo and Redo apply the front record and pass its counterpart to the other list.
 * Larger deletions keep their cells in a numbered snapshot slot that the record names, so lists
 * and slots have to stay in step. The tests capture the document, change it, run the commands and
 * compare the captures, or plant records by hand to see that bad ones are refused and the history
 * is reset.
 */
#include "EditingTestSupport.h"

#include "editing/BlockMoves.h"
#include "editing/UndoEngine.h"
#include "editing/UndoSnapshots.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using edittest::AllCells;
using edittest::DocumentBytes;
using edittest::Record;
using edittest::TestHost;
using edittest::ViewOf;

namespace {

// The members are public because the change functions in the tables receive the fixture from
// outside and call its helpers. The tables also call SetUp for each row, so it has to build a
// complete fresh state and not rely on a new fixture object.
class UndoEngine : public ::testing::Test {
public:
    void SetUp() override
    {
        FreeMS(-1);
        UndoSlot = 0;
        host.Reset();
        // 10 sets by 150 replicates: column 11 and row 151 are the first ones outside the grid,
        // and a column is long enough for deletions on both sides of the limit of 100 cells.
        edittest::FillDataGrid(host.G(), 10, 150);
        host.G().TopLeft = TGridCoord { 2, 3 };
        host.G().Current = TGridCoord { 4, 5 };
        host.G().Anchor = host.G().Current;
    }
    void TearDown() override { FreeMS(-1); }

    struct State {
        QByteArray bytes;
        QStringList cells;
        edittest::ViewState view;
    };
    // The grid is read through the host at the time of the call, so a capture stays right after a
    // transposition or block move has replaced the grid.
    State Capture() { return { DocumentBytes(host.G()), AllCells(host.G()), ViewOf(host.G()) }; }
    void ExpectState(const State& s, const char* what)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(edittest::FirstDifference(AllCells(host.G()), s.cells), "");
        EXPECT_EQ(edittest::FirstDifference(DocumentBytes(host.G()), s.bytes), "");
        EXPECT_EQ(ViewOf(host.G()), s.view);
    }

    // A cell typed over as the in-place editor does it.
    void Type(int col, int row, const QString& text)
    {
        // The editor cell comes from the focus and not from col and row, so a caller must first
        // put the focus on the cell it types into. The old text goes to CurrentValue and the
        // record is written before the cell changes; in the other order the old value would be
        // lost.
        TQELDataGrid& g = host.G();
        g.EditorCell = g.Current;
        g.CurrentValue = g.Cells(col, row);
        g.UpdateUndo(QStringLiteral("V"));
        g.SetCells(col, row, text);
        g.EditorCell = TGridCoord { -1, -1 };
    }
    // A deletion of n cells at the focus cell as the Delete Cells command records it.
    void DeleteCells(int n)
    {
        TQELDataGrid& g = host.G();
        const int col = g.Col();
        const int row = g.Row();
        int index = 0;
        // The call also sets index, which the loops below use as the last row of the column that
        // takes part in the shift. A failed assertion leaves only this helper, so a caller has to
        // look for the failure itself.
        ASSERT_TRUE(g.IsValidInsertDelete(col, row, index));
        // Up to 100 deleted texts go into the record itself, marked by slot 0. Above that they go
        // to a snapshot, which must be taken first because the record needs the slot number that
        // GridStream leaves in UndoSlot.
        if (n <= 100) {
            g.UpdateUndo(QStringLiteral("DC0"), n);
        } else {
            qel::GridStream(g, col, row, n, -1, &host);
            g.UpdateUndo(QStringLiteral("DC") + QString::number(UndoSlot), n);
        }
        // The cells below close the gap from the top down, so no text is overwritten before it has
        // been copied. With row 5, index 150 and n = 100, rows 5 to 50 take the texts of rows 105
        // to 150, and rows 51 to 150 are then emptied.
        for (int k = row; k <= index - n; ++k)
            g.SetCells(col, k, g.Cells(col, k + n));
        for (int k = index - n + 1; k <= index; ++k)
            g.SetCells(col, k, QString());
    }

    TestHost host;
};

TEST_F(UndoEngine, EveryKindUndoesAndRedoesByteForByte)
{
    // The prepare function runs before the first capture, so its edits belong to the state that
    // Undo must restore; the change function runs after it.
    const struct {
        const char* name;
        std::function<void(UndoEngine&)> change;
        std::function<void(UndoEngine&)> prepare = nullptr;
    } rows[] = {
        { "V over a value", [](UndoEngine& t) { t.Type(4, 5, QStringLiteral("99.5")); } },
        { "V into an empty cell", [](UndoEngine& t) { t.Type(4, 5, QStringLiteral("4")); },
            [](UndoEngine& t) { t.host.G().SetCells(4, 5, QString()); } },
        { "CM", [](UndoEngine& t) { t.host.G().MoveColumn(2, 6); } },
        { "RM", [](UndoEngine& t) { t.host.G().MoveRow(8, 3); } },
        { "T", [](UndoEngine& t) { EXPECT_TRUE(qel::TransposeCommand(t.host)); } },
        { "IC in a full column",
            [](UndoEngine& t) { EXPECT_EQ(qel::InsertOneCell(t.host), qel::CellCommandResult::LastRow); } },
        { "IC below a gap",
            [](UndoEngine& t) { EXPECT_EQ(qel::InsertOneCell(t.host), qel::CellCommandResult::Done); },
            [](UndoEngine& t) {
                // Empty cells at the end of the column give the insertion room, so it reports Done
                // where the full column reports LastRow.
                for (int r = 140; r <= 150; ++r)
                    t.host.G().SetCells(4, r, QString());
            } },
        { "DC one cell",
            [](UndoEngine& t) { EXPECT_EQ(qel::DeleteOneCell(t.host), qel::CellCommandResult::Done); } },
        { "DC 100 cells inline", [](UndoEngine& t) { t.DeleteCells(100); } },
        { "DC 101 cells in a slot", [](UndoEngine& t) { t.DeleteCells(101); } },
        { "BS",
            [](UndoEngine& t) {
                TQELDataGrid& g = t.host.G();
                // The view is read before the move, since the record must hold the view to return
                // to and the move can replace the grid that g refers to.
                const int l = g.LeftCol(), top = g.TopRow(), c = g.Col(), r = g.Row();
                ASSERT_TRUE(qel::QELBlockMove(t.host, 3, 5, 7, 0, 1));
                t.host.G().UpdateUndo(QStringLiteral("BS"), l, top, c, r, 3, 5, 7);
            } },
        { "BR backwards",
            [](UndoEngine& t) {
                TQELDataGrid& g = t.host.G();
                const int l = g.LeftCol(), top = g.TopRow(), c = g.Col(), r = g.Row();
                ASSERT_TRUE(qel::QELBlockMove(t.host, 40, 120, 2, 1, 1)); // rebuilds the grid
                t.host.G().UpdateUndo(QStringLiteral("BR"), l, top, c, r, 40, 120, 2);
            } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        if (row.prepare)
            row.prepare(*this);
        const State before = Capture();
        row.change(*this);
        // An assertion that fails inside a change function only returns from that function, so the
        // test has to be ended here.
        if (HasFatalFailure())
            return;
        if (host.G().UndoStrings.isEmpty())
            continue; // the change was refused and recorded nothing
        const State after = Capture();
        // Counted between the change and the Undo, while the record is still on the undo list: 42
        // slots less the free ones.
        const int slotsInUse = 42 - [] {
            int free = 0;
            for (int i = 1; i <= 42; ++i)
                free += UndoStreams.IsFree(i) ? 1 : 0;
            return free;
        }();
        qel::UndoCommand(host);
        EXPECT_TRUE(host.Errors.empty()) << (host.Errors.empty() ? "" : host.Errors[0].toStdString());
        ExpectState(before, "after Undo");
        EXPECT_TRUE(host.G().UndoStrings.isEmpty());
        EXPECT_EQ(host.G().RedoStrings.size(), 1);
        EXPECT_FALSE(host.UndoEnabled);
        EXPECT_TRUE(host.RedoEnabled);
        qel::RedoCommand(host);
        EXPECT_TRUE(host.Errors.empty());
        ExpectState(after, "after Redo");
        EXPECT_TRUE(host.G().RedoStrings.isEmpty());
        EXPECT_EQ(host.G().UndoStrings.size(), 1);
        EXPECT_TRUE(host.UndoEnabled);
        EXPECT_FALSE(host.RedoEnabled);
        // The second Undo works on the record that Redo wrote, not on the one of the original
        // change, so both directions of conversion are covered.
        qel::UndoCommand(host);
        ExpectState(before, "after the second Undo");
        // A slot is consumed by the Undo and taken again by the Redo, never two at once.
        int inUse = 0;
        for (int i = 1; i <= 42; ++i)
            inUse += UndoStreams.IsFree(i) ? 0 : 1;
        EXPECT_EQ(inUse, 0);
        EXPECT_LE(slotsInUse, 1);
        TearDown();
    }
}

TEST_F(UndoEngine, FortyOneRecordsAcrossTranspositionUndoToTheKeptStates)
{
    // The first change names a snapshot; it is pushed out by the 41st and its slot freed.
    host.G().Current = TGridCoord { 2, 1 };
    DeleteCells(120);
    const int firstSlot = UndoSlot;
    ASSERT_GT(firstSlot, 0);
    const State afterFirst = Capture();
    std::vector<State> states;
    // Each state is captured before its change, so states[i] is what undoing change i must bring
    // back. With the deletion above, 41 changes are made and 40 records are kept.
    for (int i = 0; i < 40; ++i) {
        states.push_back(Capture());
        // The grid is transposed from step 10 to step 25, so the edits of steps 11 to 24 are
        // recorded, and later undone, in the turned layout.
        if (i == 10 || i == 25) {
            ASSERT_TRUE(qel::TransposeCommand(host));
        } else if (host.G().Transposed()) {
            host.G().Current = TGridCoord { 2 + i % 5, 1 + i % 7 };
            // The focus has moved since the capture at the top of the loop, so the state is taken
            // again to match what the record will hold.
            states.back() = Capture();
            Type(host.G().Col(), host.G().Row(), QString::number(-i - 0.25));
        } else {
            // The target always lies right of the source and is held to the last set, so each call
            // is a real move: step 0 moves column 1 to 2, and step 8 moves column 9 to 10 rather
            // than 12.
            host.G().MoveColumn(1 + i % 9, std::min(10, 2 + i % 9 + i % 3));
        }
    }
    EXPECT_EQ(host.G().UndoStrings.size(), 40);
    EXPECT_TRUE(UndoStreams.IsFree(firstSlot));
    for (int i = 39; i >= 0; --i) {
        SCOPED_TRACE(i);
        qel::UndoCommand(host);
        ASSERT_TRUE(host.Errors.empty()) << host.Errors[0].toStdString();
        EXPECT_EQ(edittest::FirstDifference(AllCells(host.G()), states[i].cells), "");
        EXPECT_EQ(edittest::FirstDifference(DocumentBytes(host.G()), states[i].bytes), "");
    }
    // The deletion's record was pushed out, so undoing everything ends after the deletion and not
    // at the filled grid.
    ExpectState(afterFirst, "the oldest change stays");
    EXPECT_TRUE(host.G().UndoStrings.isEmpty());
    EXPECT_EQ(host.G().RedoStrings.size(), 40);
    // Undo with an empty list changes nothing.
    qel::UndoCommand(host);
    EXPECT_TRUE(host.Errors.empty());
    ExpectState(afterFirst, "empty undo list");
}

TEST_F(UndoEngine, MalformedRecordsResetTheHistory)
{
    // The first four numbers after the kind, or after the slot of a DC or CC record, are the left
    // column, top row, focus column and focus row. Most rows break one rule: the IC row asks for
    // 20 cells from row 140, where only 11 are left up to row 150, and the DC rows put 101 cells
    // inline or 100 in a slot, each on the wrong side of the limit.
    const struct {
        const char* name;
        QString record;
    } rows[] = {
        { "V one field fewer", Record({ "V", "1", "1", "3", "3" }) },
        { "V one field more", Record({ "V", "1", "1", "3", "3", "2", "7" }) },
        { "V column outside", Record({ "V", "1", "1", "11", "3", "2" }) },
        { "V row outside", Record({ "V", "1", "1", "3", "151", "2" }) },
        { "V value too large", Record({ "V", "1", "1", "3", "3", "10000000" }) },
        { "V not ended",
            QStringLiteral("V\x7f"
                           "1\x7f"
                           "1\x7f"
                           "3\x7f"
                           "3\x7f"
                           "2") },
        { "CM to the index column", Record({ "CM", "1", "1", "3", "3", "0", "2" }) },
        { "BS first after last", Record({ "BS", "1", "1", "3", "3", "5", "3", "7" }) },
        { "BS destination inside", Record({ "BS", "1", "1", "3", "3", "3", "5", "4" }) },
        { "IC more cells than there are", Record({ "IC", "1", "1", "3", "140", "20" }) },
        { "DC inline above 100", Record({ "DC", "0", "1", "1", "3", "3", "101" }) },
        { "DC slot with 100 cells", Record({ "DC", "5", "1", "1", "3", "3", "100" }) },
        { "DC count and values differ", Record({ "DC", "0", "1", "1", "3", "3", "2", "1" }) },
        { "CC slot 0", Record({ "CC", "0", "1", "1", "1", "1", "0", "0", "0" }) },
        { "unknown kind", Record({ "QQ", "1", "1", "3", "3" }) },
        { "empty", QString() },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // SetUp has freed the pool, so this snapshot takes slot 1, the lowest one. The redo record
        // names it, which lets the test see that the reset also frees slots named by the list that
        // was not being read.
        qel::GridStream(host.G(), 2, 1, 120, -1, &host);
        host.G().RedoStrings
            = QStringList { Record({ "CC", QString::number(UndoSlot), "1", "1", "1", "1", "0", "0", "0" }) };
        // The bad record stands in front of a well-formed one; the reset must drop both, since
        // older records build on the newer ones having been undone.
        host.G().UndoStrings = QStringList { row.record, Record({ "IC", "1", "1", "3", "3", "1" }) };
        const QStringList cells = AllCells(host.G());
        host.UndoEnabled = host.RedoEnabled = true;
        qel::UndoCommand(host);
        // An empty record raises no error message, so the expectations of a reset are skipped for
        // it.
        if (row.record.isEmpty()) {
            EXPECT_TRUE(host.Errors.empty());
            continue;
        }
        ASSERT_EQ(host.Errors.size(), 1u);
        EXPECT_EQ(host.Errors[0], qel::UndoBufferCorruptedText);
        EXPECT_TRUE(host.G().UndoStrings.isEmpty());
        EXPECT_TRUE(host.G().RedoStrings.isEmpty());
        EXPECT_FALSE(host.UndoEnabled);
        EXPECT_FALSE(host.RedoEnabled);
        EXPECT_EQ(GetFreeMS(), 1);
        EXPECT_TRUE(UndoStreams.IsFree(42));
        EXPECT_EQ(edittest::FirstDifference(AllCells(host.G()), cells), "");
    }
}

TEST_F(UndoEngine, DeletionRecordsAreCheckedBeforeAnyCellMoves)
{
    const struct {
        const char* name;
        bool slot;
    } rows[] = { { "bad value among the deleted texts", false }, { "unreadable slot", true } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        host.G().Current = TGridCoord { 3, 10 };
        if (row.slot) {
            // 101 cells are the smallest deletion that uses a slot; freeing the slot leaves a
            // record that names a snapshot no longer there.
            DeleteCells(101);
            FreeMS(UndoSlot); // the snapshot is gone
        } else {
            DeleteCells(3);
            // Only the second of the three texts is out of range. If Undo checked each text as it
            // wrote it, the column would already have been shifted or partly filled when the error
            // came up.
            host.G().UndoStrings[0] = Record({ "DC", "0", "2", "3", "3", "10", "3", "3.10", "1e99", "3.12" });
        }
        // Captured after the deletion, so equality afterwards means that the refused Undo moved
        // nothing.
        const QStringList cells = AllCells(host.G());
        qel::UndoCommand(host);
        ASSERT_EQ(host.Errors.size(), 1u);
        EXPECT_EQ(host.Errors[0], qel::UndoBufferCorruptedText);
        EXPECT_EQ(edittest::FirstDifference(AllCells(host.G()), cells), "");
    }
}

TEST_F(UndoEngine, NegativeValuesKeepTheHistory)
{
    host.G().SetCells(5, 5, QStringLiteral("-3.5"));
    host.G().Current = TGridCoord { 5, 5 };
    Type(5, 5, QStringLiteral("12"));
    host.G().Current = TGridCoord { 6, 6 };
    Type(6, 6, QStringLiteral("-1"));
    // The newest change goes first: this call restores cell 6,6 and the next one cell 5,5. Redo
    // then starts with the change undone last, which is why a single Redo brings back the 12 in
    // cell 5,5.
    qel::UndoCommand(host);
    qel::UndoCommand(host);
    EXPECT_TRUE(host.Errors.empty());
    EXPECT_EQ(host.G().Cells(5, 5), QStringLiteral("-3.5"));
    EXPECT_EQ(host.G().RedoStrings.size(), 2);
    qel::RedoCommand(host);
    EXPECT_EQ(host.G().Cells(5, 5), QStringLiteral("12"));
    EXPECT_TRUE(host.Errors.empty());
}

TEST_F(UndoEngine, ValuesWithTheOtherSeparatorAreLocalised)
{
    qel::ScopedDecimalSeparator comma(QChar(u','));
    // The record is written with a point while the comma is in force; Undo must accept it and put
    // the text into the cell with the comma.
    host.G().UndoStrings = QStringList { Record({ "V", "1", "1", "2", "2", "7.25" }) };
    qel::UndoCommand(host);
    EXPECT_TRUE(host.Errors.empty());
    EXPECT_EQ(host.G().Cells(2, 2), QStringLiteral("7,25"));
}

TEST_F(UndoEngine, ANewChangeAfterUndoEmptiesTheRedoListAndFreesItsSnapshots)
{
    host.G().Current = TGridCoord { 2, 2 };
    Type(2, 2, QStringLiteral("1"));
    qel::UndoCommand(host);
    qel::GridStream(host.G(), 0, 0, 0, 0, &host);
    const int slot = UndoSlot;
    // The planted record makes the redo list name an occupied slot, which a new change must free
    // along with the list.
    host.G().RedoStrings.append(Record({ "CC", QString::number(slot), "1", "1", "1", "1", "0", "0", "0" }));
    ASSERT_EQ(host.G().RedoStrings.size(), 2);
    host.RedoEnabled = true;
    host.G().Current = TGridCoord { 3, 3 };
    Type(3, 3, QStringLiteral("2"));
    EXPECT_TRUE(host.G().RedoStrings.isEmpty());
    EXPECT_TRUE(UndoStreams.IsFree(slot));
    EXPECT_TRUE(host.UndoEnabled);
    EXPECT_FALSE(host.RedoEnabled);
}

TEST_F(UndoEngine, TheTranspositionRecordOfTheUndoListHoldsTheOtherOrientation)
{
    // 10 sets by 150 replicates: a view with row 120 fits only as a row index.
    host.G().TopLeft = TGridCoord { 2, 120 };
    host.G().Current = TGridCoord { 3, 140 };
    ASSERT_TRUE(qel::TransposeCommand(host));
    // The record keeps the view from before the change, although the grid is now 151 columns by 11
    // rows. Checked against that layout row 120 would be outside, so Undo must check the fields
    // with columns and rows exchanged.
    EXPECT_EQ(host.G().UndoStrings[0], Record({ "T", "2", "120", "3", "140" }));
    EXPECT_TRUE(host.G().Transposed());
    qel::UndoCommand(host);
    EXPECT_TRUE(host.Errors.empty());
    EXPECT_FALSE(host.G().Transposed());
    EXPECT_EQ(host.G().RedoStrings[0], Record({ "T", "2", "120", "3", "140" }));
    qel::RedoCommand(host);
    EXPECT_TRUE(host.Errors.empty());
    EXPECT_TRUE(host.G().Transposed());
}

} // namespace
