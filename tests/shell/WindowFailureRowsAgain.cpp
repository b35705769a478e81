#include "WindowFailureGuard.h"
#include "WindowFailureRowParts.h"

#include "WhenModal.h"

#include "automation/gui/QELDataBatchForm.h"
#include "datafiles/gui/QELDataForm.h"
#include "editing/gui/QELInsDelCellsForm.h"
#include "estimation/gui/QELEstOptionsForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELDataGridView.h"
#include "platform/FailurePoints.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

// Rows of updates that run often by themselves and fail again after the user acts again (a key, a
// click, a command): each input's failure is reported.
namespace qeltest {

namespace {

using namespace failurerows;

// The status bar's read-out of the focused cell fails after Right and again after Down; the next
// Down shows the cell it moved to.
void FocusedCellFailsTwice(WindowFailureGuardTest& t)
{
    ASSERT_NO_FATAL_FAILURE(t.OpenDataDocument());
    TQELDataGridView* v = FocusedGrid(t);
    v->FocusCell(1, 1, true);
    QApplication::processEvents();
    ASSERT_TRUE(FocusCellDisplay);
    const TQELDataGrid& grid = *QELData->QELDataGrid();
    const QString command = QStringLiteral("Show the Focused Cell");
    Arm("focused cell");
    QTest::keyClick(v, Qt::Key_Right);
    ASSERT_EQ(grid.Col(), 2) << "the key did not move the focus";
    QApplication::processEvents();
    t.ExpectGuarded(command, t.main.get(), {});
    Arm("focused cell");
    QTest::keyClick(v, Qt::Key_Down);
    ASSERT_EQ(grid.Row(), 2) << "the key did not move the focus";
    QApplication::processEvents();
    t.ExpectGuarded(command, t.main.get(), [&] {
        QTest::keyClick(v, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(t.main->StatusText(), FocusCellText(grid, grid.Col(), grid.Row()))
            << "the status bar does not follow the focus";
    });
}

// The undo buttons fail to follow a typed entry, and again after Insert Cells OK; the next entry
// enables Undo, and Undo takes that entry back.
void UndoStateFailsAfterInsertion(WindowFailureGuardTest& t)
{
    ASSERT_NO_FATAL_FAILURE(t.OpenDataDocument());
    TQELDataGridView* v = FocusedGrid(t);
    const QString command = QStringLiteral("Show the Undo State");
    Arm("undo state");
    TypeEntry(v, 1, "7");
    t.ExpectGuarded(command, QELData, {});
    bool inserted = false;
    WhenModal<TQELInsDelCells>([&inserted](TQELInsDelCells* d) {
        inserted = true;
        Arm("undo state");
        Click(d->OKButton);
    });
    PickFromMenuBar(*t.main, "QELDataEditMenu", { Qt::Key_I });
    ASSERT_TRUE(inserted) << "Insert Cells did not open";
    t.ExpectGuarded(command, QELData, [&] {
        TQELDataGrid& grid = *QELData->QELDataGrid();
        const QString before = grid.Cells(3, 1);
        TypeEntry(v, 3, "8");
        ASSERT_NE(grid.Cells(3, 1), before) << "the entry was not taken";
        QToolButton* undo = t.main->SpeedButton(QStringLiteral("SSUndoSB"));
        ASSERT_TRUE(undo->isEnabled()) << "Undo does not follow the entries";
        Click(undo);
        EXPECT_EQ(grid.Cells(3, 1), before) << "Undo did not take the entry back";
    });
}

// The Estimation Options dialog closed with Esc twice: giving the focus back to the spreadsheet
// fails both times; the next close gives it back.
void SpreadsheetFocusFailsAfterOptionsTwice(WindowFailureGuardTest& t)
{
    ASSERT_NO_FATAL_FAILURE(t.OpenExampleCopy("TSH_Precision.KXD"));
    FocusedGrid(t);
    QToolButton* options = t.main->SpeedButton(QStringLiteral("SSEstOptionsSB"));
    const QString command = QStringLiteral("Focus the Spreadsheet");
    const auto closeOptions = [options](bool failing) {
        bool shown = false;
        WhenModal<TQELEstOptions>([&shown, failing](TQELEstOptions* d) {
            shown = true;
            if (failing)
                Arm("spreadsheet focus");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        Click(options);
        EXPECT_TRUE(shown) << "the options dialog did not open";
    };
    closeOptions(true);
    t.ExpectGuarded(command, t.main.get(), {});
    closeOptions(true);
    t.ExpectGuarded(command, t.main.get(), [&] {
        QELData->GridView()->clearFocus();
        closeOptions(false);
        EXPECT_EQ(t.main->focusWidget(), QELData->GridView()) << "the spreadsheet did not get the focus";
    });
}

// The output section of a new protocol is left by a click on the protocol's name, twice: its
// defaults fail to apply both times; the next leaving applies them (no output chosen: the file
// is saved).
void BatchOutputDefaultsFailTwice(WindowFailureGuardTest& t)
{
    t.main->show();
    bool shown = false;
    WhenModal<TQELDataBatch>([&t, &shown](TQELDataBatch* w) {
        shown = true;
        const auto close = qScopeGuard([w] { w->reject(); });
        ASSERT_NO_FATAL_FAILURE(EditNewProtocol(w));
        QCheckBox* save = w->QELFileCheckBox;
        for (QCheckBox* b : { w->ExportCheckBox, w->BMPCheckBox, w->EMFCheckBox, w->PrintCheckBox })
            ASSERT_FALSE(b->isChecked());
        // Into the section with the file's box unticked.
        const auto enter = [save] {
            Click(save);
            if (save->isChecked())
                Click(save);
            ASSERT_EQ(QApplication::focusWidget(), save);
        };
        const auto leave = [w] {
            QTest::mouseClick(
                w->ProtNameEdit, Qt::LeftButton, Qt::NoModifier, w->ProtNameEdit->rect().center());
            ASSERT_EQ(QApplication::focusWidget(), w->ProtNameEdit);
        };
        ASSERT_NO_FATAL_FAILURE(enter());
        Arm("batch output defaults");
        leave();
        t.ExpectGuarded(w->windowTitle(), w, {});
        ASSERT_NO_FATAL_FAILURE(enter());
        Arm("batch output defaults");
        leave();
        t.ExpectGuarded(w->windowTitle(), w, [&] {
            ASSERT_NO_FATAL_FAILURE(enter());
            leave();
            EXPECT_TRUE(save->isChecked()) << "leaving the section did not apply its defaults";
            EXPECT_TRUE(w->ProtEditing);
        });
        Click(w->ProtCancelButton);
    });
    ClickMenuBar(*t.main, "QELDataAutomationMenu");
    EXPECT_TRUE(shown) << "the automated processing window did not open";
}

} // namespace

std::vector<FailureGuardRow> NewInputFailureRows()
{
    return {
        { "focused_cell_twice", FocusedCellFailsTwice },
        { "undo_state_after_insertion", UndoStateFailsAfterInsertion },
        { "spreadsheet_focus_after_options_twice", SpreadsheetFocusFailsAfterOptionsTwice },
        { "batch_output_defaults_twice", BatchOutputDefaultsFailTwice },
    };
}

} // namespace qeltest
