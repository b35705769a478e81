#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace qel {

// Bartlett's test for equal variances over sets 1..k: DF[i] and Vars[i] (index 0 unused).
// Chi2 is 0 when the statistic is negative or cannot be computed (a variance or degree of freedom
// that is not positive, a result that is not finite); PVal, the chi-square upper tail with k - 1
// degrees of freedom, is written only when Chi2 > 0.
void BartlettTest(int k, std::span<const int> DF, std::span<const double> Vars, double& Chi2, double& PVal);

// The statistic as the result lines write it: width 6, 7 or 8 below 100, 10000 and 1000000,
// otherwise its integer part.
QString BartlettStatisticText(double Chi2);

// "p = 0.0123" (width 5), or "p < 0" + decimal separator + "0001" below 0.00010001.
QString BartlettProbabilityText(double PVal);

// The four lines of the homogeneity window.
QStringList MakeHomogeneityLines(int k, double Chi2, double PVal);

} // namespace qel

// Bartlett's test on the extracted sets (EstimationSets).
void Bartlett(double& Chi2, double& PVal);
