/*
 * Moves a block of grid lines and writes cells deleted from a column back out of snapshot slots.
 * QELBlockMove picks one of three ways by the size of the block: a single line move, a series of
 * them, or a rebuilt copy that replaces the grid; a shortage of memory is answered with false and
 * the old order. DeleteCellsUndoRedo works in two directions: with slot 0 it takes a snapshot,
 * with a positive slot it writes the cells back and then frees the slot.
 */
#include "editing/BlockMoves.h"

#include "editing/EditingHost.h"
#include "editing/UndoSnapshots.h"
#include "grid/QELDataGrids.h"
#include "platform/FailurePoints.h"

#include <algorithm>
#include <climits>
#include <new>
#include <numeric>
#include <stdexcept>

namespace qel {

std::vector<int> BlockMoveOrder(int lineCount, int ML, int MU, int MI)
{
    std::vector<int> order(std::max(lineCount, 0));
    std::iota(order.begin(), order.end(), 0);
    if (MI >= ML - 1 && MI <= MU)
        return order;
    std::vector<int> result;
    result.reserve(order.size());
    // An empty range such as 0..-1 adds nothing, so a block at either end of the grid needs no
    // special case.
    const auto append = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            result.push_back(i);
    };
    if (MI > MU) {
        append(0, ML - 1);
        append(MU + 1, MI);
        append(ML, MU);
        append(MI + 1, lineCount - 1);
    } else {
        append(0, MI);
        append(ML, MU);
        append(MI + 1, ML - 1);
        append(MU + 1, lineCount - 1);
    }
    return result;
}

namespace {

// Sets are rows in a transposed grid, replicates are rows in one that is not; otherwise the lines
// to move are columns.
bool MovesRows(const TQELDataGrid& g, int SRType)
{
    return (SRType == 0 && g.Transposed()) || (SRType == 1 && !g.Transposed());
}

// The indices go on with their sign: a positive pair is a recorded move, a negative pair one that
// leaves no record.
void MoveLine(EditingHost& host, bool rows, int from, int to)
{
    FailurePoint("line move");
    if (rows)
        host.MoveRow(from, to);
    else
        host.MoveColumn(from, to);
}

QString MoveLabel(int SRType, int ML, int MU)
{
    return (SRType == 1 ? QStringLiteral("Moving Replicates ") : QStringLiteral("Moving Sets "))
        + QString::number(ML) + QStringLiteral(" - ") + QString::number(MU);
}

bool RepeatedMoves(EditingHost& host, bool rows, int ML, int MU, int MI)
{
    const int L = MU - ML + 1;
    const int incr = L / 23 + 1;
    // The source and target stay the same for each step because the block closes up behind the
    // moved line. Moving 2..3 after 5 runs 2 to 5 twice: 0 1 3 4 5 2, then 0 1 4 5 2 3. Upwards
    // the last line goes first, so 4..5 after 1 runs 5 to 2 twice.
    const int from = MI >= ML ? ML : MU;
    const int to = MI >= ML ? MI : MI + 1;
    int done = 0;
    // The lines already moved go back, the last first; line moves within the grid's extent do not
    // fail, so this leaves the grid as it was.
    const auto moveBack = [&] {
        for (int i = done - 1; i >= 0; --i)
            MoveLine(host, rows, -to, -from);
    };
    try {
        while (done < L) {
            MoveLine(host, rows, -from, -to);
            // Counted before the progress call, so that a failure raised there also takes this
            // move back.
            ++done;
            host.CheckProgressBar(incr);
        }
        return true;
    } catch (const std::bad_alloc&) {
        moveBack();
        return false;
    } catch (...) {
        // Not a shortage: it goes on once the grid is as it was.
        moveBack();
        throw;
    }
}

std::unique_ptr<TQELDataGrid> RebuiltGrid(
    EditingHost& host, const TQELDataGrid& old, bool rows, int ML, int MU, int MI)
{
    FailurePoint("line move");
    auto g = std::make_unique<TQELDataGrid>();
    g->Assign(old);
    g->Visible = false;
    host.UpdateProgressBar();
    const int cols = old.ColCount();
    const int rowCount = old.RowCount();
    const std::vector<int> order = BlockMoveOrder(rows ? rowCount : cols, ML, MU, MI);
    // The product is formed in 64 bits and capped before it is narrowed; 300 columns by 1000 rows
    // give a step of 15001.
    const int incr = static_cast<int>(std::min<qint64>(qint64(cols) * rowCount / 20 + 1, INT_MAX));
    g->BeginUpdate();
    for (int k = 0; k < static_cast<int>(order.size()); ++k) {
        const int source = order[k];
        if (rows) {
            for (int c = 0; c < cols; ++c) {
                // Cells are read from the old grid, not from the copy, whose earlier lines are
                // already overwritten.
                g->SetCells(c, k, old.Cells(c, source));
                host.CheckProgressBar(incr);
            }
            if (old.HasRowHeights())
                g->SetRowHeights(k, old.RowHeights(source));
        } else {
            for (int r = 0; r < rowCount; ++r) {
                g->SetCells(k, r, old.Cells(source, r));
                host.CheckProgressBar(incr);
            }
            if (old.HasColWidths())
                g->SetColWidthExact(k, old.ColWidths(source));
        }
    }
    g->EndUpdate();
    host.UpdateProgressBar();
    return g;
}

} // namespace

