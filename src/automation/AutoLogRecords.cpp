/*
 * Builds the text of log records and appends lines to a log file. A stamped record joins the clock
 * text, padding from MakeTab and the message, while an indented one pads by the full TabDist, so
 * messages line up in one column. The append side keeps a failure flag that silences it after the
 * first write error.
 */
#include "automation/AutoLogRecords.h"

#include "numeric/NumberFormat.h"
#include "settings/SettingsFiles.h"

#include <algorithm>

QString MakeTab(const QString& IndentStr)
{
    // "09:05:07" has 8 characters and gets 4 blanks; a text of 12 or more still gets one.
    if (IndentStr.isEmpty())
        return QString(TabDist, u' ');
    return QString(std::max<qsizetype>(1, TabDist - IndentStr.size()), u' ');
}

QString LogTimeText(int clockHours, const QTime& time)
{
    const QString minSec = QStringLiteral(":%1:%2")
                               .arg(time.minute(), 2, 10, QLatin1Char('0'))
                               .arg(time.second(), 2, 10, QLatin1Char('0'));
    if (clockHours != 12)
        return QStringLiteral("%1").arg(time.hour(), 2, 10, QLatin1Char('0')) + minSec;
    // Hours 0 and 12 both leave remainder 0 and must read 12, so 00:05:07 becomes "12:05:07am".
    const int h = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QString::number(h) + minSec + (time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

QString TimeStampedRecord(int clockHours, const QTime& time, const QString& message)
{
    const QString stamp = LogTimeText(clockHours, time);
    return stamp + MakeTab(stamp) + message;
}

QString IndentedRecord(const QString& message)
{
    return MakeTab(QString()) + message;
}

QString DurationText(qint64 elapsedMs)
{
    elapsedMs = std::max<qint64>(0, elapsedMs);
    const qint64 hours = elapsedMs / 3600000;
    // 3725250 ms is 62 whole minutes, reduced here to 2 beside 1 hour, with 5.25 seconds left.
    const qint64 minutes = elapsedMs / 60000 % 60;
    const double seconds = double(elapsedMs % 60000) / 1000.0;
    if (elapsedMs == 0)
        return QStringLiteral("< 0") + qel::FormatFixed(0.001, 3).mid(1) + QStringLiteral("secs ");
    QString text;
    if (hours > 0)
        text += QString::number(hours) + (hours == 1 ? QStringLiteral("hr ") : QStringLiteral("hrs "));
    if (minutes > 0)
        text += QString::number(minutes) + (minutes == 1 ? QStringLiteral("min ") : QStringLiteral("mins "));
    // Under a minute the seconds are the whole text; after hours or minutes, zero seconds are
    // dropped, so 120000 ms gives "2mins ".
    if (text.isEmpty())
        text += qel::FormatFixed(seconds, seconds < 10 ? 3 : 2) + QStringLiteral("secs ");
    else if (seconds > 0)
        text += qel::FormatFixed(seconds, 2) + QStringLiteral("secs ");
    return text;
}

TAutoLogFile::TAutoLogFile(const QString& fileName, bool writeHist)
    : fileName(fileName)
    , writeHist(writeHist)
{
}

void TAutoLogFile::Append(const QString& line, QString& warning)
{
    warning.clear();
    if (!writeHist || failed)
        return;
    try {
        AppendTextLine(fileName, QStringLiteral(" ") + line);
    } catch (const qel::EInOutError&) {
        // Later calls return early with an empty warning, so the caller sees the message once.
        failed = true;
        warning = IndentedRecord(QStringLiteral(
            "Warning:  The log file could not be written; no further records are written to it."));
    }
}
