#include "graph/CVCalculatorStart.h"

#include "numeric/NumberFormat.h"

#include <algorithm>

namespace qel {

double CalculatorStartCV(const TCVParams& first, double yMax)
{
    const double m = first.GlobMinCV, M = first.GlobMaxCV;
    double cv = yMax > M ? (M + m) / 2 : yMax > m ? (yMax + m) / 2 : yMax / 2;
    return std::min(cv, 95.0);
}

double CalculatorStartMean(bool firstDrawn, double curveLow, double curveHigh, double xMin, double xMax)
{
    const double mean = firstDrawn ? (curveLow + curveHigh) / 2 : (xMin + xMax) / 2;
    return std::max(mean, 0.0001);
}

QString CalculatorCVText(double cv)
{
    return FormatToDecimalPosition(4, 2, cv);
}

QString CalculatorMeanText(double mean)
{
    if (mean >= 100)
        return QString::number(::Round(mean));
    const int width = mean >= 1 ? 4 : mean >= 0.1 ? 5 : mean >= 0.01 ? 6 : 7;
    return FormatToDecimalPosition(width, 2, mean);
}

} // namespace qel
