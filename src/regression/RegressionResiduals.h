#pragma once

// Residuals of one fit for the residual and normal Q-Q plots.

namespace qel {

// Residual kind of the fits available: 3 Deming scaled residuals when both weighting functions
// are assigned and the Deming fit is available, else 2 WLS y/x scaled residuals when the Y
// function is assigned and that fit is available, else 1 OLS raw residuals.
int RegResidualType();

// The residuals of kind LRegResType sorted into SortValues[1..N], standardised by their sample
// SD into BAPercentDiffs, the normal quantiles of (i - 0.5)/N into WorkReals1, and the
// Kolmogorov-Smirnov test of normality into RegKSStatistic and RegKSProbability.
void QQSort(int LRegResType);

} // namespace qel
