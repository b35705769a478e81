#pragma once

#include "numeric/NumericRecords.h"

// Model codes (U = concentration, V = variance):
//   1 V = B1 + B2·U
//   2 Delta 0: V = (B1 + B2·U)^J; Delta 1: V = B1·(U + B2)^J; Delta -1: V = B1·(B2 − U)^J
//   3 V = B1 + B2·U^J           4 V = B1 + B2·U + B3·U^J      5 reserved (never evaluated)
//   6 V = B1                    7 V = B1·U²                   8 V = B1 + B2·U²
//   9 V = (B1 + B2·U)^J        10 V = B1 + B2·U^J
// SelModel 0 marks an empty record, -1 an estimation whose summary failed.

// Floor of every evaluated variance.
inline constexpr double VarianceFloor = 1e-14;

// One estimated variance function. VFPara rows: 1 models 1 and 6-10, 2 model 2 (Delta in [2,4]),
// 3 model 3, 4 model 4, 5 model 5 (never written). Covar blocks: 1-3 row 1 (model 6: the
// half-width of B1; model 7: the scale s of 2.94·U²·s), 4-9 model 2, 10-15 model 3, 16-25 model 4,
// 26-35 model 5; a block whose first element is negative is not available.
// A default-constructed record equals one reset by InitVarFunParams.
struct TVarFunParams {
    int SelModel = 0;
    int DefModel = 0;
    int NVFAvail = 0;
    bool Hook = false;
    bool OfferLine = false;
    bool Subdivision = false;
    qel::OneBasedArray<bool, 5> FitAvail;
    qel::OneBasedArray<bool, 5> CIAvail;
    qel::OneBasedArray<bool, 5> VFAvail;
    qel::OneBasedArray<qel::OneBasedArray<double, 5>, 5> VFPara;
    qel::OneBasedArray<double, 35> Covar { { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 } };

    friend bool operator==(const TVarFunParams&, const TVarFunParams&) = default;
};

// Every Integer 0, every Boolean false (Subdivision included), VFPara 0, Covar -1.
void InitVarFunParams(TVarFunParams& VF);

// V of the model from explicit coefficients; values that are not positive (or not a number)
// give 1e-14. Codes 0, 5, negative and above 10 give 1e-14. Arithmetic failures (EMathError)
// reach the caller.
double EvalVarianceModel(int Delta, int Model, double B1, double B2, double B3, double J, double U);

// V of the record's DefModel (UseDefault) or SelModel; never fails: failures give 1e-14.
double EvalVarianceFunction(const TVarFunParams& VF, bool UseDefault, double U);

// Half-width of the confidence interval of V at U for SelModel; 0 when not available or when it
// cannot be computed (never negative).
double VarianceFunctionCI(const TVarFunParams& VF, double U);

// True when both records (their DefModel) give the same variance at X1, X2 and two interior points.
bool SameVarianceFunctions(const TVarFunParams& A, const TVarFunParams& B, double X1, double X2);

// True when the zero of the model-2 power base lies within 1 % of UMin or UMax (strictly).
bool HookNearRangeEnd(int Delta, double B1, double B2, double UMin, double UMax);

// Whether the model can give regression weights 1/V over Low..High: -1 zero exponent, 0 usable,
// 1 variance not positive, 2 variance ratio above 1e12, 3 arithmetic failure or weights out of range.
int CheckWeightingModel(
    int Delta, int Model, double B1, double B2, double B3, double J, double Low, double High);

// The same check for a Bland-Altman normalising function: codes 0 to 3.
int CheckNormalisingModel(
    int Delta, int Model, double B1, double B2, double B3, double J, double Low, double High);

// Concentration limits Lo..Hi inside which a weighting model's variance stays positive.
// Arithmetic failures (EMathError) reach the caller.
void VarianceModelValidRange(int Delta, int Model, double B1, double B2, double B3, double J, double Low,
    double High, double& Lo, double& Hi);

// Row of VFPara, FitAvail, CIAvail and VFAvail that belongs to a model code: the code itself
// below 6, else 1. The result may lie outside 1..5 (0, -1, damaged codes): check it with
// qel::IsModelRow before indexing, or use the qel accessors below.
int ModelRowIndex(int Model);

namespace qel {

inline constexpr bool IsModelRow(int Row)
{
    return Row >= 1 && Row <= 5;
}

// Availability flags of the row belonging to a model code; false for a code without a row.
bool FitAvailForModel(const TVarFunParams& VF, int Model);
bool CIAvailForModel(const TVarFunParams& VF, int Model);
bool VFAvailForModel(const TVarFunParams& VF, int Model);

// VFPara[row of Model][Column]; Fallback when the model has no row or the column is outside 1..5.
double ModelParameter(const TVarFunParams& VF, int Model, int Column, double Fallback = 0);

// The coefficients of a model in the record, as EvalVarianceModel takes them; false when the
// code has no formula (0, 5, negative, above 10).
struct ModelCoefficients {
    int Delta = 0;
    double B1 = 0, B2 = 0, B3 = 0, J = 0;
};
bool CoefficientsOfModel(const TVarFunParams& VF, int Model, ModelCoefficients& C);

} // namespace qel
