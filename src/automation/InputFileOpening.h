#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

// Opening a batch input file: its status and the file's first log records.

// 0 ready; -1 not found; -2 not a regular file or unreadable; -3 empty; -4 still no line after
// 5 seconds of reloading. `letThrough` runs before each reload and returns false to stop (abort).
int LoadInputFile(const QString& fileName, QStringList& lines, const std::function<bool()>& letThrough);

// The records of an opened (or failed) file: a blank, then the time-stamped read or not-found
// record and, for a failure, its error.
QStringList OpenInputRecords(int status, int index, const QString& fileName, int clockHours, const QTime& t);
