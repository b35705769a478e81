#pragma once

#include <memory>

class TQELDataGrid;

namespace qel {
class EditingHost;

// The grid with rows and columns exchanged: cells with their index lines, properties, lists,
// focus and scroll position; Transposed inverted. Failures pass to the caller.
std::unique_ptr<TQELDataGrid> BuildTransposedGrid(const TQELDataGrid& old, EditingHost* progress);

// Line moves of an SD grid whose sets may not move are taken away (sets as rows: row moving,
// sets as columns: column moving).
void LockSetMoves(TQELDataGrid& grid);

// Puts the transposed grid in place of the data window's grid. With Undo the old grid first
// records the transposition ("Z" at the head of its undo list, for the caller to settle).
// False when there is no room for the new grid: the old grid stays as it was (also when any other
// failure passes on).
bool Transpose(EditingHost& host, bool Undo);

} // namespace qel
