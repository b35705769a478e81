#pragma once

#include <vector>

// Work arrays of the regression and Bland-Altman analyses and of the Bland-Altman estimation,
// 1-based, room for TEstimationSets::MaxSets pairs. After the weighted fits BADiffs (WLS y/x) and
// BAMeans (WLS x/y) hold their final weights, RegWork1 and RegWork2 the Deming fit's final X and
// Y weights. Main thread only.
extern std::vector<double> BAMeans, BADiffs, BAPercentDiffs, BACentredDiffs, RegWork1, RegWork2, WorkReals1,
    SortValues;
