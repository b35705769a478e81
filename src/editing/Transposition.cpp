/*
 * Exchanges the rows and columns of the data window's grid by filling a second, hidden grid and
 * handing it to the host in place of the first. Until ReplaceGrid runs, the old grid stays in the
 * window with its cells untouched, so a failed build loses no data.
 */
#include "editing/Transposition.h"

#include "editing/EditingHost.h"
#include "grid/QELDataGrids.h"
#include "platform/FailurePoints.h"

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

namespace qel {

std::unique_ptr<TQELDataGrid> BuildTransposedGrid(const TQELDataGrid& old, EditingHost* progress)
{
    auto g = std::make_unique<TQELDataGrid>();
    // Every property, list, flag, date, font and colour as they stand; the layout follows.
    g->Assign(old);
    g->Visible = false;
    g->SetTransposed(!old.Transposed());
    g->SetMinActiveCols(old.MinActiveRows());
    g->SetMinActiveRows(old.MinActiveCols());
    // The columns are cut to the least number before the rows grow. The copy of a grid with 1000
    // columns and 10 rows would otherwise pass through a million cells on its way to 10 columns
    // and 1000 rows.
    g->SetColCount(old.FixedRows() + old.MinActiveRows());
    g->SetRowCount(old.ColCount());
    g->SetColCount(old.RowCount());
    if (g->ColCount() != old.RowCount() || g->RowCount() != old.ColCount())
        throw std::length_error("transposed grid does not fit its cell limit");
    if (progress)
        progress->UpdateProgressBar();

    const int cols = g->ColCount();
    const int rows = g->RowCount();
    // About a twentieth of the cells, and at least 1; the product is taken in 64 bits so that it
    // cannot overflow. 50 columns by 20 rows give 1000 / 20 + 1 = 51.
    const int step = static_cast<int>(std::min<qint64>(qint64(cols) * rows / 20 + 1, INT_MAX));
    g->BeginUpdate();
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            g->SetCells(c, r, old.Cells(r, c));
            if (progress)
                progress->CheckProgressBar(step);
        }
    g->EndUpdate();
    if (progress)
        progress->UpdateProgressBar();

    g->SetDefaultRowHeight(old.DefaultRowHeight());
    if (progress)
        progress->UpdateProgressBar();
    if ((g->GridType == gtData || g->GridType == gtSD) && !g->Transposed())
        g->SetRowHeights(0, 2 * g->DefaultRowHeight());
    g->SetDefaultGridColWidth(old.DefaultGridColWidth());
    g->Current = TGridCoord { old.Row(), old.Col() };
    g->Anchor = g->Current;
    g->TopLeft = TGridCoord { old.TopRow(), old.LeftCol() };
    g->EditorCell = TGridCoord { -1, -1 };
    if (progress)
        progress->UpdateProgressBar();
    return g;
}

void LockSetMoves(TQELDataGrid& grid)
{
    if (grid.Transposed())
        grid.Options.remove(goRowMoving);
    else
        grid.Options.remove(goColMoving);
}

bool Transpose(EditingHost& host, bool Undo)
{
    TQELDataGrid* old = host.Grid();
    if (!old)
        return false;
    std::unique_ptr<TQELDataGrid> fresh;
    try {
        // Recorded before the copy, because the new grid takes its undo list from the old one
        // through Assign.
        if (Undo)
            old->UpdateUndo(QStringLiteral("T"));
        FailurePoint("transposed grid");
        fresh = BuildTransposedGrid(*old, &host);
    } catch (const std::bad_alloc&) {
        // No room for the new grid: the old grid stays in place. Any other failure goes on.
        return false;
    }
    const bool manyCells = qint64(old->ColCount()) * old->RowCount() > 500;
    host.FinaliseProgressBar(24, manyCells ? 100 : 0);
    // The new grid is passed because the move to lock follows its orientation, not the old one's.
    if (fresh->GridType == gtSD && host.SetMovesLocked())
        LockSetMoves(*fresh);
    host.ReplaceGrid(std::move(fresh));
    return true;
}

} // namespace qel
