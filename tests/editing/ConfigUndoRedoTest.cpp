/*
 * Applies configuration requests straight to a larger grid, without the dialog, and follows them
 * through undo and redo. A test takes a picture of the grid with Capture, alters a neutral request
 * from Keep, applies it, and compares the grid after UndoCommand and RedoCommand. Changes of size
 * go through a full snapshot of the grid, while changes of names, type or header alone are made in
 * the existing grid object. The snapshots sit in numbered slots shared by the whole program, and
 * the undo strings name the slot they need. The last tests build records and snapshots by hand to
 * cover an import, a rotated snapshot and an empty slot.
 */
#include "EditingTestSupport.h"

#include "datafiles/FileState.h"
#include "editing/FileConfiguration.h"
#include "editing/UndoEngine.h"
#include "editing/UndoSnapshots.h"
#include "numeric/NumberFormat.h"

#include <gtest/gtest.h>

using edittest::AllCells;
using edittest::FirstDifference;
using edittest::Record;

namespace {

class ConfigHost : public edittest::TestHost {
public:
    QStringList DataTypePictures;
    int HeaderRefreshes = 0;
    void UpdateDataTypeBitmap(const QString& dataType) override { DataTypePictures.append(dataType); }
    void UpdateHeader() override { ++HeaderRefreshes; }
};

class ConfigUndoRedo : public ::testing::Test {
public:
    // Also called by hand at the start of each row in the partial test, so it sets the slots, the
    // grid and its history anew each time.
    void SetUp() override
    {
        FreeMS(-1);
        UndoSlot = 0;
        host.Reset();
        edittest::FillDataGrid(host.G(), 10, 150);
        TQELDataGrid& g = host.G();
        // Cells as entry leaves them (14 decimals within MaxCharacter); the replicate index
        // column is drawn, not stored.
        for (int c = 1; c < g.ColCount(); ++c)
            for (int r = 1; r < g.RowCount(); ++r)
                g.SetCells(c, r, qel::FormatFixed(StrToFloat(g.Cells(c, r)), 14).left(g.MaxCharacter));
        for (int r = 1; r < g.RowCount(); ++r)
            g.SetCells(0, r, QString());
        g.SetMinActiveCols(4);
        g.SetMinActiveRows(2);
        g.SetMaxActiveCells(200000);
        g.DataType = QStringLiteral("Glucose");
        g.DataHeader = QStringLiteral("Run of May");
        g.FileName = QStringLiteral("/tmp/run.KXD");
        // These view positions turn up again as 2, 3, 4, 5 in the full undo records below. They
        // differ from the 1, 1 of a fresh view, so a position that was not restored shows.
        g.TopLeft = TGridCoord { 2, 3 };
        g.Current = TGridCoord { 4, 5 };
        g.Anchor = g.Current;
        g.LastDataModDate = 45000.25;
        g.SetDataModified(false);
        g.SetPropsModified(false);
        g.SetVFEstimated(true);
        // Some detail lines are needed here so that a test can see them emptied when the estimate
        // is dropped.
        g.VFEstDetails = QStringList { QStringLiteral("0 file"), QStringLiteral("1 body") };
        // An older record already lies in the history. New records must go in front of it, and one
        // undo must leave it in place, which is why the tests count 2 entries and then 1.
        g.UndoStrings = QStringList { Record({ "IC", "1", "1", "3", "3", "1" }) };
    }
    void TearDown() override { FreeMS(-1); }

