#pragma once

#include "graph/GraphState.h"

#include <QString>
#include <QStringList>

// The choices of the axis range dialogs as numbers: decade lists of logarithmic axes, the tick
// divisions a range admits, and the axis scale a set of choices gives. Texts use the decimal
// separator in use; an unreadable number throws qel::EConvertError.
namespace qel {

// 10^e as a plain decimal text without trailing zeros ("1000", "1", "0.001").
QString DecadeText(int exponent);

// The decade texts, largest first: kind 1 (X axes) 10^7 .. 10^-14, kind 2 (Y axes) 10^15 .. 10^-14.
QStringList MakeLogList(int kind);
// The exponent of the list's first item: 7 for the X list, 15 for the Y list.
int LogListTop(const QStringList& logList);

// "n x interval" with the interval at `decimals` decimals and trailing zeros cut.
QString TickItemText(int nTick, double interval, int decimals = 14);

// The interval formats of a span R: F1 "0.0..0" (one zero more than the place of R's first
// non-zero decimal at `decimals` decimals) up to 2, "0.0" up to 20, "0" above; F2 for a 1.25
// mantissa at the spans 5, 7.5, 50 and 75, else empty. False when a span above 2 is not a whole
// number of tenths (above 20: of units) to within `tolerance`.
bool TickLabelFormats(double R, double tolerance, int decimals, QString& F1, QString& F2);

// The intervals and the step mantissa of a tick item "n x interval": the step mantissa keeps at
// most three significant digits, trailing zeros cut into the exponent.
struct TickChoice {
    int NTick = 0;
    int TickI = 0;
    int TickS = 0;
};
TickChoice ReadTickChoice(const QString& item);

// Start mantissa (8 significant digits, trailing zeros cut) and exponent of a start value.
void StartMantissa(double start, int& Min, int& MinS);

// The linear scale of a tick item and a start; Y axes take the minor ticks of a Y axis.
AxisScale LinearScaleFromChoice(const QString& tickItem, double start, bool yAxis);
// The logarithmic scale of the decade texts chosen for minimum and maximum in the list.
AxisScale LogScaleFromDecades(const QStringList& logList, const QString& minText, const QString& maxText);
// The six fields of a linear Y axis from zero (blow-up and CV axes).
AxisScale ZeroBasedScaleFromChoice(const QString& tickItem);

// The admissible divisions of an X range (8 down to 4 intervals), most intervals first; empty when
// the range is not above 0, the ratio of a positive range not above 1.001, or no division fits.
QStringList XTickChoices(double Xmin, double Xmax);
// The admissible divisions of a Y axis from 0 to the top (6 down to 4 intervals).
QStringList YTickChoices(double top);

// The span NTick x TickI x 10^TickS and the start Min x 10^MinS of a scale.
double ScaleSpan(const AxisScale& A);
double ScaleStart(const AxisScale& A);
// Start, intervals and interval of two linear scales agree.
bool SameLinearScale(const AxisScale& a, const AxisScale& b);
// Intervals and interval agree (Y axes from zero).
bool SameDivision(const AxisScale& a, const AxisScale& b);

// The first occurrence of the old separator replaced by the new one.
QString ReplaceFirstSeparator(const QString& text, QChar oldSeparator, QChar newSeparator);

} // namespace qel

namespace qel {

// Rescales the automatic blow-up Y axes (linear or logarithmic blow-up X kind) from the raw points
// and curve parts at or below Xtop and copies them into the manual ones; the blow-up symbol sizes
// follow the number of points. Nothing at or below Xtop leaves the four records as they are.
void RescaleBlowUpY(double Xtop, bool linearX);

} // namespace qel
