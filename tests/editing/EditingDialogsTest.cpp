/*
 * Runs the editing commands against an in-memory document and answers their dialogs by script,
 * then checks the grid, its modified flags and its undo records. A test first registers the
 * answer, then executes the command; the command opens its dialog through the registered runner,
 * which types into the fields and ends the dialog. The grid and the recorded messages live in the
 * fixture. A few tests construct a form directly to check one field or the selection logic without
 * a command.
 */
#include "EditingTestSupport.h"

#include "editing/gui/DataWindowEditing.h"
#include "editing/gui/EditingDialog.h"
#include "editing/gui/QELDisplayForms.h"
#include "editing/gui/QELInsDelCellsForm.h"
#include "editing/gui/QELMoveSetsForm.h"
#include "editing/gui/QELMoveToForm.h"
#include "editing/gui/QELSRSelectForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/gui/MessageService.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using edittest::Record;

namespace {

// Tests that loop over rows call SetUp again to get a fresh document for each row. That does not
// clear the recorded messages, which add up until the test ends.
class EditingDialogs : public ::testing::Test {
public:
    void SetUp() override
    {
        FreeMS(-1);
        host.Reset();
        edittest::FillDataGrid(host.G(), 10, 20);
        // These minimums must follow FillDataGrid, which sets both to 1.
        host.G().SetMinActiveCols(4);
        host.G().SetMinActiveRows(2);
    }
    void TearDown() override
    {
        // The runner outlives the test body, and its answer often captures locals of that body by
        // reference, so it must not stay registered.
        qel::SetEditingDialogRunner(nullptr);
        FreeMS(-1);
    }
    // The dialog is answered by typing into fields (name -> text, each ended by Enter except the
    // last, which leaves the field) and pressing OK.
    void Answer(std::function<void(QDialog&)> fill, bool ok = true)
    {
        // Captured by value because Answer returns before the command opens its dialog.
        qel::SetEditingDialogRunner([fill, ok](QDialog& d) {
            d.show();
            fill(d);
            if (ok)
                d.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
            else
                d.reject();
            // If OK is refused, the dialog is still open here, so an answer that provokes a
            // refusal has to correct the fields itself before it returns.
            return d.result();
        });
    }
    static void Type(QDialog& d, const char* field, const QString& text)
    {
        auto* e = d.findChild<TQELSpinEdit*>(QString::fromLatin1(field));
        // ASSERT leaves Type alone; the calling test goes on after a missing field.
        ASSERT_NE(e, nullptr) << field;
        e->setFocus();
        // With the old text selected, the first key replaces it instead of adding to it.
        e->selectAll();
        QTest::keyClicks(e, text);
        // Moving the focus away makes the field handle its exit, as when a user tabs on. Cancel
        // receives the focus but is not pressed.
        d.findChild<QPushButton*>(QStringLiteral("CancelButton"))->setFocus();
    }
    // Names are in row 0. Column 0 holds the replicate numbers and is skipped.
    QStringList SetNames() const
    {
        QStringList names;
        for (int c = 1; c < host.Document->ColCount(); ++c)
            names.append(host.Document->Cells(c, 0));
        return names;
    }
    edittest::TestHost host;
    qel::RecordingMessageService messages;
    // Must stay declared after messages: it is built from that object and has to be destroyed
    // before it.
    qel::ScopedMessageService scope { messages };
};

TEST_F(EditingDialogs, DecimalsAreClampedAndOnlyAChangeMarksTheDocument)
{
    struct Row {
        const char* typed;
        int decimals;
        bool modified;
    };
    // The document starts with 2 decimals. Typing 15 is cut to 14, and typing 2 again leaves the
    // modified flag clear because nothing changed.
    const Row rows[] = { { "15", 14, true }, { "14", 14, true }, { "2", 2, false }, { "0", 0, true } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        SetUp();
        host.G().SetDecimalPlaces(2);
        Answer([&](QDialog& d) { Type(d, "DecimalsSpinEdit", QString::fromLatin1(row.typed)); });
        qel::QELGridDecimalsExecute(host);
        EXPECT_EQ(host.G().DecimalPlaces(), row.decimals);
        EXPECT_EQ(host.G().PropsModified(), row.modified);
    }
}

TEST_F(EditingDialogs, ColumnWidthsOfOneOrAllColumns)
{
    TQELDataGrid& g = host.G();
    // Widths in characters of the grid's own font, as the grid converts them.
    const auto chars = [&g](int col) { return g.PixelsToChars(g.ColWidths(col), false); };
    g.SetDefaultGridColWidth(8);
    g.Current = TGridCoord { 3, 1 };
    // Widens the current column, 3, by four characters: 8 + 4 = 12. The other columns keep 8.
    g.SetGridColWidths(4);
    ASSERT_EQ(chars(3), 12);
    Answer([](QDialog& d) {
        d.findChild<QRadioButton*>(QStringLiteral("CurrentRadioButton"))->click();
        EXPECT_EQ(d.findChild<TQELSpinEdit*>(QStringLiteral("WidthSpinEdit"))->GetValue(), 12);
        Type(d, "WidthSpinEdit", QStringLiteral("5"));
    });
    qel::QELGridWidthsExecute(host);
    EXPECT_EQ(chars(3), 5);
    EXPECT_EQ(chars(2), 8);
    EXPECT_EQ(chars(4), 8);
    // A width given to one column does not mark the document, whereas the change of all columns
    // below does.
    EXPECT_FALSE(g.PropsModified());

    // No radio button is clicked this time, so the dialog works on all columns. It offers the
    // common width 8, not the 5 just given to the current column.
    Answer([](QDialog& d) {
        EXPECT_EQ(d.findChild<TQELSpinEdit*>(QStringLiteral("WidthSpinEdit"))->GetValue(), 8);
        Type(d, "WidthSpinEdit", QStringLiteral("10"));
    });
    qel::QELGridWidthsExecute(host);
    // Column 3 is included: its own width of 5 gives way to the new common width.
    for (int c = 1; c < g.ColCount(); ++c)
        EXPECT_EQ(chars(c), 10) << c;
    EXPECT_TRUE(g.PropsModified());
}

TEST_F(EditingDialogs, SpreadsheetSizeKeepsTheFontWithinItsRange)
{
    QFont f = host.G().Font();
    f.setPointSize(10);
    host.G().SetFont(f);
    // 60 is above the range, so the font ends at 48 points. A change of display size does not mark
    // the document.
    Answer([](QDialog& d) { Type(d, "SizeSpinEdit", QStringLiteral("60")); });
    qel::QELGridSizeExecute(host);
    EXPECT_EQ(host.G().Font().pointSize(), 48);
    EXPECT_FALSE(host.G().PropsModified());
}

TEST_F(EditingDialogs, IntegerFieldsRefuseSignsAndSeparators)
{
    TQELDecimals d(nullptr);
    d.DecimalsSpinEdit->SetMaxValue(14);
    d.DecimalsSpinEdit->setText(QStringLiteral("3"));
    d.show();
    int beeps = 0;
    const qel::EntryBeepHook old = qel::SetEntryBeepHook([&beeps] { ++beeps; });
    d.DecimalsSpinEdit->setFocus();
    // Puts the cursor behind the 3 with nothing selected, so an accepted key would show up as an
    // extra character.
    d.DecimalsSpinEdit->end(false);
    for (const char* key : { "-", "+", ".", "," })
        QTest::keyClicks(d.DecimalsSpinEdit, QString::fromLatin1(key));
    // Restored before the checks, since the hook refers to the local counter. Each of the four
    // refused keys must have beeped once.
    qel::SetEntryBeepHook(old);
    EXPECT_EQ(d.DecimalsSpinEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(beeps, 4);
}

TEST_F(EditingDialogs, MoveSetsRecordsOneBlockMove)
{
    struct Row {
        const char* name;
        // The block from..to lands behind set insert, and 0 means in front of the first set.
        // Moving 3..5 after 7 gives S1 S2 S6 S7 S3 S4 S5.
        int from, to, insert;
        QStringList order;
        QString record;
    };
    const Row rows[] = {
        { "3..5 after 7", 3, 5, 7, { "S1", "S2", "S6", "S7", "S3", "S4", "S5", "S8", "S9", "S10" },
            Record({ "BS", "1", "1", "1", "1", "3", "5", "7" }) },
        { "one set records CM", 4, 4, 8, { "S1", "S2", "S3", "S5", "S6", "S7", "S8", "S4", "S9", "S10" },
            Record({ "CM", "1", "1", "1", "1", "4", "8" }) },
        { "3..5 to the front", 3, 5, 0, { "S3", "S4", "S5", "S1", "S2", "S6", "S7", "S8", "S9", "S10" },
            Record({ "BS", "1", "1", "1", "1", "3", "5", "0" }) },
        { "insert Lower - 1 changes nothing", 3, 5, 2,
            { "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10" }, QString() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // The view is pinned to cell 1, 1 so that the position fields of the expected records are
        // known.
        host.G().Current = TGridCoord { 1, 1 };
        host.G().TopLeft = TGridCoord { 1, 1 };
        Answer([&](QDialog& d) {
            // The upper bound goes in first, so that the lower one is not entered against an upper
            // field still at its opening value.
            Type(d, "ToSpinEdit", QString::number(row.to));
            Type(d, "FromSpinEdit", QString::number(row.from));
            Type(d, "InsertSpinEdit", QString::number(row.insert));
        });
        qel::QELGridSetsMoveExecute(host);
        EXPECT_EQ(SetNames(), row.order);
        if (row.record.isEmpty())
            EXPECT_TRUE(host.G().UndoStrings.isEmpty());
        else
            EXPECT_EQ(host.G().UndoStrings.value(0), row.record);
        EXPECT_TRUE(messages.requests.isEmpty());
    }
}

// Insert position 4 lies within 3..5, so OK shows one message and leaves the dialog open. The
// answer then types 9, and the OK pressed by Answer is accepted.
TEST_F(EditingDialogs, InsertPointInsideTheBlockIsRefused)
{
    bool stayedOpen = false;
    Answer([&](QDialog& d) {
        Type(d, "ToSpinEdit", QStringLiteral("5"));
        Type(d, "FromSpinEdit", QStringLiteral("3"));
        Type(d, "InsertSpinEdit", QStringLiteral("4"));
        EXPECT_EQ(
            d.findChild<QLabel*>(QStringLiteral("InsertName"))->text(), QStringLiteral("(Invalid value)"));
        d.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        stayedOpen = d.isVisible();
        Type(d, "InsertSpinEdit", QStringLiteral("9"));
    });
    qel::QELGridSetsMoveExecute(host);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral(
            "Invalid value in the Insert field.  The value must be outside the range defined by the "
            "Lower Set and Upper Set fields"));
    // The order is now S1 S2 S6 S7 S8 S9 S3 S4 S5 S10, which puts the start of the block in column
    // 7.
    EXPECT_EQ(host.G().Cells(7, 0), QStringLiteral("S3"));
}

TEST_F(EditingDialogs, MoveReplicatesOnAnSDGridDoesNothing)
{
    host.G().GridType = gtSD;
    bool shown = false;
    // The flag is set when a dialog is run, so it stays false if the command returns before
    // opening one.
    Answer([&](QDialog&) { shown = true; });
    qel::QELGridReplMoveExecute(host);
    EXPECT_FALSE(shown);
}

TEST_F(EditingDialogs, PickerOfTwentyFiveSetsAndShiftRanges)
{
    TQELSRSelect picker(nullptr);
    QStringList items;
    for (int k = 1; k <= 25; ++k)
        items.append(QString::number(k) + QStringLiteral(": Set ") + QString::number(k));
    picker.SetItems(items);
    ASSERT_EQ(picker.SelectionGrid->columnCount(), 3);
    ASSERT_EQ(picker.SelectionGrid->rowCount(), 10);
    // ItemAt takes the column first and the items run down the columns: column 2, row 4 is 2 * 10
    // + 4 + 1 = 25. The next cell is past the last item and gives 0. The table's own item() takes
    // the row first.
    EXPECT_EQ(picker.ItemAt(2, 4), 25);
    EXPECT_EQ(picker.ItemAt(2, 5), 0);
    EXPECT_NE(picker.SelectionGrid->item(4, 2), nullptr);
    EXPECT_EQ(picker.SelectionGrid->item(5, 2), nullptr);
    // Starts with item 1 as the selected range, so the plain click on 17 also has to deselect it.
    picker.BottomPanelTag = picker.TopPanelTag = 1;
    picker.SetState(1, 1);
    picker.ItemClicked(17, false);
    picker.ItemClicked(12, true);
    for (int k = 1; k <= 25; ++k)
        EXPECT_EQ(picker.State(k), k >= 12 && k <= 17 ? 1 : 0) << k;
    // The two tags hold the ends of the range in either order, hence min and max.
    EXPECT_EQ(std::min(picker.BottomPanelTag, picker.TopPanelTag), 12);
    EXPECT_EQ(std::max(picker.BottomPanelTag, picker.TopPanelTag), 17);
    // The range is drawn again from the last plain click, 17, so 12 to 16 drop out instead of the
    // range growing to 12..20.
    picker.ItemClicked(20, true);
    for (int k = 1; k <= 25; ++k)
        EXPECT_EQ(picker.State(k), k >= 17 && k <= 20 ? 1 : 0) << k;
}

TEST_F(EditingDialogs, MoveToInAnSDFileKeepsTheLine)
{
    TQELDataGrid& g = host.G();
    g.GridType = gtSD;
    g.SetRowCount(4);
    g.Current = TGridCoord { 2, 3 };
    Answer([](QDialog& d) {
        // An SD grid offers no replicate field, so the move changes the column and keeps row 3.
        EXPECT_FALSE(d.findChild<TQELSpinEdit*>(QStringLiteral("ReplSpinEdit"))->isVisible());
        Type(d, "SetSpinEdit", QStringLiteral("7"));
    });
    qel::QELGridMoveToExecute(host);
    EXPECT_EQ(g.Current, (TGridCoord { 7, 3 }));
}

TEST_F(EditingDialogs, MoveToLeavingZeroShowsTheFirstSet)
{
    TQELMoveTo d(nullptr);
    // Entry 0 is a filler that makes the index equal to the set number.
    d.SetNames = QStringList { QString(), QStringLiteral("First"), QStringLiteral("Second") };
    d.SetSpinEdit->SetMaxValue(2);
    d.SetSpinEdit->setText(QStringLiteral("0"));
    // Called directly in place of a focus change. The value 0 is raised to 1, and the name beside
    // the field follows.
    d.SetSpinEditExit();
    EXPECT_EQ(d.SetSpinEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(d.SetName->text(), QStringLiteral("First"));
}

// Values in rows 1..10 of a 21-row grid, column 2.
class CellCommands : public EditingDialogs {
public:
    void SetUp() override
    {
        EditingDialogs::SetUp();
        TQELDataGrid& g = host.G();
        g.SetRowCount(21);
        for (int r = 1; r <= 20; ++r)
            g.SetCells(2, r, r <= 10 ? QString::number(r) : QString());
        g.Current = TGridCoord { 2, 4 };
        // Filling the cells may leave the flags set; they are cleared so that the tests see what
        // the command itself marks.
        g.SetDataModified(false);
        g.SetPropsModified(false);
    }
    QStringList Column() const
    {
        QStringList cells;
        for (int r = 1; r < host.Document->RowCount(); ++r)
            cells.append(host.Document->Cells(2, r));
        return cells;
    }
};

TEST_F(CellCommands, InsertAndDeleteAtRowFour)
{
    struct Row {
        const char* op;
        int count;
        // Inserting is limited by the empty cells below the last value, rows 11 to 20, so 10.
        // Deleting is limited by the values from row 4 to row 10, so 7.
        int maximum;
        QStringList column;
    };
    const QString e;
    const Row rows[] = {
        { "I", 3, 10, { "1", "2", "3", e, e, e, "4", "5", "6", "7", "8", "9", "10", e, e, e, e, e, e, e } },
        { "D", 2, 7, { "1", "2", "3", "6", "7", "8", "9", "10", e, e, e, e, e, e, e, e, e, e, e, e } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.op);
        SetUp();
        // Stays -1, and fails the check, if the dialog is not run.
        int maximum = -1;
        Answer([&](QDialog& d) {
            maximum = d.findChild<TQELSpinEdit*>(QStringLiteral("NoSpinEdit"))->MaxValue();
            Type(d, "NoSpinEdit", QString::number(row.count));
        });
        qel::QELGridInsDelCellsExecute(host, QString::fromLatin1(row.op));
        EXPECT_EQ(maximum, row.maximum);
        EXPECT_EQ(Column(), row.column);
        EXPECT_EQ(host.G().UndoStrings.value(0).left(2), QString::fromLatin1(row.op) == "I" ? "IC" : "DC");
        EXPECT_TRUE(host.G().PropsModified());
        // Deleting values marks the data as modified; inserting empty cells marks the properties
        // alone.
        EXPECT_EQ(host.G().DataModified(), QString::fromLatin1(row.op) == "D");
    }
}

TEST_F(CellCommands, LongDeletionsUseASnapshotSlot)
{
    // 100 deleted values still fit into the undo record itself. From 101 on they go to a snapshot
    // slot that the record refers to.
    for (const int count : { 100, 101 }) {
        SCOPED_TRACE(count);
        SetUp();
        TQELDataGrid& g = host.G();
        g.SetRowCount(202);
        for (int r = 1; r <= 201; ++r)
            g.SetCells(2, r, QString::number(r));
        g.Current = TGridCoord { 2, 1 };
        Answer([&](QDialog& d) { Type(d, "NoSpinEdit", QString::number(count)); });
        qel::QELGridInsDelCellsExecute(host, QStringLiteral("D"));
        EXPECT_EQ(g.Cells(2, 1), QString::number(count + 1));
        const QString record = g.UndoStrings.value(0);
        EXPECT_EQ(qel::UndoRecordSlot(record) > 0, count > 100);
        // Each field ends with character 127, so the count is the number of fields: seven fixed
        // ones, plus one for each deleted value when there is no snapshot.
        EXPECT_EQ(record.count(QChar(0x7F)), count > 100 ? 7 : 7 + count);
    }
}

TEST_F(CellCommands, EstimateStaysWhenOnlyEmptyCellsOfADataGridAreDeleted)
{
    struct Row {
        const char* name;
        TGridTypes type;
        const char* op;
        // 0 asks for rows 4 and 5 to be emptied first. The command itself starts at row 4 in every
        // case.
        int atRow;
        bool estimateKept;
    };
    const Row rows[] = {
        { "data, empty cells deleted", gtData, "D", 0, true },
        { "data, values deleted", gtData, "D", 4, false },
        { "data, cells inserted", gtData, "I", 4, true },
        { "regression, cells inserted", gtReg, "I", 4, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        TQELDataGrid& g = host.G();
        g.GridType = row.type;
        if (row.atRow == 0) {
            // Empty cells between values: rows 4 and 5 cleared, deletion of those two.
            g.SetCells(2, 4, QString());
            g.SetCells(2, 5, QString());
        }
        g.Current = TGridCoord { 2, 4 };
        g.SetVFEstimated(true);
        Answer([&](QDialog& d) { Type(d, "NoSpinEdit", QStringLiteral("2")); });
        qel::QELGridInsDelCellsExecute(host, QString::fromLatin1(row.op));
        // Shows that the command really ran; otherwise a kept estimate would prove nothing.
        EXPECT_FALSE(g.UndoStrings.isEmpty());
        EXPECT_EQ(g.VFEstimated(), row.estimateKept);
    }
}

TEST_F(CellCommands, NoInsertionBelowAColumnFullToTheLastRow)
{
    // Row 20 is the last row, so a value there leaves nothing to push down into, although rows 11
    // to 19 are empty. The field is then disabled at 0, and pressing OK records nothing.
    host.G().SetCells(2, 20, QStringLiteral("20"));
    bool disabled = false;
    Answer([&](QDialog& d) {
        auto* no = d.findChild<TQELSpinEdit*>(QStringLiteral("NoSpinEdit"));
        disabled = !no->isEnabled() && no->GetValue() == 0;
    });
    qel::QELGridInsDelCellsExecute(host, QStringLiteral("I"));
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(host.G().UndoStrings.isEmpty());
}

} // namespace
