#pragma once

#include <QString>
#include <QDateTime>
#include <QTime>

// Record texts of the auto-processing log and the append-only log file.

inline constexpr int TabDist = 12;

// The blanks after a time stamp: TabDist for an empty text, else TabDist minus its length, at
// least one.
QString MakeTab(const QString& IndentStr);
// "09:05:07" with a 24-hour clock, "9:05:07am" with a 12-hour one.
QString LogTimeText(int clockHours, const QTime& time);
QString TimeStampedRecord(int clockHours, const QTime& time, const QString& message);
QString IndentedRecord(const QString& message);
// The elapsed time as "1hr 2mins 5.25secs " (trailing blank); "< 0.001secs " for none. The hours
// count the whole elapsed time.
QString DurationText(qint64 elapsedMs);

// Appends " " + line to the log file while writing is on. The first failure returns the warning
// record for the grid in `warning` and stops all further appends.
class TAutoLogFile {
public:
    TAutoLogFile(const QString& fileName, bool writeHist);
    void Append(const QString& line, QString& warning);
    bool Failed() const { return failed; }

private:
    QString fileName;
    bool writeHist = false;
    bool failed = false;
};

// Where the steps of a run write their records: the run window's OutputLine with its clock.
class TRunLog {
public:
    virtual ~TRunLog() = default;
    virtual void OutputLine(bool Display, const QString& Line) = 0;
    virtual QDateTime Now() const = 0;
    virtual int ClockHours() const = 0;

    void Stamped(const QString& message) { StampedAt(Now().time(), message); }
    void StampedAt(const QTime& time, const QString& message)
    {
        OutputLine(true, TimeStampedRecord(ClockHours(), time, message));
    }
    void Indented(const QString& message) { OutputLine(true, IndentedRecord(message)); }
};