bool QELBlockMove(EditingHost& host, int ML, int MU, int MI, int SRType, int Undo)
{
    TQELDataGrid* g = host.Grid();
    if (!g)
        return false;
    const bool rows = MovesRows(*g, SRType);
    const int L = MU - ML + 1;
    if (L == 1) {
        const int to = MI >= ML ? MI : MI + 1;
        try {
            if (Undo == 1)
                MoveLine(host, rows, ML, to);
            else
                MoveLine(host, rows, -ML, -to);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    host.SetupProgressBar(MoveLabel(SRType, ML, MU), 100, 4);
    host.UpdateProgressBar();
    // The progress closed and the cursor back, also before a failure other than a shortage goes on.
    const auto ended = [&host](bool moved) {
        host.FinaliseProgressBar(24, moved ? 100 : 0);
        host.RestoreCursor();
        host.AppOnHint();
    };
    if (L <= 50) {
        bool moved = false;
        try {
            moved = RepeatedMoves(host, rows, ML, MU, MI);
        } catch (...) {
            ended(false);
            throw;
        }
        ended(moved);
        return moved;
    }
    std::unique_ptr<TQELDataGrid> fresh;
    try {
        fresh = RebuiltGrid(host, *g, rows, ML, MU, MI);
    } catch (const std::bad_alloc&) {
        ended(false);
        return false;
    } catch (...) {
        ended(false);
        throw;
    }
    // The size is read here because ReplaceGrid frees the grid that g points to.
    host.FinaliseProgressBar(24, qint64(g->ColCount()) * g->RowCount() > 500 ? 100 : 0);
    host.ReplaceGrid(std::move(fresh));
    host.AppOnHint();
    return true;
}

std::unique_ptr<TQELDataGrid> ReadColumnSegment(int GN, int MN)
{
    try {
        auto segment = std::make_unique<TQELDataGrid>();
        segment->Visible = false;
        segment->SetMinActiveCols(1);
        segment->SetMinActiveRows(1);
        ReadMS(GN, *segment);
        // The cells lie in row 1 from column 1 on, so MN cells need MN + 1 columns and two rows.
        if (segment->ColCount() - 1 < MN || segment->RowCount() < 2)
            return nullptr;
        return segment;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool DeleteCellsUndoRedo(
    EditingHost& host, int GN, int OldCol, int OldRow, int MN, const TQELDataGrid* segment)
{
    TQELDataGrid* g = host.Grid();
    if (!g)
        return false;
    if (GN == 0) {
        try {
            GridStream(*g, OldCol, OldRow, MN, -1, &host);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    // Owns a segment read here until the cells are written; one passed in stays with the caller.
    std::unique_ptr<TQELDataGrid> own;
    if (!segment) {
        own = ReadColumnSegment(GN, MN);
        segment = own.get();
    }
    if (!segment)
        return false;
    try {
        // The segment runs along a row but is written down a column: with OldRow 5, cells 1 to 3
        // go to rows 5 to 7.
        for (int i = 1; i <= MN; ++i)
            g->SetCells(OldCol, OldRow + i - 1, segment->Cells(i, 1));
    } catch (const std::exception&) {
        // A write that failed halfway is blanked again over the whole range, and the slot keeps
        // its snapshot.
        for (int i = 1; i <= MN; ++i)
            g->SetCells(OldCol, OldRow + i - 1, QString());
        return false;
    }
    FreeMS(GN);
    return true;
}

} // namespace qel
