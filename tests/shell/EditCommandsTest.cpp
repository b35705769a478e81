/*
 * Drives the main window's edit commands on a new data grid and checks the cells, undo and redo
 * lists, button states and messages that result. The fixture opens the window and a data file; a
 * test then calls click handlers directly or sends real keys and mouse clicks. Undo and redo state
 * is held in string lists of delimited records, and several tests write records there by hand to
 * reach a state without doing the edits. The data form and the undo list window are reached
 * through program globals, so the fixture must create the one and delete the other around each
 * test.
 */
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "editing/UndoSnapshots.h"
#include "editing/gui/QELSSUndoRedoForm.h"
#include "grid/gui/QELDataGridView.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/DisplaySchemes.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/ShellState.h"
#include "MainWindowTest.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Builds one undo record in the grid's list format. A 0x7F follows each field, the last one too,
// so { "V", "1", "" } gives V, 0x7F, 1, 0x7F, 0x7F and an empty last field still counts.
QString Record(std::initializer_list<QString> fields)
{
    QString r;
    for (const QString& f : fields)
        r += f + QChar(0x7F);
    return r;
}

// Gives each test an open main window with a new, empty-handed data file. Tests reach the grid
// through G() and enter values through Type() when the in-place editor matters, or through
// SetCells when it does not.
struct EditCommandsTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // These settings are program globals that outlive a test, so they are set before the
        // window opens and can read them.
        LowMeanAllowed = false;
        InitLoBLoD(BlankSpecimens);
        FreeMS(-1);
        BeepOnInformation = true;
        OpenMainWindow();
        main->NewDataFileClick();
        // A fatal failure here keeps the test body from running, so tests may use QELData without
        // checking it.
        ASSERT_NE(QELData, nullptr);
    }
    void TearDown() override
    {
        // A test may end with the list window still open, as the screenshot test does. Where it
        // was closed the pointer is null and the delete does nothing.
        delete QELSSUndoRedo;
        MainWindowTest::TearDown();
        FreeMS(-1);
    }
    // Looks the grid up at each call instead of keeping a reference, because a test may open
    // another data file.
    TQELDataGrid& G() const { return *QELData->QELDataGrid(); }
    // Types a value into a cell through the grid's in-place editor.
    void Type(int col, int row, const QString& text)
    {
        TQELDataGridView* v = QELData->GridView();
        main->show();
        // Qt reports a focus widget only for the active window, and the key loop below depends on
        // that report.
        QApplication::setActiveWindow(main.get());
        v->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        v->FocusCell(col, row, true);
        // The first key opens the in-place editor, which takes the others.
        for (QChar c : text) {
            // Asked again for each character: the first key goes to the grid view, and the focus
            // may then be in the editor it opened. The view is the fallback when nothing has the
            // focus.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : v;
            QTest::keyClicks(target, QString(c));
        }
        // No Enter key is sent, so this call ends the edit; callers read the cell right after it.
        QELData->CleanUpEdit();
    }
};

} // namespace

