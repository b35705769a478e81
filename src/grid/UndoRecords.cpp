/*
 * Keeps whole grids as byte streams in numbered slots; callers count the slots from 1 and the
 * array counts from 0, so each access subtracts one.
 */
#include "grid/UndoRecords.h"

#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"

namespace qel {

void UndoStreamSlots::FreeMS(int Index)
{
    if (Index < 0) {
        for (auto& slot : m_slots)
            slot.reset();
    } else if (Index >= 1 && Index <= UndoStreamSlotCount) {
        m_slots[Index - 1].reset();
    }
}

void UndoStreamSlots::WriteMS(int Index, const TQELDataGrid& scratch)
{
    if (Index < 1 || Index > UndoStreamSlotCount)
        throw EInvalidGridOperation(SGridIndexOutOfRange);
    m_slots[Index - 1] = WriteDataGridStream(scratch);
}

bool UndoStreamSlots::IsFree(int Index) const
{
    // An index out of range also reads as free, because Stream answers null for it.
    return Stream(Index) == nullptr;
}

const QByteArray* UndoStreamSlots::Stream(int Index) const
{
    // A stored but empty stream still counts as taken.
    if (Index < 1 || Index > UndoStreamSlotCount || !m_slots[Index - 1])
        return nullptr;
    return &*m_slots[Index - 1];
}

int UndoStreamSlots::FirstFree() const
{
    for (int i = 1; i <= UndoStreamSlotCount; ++i)
        if (IsFree(i))
            return i;
    return 0;
}

} // namespace qel
