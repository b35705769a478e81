#pragma once

#include "settings/AutomationSettings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The heading and closing records of an auto-processing run (the texts given to OutputLine).

// "05-Jun-2025" with date style "NZ", else "Jun-05-2025"; the month is always "Jan" .. "Dec".
QString LogDateText(const QString& dateStyle, const QDate& date);

struct TRunHeading {
    QString PointerName;
    TAutoDataPointer Pointer;
    int Files = 0; // entries of the input list
    bool InvalidLocation = false; // the list was the single "Invalid_Location"
    QDateTime Start;
    QString DateStyle;
    int ClockHours = 24;
};

// Records 1 to 10: the start, the pointer, the location, the limits and the count of files.
QStringList AutoHeadingRecords(const TRunHeading& h);
// The count of files found in the words of the extension and the date limit.
QString FilesFoundRecord(int n, const QString& fext, bool dateLimit);
// The end of the run: the abort records, or the completion records when there were files.
QStringList RunEndRecords(bool aborted, int files, qint64 elapsedMs);
// The closing separator, written to the log file only.
QStringList ClosingRecords();
