/*
 * Checks the undo records that a data grid keeps as text and the messages it sends to its host
 * meanwhile. UpdateUndo takes a kind with an optional slot number, puts the new record at the
 * front of UndoStrings, sets the modified flags and clears the redo list, except for kind T. The
 * list holds 40 records; when a CC or DC record drops off its end, the host is told to free the
 * snapshot slot named in it. Whole message lists are compared, so their order counts too. The last
 * test covers the slots themselves, which hold written grids.
 */
#include "GridTestSupport.h"

#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"
#include "grid/UndoRecords.h"

#include <gtest/gtest.h>

using qel::RecordingGridHost;
using Message = RecordingGridHost::Message;

namespace {

// A record from its fields, each ended by the character 127.
QString Record(std::initializer_list<QString> fields)
{
    QString r;
    // The last field is ended as well, so the number of these characters equals the number of
    // fields, which a later test uses to count them.
    for (const QString& f : fields)
        r += f + QChar(0x7F);
    return r;
}

// The record holds the kind, the top left cell, the edited cell and CurrentValue. The messages
// come in a fixed order: estimate cleared, data changed, then the new count.
TEST(UndoRecords, ValueRecordOfACellEdit)
{
    TQELDataGrid g;
    RecordingGridHost host;
    g.Host = &host;
    g.SetVFEstimated(true);
    g.TopLeft = TGridCoord { 1, 1 };
    g.Current = TGridCoord { 3, 5 };
    g.EditorCell = TGridCoord { 3, 5 };
    g.CurrentValue = QStringLiteral("12.5");
    g.RedoStrings = QStringList { QStringLiteral("V") };
    // Reset first, because this flag lives outside the grid and may still be set from earlier use.
    ValueUndoRecorded = false;
    g.UpdateUndo(QStringLiteral("V"));
    ASSERT_EQ(g.UndoStrings.size(), 1);
    EXPECT_EQ(g.UndoStrings[0], Record({ "V", "1", "1", "3", "5", "12.5" }));
    EXPECT_TRUE(g.DataModified());
    EXPECT_TRUE(ValueUndoRecorded);
    // The estimate is discarded at once.
    EXPECT_FALSE(g.VFEstimated());
    EXPECT_EQ(host.Messages,
        (std::vector<Message> {
            { WM_GRIDESTIMATECLEARED, 0 }, { WM_GRIDDATACHANGED, 0 }, { WM_GRIDUNDOCOUNT, 1 } }));
    EXPECT_TRUE(g.RedoStrings.isEmpty());
}

// Each call passes the same eight numbers and each kind picks its own: CM and RM keep 11 and 13,
// IC only 11, and BS seven of them down to -17. T is stored under the letter Z, and the digits
// behind CC become a field of their own.
TEST(UndoRecords, RecordTexts)
{
    TQELDataGrid g;
    g.TopLeft = TGridCoord { 2, 3 };
    g.Current = TGridCoord { 4, 1 };
    // Fills the first and third of the three cells deleted below, leaving the one between empty.
    g.SetCells(4, 1, QStringLiteral("7.5"));
    g.SetCells(4, 3, QStringLiteral("8"));
    const struct {
        QString value;
        QString record;
    } rows[] = {
        { "T", Record({ "Z", "2", "3", "4", "1" }) },
        { "CM", Record({ "CM", "2", "3", "4", "1", "11", "13" }) },
        { "RM", Record({ "RM", "2", "3", "4", "1", "11", "13" }) },
        { "BS", Record({ "BS", "11", "12", "13", "14", "15", "16", "-17" }) },
        { "BR", Record({ "BR", "11", "12", "13", "14", "15", "16", "-17" }) },
        { "IC", Record({ "IC", "2", "3", "4", "1", "11" }) },
        { "CC3", Record({ "CC", "3", "11", "12", "13", "14", "15", "16", "-17" }) },
        { "CC12", Record({ "CC", "12", "11", "12", "13", "14", "15", "16", "-17" }) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value.toStdString());
        g.UpdateUndo(row.value, 11, 12, 13, 14, 15, 16, -17, 99);
        EXPECT_EQ(g.UndoStrings[0], row.record);
    }
    // Slot 0 means no snapshot, so the texts of the cells go into the record: (4, 1) to (4, 3)
    // give "7.5", an empty field and "8".
    g.UpdateUndo(QStringLiteral("DC0"), 3);
    EXPECT_EQ(g.UndoStrings[0], Record({ "DC", "0", "2", "3", "4", "1", "3", "7.5", "", "8" }));
    EXPECT_EQ(qel::UndoRecordSlot(g.UndoStrings[0]), 0);
}

// Which flag is set depends on the kind and the grid type: IC and DC0 touch only the properties of
// a gtData grid but also the data of a gtReg grid. T, CC3 and an unknown kind set neither.
TEST(UndoRecords, ModifiedFlagsByKind)
{
    const struct {
        const char* value;
        TGridTypes type;
        bool props;
        bool data;
    } rows[] = {
        { "T", gtData, false, false },
        { "CM", gtData, true, false },
        { "BR", gtSD, true, false },
        { "IC", gtData, true, false },
        { "IC", gtReg, true, true },
        { "CC3", gtData, false, false },
        { "DC0", gtData, true, false },
        { "DC0", gtReg, true, true },
        { "XX", gtData, false, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        // A new grid for each row, since a flag set by one kind would hide a missing one in the
        // next.
        TQELDataGrid g;
        g.GridType = row.type;
        g.UpdateUndo(QLatin1String(row.value), 2);
        EXPECT_EQ(g.PropsModified(), row.props);
        EXPECT_EQ(g.DataModified(), row.data);
    }
    // Deleting a filled cell in a data grid changes its data.
    TQELDataGrid g;
    g.Current = TGridCoord { 1, 1 };
    g.SetCells(1, 2, QStringLiteral("4"));
    // The same kind left the data flag unset in the table above, where the cells were empty. Here
    // the two rows from (1, 1) include the filled cell (1, 2).
    g.UpdateUndo(QStringLiteral("DC0"), 2);
    EXPECT_TRUE(g.DataModified());
}

// With slot 5 and 150 cells the record stops after its seven leading fields. With slot 0 and 100
// cells it has those seven and one more field for each cell, 107 in all.
TEST(UndoRecords, LargeDeletionKeepsNoTexts)
{
    TQELDataGrid g;
    g.SetMaxActiveCells(1000);
    g.SetRowCount(200);
    g.UpdateUndo(QStringLiteral("DC5"), 150);
    EXPECT_EQ(g.UndoStrings[0], Record({ "DC", "5", "1", "1", "1", "1", "150" }));
    EXPECT_EQ(qel::UndoRecordSlot(g.UndoStrings[0]), 5);
    g.UpdateUndo(QStringLiteral("DC0"), 100);
    EXPECT_EQ(g.UndoStrings[0].count(QChar(0x7F)), 7 + 100);
}

TEST(UndoRecords, FortyRecordsAndTheSnapshotsTheyFree)
{
    TQELDataGrid g;
    RecordingGridHost host;
    g.Host = &host;
    // New records go to the front, so these first three are the oldest and drop off first, in this
    // order. With the 37 below they fill the list to exactly 40.
    g.UpdateUndo(QStringLiteral("DC7"), 200);
    g.UpdateUndo(QStringLiteral("DC0"), 0);
    g.UpdateUndo(QStringLiteral("CC12"));
    for (int i = 0; i < 37; ++i)
        g.UpdateUndo(QStringLiteral("IC"), 1);
    EXPECT_EQ(g.UndoStrings.size(), 40);
    EXPECT_TRUE(host.Only(WM_GRIDFREESNAPSHOT).empty());
    EXPECT_EQ(host.Messages.back(), (Message { WM_GRIDUNDOCOUNT, 40 }));

    host.Clear();
    g.UpdateUndo(QStringLiteral("IC"), 1);
    EXPECT_EQ(g.UndoStrings.size(), 40);
    // The 41st record pushes out DC7, and its slot is freed before the count is reported.
    EXPECT_EQ(host.Messages, (std::vector<Message> { { WM_GRIDFREESNAPSHOT, 7 }, { WM_GRIDUNDOCOUNT, 40 } }));
    host.Clear();
    g.UpdateUndo(QStringLiteral("IC"), 1); // drops the DC record without a slot
    EXPECT_TRUE(host.Only(WM_GRIDFREESNAPSHOT).empty());
    host.Clear();
    g.UpdateUndo(QStringLiteral("IC"), 1); // slot 12 is read from two characters
    EXPECT_EQ(host.Only(WM_GRIDFREESNAPSHOT), (std::vector<Message> { { WM_GRIDFREESNAPSHOT, 12 } }));
}

// T leaves the redo list alone and sends nothing. CM clears it and reports the count first, then
// frees slots 3 and 41 from the CC records; slot 0 names no snapshot and the DC record's slot 9 is
// not freed here.
TEST(UndoRecords, RedoListIsClearedAndItsSnapshotsFreed)
{
    TQELDataGrid g;
    RecordingGridHost host;
    g.Host = &host;
    g.RedoStrings = QStringList { Record({ "CC", "3", "1" }), Record({ "CC", "0", "1" }),
        Record({ "DC", "9", "1" }), Record({ "CC", "41", "1" }) };
    g.UpdateUndo(QStringLiteral("T"));
    EXPECT_EQ(g.RedoStrings.size(), 4);
    EXPECT_TRUE(host.Messages.empty());
    g.UpdateUndo(QStringLiteral("CM"), 1, 0, 2);
    EXPECT_TRUE(g.RedoStrings.isEmpty());
    EXPECT_EQ(host.Messages,
        (std::vector<Message> {
            { WM_GRIDUNDOCOUNT, 2 }, { WM_GRIDFREESNAPSHOT, 3 }, { WM_GRIDFREESNAPSHOT, 41 } }));
    // A value of no kind adds nothing but still reports the count and clears the redo list.
    host.Clear();
    g.RedoStrings = QStringList { QStringLiteral("x") };
    g.UpdateUndo(QStringLiteral("ZZ"));
    EXPECT_EQ(g.UndoStrings.size(), 2);
    EXPECT_EQ(host.Messages, (std::vector<Message> { { WM_GRIDUNDOCOUNT, 2 } }));
    EXPECT_TRUE(g.RedoStrings.isEmpty());
}

// A slot counts only in a CC or DC record and only as a whole number up to 42. Anything else, such
// as 43, "4y" or a record without fields, reads as 0, meaning nothing to free.
TEST(UndoRecords, SlotsOutsideTheRangeAreNeverFreed)
{
    EXPECT_EQ(qel::UndoRecordSlot(Record({ "CC", "42", "1" })), 42);
    EXPECT_EQ(qel::UndoRecordSlot(Record({ "CC", "43", "1" })), 0);
    EXPECT_EQ(qel::UndoRecordSlot(Record({ "CC", "x", "1" })), 0);
    EXPECT_EQ(qel::UndoRecordSlot(Record({ "DC", "4y", "1" })), 0);
    EXPECT_EQ(qel::UndoRecordSlot(Record({ "CM", "4", "1" })), 0);
    EXPECT_EQ(qel::UndoRecordSlot(QStringLiteral("CC")), 0);

    TQELDataGrid g;
    RecordingGridHost host;
    g.Host = &host;
    QStringList list;
    // Ends up last in the list as the oldest record. With the 40 in front of it the list starts
    // one too long, so T brings it to 42 and two are dropped, this one without a message.
    list.append(Record({ "DC", "99", "1" }));
    for (int i = 0; i < 40; ++i)
        list.prepend(Record({ "IC", "1" }));
    g.UndoStrings = list;
    g.UpdateUndo(QStringLiteral("T"));
    EXPECT_EQ(g.UndoStrings.size(), 40);
    EXPECT_TRUE(host.Messages.empty());
    // Slots of more than two digits are not recorded.
    g.UpdateUndo(QStringLiteral("CC123"));
    EXPECT_EQ(g.UndoStrings.size(), 40);
    // The size stays at 40 whether or not a record was added, so the kind of the newest one is
    // what tells.
    EXPECT_FALSE(g.UndoStrings[0].startsWith(QStringLiteral("CC")));
}

// Slots run from 1 to 42. Writing outside them throws, while freeing outside them or freeing twice
// does nothing, so callers may free without checking first.
TEST(UndoStreamSlots, WriteAndFree)
{
    qel::UndoStreamSlots streams;
    TQELDataGrid g;
    g.SetCells(1, 1, QStringLiteral("4.5"));
    EXPECT_EQ(streams.FirstFree(), 1);
    streams.WriteMS(1, g);
    streams.WriteMS(42, g);
    ASSERT_NE(streams.Stream(1), nullptr);
    EXPECT_TRUE(streams.Stream(1)->startsWith("TPF0"));
    EXPECT_EQ(streams.FirstFree(), 2);
    TQELDataGrid back;
    qel::ReadDataGridStream(back, *streams.Stream(42));
    // The cell comes back as a number padded with zeros, not as the text that was entered.
    EXPECT_EQ(back.Cells(1, 1), QStringLiteral("4.50000000000000"));
    streams.FreeMS(1);
    EXPECT_TRUE(streams.IsFree(1));
    streams.FreeMS(1);
    EXPECT_TRUE(streams.IsFree(1));
    streams.FreeMS(0);
    streams.FreeMS(43);
    EXPECT_FALSE(streams.IsFree(42));
    // Unlike 0 and 43, -1 has a meaning here: it empties slot 42, which the two calls before left
    // filled.
    streams.FreeMS(-1);
    EXPECT_TRUE(streams.IsFree(42));
    EXPECT_THROW(streams.WriteMS(43, g), EInvalidGridOperation);
    EXPECT_THROW(streams.WriteMS(0, g), EInvalidGridOperation);
}

} // namespace
