#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

// Reading and trimming the automation log file "QELAuto.Log".

inline constexpr auto AutoLogFileName = "QELAuto.Log";
inline constexpr auto LogHeadingPhrase = "Auto-processing run commenced on ";

// The log's messages: an empty text on success.
inline constexpr auto LogNotFoundText = "Auto-processing log file not found.";
inline constexpr auto LogEmptyText = "The auto-processing log file is empty.";
inline constexpr auto LogAccessErrorText = "Error accessing the auto-processing log file.";
inline constexpr auto LogUnreadableText = "The auto-processing log file is either locked by another "
                                          "application or contents could not be interpreted as text.";
inline constexpr auto TrimDateErrorText = "Unable to find an auto-processing run date, or an error "
                                          "occurred while decoding a date.  Try trimming the log file "
                                          "by runs rather than days.";
inline constexpr auto TrimOverwriteErrorText
    = "Unable to overwrite the existing QELAuto.Log file.  Is it locked by another application?";
inline constexpr auto TrimSaveErrorText = "Unable to save the trimmed log records to file ";

namespace qel {

// Reads the log into lines, reloading while it gives no line for at most 5 seconds; `letThrough`
// runs before each reload and returns false to stop. Returns the message to show, empty on success.
QString ReadAutoLog(
    const QString& fileName, QStringList& lines, const std::function<bool()>& letThrough = {});

// A run's heading: one blank, then the phrase (a path elsewhere in a record never counts).
bool IsLogHeading(const QString& line);

// The date of a heading line, in either date style: "05-Jun-2025" or "Jun-05-2025". The month
// may be the English abbreviation or a short month name of the locale the log was written in.
bool DecodeLogHeadingDate(const QString& line, QDate& date, const QLocale& locale = QLocale::system());

// The lines kept when the last n runs are kept: a blank line first when anything is cut.
QStringList TrimLogByRuns(const QStringList& lines, int n);

// The lines kept when the runs of the last n days up to today are kept; false when a heading's
// date cannot be decoded or there is no heading. All runs older: an empty result.
bool TrimLogByDays(const QStringList& lines, int n, const QDate& today, QStringList& kept,
    const QLocale& locale = QLocale::system());

// Replaces the log with the lines (UTF-8, CR LF), or deletes it when there are none. 0 done;
// 2 the existing file cannot be replaced; 3 the new contents cannot be written. The old log
// stays whole on a failure.
int ReplaceAutoLog(const QString& fileName, const QStringList& lines);

} // namespace qel
