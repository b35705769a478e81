#pragma once

#include "estimation/EstimationData.h"
#include "settings/AnalysisRecords.h"

#include <functional>
#include <vector>

// The Breusch-Pagan statistic of a candidate normalising variance function and the candidate
// results the Bland-Altman fitting units store in TBlandAltmanAutoVF.

namespace qel {

// The pairs a statistic is computed over, 1-based, N entries each: the (shifted) pair means and
// the differences read, the normalised differences and the scaled squared residuals written.
struct BAPairArrays {
    int N = 0;
    const double* Means = nullptr;
    const double* Diffs = nullptr;
    double* Normalised = nullptr;
    double* Scaled = nullptr;
};

// 0.5 (Σuw − Σu Σw / N)² / (Σu² − (Σu)² / N) over w[1..N] against u[1..N]; a negative or
// undefined value gives 0. Means without spread fail (EMathError).
double BreuschPaganFromScaled(int N, const double* Means, const double* Scaled);

// The p value of a statistic: 1 for 0, else the chi-square (1 degree of freedom) upper tail.
double BreuschPaganP(double BP);

// The statistic of the differences normalised by √Variance(U) (floored at 1e-14); Normalised
// and Scaled are overwritten. Means without spread fail (EMathError).
double BAFitBreuschPagan(const std::function<double(double)>& Variance, const BAPairArrays& Pairs);

// Functions of the auto-estimation: 1 "V = B1", 2 "V = B1*(U**2)", 3 "V = B1 + B2*(U**2)",
// 4 "V = (B1 + B2*U)**J", 5 "V = B1 + B2*(U**J)", 6 "V = B1 + B2*U + B3*(U**J)", and the
// straight line that stands in for 4 and 5.
inline constexpr int BAStraightLine = 7;

// Outcome codes of VFDiagnostic.
inline constexpr int BADiagStored = 0;
inline constexpr int BADiagHook = 1;
inline constexpr int BADiagNearLine = 2;
inline constexpr int BADiagNumerical = -1;
inline constexpr int BADiagNotPositive = -2;
inline constexpr int BADiagRatio = -3;
inline constexpr int BADiagWeights = -4;
inline constexpr int BADiagNoTurningPoint = -5;
inline constexpr int BADiagCovariance = -6;
inline constexpr int BADiagConstant = -7;
inline constexpr int BADiagShiftRefused = -10;

// The entry of function 1..6 (or BAStraightLine) in the arrangement: k, k + 6; 13, 14.
int BACandidateEntry(int Function, bool Grouped);

// One fitted candidate. Covariances: the variances of the parameters in order, then the
// covariances (1,2), (1,3), ..., (2,3), ... of the inverted information matrix.
struct BACandidateResult {
    int Model = 0; // 6, 7, 8, 1, 2, 3 or 4
    double B1 = 0, B2 = 0, B3 = 0, J = 0;
    int PowerForm = 0; // model 2: 0 (B1 + B2*U)**J, -1 or +1 B1*(PowerForm*U + B2)**J
    std::vector<double> Covariances;
    double SumR = 0; // degrees of freedom of the fitted arrangement (models 6 and 7)
    double BP = 0;
};

// Writes the candidate's row, model code and time into the entry of Function chosen by
// A.Grouped; the diagnostic becomes BADiagStored. The p value is computed from R.BP.
void StoreBACandidate(TBlandAltmanAutoVF& A, int Function, const BACandidateResult& R, double Now);
// A candidate without a fit: model 0 and the code.
void StoreBACandidateFailure(TBlandAltmanAutoVF& A, int Function, int Code);
// Function 4 or 5 reduced to the straight line (Code 1 hook, 2 virtually a line): elements 1..7
// and the time of the line's entry, model 1 when that entry holds a line, else model 0.
void ReplaceByStraightLine(TBlandAltmanAutoVF& A, int Function, int Code);
// Constant variance: function 1 keeps its fit with code -7 and functions 2..6 are not approved.
void SuppressVaryingCandidates(TBlandAltmanAutoVF& A);

} // namespace qel

// --- The power-model unit: functions 4, 5 and 6 ---------------------------------------------

namespace qel {

class FlexibleEngine;

// The pairs every candidate's statistic is computed over: StoreNSets pairs of BAMeans and
// BADiffs, with BAPercentDiffs and BACentredDiffs as scratch.
BAPairArrays BAStatisticPairs();

// SumR of the sets with df > 0 into Sets and StoreSumR, their pooled variance into StoreVMean;
// returns the pooled variance.
double PrepareBATotals(TEstimationSets& Sets);

// The unit's instance of the flexible engine, over the program-wide sets, CurrentVF, AbortFlag,
// IterCount and FitWork, with its own working state and Options.
FlexibleEngine& BAEstimationEngine();

// SumR and the pooled variance of the sets with df > 0, also kept as StoreSumR and StoreVMean.
void PrepareBAEstimation(FlexibleEngine& E);
// The engine's model at U by FitModel, PowerForm and WorkPar; any arithmetic failure gives 0.
double EvalBAPowerModel(const FlexibleEngine& E, double U);
// The standard stage's exponent search without the constant-variance short cut.
void SearchBAExponentGrid(FlexibleEngine& E);
// The drivers of functions 4, 5 and 6: fit, check as a normalising function and record.
void FitBAStandardVF(FlexibleEngine& E);
void FitBAAlternativeVF(FlexibleEngine& E);
void FitBAFourParameterVF(FlexibleEngine& E);
// The covariance of the model in WorkPar (FitModel 2, 3 or 4) into FitWork's matrix.
bool ComputeBAFlexibleCovariance(FlexibleEngine& E);
// The result writers: the covariance, then the row of function 4, 5 or 6 (or code -6).
void StoreBAStandardFit(FlexibleEngine& E);
void StoreBAAlternativeFit(FlexibleEngine& E);
void StoreBAFourParameterFit(FlexibleEngine& E);

// The bound of a turning point of function 6 below UMax: UMax − (UMax − UMin)/100.
double BATurningPointLimit(double UMin, double UMax);
// B1 + B2·U + B3·U**J has a turning point Ut with 1.001·UMin < Ut < Limit.
bool BATurningPointPermitted(const double* P, double UMin, double Limit, double& Ut);

} // namespace qel

// Fits function Model (4..6) of the arrangement BlandAltmanAutoVF.Grouped into its entry. Function
// 1 runs before 4 and 5 (they read its straight line), 1 or 4 before 5 and 6 (they read the
// totals). Re-initialises CurrentVF; AbortFlag is only read; EstOptions is never written.
void EstimateBAPowerModel(int Model);
