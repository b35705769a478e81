/*
 * Runs the configuration dialog on a small data grid as a user would and checks what reaches the
 * grid, its undo list and the message boxes. A test first hands Answer a script, then calls
 * QELConfigDataExecute, which opens the dialog through the runner that Answer installed. The
 * script works on the visible dialog, and OK is clicked for it unless it has closed the dialog
 * itself. Message boxes go to a recording service with a preset answer, so none of them waits for
 * a person. The runner and the snapshot slots live outside the fixture, which is why they are
 * cleared around the tests.
 */
#include "EditingTestSupport.h"

#include "datafiles/FileState.h"
#include "editing/FileConfiguration.h"
#include "editing/gui/DataWindowEditing.h"
#include "editing/gui/EditingDialog.h"
#include "editing/gui/QELConfigDataForm.h"
#include "grid/gui/QELDataGridView.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QScreen>

#include <gtest/gtest.h>

namespace {

// A 6-set data grid of 5 replicate positions; sets 2 and 4 empty, set 3 with values at 2 and 5.
class ConfigDialog : public ::testing::Test {
public:
    // Tests that loop over rows call this again by hand, so it must rebuild the grid from nothing.
    // It does not touch the recorded messages; such loops clear those themselves.
    void SetUp() override
    {
        FreeMS(-1);
        host.Reset();
        TQELDataGrid& g = host.G();
        g.SetMinActiveCols(4);
        g.SetMinActiveRows(2);
        g.SetMaxActiveCells(200000);
        // Column 0 and row 0 hold labels, so 7 by 6 leaves six sets of five positions.
        g.SetColCount(7);
        g.SetRowCount(6);
        for (int c = 1; c <= 6; ++c)
            g.SetCells(c, 0, QStringLiteral("N%1").arg(c));
        // A value spells its own place, set times ten plus position, so 61 is set 6, position 1. A
        // moved value can therefore be recognised wherever it lands.
        for (int c : { 1, 5, 6 })
            for (int r = 1; r <= 5; ++r)
                g.SetCells(c, r, QString::number(c * 10 + r));
        g.SetCells(3, 2, QStringLiteral("32"));
        g.SetCells(3, 5, QStringLiteral("35"));
        g.DataType = QStringLiteral("Glucose");
        g.DataHeader = QStringLiteral("Header");
        // The flags are set after the cells are filled, so that a flag found changed later is the
        // result of the configuration under test.
        g.SetVFEstimated(true);
        g.SetDataModified(false);
        g.SetPropsModified(false);
    }
    void TearDown() override
    {
        qel::SetEditingDialogRunner(nullptr);
        FreeMS(-1);
    }
    // The script is captured by value because the runner is called later, from inside
    // QELConfigDataExecute. A script that ends the dialog with Return or reject() keeps that
    // result; a second click on OK would replace it.
    void Answer(std::function<void(TQELConfigData&)> fill)
    {
        qel::SetEditingDialogRunner([fill](QDialog& d) {
            auto* c = qobject_cast<TQELConfigData*>(&d);
            EXPECT_NE(c, nullptr);
            d.show();
            fill(*c);
            if (d.isVisible())
                c->OKButton->click();
            return d.result();
        });
    }
    QStringList Names() const
    {
        QStringList n;
        for (int c = 1; c < host.Document->ColCount(); ++c)
            n.append(host.Document->Cells(c, 0));
        return n;
    }
    // Reads one column from position 1 down and leaves out the name in row 0. An empty position
    // gives an empty string, so the list length is the number of positions.
    QStringList Set(int c) const
    {
        QStringList v;
        for (int r = 1; r < host.Document->RowCount(); ++r)
            v.append(host.Document->Cells(c, r));
        return v;
    }
    edittest::TestHost host;
    qel::RecordingMessageService messages;
    // Declared after messages because it refers to it: members are destroyed in reverse order, so
    // the scope ends while the service still exists.
    qel::ScopedMessageService scope { messages };
    qel::ConfigContext context;
};

TEST_F(ConfigDialog, NothingChangedGivesTrueAndNoRecord)
{
    Answer([](TQELConfigData&) {});
    EXPECT_TRUE(qel::QELConfigDataExecute(host, context));
    EXPECT_TRUE(host.G().UndoStrings.isEmpty());
    EXPECT_FALSE(host.G().PropsModified());
    EXPECT_EQ(host.Replacements, 0);
}

TEST_F(ConfigDialog, CloseUpSetsKeepsTheSetCount)
{
    Answer([](TQELConfigData& d) {
        EXPECT_TRUE(d.TrimSetsCheckBox->isEnabled());
        d.TrimSetsCheckBox->click();
        // With the sets being closed up, the number of sets may no longer be typed.
        EXPECT_FALSE(d.SetsSpinEdit->isEnabled());
    });
    ASSERT_TRUE(qel::QELConfigDataExecute(host, context));
    // The filled sets move forward in their old order and the empty ones follow, each with its own
    // name: 1, 3, 5, 6, then 2 and 4.
    EXPECT_EQ(Names(), (QStringList { "N1", "N3", "N5", "N6", "N2", "N4" }));
    // Old set 3 is now second, and its values still stand at positions 2 and 5; closing up sets
    // does not pack the positions inside them.
    EXPECT_EQ(Set(2), (QStringList { "", "32", "", "", "35" }));
    EXPECT_EQ(Set(4), (QStringList { "61", "62", "63", "64", "65" }));
    EXPECT_EQ(Set(5), (QStringList { "", "", "", "", "" }));
    // Moving whole sets loses no value, so the estimate stays and the data does not count as
    // modified, yet an undo record is written at the front of the list.
    EXPECT_TRUE(host.G().VFEstimated());
    EXPECT_FALSE(host.G().DataModified());
    EXPECT_EQ(host.G().UndoStrings.value(0).left(2), QStringLiteral("CC"));
}

TEST_F(ConfigDialog, CloseUpReplicatesPacksEachSet)
{
    Answer([](TQELConfigData& d) {
        EXPECT_TRUE(d.TrimCellsCheckBox->isEnabled());
        d.TrimCellsCheckBox->click();
    });
    ASSERT_TRUE(qel::QELConfigDataExecute(host, context));
    // 32 and 35 move from positions 2 and 5 to 1 and 2, and the freed positions end up empty at
    // the bottom. The row count stays, because packing alone does not shrink the grid.
    EXPECT_EQ(Set(3), (QStringList { "32", "35", "", "", "" }));
    EXPECT_EQ(Set(1), (QStringList { "11", "12", "13", "14", "15" }));
    EXPECT_EQ(host.G().RowCount(), 6);
}

// The size table of the three boxes, row by row (6 sets of 5; last set 6, last position 5,
// 4 filled sets, at most 5 values).
TEST_F(ConfigDialog, NewSizeByTheBoxes)
{
    const qel::ConfigCounts c = qel::CountSetValues(host.G());
    ASSERT_EQ(c.LastSet, 6);
    ASSERT_EQ(c.LastRepl, 5);
    ASSERT_EQ(c.FilledSets, 4);
    ASSERT_EQ(c.MaxFilled, 5);
    EXPECT_TRUE(c.HasGaps);
    // The counts were taken with five positions, and the grid now grows to eight. In the table an
    // expected 8 therefore comes from the grid's present size and a 5 from the counts.
    host.G().SetRowCount(9);
    struct Row {
        bool R, S, C;
        int sets, repls;
    };
    // The typed 12 and 30 count only while no box is ticked. The first box cuts to the last used
    // set and position, 6 and 5; together with the second it cuts to the four filled sets.
    const Row rows[] = {
        { false, false, false, 12, 30 },
        { false, true, false, 6, 8 },
        { false, true, true, 6, 8 },
        { false, false, true, 6, 8 },
        { true, false, false, 6, 5 },
        { true, false, true, 6, 5 },
        { true, true, false, 4, 5 },
        { true, true, true, 4, 5 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QStringLiteral("R%1 S%2 C%3").arg(row.R).arg(row.S).arg(row.C).toStdString());
        int sets = 0, repls = 0;
        qel::ConfigNewSize(host.G(), c, row.R, row.S, row.C, 12, 30, sets, repls);
        EXPECT_EQ(sets, row.sets);
        EXPECT_EQ(repls, row.repls);
    }
}

TEST_F(ConfigDialog, ShrinkingBelowTheLastSetAsksFirst)
{
    struct Row {
        const char* name;
        QMessageBox::StandardButton answer;
    };
    for (const Row& row : { Row { "No", QMessageBox::No }, Row { "Yes", QMessageBox::Yes } }) {
        SCOPED_TRACE(row.name);
        // The Yes row really shrinks the grid, so each row starts from a fresh one.
        SetUp();
        messages.requests.clear();
        messages.answer = row.answer;
        bool stayedOpen = false;
        Answer([&](TQELConfigData& d) {
            d.SetsSpinEdit->setFocus();
            d.SetsSpinEdit->selectAll();
            QTest::keyClicks(d.SetsSpinEdit, QStringLiteral("4"));
            // Return in the field acts as OK, so the question is asked and answered before this
            // call comes back.
            QTest::keyClick(d.SetsSpinEdit, Qt::Key_Return);
            stayedOpen = d.isVisible();
            if (stayedOpen) {
                EXPECT_EQ(d.SetsSpinEdit->GetValue(), 4);
                // After a No the dialog is still open with the typed 4. Rejecting it here keeps
                // Answer from clicking OK and raising the question a second time.
                d.reject();
            }
        });
        // True is expected in both rows, even where the dialog was rejected, so the return value
        // does not tell OK from cancel; the grid's state does.
        ASSERT_TRUE(qel::QELConfigDataExecute(host, context));
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].text, qel::DataLossQuestionText);
        EXPECT_EQ(stayedOpen, row.answer == QMessageBox::No);
        // Four sets and the label column make 5; a refused loss leaves the 7 columns alone.
        EXPECT_EQ(host.G().ColCount(), row.answer == QMessageBox::Yes ? 5 : 7);
        EXPECT_EQ(host.G().DataModified(), row.answer == QMessageBox::Yes);
        EXPECT_EQ(host.G().VFEstimated(), row.answer != QMessageBox::Yes);
    }
}

