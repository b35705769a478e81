/*
 * Opens the data list from the main window's command and checks what it lists, where its exit puts
 * the grid focus, and which message appears when the set cannot be listed. Tests fill a fresh grid
 * through NewDocument and arm a WhenModal action before starting the command, because the action
 * has to work on the modal window while the command is still running. What the window showed is
 * copied into locals and compared afterwards.
 */
#include "MainWindowTest.h"
#include "TypedIntoShownCell.h"
#include "WhenModal.h"

#include "datafiles/gui/QELViewDataForm.h"
#include "grid/QELDataGrids.h"
#include "platform/gui/QELListBox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

struct DataListCommandTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
    }
    // Drops the open document first, so that QELData can only point to the one created here;
    // deleting a null QELData does nothing. The row count includes row 0, so 7 rows leave 1 to 6
    // for values.
    TQELDataGrid& NewDocument(bool sd = false)
    {
        delete QELData;
        QELData = nullptr;
        if (sd)
            main->NewSDFileClick();
        else
            main->NewDataFileClick();
        TQELDataGrid& g = *QELData->QELDataGrid();
        g.SetRowCount(7);
        g.SetColCount(5);
        return g;
    }
};

TEST_F(DataListCommandTest, ListsTheFocusedSetAndFocusesTheChosenValue)
{
    TQELDataGrid& g = NewDocument();
    const QString cells[] = { "5.5", "3.25", "9", "", "7" };
    for (int r = 1; r <= 5; ++r)
        g.SetCells(2, r, cells[r - 1]);
    // A value in the neighbouring column would turn up in the list if the wrong set were read.
    g.SetCells(1, 1, QStringLiteral("100"));
    g.FocusCell(2, 1, true);

    int shownCount = -1;
    std::vector<double> shown;
    std::vector<int> origins;
    qeltest::WhenModal<TQELViewData>([&](TQELViewData* w) {
        shownCount = w->Tag;
        shown = w->SortValues();
        origins = w->SortIndex();
        w->DVListBox()->SetItemIndex(3);
        w->ExitButton()->click();
    });
    main->SSDataListSBClick();

    // Five cells were set but the blank one is left out, so the count is 4. Both vectors are used
    // from index 1: 3.25 comes from row 2, 5.5 from row 1, 7 from row 5 and 9 from row 3.
    EXPECT_EQ(shownCount, 4);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(std::vector<double>(shown.begin() + 1, shown.end()), (std::vector<double> { 3.25, 5.5, 7, 9 }));
    EXPECT_EQ(std::vector<int>(origins.begin() + 1, origins.end()), (std::vector<int> { 2, 1, 5, 3 }));
    // Rank 3 is the 7 of replicate 5.
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.Row(), 5);
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_TRUE(main->isEnabled());
}

// The chosen value far below the rows shown is scrolled into view, and the in-place editor that
// takes the next keys lies over it.
TEST_F(DataListCommandTest, ExitToScrollsTheChosenValueIntoView)
{
    TQELDataGrid& g = NewDocument();
    g.SetRowCount(301);
    for (int r = 1; r <= 300; ++r)
        g.SetCells(2, r, QString::number(r));
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    TQELDataGridView* view = QELData->GridView();
    view->setFocus();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellRect(2, 1).center());
    ASSERT_EQ(g.Col(), 2);
    ASSERT_EQ(g.Row(), 1);
    // Row 300 has to start out of view, or no scrolling would be tested.
    ASSERT_EQ(g.TopRow(), 1);

    qeltest::WhenModal<TQELViewData>([&](TQELViewData* w) {
        QApplication::setActiveWindow(w);
        w->DVListBox()->setFocus();
        QTest::keyClick(w->DVListBox(), Qt::Key_End);
        QTest::mouseClick(w->ExitButton(), Qt::LeftButton);
    });
    QTest::mouseClick(main->SpeedButton(QStringLiteral("SSDataListSB")), Qt::LeftButton);

    // The last rank is the largest value, 300 in replicate 300.
    qeltest::ExpectTypedIntoShownCell(main.get(), view, 2, 300, QStringLiteral("5"));
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST_F(DataListCommandTest, SetsThatCannotBeListedAreNamed)
{
    struct Row {
        const char* name;
        std::vector<QString> cells;
        const char* message;
    };
    const std::vector<Row> rows {
        { "empty", {}, "The focused Set contains no data." },
        { "one value", { "4" }, "The focused Set is invalid (single observation)." },
        { "equal values", { "4", "4", "4" }, "All observations in the focused Set have the same value." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TQELDataGrid& g = NewDocument();
        for (std::size_t r = 0; r < row.cells.size(); ++r)
            g.SetCells(3, static_cast<int>(r) + 1, row.cells[r]);
        g.FocusCell(3, 1, true);
        // Requests add up from row to row; clearing them makes the count below belong to this
        // command alone.
        messages.requests.clear();
        main->SSDataListSBClick();
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests.first().text, QString::fromLatin1(row.message));
        EXPECT_TRUE(main->isEnabled());
    }
}

} // namespace
