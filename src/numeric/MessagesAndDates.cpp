/*
 * Builds time-and-date stamps, splits delimited text, turns month names into digits and waits for
 * short times. A stamp is a time part and a date part put together with a joiner chosen by the
 * stamp kind. The month conversion takes up to three fields off a copy of the date with NextField,
 * which shortens the text it is given, and joins them again. The overloads without a separator or
 * a clock supply the platform's separator or a running timer and hand over to the explicit ones.
 */
#include "numeric/MessagesAndDates.h"

#include "platform/FormatSettings.h"

#include <QElapsedTimer>
#include <QLocale>

#include <algorithm>
#include <thread>

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString timePart(int clock, int kind, const QTime& time)
{
    const bool seconds = kind == 2;
    if (clock == 12) {
        // Hours 0 and 12 both show as 12: 00:05 gives "12:05am" and 12:05 gives "12:05pm".
        const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        QString text = QString::number(hour) + u':' + twoDigits(time.minute());
        if (seconds)
            text += u':' + twoDigits(time.second());
        return text + (time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
    }
    if (clock == 24) {
        QString text = twoDigits(time.hour()) + u':' + twoDigits(time.minute());
        if (seconds)
            text += u':' + twoDigits(time.second());
        return text;
    }
    return {};
}

QString datePart(const QString& dateStyle, const QDate& date)
{
    const QString month = QLocale().monthName(date.month(), QLocale::ShortFormat);
    const QString day = twoDigits(date.day());
    const QString year = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    if (dateStyle == u"NZ")
        return day + u'-' + month + u'-' + year;
    return month + u'-' + day + u'-' + year;
}

QString monthDigits(const QString& part)
{
    static const char16_t* const months[]
        = { u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN", u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC" };
    // Three letters decide, so "MARCH" matches as "MAR"; the part must already be upper-cased.
    const QString key = part.left(3);
    for (int m = 0; m < 12; ++m) {
        if (key == QStringView(months[m]))
            return twoDigits(m + 1);
    }
    return {};
}

bool isMonthPart(const QString& part)
{
    // These are the first letters of the English month names; digits fail the test, so day and
    // year parts are passed over.
    return !part.isEmpty() && QStringView(u"ADFJMNOS").contains(part.front());
}

} // namespace

QString FormatTimeStamp(int clock, int kind, const QString& dateStyle, const QDateTime& when)
{
    const QString joiner = kind == 3 ? QStringLiteral("  ") : QStringLiteral(" on ");
    return timePart(clock, kind, when.time()) + joiner + datePart(dateStyle, when.date());
}

QString NextField(QString& text, const QString& delimiter)
{
    // A search for an empty text would match at position 0 and take nothing off, so it is kept
    // away from indexOf.
    const qsizetype at = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
    if (at < 0) {
        QString field = text;
        text.clear();
        return field;
    }
    QString field = text.left(at);
    text.remove(0, at + delimiter.size());
    return field;
}

QString ConvertMonthNameInDate(const QString& dateText)
{
    return qel::ConvertMonthNameInDate(dateText, qel::DateSeparator());
}

void WaitMilliseconds(quint16 milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    WaitMilliseconds(milliseconds, [&timer] { return timer.elapsed(); });
}

void WaitMilliseconds(quint16 milliseconds, const std::function<qint64()>& elapsed)
{
    // The counted time never reaches 60000, so a longer wait would never end.
    const qint64 wait = std::min<qint64>(milliseconds, 59998);
    // The comparison includes the wait itself, so a wait of 0 ends once 1 ms is counted, and a
    // request of 65000 is cut to 59998 and ends at 59999.
    while (elapsed() % 60000 <= wait)
        std::this_thread::yield();
}

namespace qel {

QString ConvertMonthNameInDate(const QString& dateText, QChar dateSeparator)
{
    const QString separator(dateSeparator);
    QString rest = dateText;
    QString parts[3];
    parts[0] = NextField(rest, separator).toUpper();
    parts[1] = NextField(rest, separator).toUpper();
    if (!rest.isEmpty())
        parts[2] = NextField(rest, separator).toUpper();

    int month = -1;
    for (int i = 0; i < 3 && month < 0; ++i) {
        if (isMonthPart(parts[i]))
            month = i;
    }
    // Without a month the caller's text comes back as it was, not upper-cased.
    if (month < 0)
        return dateText;
    parts[month] = monthDigits(parts[month]);

    QString result = parts[0] + separator + parts[1];
    if (month == 2 || !parts[2].isEmpty())
        result += separator + parts[2];
    return result;
}

} // namespace qel
