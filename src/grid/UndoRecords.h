#pragma once

#include "grid/UndoRecordFormat.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

class TQELDataGrid;

namespace qel {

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
