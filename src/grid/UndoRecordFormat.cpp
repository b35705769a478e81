/*
 * Reads the snapshot slot number out of an undo record's text. The two readers differ in
 * strictness and failure value: ExtractMS ignores the record's prefix and answers -1, while
 * UndoRecordSlot demands "CC" or "DC" and answers 0.
 */
#include "grid/UndoRecordFormat.h"

int ExtractMS(const QString& Str)
{
    if (Str.size() < 4)
        return -1;
    // A record of exactly four characters passes too; mid then yields its single last character.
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

} // namespace qel
