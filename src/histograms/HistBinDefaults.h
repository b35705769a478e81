#pragma once

#include "histograms/HistogramUnit.h"

namespace qel {

// The bin counts the X axis in HistXScale offers, and the default among them: more bins the
// smaller the narrowest selected set is against the axis span.
void ResetHistBinsToAxis(THistPlotUnit& U);

} // namespace qel
