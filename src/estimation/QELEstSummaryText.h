#pragma once

// Texts shared by the flexible and simple summaries and their refresh.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "estimation/EstimationData.h"
#include "numeric/VarFunModels.h"

class TQELDataGrid;

namespace qel {

// FormatTimeStamp with the summaries' clock and date style (kind 1 without, 2 with seconds).
QString Stamp(int Kind, const QDateTime& When);
// The decimal separator in force as a text.
QString Sep();
// FormatFixedWidth, trimmed.
QString Fixed(int Width, int Decimals, double X);
// B1, B2, B3 of the Summary section (SignRoom off for the constant-variance B1).
QString ParamText(double X, bool SignRoom);
// J of the Summary section.
QString ExponentText(double X);
// Umin and Umax of the valid range.
QString RangeText(double X);
// "1Log[LR] = ...; differs from expected value by ... SDs[ (***)]."
QString LogLRLineText(double LogLR, int Decimals, double E, double V, int P, int NSets);
// The title, file, dates, type, header and data lines; FileLine receives the file line's text.
void AppendOpeningBlocks(
    QStringList& Lines, const TQELDataGrid& Grid, const TEstimationSets& Sets, QString& FileLine);
// Inserts the file line as line 0 and appends the record block.
void CloseSummary(QStringList& Lines, const QString& FileLine, const TVarFunParams& VF);

} // namespace qel
