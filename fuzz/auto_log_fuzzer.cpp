// libFuzzer target: the automation log as the processing-history page reads and trims it. The
// bytes are the log file; a read gives lines or one of the log's messages, a trim keeps the last
// runs (a blank line first when anything is cut), and the trimmed log written back reads the same.
#include "FuzzSupport.h"

#include "automation/LogTrimming.h"

#include <QDate>
#include <QLocale>

#include <cstddef>
#include <cstdint>

namespace {

// Whether kept is the tail of lines from a run's heading, after the blank line of a cut.
bool TailFromHeading(const QStringList& lines, const QStringList& kept, bool blankFirst)
{
    if (kept.isEmpty())
        return true;
    const qsizetype skip = blankFirst ? 1 : 0;
    if (blankFirst && kept.first() != QStringLiteral(" "))
        return false;
    const qsizetype n = kept.size() - skip;
    if (n > lines.size() || lines.mid(lines.size() - n) != kept.mid(skip))
        return false;
    return n == lines.size() || (n > 0 && qel::IsLogHeading(kept.at(skip)));
}

void CheckRead(const QString& path, const QString& message, const QStringList& lines)
{
    fuzz::Check(message.isEmpty() != lines.isEmpty(), "a read gives lines or a message");
    (void)path;
}

} // namespace

// Byte 0: the runs and days kept; the rest is the log file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzz::ClearScratch();
    const int keep = data[0] % 16 + 1;
    const QString path = fuzz::WriteScratchFile(QString::fromLatin1(AutoLogFileName),
        QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    QStringList lines;
    const QString message = qel::ReadAutoLog(path, lines, [] { return false; });
    CheckRead(path, message, lines);
    if (lines.isEmpty())
        return 0;
    for (const QString& line : lines) {
        QDate date;
        if (qel::DecodeLogHeadingDate(line, date, QLocale::c()))
            fuzz::Check(
                date.isValid() && qel::IsLogHeading(line), "a decoded run date is a date of a heading");
    }
    const QStringList runs = qel::TrimLogByRuns(lines, keep);
    fuzz::Check(
        runs == lines || TailFromHeading(lines, runs, true), "a trim by runs keeps the last runs whole");
    QStringList days;
    if (qel::TrimLogByDays(lines, keep, QDate(2026, 6, 15), days, QLocale::c()))
        fuzz::Check(
            TailFromHeading(lines, days, !days.isEmpty()), "a trim by days keeps the last runs whole");
    fuzz::Check(qel::ReplaceAutoLog(path, runs) == 0, "the trimmed log is written");
    QStringList again;
    const QString reread = qel::ReadAutoLog(path, again, [] { return false; });
    if (runs.isEmpty())
        fuzz::Check(reread == QLatin1String(LogNotFoundText), "an empty trim removes the log");
    else
        fuzz::Check(reread.isEmpty() && again == runs, "the trimmed log reads back as written");
    return 0;
}
