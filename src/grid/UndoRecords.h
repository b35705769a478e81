#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <array>
#include <optional>

class TQELDataGrid;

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

// The undo snapshot slots of the data window: memory streams holding a data grid, empty when free.
class UndoStreamSlots {
public:
    // Frees slot Index (1 .. 42); a negative Index frees all; any other Index does nothing.
    void FreeMS(int Index);
    // Streams the scratch grid into slot Index (1 .. 42); fails with "Grid index out of range"
    // for any other Index.
    void WriteMS(int Index, const TQELDataGrid& scratch);
    bool IsFree(int Index) const;
    // The stream in slot Index, or null when the slot is free or out of range.
    const QByteArray* Stream(int Index) const;
    // The lowest free slot, or 0 when all are taken.
    int FirstFree() const;

private:
    std::array<std::optional<QByteArray>, UndoStreamSlotCount> m_slots;
};

} // namespace qel
