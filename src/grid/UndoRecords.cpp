#include "grid/UndoRecords.h"

#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"

int ExtractMS(const QString& Str)
{
    if (Str.size() < 4)
        return -1;
    const QString digits = Str.size() >= 5 && Str.at(4) == qel::UndoFieldEnd ? Str.mid(3, 1) : Str.mid(3, 2);
    int value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value >= 1 && value <= qel::UndoStreamSlotCount ? value : -1;
}

namespace qel {

int UndoRecordSlot(const QString& record)
{
    if (record.size() < 5
        || !(record.startsWith(QLatin1String("CC")) || record.startsWith(QLatin1String("DC"))))
        return 0;
    const QString digits = record.at(4) == UndoFieldEnd ? record.mid(3, 1) : record.mid(3, 2);
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    const int slot = digits.toInt();
    return slot >= 1 && slot <= UndoStreamSlotCount ? slot : 0;
}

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
    return Stream(Index) == nullptr;
}

const QByteArray* UndoStreamSlots::Stream(int Index) const
{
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

namespace {

// The slot of a "DC" or "CC" value: one or two digits after the code, none meaning 0.
bool SlotOfValue(const QString& value, int& slot)
{
    const QString digits = value.mid(2);
    if (digits.size() > 2)
        return false;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    slot = digits.isEmpty() ? 0 : digits.toInt();
    return true;
}

} // namespace

} // namespace qel

void TQELDataGrid::UpdateUndo(
    const QString& Value, int N1, int N2, int N3, int N4, int N5, int N6, int N7, int /*N8*/)
{
    QString record;
    auto field = [&record](const QString& text) {
        record += text;
        record += qel::UndoFieldEnd;
    };
    auto number = [&field](int n) { field(QString::number(n)); };
    auto positions = [&]() {
        number(TopLeft.X);
        number(TopLeft.Y);
        number(Current.X);
        number(Current.Y);
    };

    const bool transposition = Value == QLatin1String("T");
    int slot = 0;
    if (Value == QLatin1String("V")) {
        field(Value);
        const TGridCoord edited = EditorCell.X >= 0 ? EditorCell : Current;
        number(TopLeft.X);
        number(TopLeft.Y);
        number(edited.X);
        number(edited.Y);
        field(CurrentValue);
        SetDataModified(true);
        ValueUndoRecorded = true;
    } else if (transposition) {
        // Stands as "Z" until the transposition has succeeded.
        field(QStringLiteral("Z"));
        positions();
    } else if (Value == QLatin1String("CM") || Value == QLatin1String("RM")) {
        field(Value);
        positions();
        number(N1);
        number(N3);
        SetPropsModified(true);
    } else if (Value == QLatin1String("BS") || Value == QLatin1String("BR")) {
        field(Value);
        for (int n : { N1, N2, N3, N4, N5, N6, N7 })
            number(n);
        SetPropsModified(true);
    } else if (Value == QLatin1String("IC")) {
        field(Value);
        positions();
        number(N1);
        SetPropsModified(true);
        if (GridType == gtReg)
            SetDataModified(true);
    } else if (Value.startsWith(QLatin1String("DC")) && qel::SlotOfValue(Value, slot)) {
        field(QStringLiteral("DC"));
        number(slot);
        positions();
        number(N1);
        bool anyFilled = false;
        for (int i = 1; i <= N1 && !anyFilled; ++i)
            anyFilled = !Cells(Current.X, Current.Y + i - 1).isEmpty();
        if (N1 <= 100)
            for (int i = 1; i <= N1; ++i)
                field(Cells(Current.X, Current.Y + i - 1));
        SetPropsModified(true);
        if (GridType == gtReg || anyFilled)
            SetDataModified(true);
    } else if (Value.startsWith(QLatin1String("CC")) && qel::SlotOfValue(Value, slot)) {
        field(QStringLiteral("CC"));
        number(slot);
        for (int n : { N1, N2, N3, N4, N5, N6, N7 })
            number(n);
    }
    if (!record.isEmpty())
        UndoStrings.insert(0, record);

    while (UndoStrings.size() > qel::MaxUndoRecords) {
        const QString& oldest = UndoStrings.at(qel::MaxUndoRecords);
        const bool named = oldest.startsWith(QLatin1String("CC")) || oldest.startsWith(QLatin1String("DC"));
        const int dropped = named ? ExtractMS(oldest) : -1;
        if (dropped > 0)
            SendMessage(WM_GRIDFREESNAPSHOT, dropped);
        UndoStrings.removeAt(qel::MaxUndoRecords);
    }
    if (transposition)
        return;
    SendMessage(WM_GRIDUNDOCOUNT, static_cast<int>(UndoStrings.size()));
    for (const QString& redo : RedoStrings) {
        if (redo.startsWith(QLatin1String("CC"))) {
            const int redoSlot = qel::UndoRecordSlot(redo);
            if (redoSlot > 0)
                SendMessage(WM_GRIDFREESNAPSHOT, redoSlot);
        }
    }
    RedoStrings.clear();
}
