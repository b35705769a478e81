#pragma once

#include <QString>

// The number text with exactly DecDigits decimals (DecDigits 0: the value rounded to a whole
// number, halves to even). Throws qel::EConvertError for a text that is not a number.
QString FormatNumeric(const QString& CellValue, int DecDigits);

namespace qel {

// The message that an entry correction of the given code shows; E is the corrected entry text.
QString EntryMessageText(int code, const QString& E, int maxCharacter);

} // namespace qel
