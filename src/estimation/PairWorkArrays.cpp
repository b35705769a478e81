/*
 * Defines the 1-based work arrays as MaxSets + 1 zeros, so index MaxSets is valid and 0 spare.
 */
#include "estimation/PairWorkArrays.h"

#include "estimation/EstimationData.h"

#include <cstddef>

std::vector<double> BAMeans(static_cast<std::size_t>(TEstimationSets::MaxSets) + 1, 0.0);
// Each array is copied from BAMeans, so BAMeans has to stay defined first in this same file;
// otherwise the copies could be taken before it has its size.
std::vector<double> BADiffs(BAMeans), BAPercentDiffs(BAMeans), BACentredDiffs(BAMeans), RegWork1(BAMeans),
    RegWork2(BAMeans), WorkReals1(BAMeans), SortValues(BAMeans);