    struct Before {
        QStringList cells;
        QString dataType, header;
        TGridCoord topLeft, current;
        int cols, rows;
    };
    // Copies texts and positions instead of pointing at the grid, because the grid object itself
    // may be replaced before the comparison.
    Before Capture() const
    {
        const TQELDataGrid& g = *host.Document;
        return { AllCells(g), g.DataType, g.DataHeader, g.TopLeft, g.Current, g.ColCount(), g.RowCount() };
    }
    // The modified flags and the estimate are left out on purpose: undo does not bring those back,
    // and the tests check them separately. FirstDifference gives an empty text for equal lists, so
    // a failure names the place.
    void ExpectRestored(const Before& b)
    {
        const TQELDataGrid& g = host.G();
        EXPECT_EQ(FirstDifference(AllCells(g), b.cells), "");
        EXPECT_EQ(g.DataType, b.dataType);
        EXPECT_EQ(g.DataHeader, b.header);
        EXPECT_EQ(g.ColCount(), b.cols);
        EXPECT_EQ(g.RowCount(), b.rows);
        EXPECT_EQ(g.TopLeft, b.topLeft);
        EXPECT_EQ(g.Current, b.current);
    }
    // A configuration request that keeps everything and changes what the row asks.
    qel::ConfigRequest Keep() const
    {
        const TQELDataGrid& g = *host.Document;
        qel::ConfigRequest r;
        // Size, names, type and header are copied from the current grid. The changed flags are not
        // set here, so a test that alters a field must also set the flag that belongs to it.
        r.NewSets = qel::ConfigSetCount(g);
        r.NewRepl = qel::ConfigReplCount(g);
        // The empty entry at index 0 lets Names[k] be the name of set k, counted from 1 as in the
        // grid.
        r.Names.append(QString());
        for (int k = 1; k <= r.NewSets; ++k)
            r.Names.append(qel::ConfigSetName(g, k));
        r.DataType = g.DataType;
        r.DataHeader = g.DataHeader;
        return r;
    }

