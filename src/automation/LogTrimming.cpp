/*
 * Loads the automation log as a list of lines, finds the run headings in it, drops the older runs
 * and puts the remainder back on disk. A caller reads with ReadAutoLog, passes the lines to one of
 * the two trimming functions and gives their result to ReplaceAutoLog, which takes an empty list
 * as an order to delete the file. Both trims walk backwards from the last line, so they rely on
 * the newest run standing at the end. Nothing is remembered between calls.
 */
#include "automation/LogTrimming.h"

#include "datafiles/DataFiles.h"
#include "datafiles/TextImport.h"
#include "platform/AtomicFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

namespace qel {

namespace {

constexpr qint64 ReloadLimitMs = 5000;

int MonthOf(const QString& text, const QLocale& locale)
{
    static const QString english = QStringLiteral("JanFebMarAprMayJunJulAugSepOctNovDec");
    if (text.size() == 3) {
        const qsizetype at = english.indexOf(text);
        // The position must be a multiple of 3, or a text lying across two names would pass: "anF"
        // is found at 1 and refused, while "Mar" at 6 gives 6 / 3 + 1 = 3.
        if (at >= 0 && at % 3 == 0)
            return int(at / 3) + 1;
    }
    auto bare = [](QString name) {
        if (name.endsWith(QLatin1Char('.')))
            name.chop(1);
        return name;
    };
    for (int m = 1; m <= 12; ++m) {
        for (const QString& name : { locale.monthName(m, QLocale::ShortFormat),
                 locale.standaloneMonthName(m, QLocale::ShortFormat) }) {
            // One trailing dot is ignored on either side, so a log with "sept" still matches a
            // locale that writes "sept.".
            if (!name.isEmpty() && (text == name || bare(text) == bare(name)))
                return m;
        }
    }
    return 0;
}

bool AllDigits(const QString& text, int minSize, int maxSize)
{
    if (text.size() < minSize || text.size() > maxSize)
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString ReadAutoLog(const QString& fileName, QStringList& lines, const std::function<bool()>& letThrough)
{
    lines.clear();
    const QFileInfo info(fileName);
    // A link whose target is gone reports exists() as false but isSymLink() as true; it falls
    // through to the access error instead of "not found".
    if (!info.exists() && !info.isSymLink())
        return QString::fromLatin1(LogNotFoundText);
    if (!info.exists() || !info.isFile())
        return QString::fromLatin1(LogAccessErrorText);
    if (info.size() == 0)
        return QString::fromLatin1(LogEmptyText);
    const QDeadlineTimer deadline(ReloadLimitMs);
    for (;;) {
        lines.clear();
        const TextLoad load = LoadTextFile(fileName, lines);
        if (load == TextLoad::Failed)
            break;
        if (load == TextLoad::Loaded && !lines.isEmpty())
            return {};
        // The time is checked only after a load, so the file is tried at least once. A Failed load
        // has already left the loop; other results without lines come here and are retried.
        if (deadline.hasExpired() || (letThrough && !letThrough()))
            break;
    }
    lines.clear();
    return QString::fromLatin1(LogUnreadableText);
}

bool IsLogHeading(const QString& line)
{
    return line.size() > 1 && line.at(0) == QLatin1Char(' ')
        && QStringView(line).mid(1).startsWith(QLatin1StringView(LogHeadingPhrase));
}

bool DecodeLogHeadingDate(const QString& line, QDate& date, const QLocale& locale)
{
    if (!IsLogHeading(line))
        return false;
    const qsizetype phrase = qsizetype(qstrlen(LogHeadingPhrase));
    // What follows the phrase is cut at the first blank, so "05-Jun-2025 at 10:15" leaves
    // "05-Jun-2025" for the split.
    QString text = line.mid(1 + phrase, 100);
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        text.truncate(blank);
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 3 || text.isEmpty())
        return false;
    // The first character settles the style: a digit means the day is parts[0], otherwise the
    // month is. The year is parts[2] in both.
    const bool dayFirst = text.front().isDigit();
    const QString& dayText = dayFirst ? parts[0] : parts[1];
    const QString& monthText = dayFirst ? parts[1] : parts[0];
    if (!AllDigits(dayText, 1, 2) || !AllDigits(parts[2], 4, 4))
        return false;
    const int month = MonthOf(monthText, locale);
    if (month == 0)
        return false;
    const QDate decoded(parts[2].toInt(), month, dayText.toInt());
    // Rejects dates such as 31-Feb that passed the digit and month tests. The caller's date is
    // assigned only after this, so a failure leaves it as it was.
    if (!decoded.isValid())
        return false;
    date = decoded;
    return true;
}

QStringList TrimLogByRuns(const QStringList& lines, int n)
{
    qsizetype start = 0;
    int count = 0;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (IsLogHeading(lines.at(i)) && ++count == n) {
            start = i;
            break;
        }
    }
    QStringList kept;
    if (lines.isEmpty())
        return kept;
    if (start > 0)
        kept << QStringLiteral(" ");
    kept << lines.mid(start);
    return kept;
}

bool TrimLogByDays(
    const QStringList& lines, int n, const QDate& today, QStringList& kept, const QLocale& locale)
{
    kept.clear();
    // Today counts as one of the n days: n = 1 gives today itself, and n = 3 on 10 June gives 8
    // June.
    const QDate limit = today.addDays(1 - qint64(n));
    const qsizetype none = lines.size();
    qsizetype p = none;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (!IsLogHeading(lines.at(i)))
            continue;
        QDate d;
        if (!DecodeLogHeadingDate(lines.at(i), d, locale))
            return false;
        // The scan ends at the first heading that is too old, so undecodable dates further up do
        // no harm. Here p still equal to none means that even the newest run is too old, which -1
        // marks as "keep nothing", distinct from "no heading found".
        if (limit > d) {
            if (p == none)
                p = -1;
            break;
        }
        p = i;
    }
    if (p == none)
        return false;
    if (p == -1)
        return true;
    kept << QStringLiteral(" ") << lines.mid(p);
    return true;
}

int ReplaceAutoLog(const QString& fileName, const QStringList& lines)
{
    const QFileInfo info(fileName);
    if (info.exists() && !ExistingFileReplaceable(fileName))
        return 2;
    if (lines.isEmpty()) {
        // A log that is already absent counts as deleted and gives 0.
        if (info.exists() && !QFile::remove(fileName))
            return 2;
        return 0;
    }
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return WriteFileAtomically(fileName, bytes) ? 0 : 3;
}

} // namespace qel
