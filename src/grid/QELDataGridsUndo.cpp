// The data document's undo list: the record of each undoable change.
#include "grid/QELDataGrids.h"

#include "grid/UndoRecordFormat.h"

namespace qel {

namespace {

// The slot of a "DC" or "CC" value: one or two digits after the code, none meaning 0.
bool SlotOfValue(const QString& value, int& slot)
{
    // "DC" alone gives slot 0 and "DC12" gives 12, while "DC123" is refused for its third digit.
    const QString digits = value.mid(2);
    if (digits.size() > 2)
        return false;
    // toInt would also take a sign, so "DC-1" has to be refused here, before the conversion.
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    slot = digits.isEmpty() ? 0 : digits.toInt();
    return true;
}

} // namespace

} // namespace qel

// Builds one record from the code in Value, puts it at the front of UndoStrings, trims the list
// and drops the redo records. An unknown code adds no record but still goes through the trimming,
// the count message and the redo clearing.
void TQELDataGrid::UpdateUndo(
    const QString& Value, int N1, int N2, int N3, int N4, int N5, int N6, int N7, int /*N8*/)
{
    QString record;
    // The end mark follows every field, the last included, so an empty cell text still takes up a
    // field of its own.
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
        // EditorCell is (-1, -1) while no editor is open; the current cell then stands in.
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
        // In a grid other than gtReg, removing only blank cells leaves the data unmodified.
        bool anyFilled = false;
        for (int i = 1; i <= N1 && !anyFilled; ++i)
            anyFilled = !Cells(Current.X, Current.Y + i - 1).isEmpty();
        // Texts are read from the grid as it stands now, so the call must come before the cells
        // are removed. Above 100 rows the record ends at the count N1, with no texts after it.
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
    // Newest first: index 0 is the latest change, and trimming takes from the far end.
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
    // A transposition may still fail, so its call keeps the redo records and sends no count.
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
    // Cleared last, because the loop above reads the snapshot slots out of these records.
    RedoStrings.clear();
}
