#pragma once

#include <memory>
#include <vector>

class TQELDataGrid;

namespace qel {
class EditingHost;

// The order of the lines after a block move: element k is the line (before the move) that
// ends up at index k. ML..MU follows line MI; MI in ML-1 .. MU keeps the order.
std::vector<int> BlockMoveOrder(int lineCount, int ML, int MU, int MI);

// Moves the sets (SRType 0) or replicates (1) ML..MU of the data window's grid so that they
// follow line MI. One line is one grid move (recorded when Undo is 1); up to 50 lines are
// single moves, undone in reverse when one fails; more lines rebuild the grid, which keeps its
// focus and scroll position. False when there was no room for the move and the grid is as it
// was; any other failure passes on, the grid also as it was.
bool QELBlockMove(EditingHost& host, int ML, int MU, int MI, int SRType, int Undo);

// The column segment held in slot GN, read back; null when the slot is empty, unreadable or
// holds fewer than MN cells.
std::unique_ptr<TQELDataGrid> ReadColumnSegment(int GN, int MN);

// GN > 0: writes the MN cells of slot GN (or of the segment already read from it) into column
// OldCol from row OldRow and then frees the slot. GN = 0: snapshots those cells into a new slot
// (UndoSlot). False on failure.
bool DeleteCellsUndoRedo(
    EditingHost& host, int GN, int OldCol, int OldRow, int MN, const TQELDataGrid* segment = nullptr);

} // namespace qel
