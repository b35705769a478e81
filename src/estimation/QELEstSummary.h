#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "numeric/VarFunModels.h"

class TQELDataGrid;

namespace qel {

class FlexibleEngine;
class SimpleEngine;

// The clock (12 or 24) and date style ("NZ" or "USA") of the summaries' time stamps. The main
// window sets them from the options; the estimation worker reads them.
void SetSummaryTimeStyle(int ClockHours, const QString& DateStyle);
int SummaryClockHours();
QString SummaryDateStyle();

// A date-time value (days since 30 December 1899, time as the fraction) as a local date-time.
QDateTime DateTimeFromValue(double Value);

// Decimal count of the summary numbers for a reference value: 5 below 10000 down to 1.
int SummaryDecimalCount(double X);

// The deviation of Log[LR] from its expected value in SDs as the summaries print it.
QString DeviationText(double Z);

// The computing time between two moments ("1.234secs ", "2mins 3.50secs ", "< 0.001secs ").
QString ComputingTimeText(const QDateTime& Start, const QDateTime& End);

// The relative-change line from the variance at Umin and Umax; empty when either is zero.
QString RelativeChangeLine(double VAtUMin, double VAtUMax);

// The data-header lines: "1Header:  " and continuation lines "1         ", at most 62 characters.
QStringList HeaderLines(const QString& DataHeader);

// The file line text without its style digit: "File: name; Estimation at stamp.".
QString SummaryFileLineText(const QString& FileName, const QDateTime& EstimationTime);

// The data-file or SD-file line of a grid kind.
QString SummaryFileNameLine(bool SDFile, const QString& FileName);

// A record-block number: the shortest text that reads back to the same double (up to 17
// significant digits), with the decimal separator in force.
QString RecordNumberText(double Value);

// The 100 lines of the record block of VF, the last one 70 '#'.
QStringList RecordBlockLines(const TVarFunParams& VF);

// Reads the record block at the end of a summary list back into VF; false (VF unchanged) when
// the list does not end with a complete, valid block. Numbers may use either separator.
bool ReadRecordBlock(const QStringList& Lines, TVarFunParams& VF);

// Registers MakeFlexibleSummary as the flexible engine's summary writer.
void RegisterFlexibleSummaryWriter();

// What an estimate-all summary reports of its model in place of the run's own count and times.
struct FlexibleSummaryRun {
    int Iterations = 0;
    QDateTime CommencedAt;
    double ComputingDays = 0; // a TDateTime difference
};

} // namespace qel

// FormatFixedWidth without spaces; with one decimal less (at least 1) when it does not fit.
QString FormatFixedOrFewerDecimals(int Width, int Decimals, double Value);

// The flexible and simple estimation summaries of the engine's last run, written to the grid's
// VFEstDetails; false when building them failed (the list stays as far as it got).
bool MakeFlexibleSummary(qel::FlexibleEngine& Engine, TQELDataGrid* Grid);
bool MakeSimpleSummary(qel::SimpleEngine& Engine, TQELDataGrid* Grid);
// The same summaries into a line list of their own; Grid gives the file properties printed.
bool MakeFlexibleSummaryInto(qel::FlexibleEngine& Engine, const TQELDataGrid& Grid, QStringList& Lines,
    const qel::FlexibleSummaryRun& Run);
bool MakeSimpleSummaryInto(qel::SimpleEngine& Engine, const TQELDataGrid& Grid, QStringList& Lines);

// The refresh of a stored summary from the grid's current properties and the decimal separator
// in force; false when the summary is missing or unusable.
bool UpdateFlexibleSummaryHeader(TQELDataGrid* Grid);
bool UpdateSimpleSummaryHeader(TQELDataGrid* Grid);
bool UpdateLegacyFlexibleSummary(TQELDataGrid* Grid);
