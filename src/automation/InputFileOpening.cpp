/*
 * Loads a batch input file into lines and words the outcome for the log. LoadInputFile sorts out
 * missing, unusable and empty files before reading, then retries until lines arrive or it must
 * stop; OpenInputRecords turns its status code into records.
 */
#include "automation/InputFileOpening.h"

#include "automation/AutoLogRecords.h"
#include "datafiles/TextImport.h"

#include <QDeadlineTimer>
#include <QFileInfo>

int LoadInputFile(const QString& fileName, QStringList& lines, const std::function<bool()>& letThrough)
{
    lines.clear();
    const QFileInfo info(fileName);
    // A link whose target is gone does not exist but is still a link, so it gets -2 instead of -1.
    if (!info.exists() && !info.isSymLink())
        return -1;
    if (!info.exists() || !info.isFile())
        return -2;
    if (info.size() == 0)
        return -3;
    const QDeadlineTimer deadline(5000);
    // The first load always runs; the deadline and letThrough are consulted only between attempts,
    // so neither interrupts a load in progress.
    for (;;) {
        lines.clear();
        const qel::TextLoad load = qel::LoadTextFile(fileName, lines);
        if (load == qel::TextLoad::Failed) {
            lines.clear();
            return -2;
        }
        if (load == qel::TextLoad::Loaded && !lines.isEmpty())
            return 0;
        // Expiry and a stop from letThrough share -4, and an empty letThrough means retrying until
        // the deadline.
        if (deadline.hasExpired() || (letThrough && !letThrough()))
            return -4;
    }
}

QStringList OpenInputRecords(int status, int index, const QString& fileName, int clockHours, const QTime& t)
{
    QStringList records { QStringLiteral(" ") };
    const QString number = QString::number(index);
    if (status == -1) {
        records << TimeStampedRecord(
            clockHours, t, QStringLiteral("Input file #") + number + " not found (" + fileName + ").");
        return records;
    }
    records << TimeStampedRecord(
        clockHours, t, QStringLiteral("Read Input file #") + number + ";  " + fileName);
    // Status 0 leaves this empty, so a successful opening yields just the blank and the read
    // record.
    QString error;
    if (status == -4)
        error = QStringLiteral(
            "Error:  The file is either extremely large or contents could not be interpreted as text.");
    else if (status == -3)
        error = QStringLiteral("Error:  The file is empty.");
    else if (status == -2)
        error = QStringLiteral(
            "Error:  The file is either locked by another application or contents could not be "
            "interpreted as text.");
    if (!error.isEmpty())
        records << TimeStampedRecord(clockHours, t, error);
    return records;
}
