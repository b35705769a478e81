/*
 * Picks the best residual kind the fits allow and turns the residuals of one kind into the data of
 * a normal Q-Q plot. QQSort reads the pairs from EstimationSets and the line from RegParams, and
 * leaves its results in shared work arrays. Kinds 2 and 3 also read weights from BADiffs or
 * RegWork1 and RegWork2, which must already hold those of the fit.
 */
#include "regression/RegressionResiduals.h"

#include "regression/RegressionState.h"

#include "analysis/QELExtraction.h"
#include "estimation/EstimationData.h"
#include "numeric/Distributions.h"
#include "numeric/IndexSort.h"
#include "settings/ProcGlobals.h"

#include <cmath>
#include <span>
#include <vector>

namespace qel {

int RegResidualType()
{
    const TQELRegressionParams& R = RegParams;
    if (R.WYJ != 0 && R.WXJ != 0 && RegSlopeAvailable(R.WXYSlope))
        return 3;
    if (R.WYJ != 0 && RegSlopeAvailable(R.WYSlope))
        return 2;
    return 1;
}

void QQSort(int LRegResType)
{
    const TQELRegressionParams& R = RegParams;
    const int N = EstimationSets.NSets;
    const double* X = EstimationSets.SetMeans.data();
    const double* Y = EstimationSets.SetVars.data();
    double* r = SortValues.data();
    double s1 = 0, s2 = 0;
    for (int i = 1; i <= N; ++i) {
        const auto at = static_cast<std::size_t>(i);
        double e = 0;
        if (LRegResType == 3) {
            // With both work values 1 and slope 1, c is 1 and d is 2, so the raw residual is
            // multiplied by 0.5.
            const double c = 1 / RegWork2[at];
            const double d = c + R.WXYSlope * R.WXYSlope / RegWork1[at];
            e = std::sqrt(c / d) * (Y[i] - (R.WXYSlope * X[i] + R.WXYIntercept)) / std::sqrt(d);
        } else if (LRegResType == 2) {
            e = std::sqrt(BADiffs[at]) * (Y[i] - (R.WYSlope * X[i] + R.WYIntercept));
        } else {
            e = Y[i] - (R.Slopeyx * X[i] + R.Interceptyx);
        }
        r[i] = e;
        s1 += e;
        s2 += e * e;
    }
    // Entry 0 is filler that keeps the index 1-based like the value arrays.
    std::vector<int> order(static_cast<std::size_t>(N) + 1);
    for (int i = 0; i <= N; ++i)
        order[static_cast<std::size_t>(i)] = i;
    SortIndexByValue(1, N, order, std::span<double>(SortValues.data(), static_cast<std::size_t>(N) + 1));
    // The sums do not depend on order, so they remain valid after the sort. The divisor N - 1
    // needs at least two pairs.
    const double s = std::sqrt((s2 - s1 * s1 / N) / (N - 1));
    for (int i = 1; i <= N; ++i) {
        const auto at = static_cast<std::size_t>(i);
        BAPercentDiffs[at] = r[i] / s;
        // The offset of 0.5 keeps the probability off 0 and 1, where the quantile is infinite: N =
        // 10 runs from 0.05 to 0.95.
        WorkReals1[at] = NormalQuantile((i - 0.5) / N);
    }
    KSNormalityTest(std::span<const double>(BAPercentDiffs.data() + 1, static_cast<std::size_t>(N)), N,
        RegKSStatistic, RegKSProbability);
}

} // namespace qel
