/*
 * Checks how far one turn of the wheel moves a data grid: first the row arithmetic by itself, then
 * a shown window whose header label and grid viewport both receive turns. The two tests share no
 * state.
 */
#include "datafiles/gui/QELDataForm.h"

#include "common/WheelTurn.h"
#include "grid/gui/QELDataGridView.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

TEST(DataWindowWheel, ThreeRowsAtATimeWithinTheGrid)
{
    struct Row {
        const char* name;
        int top, rows, visible;
        bool down;
        int expected;
    };
    // rows: RowCount with one fixed row; the last scroll position is rows - 1 - visible + 1.
    const Row table[] = {
        { "down in the middle", 10, 101, 20, true, 13 },
        { "down near the end stops where the last row shows", 80, 101, 20, true, 81 },
        { "down at the end", 81, 101, 20, true, 81 },
        { "down with every row visible", 1, 11, 20, true, 1 },
        { "up from row 3 goes to row 1", 3, 101, 20, false, 1 },
        { "up from row 4", 4, 101, 20, false, 1 },
        { "up from row 10", 10, 101, 20, false, 7 },
    };
    // With 101 rows and 20 visible the last top row is 101 - 20 = 81, so 80 + 3 is cut to 81.
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(DataWindowWheelTopRow(r.top, r.rows, 1, r.visible, r.down), r.expected);
    }
}

// The wheel turned over the header scrolls the grid three rows, as over the grid.
TEST(DataWindowWheel, OverTheHeaderScrollsTheGrid)
{
    TQELData w(QStringLiteral("NewReg"));
    w.resize(400, 300);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    TQELDataGrid& g = *w.QELDataGrid();
    ASSERT_EQ(g.TopRow(), 1);
    qeltest::TurnWheel(w.HeaderLabel());
    EXPECT_EQ(g.TopRow(), 4);
    qeltest::TurnWheel(w.GridView()->viewport());
    EXPECT_EQ(g.TopRow(), 7);
    // The -1 turns the wheel back up, so the top row goes 1, 4, 7, 4.
    qeltest::TurnWheel(w.HeaderLabel(), -1);
    EXPECT_EQ(g.TopRow(), 4);
}
