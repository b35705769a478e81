/*
 * Drives the Edit and Display commands of the main window and the popup commands of the data
 * window, then checks which dialog opened, where the focus landed and that the main window is
 * enabled again. Each test starts from an empty data file that the fixture opens through the main
 * window. Dialogs are answered in one of two ways: a function given to qel::SetEditingDialogRunner
 * takes over the running of the dialog, or qeltest::WhenModal acts on the real modal dialog.
 * Either has to be in place before the command is triggered. Message boxes and beeps end up in the
 * shared messages object.
 */
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "editing/UndoSnapshots.h"
#include "editing/gui/EditingDialog.h"
#include "editing/gui/QELConfigDataForm.h"
#include "editing/gui/QELMoveToForm.h"
#include "editing/gui/QELSRSelectForm.h"
#include "grid/gui/QELDataGridView.h"
#include "grid/gui/QELSpinEdit.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "MainWindowTest.h"
#include "common/CursorAtDisabling.h"
#include "WhenModal.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct EditingDialogCommandsTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        LowMeanAllowed = false;
        InitLoBLoD(BlankSpecimens);
        FreeMS(-1);
        OpenMainWindow();
        main->NewDataFileClick();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use
        // QELData without checking it again.
        ASSERT_NE(QELData, nullptr);
    }
    void TearDown() override
    {
        // The runners installed by the tests may capture locals of the test body by reference, so
        // none may stay installed once the body has returned.
        qel::SetEditingDialogRunner(nullptr);
        MainWindowTest::TearDown();
        FreeMS(-1);
    }
    TQELDataGrid& G() const { return *QELData->QELDataGrid(); }
};

// The Edit and Display menu items open their dialogs through the data window; each dialog is
// shown with the main window enabled, and the main window is enabled again afterwards.
TEST_F(EditingDialogCommandsTest, MenuItemsOpenTheirDialogs)
{
    struct Row {
        const char* item;
        const char* dialog;
    };
    const Row rows[] = {
        { "DataEdit_Move", "TQELMoveTo" },
        { "DataEdit_Sets", "TQELMoveSets" },
        { "DataEdit_Repl", "TQELMoveRepl" },
        { "DataEdit_Insert", "TQELInsDelCells" },
        { "DataEdit_Delete", "TQELInsDelCells" },
        { "DataDisplay_Decimals", "TQELDecimals" },
        { "DataDisplay_Widths", "TQELColumnWidths" },
        { "DataDisplay_Size", "TQELGridSize" },
        { "DataEdit_Config", "TQELConfigData" },
        { "DataDisplay_Design", "TQELDataGridDesign" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        // Starts empty for each row, so a command that opens no dialog fails the comparison below
        // instead of passing on the previous row's class name.
        QString opened;
        bool mainEnabled = false;
        qel::SetEditingDialogRunner([&](QDialog& d) {
            opened = QString::fromLatin1(d.metaObject()->className());
            mainEnabled = main->isEnabled();
            d.reject();
            return d.result();
        });
        QAction* a = main->MenuItem(QString::fromLatin1(row.item));
        ASSERT_NE(a, nullptr);
        // QAction::trigger() does nothing on a disabled action, so the item is enabled by force
        // and the row tests the command whatever state the empty file gave it.
        a->setEnabled(true);
        a->trigger();
        EXPECT_EQ(opened, QString::fromLatin1(row.dialog));
        EXPECT_TRUE(mainEnabled);
        EXPECT_TRUE(main->isEnabled());
        EXPECT_TRUE(messages.requests.isEmpty());
    }
}

TEST_F(EditingDialogCommandsTest, MoveToFocusesTheCellAndPopupFindsTheMaximum)
{
    TQELDataGrid& g = G();
    // The first index is the Set and the second the position in it. Set 3 holds 2, 9, 9, 1: the
    // maximum occurs twice, at positions 2 and 3, and the first of them is the one expected. The
    // minimum is at position 4.
    g.SetCells(3, 1, QStringLiteral("2"));
    g.SetCells(3, 2, QStringLiteral("9"));
    g.SetCells(3, 3, QStringLiteral("9"));
    g.SetCells(3, 4, QStringLiteral("1"));
    qel::SetEditingDialogRunner([](QDialog& d) {
        auto* set = d.findChild<TQELSpinEdit*>(QStringLiteral("SetSpinEdit"));
        auto* repl = d.findChild<TQELSpinEdit*>(QStringLiteral("ReplSpinEdit"));
        set->SetValue(3);
        repl->SetValue(5);
        // accept() has to come before result() is read, since it is what sets the result to
        // Accepted.
        d.accept();
        return d.result();
    });
    main->MenuItem(QStringLiteral("DataEdit_Move"))->trigger();
    EXPECT_EQ(g.Current, (TGridCoord { 3, 5 }));
    QELData->PopupItem(QStringLiteral("GridPM_Maximum"))->trigger();
    EXPECT_EQ(g.Current, (TGridCoord { 3, 2 }));
    QELData->PopupItem(QStringLiteral("GridPM_Minimum"))->trigger();
    EXPECT_EQ(g.Current, (TGridCoord { 3, 4 }));
    // Set 5 was given no values. The command then has to report that and leave the focus where it
    // is.
    g.Current = TGridCoord { 5, 1 };
    QELData->PopupItem(QStringLiteral("GridPM_Maximum"))->trigger();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("The focused Set contains no data."));
    EXPECT_EQ(g.Current, (TGridCoord { 5, 1 }));
}

