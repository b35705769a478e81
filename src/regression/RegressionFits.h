#pragma once

#include "settings/AnalysisRecords.h"

#include <functional>

// The straight-line fits of the regression command on the extracted pairs (X in
// EstimationSets.SetMeans[1..N], Y in SetVars[1..N], N = NSets, the extremes UMin, UMax, VMin,
// VMax and the raw sums of RegParams). Results go into RegParams, the region and residual tables
// of regression/RegressionState.h and the axis records PlotAxes. Main thread only.

namespace qel {

// One step of the main window's progress bar.
using RegressionStep = std::function<void()>;

// A weighting variance function as the fits use it: w(u) = RepAdj / V(u), with the range Lo..Hi
// inside which V stays positive.
struct WeightingFunction {
    int Para = 0, Model = 0, RepAdj = 1;
    double B1 = 0, B2 = 0, B3 = 0, J = 0;
    double Lo = 0, Hi = 1e300;

    double Weight(double u) const;
};
// The X (Which = 1) or Y (Which = 2) weighting function of RegParams with its range over Low..High.
WeightingFunction RegWeightingFunction(int Which, double Low, double High);

enum class AxisScaling { Linear, AutoLinear, AutoLinearFromZero, Signed, AutoSigned, AutoSignedRefined, Log };
// Scales the X (Axis 1) or Y (Axis 2) half of an axis record from Min..Max.
void ScaleAxisRecord(TAxisParams& A, int Axis, AxisScaling Kind, double Min, double Max);
// Major intervals of the X (1) or Y (2) half; 0 when not scaled.
int AxisIntervals(const TAxisParams& A, int Axis);

// Fitted-value summary of index r over WorkReals1[1..N].
void SummariseFittedValues(int r, int N);
// Residual range of kind k over the residuals e[1..N].
void SummariseResiduals(int k, const double* e, int N);
// Residual-plot scales of index r: the fitted-value X scales of PlotAxes[Main] and [Log], the
// zero-origin scale PlotAxes[Zero], the Y scale of PlotAxes[Main] from residual kind k.
void ScaleResidualPlot(int r, int Main, int Log, int Zero, int k);

// Why the OLS y/x fit failed.
enum class OLSFailure { None, SteepSlope, FlatSlope, LargeIntercept, LargeError, Numerical };

// OLS Y on X with its residual summary and residual-plot scales.
OLSFailure FitOLSyx();
// OLS X on Y with its region; a failure makes the method unavailable.
void FitOLSxy();

// Iteratively reweighted WLS of Y on X (weights from the Y function, BADiffs) and of X on Y
// (weights from the X function, BAMeans), with their regions.
void WeightedYX(const RegressionStep& Step = {});
void WeightedXY(const RegressionStep& Step = {});
// The failure actions: the method unavailable, its line, its region and the Deming ones cleared.
void WeightedYXFailure();
void WeightedXYFailure();

// True when a fitted line passes the range checks of every fit.
bool RegLineUsable(double Slope, double Intercept, double SESlope, double SEIntercept);

} // namespace qel