    ConfigHost host;
};

// A lossy reduction, undone and redone: cells, names, size, type, header and view come back
// exactly; the estimate stays dropped and the data marked modified.
TEST_F(ConfigUndoRedo, LossyReductionUndoneAndRedone)
{
    const Before before = Capture();
    qel::ConfigRequest r = Keep();
    r.NewSets = 6;
    r.NewRepl = 100;
    r.DataType = QStringLiteral("Lactate");
    r.TypeChanged = true;
    // Filled cells beyond set 6 and position 100 will go. With no dialog to ask, the request has
    // to bring the consent along.
    r.DataLossAccepted = true;
    const qel::ConfigCounts counts = qel::CountSetValues(host.G());
    ASSERT_TRUE(qel::ApplyConfiguration(host, counts, r));
    const Before reduced = Capture();
    // Six sets and 100 positions, each with one more for the labels.
    ASSERT_EQ(host.G().ColCount(), 7);
    ASSERT_EQ(host.G().RowCount(), 101);
    // The last cell that survives the cut, still with the fourteen decimals that SetUp gave it.
    EXPECT_EQ(host.G().Cells(6, 100), QStringLiteral("7.00000000000000"));
    EXPECT_EQ(host.G().Cells(6, 0), QStringLiteral("S6"));
    EXPECT_EQ(host.G().DataType, QStringLiteral("Lactate"));
    EXPECT_TRUE(host.G().DataModified());
    EXPECT_FALSE(host.G().VFEstimated());
    ASSERT_EQ(host.G().UndoStrings.size(), 2);
    // The slot is read from the record, so the test does not depend on which one was free.
    const int slot = qel::UndoRecordSlot(host.G().UndoStrings.at(0));
    // After the slot come the view's top left cell and the current cell from before the change.
    // Three zeros at the end mark a full snapshot; a partial record has a 1 there for each part it
    // holds.
    EXPECT_EQ(host.G().UndoStrings.at(0),
        Record({ "CC", QString::number(slot), "2", "3", "4", "5", "0", "0", "0" }));
    EXPECT_EQ(QPDataXLabel, QStringLiteral("Lactate"));

    // Moving the view first proves two things: undo returns to the recorded place, and the redo
    // record takes down the place undo was called from, 1, 1 and 6, 90.
    host.G().TopLeft = TGridCoord { 1, 1 };
    host.G().Current = TGridCoord { 6, 90 };
    qel::UndoCommand(host);
    ASSERT_TRUE(host.Errors.empty());
    ExpectRestored(before);
    // The old values are back, but the data still counts as modified and the estimate stays lost.
    EXPECT_TRUE(host.G().DataModified());
    EXPECT_FALSE(host.G().VFEstimated());
    EXPECT_TRUE(host.G().VFEstDetails.isEmpty());
    EXPECT_TRUE(host.G().PropsModified());
    EXPECT_EQ(QPDataXLabel, QStringLiteral("Glucose"));
    // Undo gives its slot back and keeps the reduced grid in a slot for redo, which stays taken
    // until redo has used it.
    EXPECT_TRUE(UndoStreams.IsFree(slot));
    ASSERT_EQ(host.G().UndoStrings.size(), 1);
    ASSERT_EQ(host.G().RedoStrings.size(), 1);
    const int redoSlot = qel::UndoRecordSlot(host.G().RedoStrings.at(0));
    EXPECT_FALSE(UndoStreams.IsFree(redoSlot));
    EXPECT_EQ(host.G().RedoStrings.at(0),
        Record({ "CC", QString::number(redoSlot), "1", "1", "6", "90", "0", "0", "0" }));

    qel::RedoCommand(host);
    ASSERT_TRUE(host.Errors.empty());
    EXPECT_EQ(FirstDifference(AllCells(host.G()), reduced.cells), "");
    EXPECT_EQ(host.G().DataType, QStringLiteral("Lactate"));
    // Redo goes to the cell that was current when undo was called, not to the one current after
    // the first change.
    EXPECT_EQ(host.G().Current, (TGridCoord { 6, 90 }));
    EXPECT_TRUE(host.G().RedoStrings.isEmpty());
    ASSERT_EQ(host.G().UndoStrings.size(), 2);
    EXPECT_TRUE(host.G().DataModified());
    EXPECT_TRUE(UndoStreams.IsFree(redoSlot));
}

// Names, type and header alone are changed in place; their record is partial and undoes in place.
TEST_F(ConfigUndoRedo, PartialChangesUndoInPlace)
{
    struct Row {
        const char* name;
        bool names, type, header;
    };
    const Row rows[] = {
        { "names", true, false, false },
        { "type", false, true, false },
        { "header", false, false, true },
        { "all three", true, true, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        const Before before = Capture();
        // Comparing this pointer later shows that the grid object was kept and not swapped for a
        // new one.
        const TQELDataGrid* original = host.Document.get();
        qel::ConfigRequest r = Keep();
        if (row.names) {
            // Names are trimmed, so this one is stored as Low, and an empty name falls back to the
            // default for its number, Set 5.
            r.Names[3] = QStringLiteral("  Low ");
            r.Names[5] = QString();
            r.NamesChanged = true;
        }
        if (row.type) {
            r.DataType = QString();
            r.TypeChanged = true;
        }
        if (row.header) {
            r.DataHeader = QStringLiteral("Second run");
            r.HeaderChanged = true;
        }
        ASSERT_TRUE(qel::ApplyConfiguration(host, qel::CountSetValues(host.G()), r));
        EXPECT_EQ(host.Document.get(), original);
        const int slot = qel::UndoRecordSlot(host.G().UndoStrings.at(0));
        // The view fields are plain 1s here, since nothing moves. The last three fields say which
        // parts are held: the header row gives 0, 0, 1.
        EXPECT_EQ(host.G().UndoStrings.at(0),
            Record({ "CC", QString::number(slot), "1", "1", "1", "1", row.names ? "1" : "0",
                row.type ? "1" : "0", row.header ? "1" : "0" }));
        if (row.names) {
            EXPECT_EQ(host.G().Cells(3, 0), QStringLiteral("Low"));
            EXPECT_EQ(host.G().Cells(5, 0), QStringLiteral("Set 5"));
        }
        // Clearing the data type drops the estimate; nothing else does.
        EXPECT_EQ(host.G().VFEstimated(), !row.type);
        EXPECT_FALSE(host.G().DataModified());

        qel::UndoCommand(host);
        ASSERT_TRUE(host.Errors.empty());
        EXPECT_EQ(host.Document.get(), original);
        // Undo in place must restore the view as well, although the record carries only 1s for it.
        ExpectRestored(before);
        EXPECT_EQ(host.G().RedoStrings.size(), 1);
        EXPECT_EQ(host.G().UndoStrings.size(), 1);
        qel::RedoCommand(host);
        ASSERT_TRUE(host.Errors.empty());
        EXPECT_EQ(host.G().DataHeader, row.header ? QStringLiteral("Second run") : before.header);
        EXPECT_EQ(host.G().DataType, row.type ? QString() : before.dataType);
        if (row.names) {
            EXPECT_EQ(host.G().Cells(3, 0), QStringLiteral("Low"));
        }
    }
}

TEST_F(ConfigUndoRedo, NothingChangedRecordsNothing)
{
    const QStringList undo = host.G().UndoStrings;
    ASSERT_TRUE(qel::ApplyConfiguration(host, qel::CountSetValues(host.G()), Keep()));
    EXPECT_EQ(host.G().UndoStrings, undo);
    EXPECT_FALSE(host.G().PropsModified());
    // Slot 1 is still the next free one, so no snapshot was kept for a request without changes.
    EXPECT_EQ(GetFreeMS(), 1);
}

// An import that replaced the data records a full "CC" of its own; undo brings the old grid back.
TEST_F(ConfigUndoRedo, ImportRecordUndoesToTheOldGrid)
{
    const Before before = Capture();
    TQELDataGrid& g = host.G();
    // Keeps the old grid in a slot before the import, and UndoSlot then tells which one it was.
    qel::GridStream(g, 0, 0, 0, 0, &host);
    const int slot = UndoSlot;
    auto imported = std::make_unique<TQELDataGrid>();
    imported->Assign(g);
    imported->SetColCount(5);
    imported->SetRowCount(3);
    imported->SetCells(1, 1, QStringLiteral("9.5"));
    imported->UpdateUndo(QStringLiteral("CC") + QString::number(slot), 2, 3, 4, 5, 0, 0, 0);
    // From here the host holds the imported grid, so the checks go through the host and not
    // through g.
    host.ReplaceGrid(std::move(imported));
    qel::UndoCommand(host);
    ASSERT_TRUE(host.Errors.empty());
    ExpectRestored(before);
}

// A snapshot kept with rows and columns exchanged is turned back before it is restored.
TEST_F(ConfigUndoRedo, RotatedSnapshotIsTurnedBack)
{
    const Before before = Capture();
    const TQELDataGrid& g = host.G();
    TQELDataGrid rotated;
    rotated.GridType = g.GridType;
    rotated.DataType = g.DataType;
    rotated.DataHeader = g.DataHeader;
    rotated.Rotated = true;
    rotated.SetMaxActiveCells(g.MaxActiveCells());
    // With rows and columns exchanged, their minimum counts have to change places too.
    rotated.SetMinActiveCols(g.MinActiveRows());
    rotated.SetMinActiveRows(g.MinActiveCols());
    rotated.SetColCount(2);
    rotated.SetRowCount(g.ColCount());
    rotated.SetColCount(g.RowCount());
    // Row 0 is included so that the set names land in column 0 of the rotated grid. Column 0 is
    // skipped, as SetUp has emptied it.
    for (int c = 1; c < g.ColCount(); ++c)
        for (int r = 0; r < g.RowCount(); ++r)
            rotated.SetCells(r, c, g.Cells(c, r));
    rotated.FileIO = true;
    // Slot 7 is picked by hand and must match the 7 in the record inserted next.
    WriteMS(7, rotated);
    host.G().UndoStrings.insert(0, Record({ "CC", "7", "2", "3", "4", "5", "0", "0", "0" }));
    // Undo reads the history of the grid that is current at that time, so the record goes in
    // before this copy is made. The altered cell gives undo something to put back.
    host.ReplaceGrid([&] {
        auto other = std::make_unique<TQELDataGrid>();
        other->Assign(host.G());
        other->SetCells(2, 2, QStringLiteral("0.5"));
        return other;
    }());
    qel::UndoCommand(host);
    ASSERT_TRUE(host.Errors.empty());
    ExpectRestored(before);
    EXPECT_FALSE(host.G().Rotated);
}

// A record whose snapshot slot is empty fails and resets the history.
TEST_F(ConfigUndoRedo, EmptySlotIsACorruptedBuffer)
{
    // Nothing in this test writes to slot 9, so the record points at an empty place.
    host.G().UndoStrings.insert(0, Record({ "CC", "9", "1", "1", "1", "1", "0", "0", "0" }));
    const QStringList cells = AllCells(host.G());
    qel::UndoCommand(host);
    ASSERT_EQ(host.Errors.size(), 1u);
    EXPECT_EQ(host.Errors[0], qel::UndoBufferCorruptedText);
    // The failed undo must leave the cells as they were and report one error.
    EXPECT_EQ(FirstDifference(AllCells(host.G()), cells), "");
    EXPECT_EQ(GetFreeMS(), 1);
}

} // namespace