TEST_F(ConfigDialog, ClearingTheDataTypeDropsTheEstimate)
{
    // Three blanks count as no data type, and the stored type ends up empty.
    Answer([](TQELConfigData& d) { d.DataTypeComboBox->setEditText(QStringLiteral("   ")); });
    ASSERT_TRUE(qel::QELConfigDataExecute(host, context));
    EXPECT_EQ(host.G().DataType, QString());
    EXPECT_FALSE(host.G().VFEstimated());
    EXPECT_TRUE(host.G().PropsModified());
}

// More sets asked for with OK straight from the sets field: the new sets are named "Set " + k.
TEST_F(ConfigDialog, NewSetsBeyondTheNamesGridTakeDefaultNames)
{
    Answer([](TQELConfigData& d) {
        d.SetsSpinEdit->setFocus();
        d.SetsSpinEdit->selectAll();
        QTest::keyClicks(d.SetsSpinEdit, QStringLiteral("8"));
        QTest::keyClick(d.SetsSpinEdit, Qt::Key_Return);
    });
    ASSERT_TRUE(qel::QELConfigDataExecute(host, context));
    EXPECT_EQ(Names(), (QStringList { "N1", "N2", "N3", "N4", "N5", "N6", "Set 7", "Set 8" }));
    // Growing from 6 to 8 sets loses nothing, so no question is put.
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST_F(ConfigDialog, BlankSpecimensInsideTheDataLockTheLayout)
{
    BlankSpecimens.LoBMetric = 1;
    Answer([](TQELConfigData& d) {
        // These five controls could change the size of the grid or move data within it. OK on the
        // otherwise untouched dialog still succeeds.
        for (QWidget* w : std::initializer_list<QWidget*> {
                 d.SetsSpinEdit, d.ReplSpinEdit, d.ReduceCheckBox, d.TrimSetsCheckBox, d.TrimCellsCheckBox })
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    });
    EXPECT_TRUE(qel::QELConfigDataExecute(host, context));
}

TEST_F(ConfigDialog, ControlCharactersCannotBeTyped)
{
    Answer([](TQELConfigData& d) {
        d.FileHeaderEdit->setFocus();
        d.FileHeaderEdit->end(false);
        // The delete character is sent as the text of a key press, the next one through insert(),
        // which involves no key event. Both ways in have to filter; the plain x then shows that
        // the field still takes ordinary input.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x7F)));
        QApplication::sendEvent(d.FileHeaderEdit, &del);
        d.FileHeaderEdit->insert(QString(QChar(0x01)));
        QTest::keyClicks(d.FileHeaderEdit, QStringLiteral("x"));
        EXPECT_EQ(d.FileHeaderEdit->text(), QStringLiteral("Headerx"));
    });
    ASSERT_TRUE(qel::QELConfigDataExecute(host, context));
    EXPECT_EQ(host.G().DataHeader, QStringLiteral("Headerx"));
}

} // namespace

