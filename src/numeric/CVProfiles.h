#pragma once

#include "numeric/NumericRecords.h"
#include "numeric/VarFunModels.h"

#include <QString>

#include <functional>

// CV profiles of a variance function (the CV of a mean of N replicates, sqrt(V/N)/U, in per cent
// where stated) and of the X (k = 1) or Y (k = 2) weighting model of a regression record.
// Turning-point searches return 1e200 for none (values above 1e199 count as none). Arithmetic
// failures in turning points mean none; a CV at U = 0 or for N (a replication adjustment) of 0 is
// a division by zero that reaches the caller as EMathError. No state; any thread.

inline constexpr double NoTurningPoint = 1e200;

// Brent's method (as zbrent) on [a, b]; tol1 = 2·3e-8·|b| + tol/2. False when maxSteps run out,
// with the current estimate in root. Failures of f pass to the caller.
bool Brent(
    const std::function<double(double)>& f, double a, double b, double tol, int maxSteps, double& root);

// The CV profile of the selected model over Low..High (Low > 0) in monotone segments.
void GetCVProfileSegments(const TVarFunParams& VF, double N, TCVParams& CVP, double Low, double High);

// Lowest (X1) and highest (X2) concentration where the CV equals Target (per cent); -1 when none.
void FindCVCrossings(
    const TVarFunParams& VF, const TCVParams& CVP, double N, double Target, double& X1, double& X2);

// Turning points of the CV of model 4 (row 4) within Low..High, T1 <= T2 in magnitude; a negative
// value marks a CV minimum, a positive one a maximum; 1e200 for none.
void Model4CVTurningPoints(const TVarFunParams& VF, double& T1, double& T2, double Low, double High);
void WeightModel4CVTurningPoints(
    const TQELRegressionParams& R, double& T1, double& T2, int K, double Low, double High);

// Smallest variance of DefModel over Low..High, limited to Reference/10 .. Reference.
double MinVarianceInRange(const TVarFunParams& VF, double Low, double High, double Reference);

// The larger of V(A) and V(B) of the selected model.
double MaxVarianceAtEnds(const TVarFunParams& VF, double A, double B);

// Least (Min) and greatest (Max) variance of the X (Which 1), Y (2) or both (3) weighting models
// over their ranges; -1 when not computed.
void WeightModelsVarianceRange(const TQELRegressionParams& R, int Which, double& Min, double XLow,
    double XHigh, double YLow, double YHigh, double& Max);

// CV-axis top in per cent: 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80 or 100.
int ChooseCVAxisMax(const TVarFunParams& VF, double N, double Low, double High);

// The same for weighting model K; C is the constant CV (a fraction) when the model has one, else -1.
int ChooseWeightCVAxisMax(const TQELRegressionParams& R, int K, double& C, double Low, double High);

// Smallest CV (per cent) over Low..High; T its interior location or -1.
double MinCVInRange(const TVarFunParams& VF, double N, double& T, double Low, double High);
double WeightModelMinCV(const TQELRegressionParams& R, int K, double& T, double Low, double High);

// Bounded number texts: "" for 0, ">1000" above 999.95, "<0.001" below 0.001 (negatives too);
// the wide form ">9999999" and "<0.00001".
QString FormatBoundedNumber(double x);
QString FormatBoundedNumberWide(double x);

// Number of the five flags that are set.
int RegPlotOptionCode(bool A, bool B, bool C, bool D, bool E);
