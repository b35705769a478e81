#pragma once

#include <QChar>
#include <QString>

// The field layout of undo records, shared by the data document that writes them and the undo
// snapshots that read them.

// The slot a "CC" or "DC" record names at characters 4 and 5 (one digit and the field end, or two
// digits); -1 when that is no number or lies outside 1 .. 42.
int ExtractMS(const QString& Str);

namespace qel {

// Ends every field of an undo record.
inline constexpr QChar UndoFieldEnd = QChar(0x7F);
// Records kept in a grid's undo list.
inline constexpr int MaxUndoRecords = 40;
// Memory-stream snapshot slots that undo records may name.
inline constexpr int UndoStreamSlotCount = 42;

// The snapshot slot a "CC" or "DC" record names (characters 4 and 5), or 0 when it names none,
// when the slot characters are not digits or when the number lies outside 1 .. 42.
int UndoRecordSlot(const QString& record);

} // namespace qel