namespace {

TEST_F(ConfigDialog, AltKeysScrollTheNamesGrid)
{
    // Sixty sets are more names than a dialog of the size set below can show, so there is
    // something to scroll. The start values of the three results would fail the checks if the
    // script did not run.
    host.G().SetColCount(61);
    int afterEnd = 0, afterHome = -1, afterDown = 0;
    Answer([&](TQELConfigData& d) {
        d.resize(600, 420);
        QApplication::processEvents();
        // The keys go to the dialog itself and not to the names grid, so the dialog has to pass
        // the scrolling on.
        QTest::keyClick(&d, Qt::Key_End, Qt::AltModifier);
        afterEnd = d.QELDataTypeGrid->TopRow();
        QTest::keyClick(&d, Qt::Key_Home, Qt::AltModifier);
        afterHome = d.QELDataTypeGrid->TopRow();
        QTest::keyClick(&d, Qt::Key_Down, Qt::AltModifier);
        afterDown = d.QELDataTypeGrid->TopRow();
        d.reject();
    });
    qel::QELConfigDataExecute(host, context);
    EXPECT_GT(afterEnd, 1);
    // Row 1 is the first row that scrolls, so Home returns to 1 and one step down gives 2.
    EXPECT_EQ(afterHome, 1);
    EXPECT_EQ(afterDown, 2);
}

} // namespace

