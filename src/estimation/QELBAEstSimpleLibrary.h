#pragma once

// The linear-model unit of the Bland-Altman auto-estimation: functions 1 "V = B1", 2 "V = B1*(U**2)"
// and 3 "V = B1 + B2*(U**2)", and the straight line V = B1 + B2*U that stands in for functions 4
// and 5, fitted to the program-wide sets as GetQELBAAutoVFData arranged them and recorded in
// BlandAltmanAutoVF with their Breusch-Pagan statistic over all pairs (BAMeans, BADiffs).

namespace qel {

class SimpleEngine;

// The unit's instance of the simple engine, over the program-wide sets, CurrentVF, AbortFlag,
// IterCount and FitWork; its working state is never that of the other estimations.
SimpleEngine& BAEstimationSimpleEngine();

// SumR and the pooled variance of the sets with df > 0, also kept as StoreSumR and StoreVMean.
void PrepareBAEstimation(SimpleEngine& E);
// The unit's model at mean U by SimpleModelCode: 6 pooled variance, 7 B1*U², 8 B1 + B2*U²,
// 10 B1 + B2*U; 0 otherwise.
double EvalBALinearModel(const SimpleEngine& E, double U);
// B1 = Σ df·V/U² / SumR and its precision B1/√SumR into SimplePar[1], [2].
void FitBAConstantCV(SimpleEngine& E);
// B1 + B2·U² is positive at UMin and at UMax.
bool BAMixedVariancePositive(const SimpleEngine& E);
// The covariance of the two-parameter model in SimplePar (code 8 or 10) into FitWork's matrix.
bool ComputeBALinearCovariance(SimpleEngine& E);

// The result writers of the unit, into the entries of the arrangement in force.
void StoreBAConstantModel(SimpleEngine& E);
void MarkBAConstantModelFailed();
void SetBALineDiagnostic(int Code);
void SetBAMixedDiagnostic(int Code);

} // namespace qel

// Fits function Model (1..3) of the arrangement BlandAltmanAutoVF.Grouped into its entry (and,
// for function 1, the straight line into entry 13 or 14). Function 1 must run before 2 and 3.
// AbortFlag is only read.
void EstimateBALinearModel(int Model);
