/*
 * Holds the shared per-set arrays and derives the range of the means, which has to be updated
 * after the means are filled.
 */
#include "estimation/EstimationData.h"

#include <algorithm>
#include <limits>

TEstimationSets EstimationSets;
std::atomic<int> AbortFlag { 0 };
std::atomic<int> IterCount { 0 };

void TEstimationSets::Resize(int Count)
{
    Count = std::clamp(Count, 0, MaxSets);
    NSets = Count;
    // One element more than the sets, because index 0 is unused.
    SetMeans.assign(static_cast<std::size_t>(Count) + 1, 0.0);
    SetVars.assign(static_cast<std::size_t>(Count) + 1, 0.0);
    SetDF.assign(static_cast<std::size_t>(Count) + 1, 0);
}

void TEstimationSets::UpdateRange()
{
    if (NSets <= 0) {
        UMin = UMax = 0;
        UMinPositive = std::numeric_limits<double>::max();
        return;
    }
    UMin = UMax = SetMeans[1];
    // Stays at the largest double when no mean is positive, which readers can test for.
    UMinPositive = std::numeric_limits<double>::max();
    for (int i = 1; i <= NSets; ++i) {
        const double u = SetMeans[static_cast<std::size_t>(i)];
        UMin = std::min(UMin, u);
        UMax = std::max(UMax, u);
        if (u > 0)
            UMinPositive = std::min(UMinPositive, u);
    }
}