// Three keys typed into one cell make a single undo record. Undo moves the caption's "Cell Value"
// from the Undo item to the Redo item, and redo brings back both the value and the button states.
TEST_F(EditCommandsTest, TypedValueUndoesAndRedoesWithTheMenuCaptions)
{
    Type(2, 3, QStringLiteral("4.5"));
    ASSERT_EQ(G().Cells(2, 3), QStringLiteral("4.5"));
    ASSERT_EQ(G().UndoStrings.size(), 1);
    EXPECT_TRUE(Enabled("SSUndoSB"));
    EXPECT_FALSE(Enabled("SSRedoSB"));
    // The menu's click handler runs before the captions are read, here and again after the undo.
    main->QELDataEditMenuClick();
    EXPECT_EQ(main->MenuItem("DataEdit_Undo")->text(), QStringLiteral("&Undo:  Cell Value"));
    EXPECT_EQ(main->MenuItem("DataEdit_Redo")->text(), QStringLiteral("&Redo"));

    main->SSUndoSBClick();
    EXPECT_TRUE(G().Cells(2, 3).isEmpty());
    EXPECT_FALSE(Enabled("SSUndoSB"));
    EXPECT_TRUE(Enabled("SSRedoSB"));
    EXPECT_TRUE(Enabled("DataEdit_Redo"));
    main->QELDataEditMenuClick();
    EXPECT_EQ(main->MenuItem("DataEdit_Undo")->text(), QStringLiteral("&Undo"));
    EXPECT_EQ(main->MenuItem("DataEdit_Redo")->text(), QStringLiteral("&Redo:  Cell Value"));

    main->SSRedoSBClick();
    EXPECT_EQ(G().Cells(2, 3), QStringLiteral("4.5"));
    EXPECT_TRUE(Enabled("SSUndoSB"));
    EXPECT_FALSE(Enabled("SSRedoSB"));
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(EditCommandsTest, UndoListOf25RecordsShows20LinesAndAScrollBar)
{
    // The records go straight into the list, past the commands that would enable the button, so
    // the button is enabled by hand below.
    for (int i = 0; i < 25; ++i)
        G().UndoStrings.prepend(Record({ "V", "1", "1", "1", "1", "" }));
    main->SpeedButton("SSUndoListSB")->setEnabled(true);
    main->show();
    main->SSUndoListSBClick();
    ASSERT_NE(QELSSUndoRedo, nullptr);
    EXPECT_EQ(QELSSUndoRedo->TopPanel->text(), QStringLiteral("Undo List [25]"));
    EXPECT_TRUE(QELSSUndoRedo->ScrollBarShown());
    EXPECT_EQ(QELSSUndoRedo->VisibleLines(), 20);
    // The picture holds 25 and a half lines. Multiplying first keeps the half: a line height of 16
    // gives 408 pixels, while 51 / 2 on its own would be cut to 25.
    EXPECT_EQ(QELSSUndoRedo->UndoRedoImage->pixmap().height(), QELSSUndoRedo->LineHeight() * 51 / 2);
    const QStringList lines = qel::UndoRedoListLines(G().UndoStrings, false, false, 0);
    EXPECT_EQ(lines.at(0), QStringLiteral(" 1.  Cell Value   "));
    EXPECT_EQ(lines.at(24), QStringLiteral(" 25.  Cell Value   "));
    QTest::keyClick(QELSSUndoRedo, Qt::Key_End, Qt::AltModifier);
    EXPECT_GT(QELSSUndoRedo->ScrollPosition(), 0);
    QTest::keyClick(QELSSUndoRedo, Qt::Key_Escape);
    // The pointer is checked after pending events have run, so that closing may finish in the
    // event loop.
    QApplication::processEvents();
    EXPECT_EQ(QELSSUndoRedo, nullptr);
}

// The list window is as wide as its widest line and a tenth (and a scroll bar when it has one);
// its picture is as wide as "  Move Replicates   " and a tenth, or as its widest line.
TEST_F(EditCommandsTest, UndoListWidthFollowsItsWidestLine)
{
    struct Row {
        const char* name;
        int count;
        // An initializer_list does not own its strings. They live as long as the rows array that
        // is brace-initialized with them, so a Row copied out of it must not outlive it.
        std::initializer_list<QString> record;
        bool scrolls;
    };
    const Row rows[] = {
        { "three cell values", 3, { "V", "1", "1", "1", "1", "" }, false },
        { "25 replicate moves", 25, { "BR", "1", "1", "1", "1", "1", "2", "4" }, true },
    };
    main->show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        G().UndoStrings.clear();
        for (int i = 0; i < row.count; ++i)
            G().UndoStrings.prepend(Record(row.record));
        QToolButton* button = main->SpeedButton("SSUndoListSB");
        // A disabled button ignores mouse clicks, and records written by hand do not enable it.
        button->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_NE(QELSSUndoRedo, nullptr);
        const QFontMetrics fm(QELSSUndoRedo->font());
        const int indent
            = fm.horizontalAdvance(QStringLiteral(" 10.")) - fm.horizontalAdvance(QStringLiteral(" 1."));
        const QStringList lines = qel::UndoRedoListLines(G().UndoStrings, false, false, 0);
        int widest = 0;
        for (int i = 0; i < lines.size(); ++i)
            widest = std::max(widest, (i < 9 ? indent : 0) + fm.horizontalAdvance(lines.at(i)));
        // With a widest line of 200 pixels the window is 220 + 4 = 224 wide, and a 16 pixel scroll
        // bar makes it 240.
        const int bar = row.scrolls ? QELSSUndoRedo->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        // The list's own frame round the picture takes two pixels a side.
        EXPECT_EQ(QELSSUndoRedo->width(), widest * 11 / 10 + bar + 4);
        EXPECT_EQ(QELSSUndoRedo->ScrollBarShown(), row.scrolls);
        // The tenth is added to the fixed phrase, not to the widest line. If the phrase takes 160
        // pixels the minimum is 176: a widest line of 150 gives 176, one of 190 gives 190.
        EXPECT_EQ(QELSSUndoRedo->UndoRedoImage->pixmap().width(),
            std::max(widest, fm.horizontalAdvance(QStringLiteral("  Move Replicates   ")) * 11 / 10));
        // The window must be gone before the next row, or that row could measure the old one.
        QTest::keyClick(QELSSUndoRedo, Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_EQ(QELSSUndoRedo, nullptr);
    }
}

// Inserting in an empty column beeps without a message. Deleting in the last row, where no cell
// lies below to move up, shows an explanation; the value stays and no undo record is made.
TEST_F(EditCommandsTest, OneCellCommandsThatCannotRunOnlyBeepOrExplain)
{
    G().FocusCell(3, 2, true);
    main->SSInsertCellSBClick();
    EXPECT_EQ(messages.beeps, 1);
    EXPECT_TRUE(messages.requests.isEmpty());
    G().SetCells(3, G().RowCount() - 1, QStringLiteral("7"));
    QELData->GridView()->FocusCell(3, G().RowCount() - 1, true);
    main->SSDeleteCellSBClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(
        messages.requests[0].text, QStringLiteral("Use standard editing if you wish to clear this cell."));
    EXPECT_EQ(G().Cells(3, G().RowCount() - 1), QStringLiteral("7"));
    EXPECT_TRUE(G().UndoStrings.isEmpty());
    EXPECT_TRUE(main->isEnabled());
}

// Column 2 goes from 1 2 3 4 to 1, blank, 2 3 4 and back. The first undo brings the blank back and
// the second removes it, so a missing second undo would leave row 2 empty.
TEST_F(EditCommandsTest, InsertAndDeleteCellUndo)
{
    for (int r = 1; r <= 4; ++r)
        G().SetCells(2, r, QString::number(r));
    QELData->GridView()->FocusCell(2, 2, true);
    main->SSInsertCellSBClick();
    EXPECT_TRUE(G().Cells(2, 2).isEmpty());
    EXPECT_EQ(G().Cells(2, 5), QStringLiteral("4"));
    main->SSDeleteCellSBClick();
    EXPECT_EQ(G().Cells(2, 2), QStringLiteral("2"));
    EXPECT_TRUE(G().Cells(2, 5).isEmpty());
    main->SSUndoSBClick();
    main->SSUndoSBClick();
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(G().Cells(2, r), QString::number(r));
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST_F(EditCommandsTest, EditingOffAndOnRestoresUndoAndRedoFromTheLists)
{
    // One undo record and no redo record: when editing comes back on, Undo must be enabled and
    // Redo must stay disabled.
    G().UndoStrings = QStringList { Record({ "V", "1", "1", "1", "1", "" }) };
    G().RedoStrings.clear();
    main->SSDataEditSBClick();
    EXPECT_FALSE(EditingMode);
    for (const char* name : { "SSUndoSB", "SSUndoListSB", "SSRedoSB", "DataEdit_Undo", "SSDataTransposeSB",
             "SSInsertCellSB", "DataEdit_Config" })
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_FALSE(G().Options.contains(goEditing));
    // Moving stays available while editing is off, unlike the commands in the loop above.
    EXPECT_TRUE(Enabled("DataEdit_Move"));
    main->SSDataEditSBClick();
    EXPECT_TRUE(EditingMode);
    EXPECT_TRUE(Enabled("SSUndoSB"));
    EXPECT_TRUE(Enabled("SSUndoListSB"));
    EXPECT_TRUE(Enabled("DataEdit_Undo"));
    EXPECT_FALSE(Enabled("SSRedoSB"));
    EXPECT_FALSE(Enabled("DataEdit_Redo"));
    EXPECT_TRUE(Enabled("SSInsertCellSB"));
    EXPECT_TRUE(Enabled("DataEdit_Repl"));
    EXPECT_TRUE(G().Options.contains(goEditing));
}

TEST_F(EditCommandsTest, TranspositionCommandAndItsUndo)
{
    G().SetCells(1, 0, QStringLiteral("First"));
    G().SetCells(1, 1, QStringLiteral("2.5"));
    const int cols = G().ColCount();
    const int rows = G().RowCount();
    // A redo record is planted so that the test can see a new command discard it.
    G().RedoStrings = QStringList { Record({ "V", "1", "1", "1", "1", "" }) };
    main->SSDataTransposeSBClick();
    EXPECT_TRUE(G().Transposed());
    EXPECT_EQ(G().ColCount(), rows);
    EXPECT_EQ(G().RowCount(), cols);
    // Column and row change places, so the header at column 1, row 0 is now at column 0, row 1.
    EXPECT_EQ(G().Cells(0, 1), QStringLiteral("First"));
    ASSERT_FALSE(G().UndoStrings.isEmpty());
    EXPECT_TRUE(G().UndoStrings[0].startsWith(QStringLiteral("T\x7f")));
    EXPECT_TRUE(G().RedoStrings.isEmpty());
    EXPECT_TRUE(Enabled("SSUndoSB"));
    EXPECT_FALSE(Enabled("SSRedoSB"));
    EXPECT_FALSE(Enabled("SSInsertCellSB")); // a transposed grid has no one-cell commands
    EXPECT_TRUE(main->isEnabled());
    main->SSUndoSBClick();
    EXPECT_FALSE(G().Transposed());
    EXPECT_EQ(G().Cells(1, 0), QStringLiteral("First"));
    EXPECT_TRUE(Enabled("SSInsertCellSB"));
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST_F(EditCommandsTest, DecimalsZoomAndWidths)
{
    const int decimals = G().DecimalPlaces();
    main->SSDataIncDecSBClick();
    EXPECT_EQ(G().DecimalPlaces(), decimals + 1);
    EXPECT_TRUE(G().PropsModified());
    const int size = G().Font().pointSize();
    main->SSDataIncSizeSBClick();
    EXPECT_EQ(G().Font().pointSize(), size + 2);
    main->SSDataDecSizeSBClick();
    EXPECT_EQ(G().Font().pointSize(), size);
    const int width = G().DefaultGridColWidth();
    main->SSDataIncColsSBClick();
    EXPECT_EQ(G().DefaultGridColWidth(), width + 1);
    // Switches from the common width to single columns and swaps the two buttons. The decrease
    // that follows must then leave the default alone: from 10 it went to 11 and stays 11.
    main->SSDataGlobalColsSBClick();
    EXPECT_TRUE(main->SpeedButton("SSDataGlobalColsSB")->isHidden());
    EXPECT_FALSE(main->SpeedButton("SSDataSnglColsSB")->isHidden());
    main->SSDataDecColsSBClick();
    EXPECT_EQ(G().DefaultGridColWidth(), width + 1);
}

// Down and Right exclude each other, yet clicking the active one turns it off. The states run from
// Down to neither, to Right, and to Down again, with menu items and buttons following.
TEST_F(EditCommandsTest, EnterDirectionPairMayHaveNoneDown)
{
    ASSERT_TRUE(G().EnterMoveDown());
    main->SSDataDownSBClick();
    EXPECT_FALSE(G().EnterMoveDown());
    EXPECT_FALSE(main->MenuItem("DataEdit_EnterD")->isChecked());
    EXPECT_FALSE(main->SpeedButton("SSDataDownSB")->isChecked());
    main->SSDataRightSBClick();
    EXPECT_TRUE(G().EnterMoveRight());
    EXPECT_TRUE(main->MenuItem("DataEdit_EnterR")->isChecked());
    main->SSDataDownSBClick();
    EXPECT_TRUE(G().EnterMoveDown());
    EXPECT_FALSE(G().EnterMoveRight());
    EXPECT_FALSE(main->MenuItem("DataEdit_EnterR")->isChecked());
    EXPECT_FALSE(main->SpeedButton("SSDataRightSB")->isChecked());
}

// Pictures of the main window with the Edit menu and the undo list open, for a person to look at
// (written only when QEL_SCREENSHOT_DIR names a folder).
TEST_F(EditCommandsTest, ScreenshotsOfTheEditMenuAndTheUndoList)
{
    const QString dir = qEnvironmentVariable("QEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    const qel::GridDesignScheme saved = GridDesign;
    // The destructor puts the shared grid design back on each way out, including the early return
    // of a failed ASSERT.
    const struct Restore {
        qel::GridDesignScheme kept;
        ~Restore() { GridDesign = kept; }
    } restore { saved };
    qel::GridDesignScheme& d = GridDesign;
    SetGridDesignDefaults(d.GridFontName, d.HeaderFontName, d.GridFontSize, d.HeaderFontSize, d.GridFontColor,
        d.HeaderFontColor, d.GridColor, d.GridFixedColor, d.GridCellIndexColor, d.GridTextFontColor,
        d.GridClippedFontColor, d.GridLinesColor, d.GridFocusCellColor, d.GridFontStyle, d.HeaderFontStyle,
        d.GridCellIndexStyle, d.GridTextFontStyle);
    main->NewDataFileClick();
    main->resize(1024, 768);
    main->show();
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // The values step through columns 2, 3, 4, 1, 2, 3 in rows 1 to 6, from 1.5 in column 2 to 9
    // in column 3. The insertion below at column 2, row 2 thus has 7.5 beneath it to push down.
    for (int i = 1; i <= 6; ++i)
        Type(1 + i % 4, i, QString::number(i * 1.5));
    QELData->GridView()->FocusCell(2, 2, true);
    main->SSInsertCellSBClick();
    QApplication::processEvents();
    main->grab().save(dir + QStringLiteral("/before-transposition.png"));
    main->SSDataTransposeSBClick();
    QApplication::processEvents();
    main->grab().save(dir + QStringLiteral("/transposed.png"));
    main->SSUndoSBClick();
    G().MoveColumn(1, 3);
    QMenu* edit = main->MainMenu("QELDataEditMenu");
    // popup returns at once, where exec would wait for the menu to close, so the pictures can be
    // taken while it is open.
    edit->popup(main->mapToGlobal(QPoint(60, 20)));
    QApplication::processEvents();
    main->grab().save(dir + QStringLiteral("/main.png"));
    edit->grab().save(dir + QStringLiteral("/editmenu.png"));
    // The menu is a window of its own and does not appear in the main window's grab; the screen
    // grab shows both together.
    QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    screen.save(dir + QStringLiteral("/screen-menu.png"));
    edit->hide();
    main->SSUndoListSBClick();
    QApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/screen-undolist.png"));
    ASSERT_NE(QELSSUndoRedo, nullptr);
    QELSSUndoRedo->grab().save(dir + QStringLiteral("/undolist.png"));
}
