#pragma once

#include "numeric/VarFunModels.h"

namespace qel {

// False when UMax / UMinPositive is below 1.001 or not a number, or UMax is below 0.0001.
bool QuickPlotRangeUsable(double UMax, double UMinPositive);

// The quick-plot variables before the plot opens: without the file's own preferences the axis,
// symbol sizes, CV axis top and shown elements take their defaults (a log X axis beyond a factor
// of 100); with them only a negative CV axis top is replaced. The zero origin is kept only for
// positive means spanning a factor of 2 to 6.
void PrepareQuickPlotSettings(
    const TVarFunParams& VF, double UMin, double UMax, double UMinPositive, int NSets);

} // namespace qel
