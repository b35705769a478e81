#pragma once

#include "grid/UndoRecords.h"

#include <QString>

#include <stdexcept>

class TQELDataGrid;

namespace qel {
class EditingHost;

// A snapshot that could not be taken (no free slot, memory exhausted); the caller reports it.
class ESnapshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace qel

// The undo snapshot slots 1 .. 42 of the open data file.
extern qel::UndoStreamSlots UndoStreams;
// The slot the last GridStream wrote (1 .. 42), 0 after a failed snapshot.
extern int UndoSlot;

// Frees slot Index (1 .. 42); a negative Index frees all of them. An empty slot stays empty.
void FreeMS(int Index);
// Reads slot Index back into the grid; failures pass to the caller.
void ReadMS(int Index, TQELDataGrid& target);
// Streams the grid into the free slot Index; failures pass to the caller.
void WriteMS(int Index, const TQELDataGrid& snapshot);
// The lowest free slot, 0 when all 42 are filled.
int GetFreeMS();

// Field checks of the undo engine against the open grid.
int ValidUndoCol(const TQELDataGrid& grid, const QString& text);
int ValidUndoRow(const TQELDataGrid& grid, const QString& text);
// The empty text, or a number from -MaxNumeric to MaxNumeric.
bool ValidUndoValue(const TQELDataGrid& grid, const QString& text);
int ValidUndoInt(const QString& text, int Low, int High);

namespace qel {

// Builds the snapshot of Source: full (NSN, NT, NH all 0), a column segment of NH cells of
// column NSN from row NT (Operation -1), or set names / data type / header (otherwise).
void BuildGridSnapshot(const TQELDataGrid& Source, int NSN, int NT, int NH, int Operation,
    TQELDataGrid& snapshot, EditingHost* progress = nullptr);

// Writes a snapshot of Source into the lowest free slot and leaves the slot in UndoSlot. Without a
// free slot or the memory for the snapshot, UndoSlot is 0 and ESnapshotError passes to the caller;
// any other failure passes on as it is, with UndoSlot 0 and no slot taken.
void GridStream(
    const TQELDataGrid& Source, int NSN, int NT, int NH, int Operation, EditingHost* progress = nullptr);

} // namespace qel
