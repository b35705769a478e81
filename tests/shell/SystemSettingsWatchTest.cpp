/*
 * Checks which cells RewriteDecimalSeparator changes in a data or SD grid, and that it returns
 * their number.
 */
#include <gtest/gtest.h>

#include "grid/QELDataGrids.h"
#include "shell/SystemSettingsWatch.h"

TEST(SystemSettingsWatch, OnlyTheFirstSeparatorOfEachCellChanges)
{
    TQELDataGrid grid;
    grid.GridType = gtData;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetCells(1, 1, "2,5");
    grid.SetCells(1, 2, "1,2,3");
    grid.SetCells(2, 1, "7");
    grid.SetCells(0, 1, "Repl 1,5");
    // Cells (1, 1) and (1, 2) make the 2; "7" has no comma, and the text in column 0 keeps its
    // own.
    EXPECT_EQ(RewriteDecimalSeparator(grid, ',', '.'), 2);
    EXPECT_EQ(grid.Cells(1, 1), "2.5");
    EXPECT_EQ(grid.Cells(1, 2), "1.2,3");
    EXPECT_EQ(grid.Cells(2, 1), "7");
    EXPECT_EQ(grid.Cells(0, 1), "Repl 1,5");
}

TEST(SystemSettingsWatch, SdGridKeepsItsNLine)
{
    for (bool transposed : {false, true}) {
        SCOPED_TRACE(transposed);
        TQELDataGrid grid;
        grid.GridType = gtSD;
        grid.SetColCount(4);
        grid.SetRowCount(4);
        grid.SetTransposed(transposed);
        // N at replicate position 1, mean at 2.
        const auto at = [&](int set, int position) {
            // Cells takes the column first, so the mean is at (1, 2), or at (2, 1) when
            // transposed.
            return transposed ? std::pair{position, set} : std::pair{set, position};
        };
        auto [nc, nr] = at(1, 1);
        auto [mc, mr] = at(1, 2);
        grid.SetCells(nc, nr, "3.0");
        grid.SetCells(mc, mr, "12.5");
        // N holds the old separator too, so a result of 2 would mean it was converted.
        EXPECT_EQ(RewriteDecimalSeparator(grid, '.', ','), 1);
        EXPECT_EQ(grid.Cells(nc, nr), "3.0");
        EXPECT_EQ(grid.Cells(mc, mr), "12,5");
    }
}
