/*
 * Swaps the decimal separator in a grid's cells and counts the cells changed, all between one
 * BeginUpdate and EndUpdate.
 */
#include "shell/SystemSettingsWatch.h"

#include "grid/QELDataGrids.h"

#include <QScopeGuard>

int RewriteDecimalSeparator(TQELDataGrid& grid, QChar oldSeparator, QChar newSeparator)
{
    if (oldSeparator == newSeparator)
        return 0;
    int startCol = 1;
    int startRow = 1;
    // The N line is column 1 in a transposed SD grid and row 1 otherwise, so only that direction
    // starts at 2.
    if (grid.GridType == gtSD) {
        if (grid.Transposed())
            startCol = 2;
        else
            startRow = 2;
    }
    int rewritten = 0;
    grid.BeginUpdate();
    const auto repaint = qScopeGuard([&grid] { grid.EndUpdate(); });
    for (int col = startCol; col < grid.ColCount(); ++col) {
        for (int row = startRow; row < grid.RowCount(); ++row) {
            QString text = grid.Cells(col, row);
            if (text.isEmpty())
                continue;
            const int at = text.indexOf(oldSeparator);
            if (at < 0)
                continue;
            // Later separators stay: "1,5,2" becomes "1.5,2".
            text[at] = newSeparator;
            grid.SetCells(col, row, text);
            ++rewritten;
        }
    }
    return rewritten;
}
