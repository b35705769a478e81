#pragma once

#include <QDateTime>
#include <QStringList>

struct TAutoDataPointer;

// A date-time as days since 30 December 1899 with the time as the fraction.
double DateTimeToSerial(const QDateTime& when);

// The input files of an automated run for a data pointer: one line per accepted file of its
// folder, the last-write date-time as "%20.14f" (the separator in force) followed by the full
// path, sorted so the oldest comes first; or the single line "Invalid_Location" when the folder
// does not exist. Day and date limits count whole days.
QStringList MakeRunInputList(const TAutoDataPointer& pointer, const QDateTime& now);
