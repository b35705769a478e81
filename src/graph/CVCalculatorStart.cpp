/*
 * Works out the first CV and mean as plain numbers and, in separate functions, formats such
 * numbers for the edits; no shared state is read or changed.
 */
#include "graph/CVCalculatorStart.h"

#include "numeric/NumberFormat.h"

#include <algorithm>

namespace qel {

double CalculatorStartCV(const TCVParams& first, double yMax)
{
    const double m = first.GlobMinCV, M = first.GlobMaxCV;
    // With m = 5 and M = 25, yMax 30 gives 15, yMax 15 gives 10 and yMax 4 gives 2.
    double cv = yMax > M ? (M + m) / 2 : yMax > m ? (yMax + m) / 2 : yMax / 2;
    return std::min(cv, 95.0);
}

double CalculatorStartMean(bool firstDrawn, double curveLow, double curveHigh, double xMin, double xMax)
{
    const double mean = firstDrawn ? (curveLow + curveHigh) / 2 : (xMin + xMax) / 2;
    return std::max(mean, 0.0001);
}

QString CalculatorCVText(double cv, int width)
{
    return FormatToDecimalPosition(width, 2, cv);
}

QString CalculatorMeanText(double mean, int width)
{
    if (mean >= 100)
        return QString::number(::Round(mean));
    // A mean of 0.05 gets extra = 2, so width 4 becomes 6.
    const int extra = mean >= 1 ? 0 : mean >= 0.1 ? 1 : mean >= 0.01 ? 2 : 3;
    return FormatToDecimalPosition(width + extra, 2, mean);
}

} // namespace qel