TEST_F(ConfigDialog, SymbolsCentreTheDialogOnTheScreen)
{
    QPoint centre, screenCentre;
    Answer([&](TQELConfigData& d) {
        // Starting from the corner keeps the dialog from being centred by chance before the button
        // acts.
        d.move(0, 0);
        d.SymbolsButtonClick();
        centre = d.frameGeometry().center();
        screenCentre = d.screen()->availableGeometry().center();
        d.SymbolsButtonClick();
    });
    EXPECT_TRUE(qel::QELConfigDataExecute(host, context));
    // Centres are whole pixels and get rounded, hence the small allowance.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 2);
}

// A set name typed longer than ten characters is cut, and the user is told so in an information
// box over the dialog; OK stores the cut name.
TEST_F(ConfigDialog, AnOverlongSetNameIsCutWithItsMessage)
{
    QString cellAfterEntry;
    bool dialogParent = false;
    Answer([&](TQELConfigData& d) {
        d.NamesView->setFocus();
        QApplication::processEvents();
        // The names grid opens on its first name, so the typing below goes to set 1.
        ASSERT_EQ(d.QELDataTypeGrid->Col(), 1);
        ASSERT_EQ(d.QELDataTypeGrid->Row(), 1);
        // Each key goes where the focus is: the first one opens the cell's editor.
        for (QChar c : QStringLiteral("Calibrator12"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Read before OK, to show that the cut happens when the cell is left and not when the
        // dialog is stored. The twelve typed characters leave the first ten.
        cellAfterEntry = d.QELDataTypeGrid->Cells(1, 1);
        // The parent is compared here because the dialog is within reach only inside the script.
        dialogParent = !messages.requests.isEmpty() && messages.requests[0].parent
            && messages.requests[0].parent->window() == &d;
    });
    ASSERT_TRUE(qel::QELConfigDataExecute(host, context));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Information);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral(
            "This entry exceeds the maximum allowed length of 10 characters and has been truncated."));
    EXPECT_EQ(messages.requests[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(dialogParent);
    EXPECT_EQ(cellAfterEntry, QStringLiteral("Calibrator"));
    EXPECT_EQ(Names().value(0), QStringLiteral("Calibrator"));
}

// A refused set name beeps before its message when the information beep is on, and only then.
TEST_F(ConfigDialog, ARefusedSetNameBeepsByTheInformationOption)
{
    for (const bool on : { true, false }) {
        SCOPED_TRACE(on ? "beep on" : "beep off");
        SetUp();
        messages.requests.clear();
        messages.beepsBefore.clear();
        messages.beeps = 0;
        context.BeepOnInformation = on;
        Answer([&](TQELConfigData& d) {
            d.NamesView->setFocus();
            QApplication::processEvents();
            for (QChar c : QStringLiteral("Calibrator12"))
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        ASSERT_TRUE(qel::QELConfigDataExecute(host, context));
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Information);
        // beepsBefore holds the beeps counted when the message arrived, so 1 here and 1 in total
        // mean a single beep, sounded ahead of the box.
        EXPECT_EQ(messages.beepsBefore.value(0), on ? 1 : 0);
        EXPECT_EQ(messages.beeps, on ? 1 : 0);
        EXPECT_EQ(Names().value(0), QStringLiteral("Calibrator"));
    }
}
