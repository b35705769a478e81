/*
 * Turns a data pointer's folder into the sorted list of files an automated run reads. Each file's
 * last-write time becomes a day number, which is tested against the day or date limits and then
 * written in front of the path. A plain text sort of the lines therefore sorts by time, and by
 * path where the times are equal.
 */
#include "shell/RunInputList.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

#include "platform/FormatSettings.h"
#include "settings/AutomationSettings.h"

double DateTimeToSerial(const QDateTime& when)
{
    // Noon on 1 January 1900 gives 2.5: two whole days and half of the day's 86400000
    // milliseconds.
    const qint64 days = QDate(1899, 12, 30).daysTo(when.date());
    return static_cast<double>(days) + when.time().msecsSinceStartOfDay() / 86400000.0;
}

namespace {

QString SerialText(double serial)
{
    char buffer[64];
    // Five digits, the point and 14 decimals fill the 20 places. A smaller number gets blanks on
    // the left, which sort before digits.
    std::snprintf(buffer, sizeof buffer, "%20.14f", serial);
    QString text = QString::fromLatin1(buffer);
    if (qel::DecimalSeparator() != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), qel::DecimalSeparator());
    return text;
}

} // namespace

QStringList MakeRunInputList(const TAutoDataPointer& pointer, const QDateTime& now)
{
    const QDir folder(pointer.TargetDir);
    // An empty name needs its own test, because QDir takes it for the current folder.
    if (pointer.TargetDir.isEmpty() || !folder.exists())
        return {QStringLiteral("Invalid_Location")};
    const QStringList mask {pointer.FExt.isEmpty() ? QStringLiteral("*") : QStringLiteral("*.") + pointer.FExt};
    const double today = std::floor(DateTimeToSerial(now));
    double first = 0;
    double last = 0;
    if (pointer.LimitByDates) {
        const double d1 = std::floor(DateTimeToSerial(pointer.Date1));
        const double d2 = std::floor(DateTimeToSerial(pointer.Date2));
        // The two dates may be given in either order.
        first = std::min(d1, d2);
        last = std::max(d1, d2);
    }
    QStringList lines;
    const QFileInfoList entries = folder.entryInfoList(mask, QDir::Files | QDir::Hidden,
                                                       QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // Only regular files: no FIFOs, sockets, devices or dangling links.
        if (!entry.isFile())
            continue;
        const QDateTime written = entry.lastModified();
        if (!written.isValid())
            continue;
        const double serial = DateTimeToSerial(written);
        const double day = std::floor(serial);
        bool accepted = true;
        // With today = 45000 and Days = 3, days 44998 to 45000 pass and tomorrow's date does not.
        // This limit wins when both are set.
        if (pointer.LimitByDays)
            accepted = today - pointer.Days + 1 <= day && day <= today;
        else if (pointer.LimitByDates)
            accepted = first <= day && day <= last;
        if (accepted)
            lines << SerialText(serial) + QDir::cleanPath(folder.absoluteFilePath(entry.fileName()));
    }
    lines.sort();
    lines.removeDuplicates();
    return lines;
}
