#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// Time-and-date stamp. Clock 12 or 24 (any other: no time part); stamp kind 1 time without
// seconds + " on " + date, 2 with seconds + " on ", 3 without seconds + two spaces. Date style "NZ"
// gives day-month-year ("05-Mar-2025"), any other month-day-year ("Mar-05-2025").
QString FormatTimeStamp(int clock, int kind, const QString& dateStyle, const QDateTime& when);

// The field before the first delimiter; the text keeps what follows it. Without the delimiter
// (an empty delimiter is never found) the field is the whole text and the text becomes empty.
QString NextField(QString& text, const QString& delimiter);

// Replaces the month name of a date text split at the platform's date separator by its two
// digits ("05-Mar-2025" gives "05-03-2025"); the parts come back upper-cased.
QString ConvertMonthNameInDate(const QString& dateText);

// Busy wait on the calling thread; only the seconds and milliseconds of the elapsed time count,
// so the wait must stay below 59999 ms.
void WaitMilliseconds(quint16 milliseconds);
// The same wait on a clock of the milliseconds elapsed since the call.
void WaitMilliseconds(quint16 milliseconds, const std::function<qint64()>& elapsed);

namespace qel {

// As above with an explicit date separator.
QString ConvertMonthNameInDate(const QString& dateText, QChar dateSeparator);

} // namespace qel
