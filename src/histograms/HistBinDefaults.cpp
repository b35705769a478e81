/*
 * Rebuilds the offered bin counts from the current X axis and selects a default among them.
 */
#include "histograms/HistBinDefaults.h"

#include "histograms/HistogramConfig.h"
#include "histograms/HistogramData.h"
#include "histograms/HistogramState.h"

#include <cmath>

namespace qel {

void ResetHistBinsToAxis(THistPlotUnit& U)
{
    U.AvailBinList = GetAvailFrequencies(HistXScale);
    const double span = double(HistXScale[2]) * HistXScale[3] * std::pow(10.0, HistXScale[4]);
    const double r = GetSmallestRange(U.HistSelSetList) / span;
    HistBinIndex = r > 0.5 ? 25 : r > 0.2 ? 50 : 100;
    // HistBinIndex goes in as a wanted bin count and comes back as a list index; an empty list
    // leaves it unchanged.
    HistNumBins = GetDefFrequency(U.AvailBinList, HistBinIndex);
    HistNumIntervals = HistNumBins;
}

} // namespace qel