// Find Maximum takes the window under the hourglass and gives it back with the normal cursor.
TEST_F(EditingDialogCommandsTest, FindMaximumRunsUnderTheHourglass)
{
    TQELDataGrid& g = G();
    g.SetCells(3, 1, QStringLiteral("2"));
    g.SetCells(3, 2, QStringLiteral("9"));
    g.Current = TGridCoord { 3, 1 };
    // Held in an optional so that the watcher can be ended before the checks. Its Shape is copied
    // first because reset() destroys it, and it stays empty if the window was never disabled.
    std::optional<qeltest::CursorAtDisabling> watch(main.get());
    QELData->PopupItem(QStringLiteral("GridPM_Maximum"))->trigger();
    const std::optional<Qt::CursorShape> atDisabling = watch->Shape;
    watch.reset();
    ASSERT_TRUE(atDisabling.has_value()) << "the command did not take the window";
    EXPECT_EQ(*atDisabling, Qt::WaitCursor);
    // Qt returns null here only when no override cursor is left, so this also catches a wait
    // cursor that was set twice and restored once.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(g.Current, (TGridCoord { 3, 2 }));
}

// The set picker of Move To is six columns wide however few sets the file has, so its buttons
// show whole.
TEST_F(EditingDialogCommandsTest, SetPickerOfAFewSetsShowsItsButtons)
{
    main->show();
    bool picked = false;
    // The callbacks are nested as the dialogs are: each is registered before the action that opens
    // its dialog. Cancel in the picker returns to Move To, which is then cancelled in turn.
    qeltest::WhenModal<TQELMoveTo>([&](TQELMoveTo* d) {
        qeltest::WhenModal<TQELSRInsert>([&](TQELSRInsert* p) {
            picked = true;
            QTableWidget* grid = p->SelectionGrid;
            EXPECT_EQ(grid->columnCount(), 1);
            // With a single column of 40 pixels, for example, the picker has to be 6 * 40 + 1 =
            // 241 pixels wide.
            EXPECT_EQ(p->width(), 6 * grid->columnWidth(0) + 1);
            for (QPushButton* b : { p->OKButton, p->CancelButton }) {
                SCOPED_TRACE(b->text().toStdString());
                // A button's geometry is relative to its parent widget, so the parent's position
                // is added before comparing it with the picker's own rectangle.
                EXPECT_TRUE(p->rect().contains(b->geometry().translated(b->parentWidget()->pos())));
                EXPECT_GE(b->width(), b->minimumSizeHint().width());
            }
            QTest::mouseClick(p->CancelButton, Qt::LeftButton);
        });
        QTest::mouseDClick(d->SetSpinEdit, Qt::LeftButton);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    main->MenuItem(QStringLiteral("DataEdit_Move"))->trigger();
    // Without this check the test would pass if the picker never opened, as the expectations
    // inside the callback would not run.
    EXPECT_TRUE(picked);
}

} // namespace

// File Configuration's names grid beeps at a refused name by the user's information beep option.
TEST_F(EditingDialogCommandsTest, ConfigurationNamesBeepByTheInformationOption)
{
    const bool saved = BeepOnInformation;
    for (const bool on : { true, false }) {
        SCOPED_TRACE(on ? "beep on" : "beep off");
        BeepOnInformation = on;
        // The recorder accumulates, so it is emptied for each pass to let the counts below refer
        // to one dialog only.
        messages.requests.clear();
        messages.beeps = 0;
        qel::SetEditingDialogRunner([](QDialog& d) {
            auto* c = qobject_cast<TQELConfigData*>(&d);
            // ASSERT macros return without a value and cannot be used in a lambda that returns
            // int, hence the expectation followed by an explicit exit.
            EXPECT_NE(c, nullptr);
            if (!c)
                return int(QDialog::Rejected);
            d.show();
            c->NamesView->setFocus();
            QApplication::processEvents();
            // The focus widget is looked up again for every key, so the text follows the focus if
            // the grid opens an editor on the first key.
            for (QChar ch : QStringLiteral("Calibrator12"))
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            c->reject();
            return d.result();
        });
        main->MenuItem(QStringLiteral("DataEdit_Config"))->trigger();
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Information);
        // The information box is expected in both passes; only the beep depends on the option.
        EXPECT_EQ(messages.beeps, on ? 1 : 0);
    }
    BeepOnInformation = saved;
}
