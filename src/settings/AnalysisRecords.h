#pragma once

#include "numeric/NumericRecords.h"
#include "numeric/VarFunModels.h"

#include <QString>
#include <QStringList>

// Value conventions of the initialisers: 1e30 a regression slope that is not available; -1 an
// unavailable standard error, statistic, probability, R² or covariance; -1e301 an unset largest
// observation; -1000000000.0 an unset blank summary value; 1e200 an unset limit.

namespace qel {

inline constexpr double NoSlope = 1e30;
inline constexpr double UnsetLimit = 1e200;
inline constexpr double UnsetMaxObservation = -1e301;
inline constexpr double UnsetBlankSummary = -1000000000.0;
inline constexpr int MaxGraphFunctions = 12;
inline constexpr int AutoVFCandidates = 14;

} // namespace qel

// Stored scale of a plot: integers 1-8 are an axis description (MinValue, MinScale, NumTicks,
// TickIncr, TickScale, MinorTicks, NumDigits, DecPlaces), 9-16 a second one (the saved automatic
// layout, or a second axis where a plot keeps both), and one flag of the plot's own.
struct TAxisParams {
    qel::OneBasedArray<int, 16> Values;
    bool Flag = false;

    friend bool operator==(const TAxisParams&, const TAxisParams&) = default;
};

// The variance functions of one graph. The per-function limits and the four totals at the end
// run lower mean, upper mean, lower variance, upper variance.
struct TGraphFunctionList {
    qel::OneBasedArray<TVarFunParams, qel::MaxGraphFunctions> Functions;
    qel::OneBasedArray<int, qel::MaxGraphFunctions> FunctionSets;
    qel::OneBasedArray<int, qel::MaxGraphFunctions> AdjustRep;
    qel::OneBasedArray<double, qel::MaxGraphFunctions> DataCreated;
    qel::OneBasedArray<double, qel::MaxGraphFunctions> DataModified;
    qel::OneBasedArray<double, qel::MaxGraphFunctions> DataDF;
    qel::OneBasedArray<double, qel::MaxGraphFunctions> UMin;
    qel::OneBasedArray<double, qel::MaxGraphFunctions> UMax;
    qel::OneBasedArray<double, qel::MaxGraphFunctions> VMin;
    qel::OneBasedArray<double, qel::MaxGraphFunctions> VMax;
    int Count = 0; // functions stored, 0 to 12
    int Shown = 0; // the first Shown of them are drawn (the graph window's loop count)
    int TotalSets = 0;
    int BlowUpSets = 0;
    double AllUMin = 0;
    double AllUMax = 0;
    double AllVMin = 0;
    double AllVMax = 0;

    friend bool operator==(const TGraphFunctionList&, const TGraphFunctionList&) = default;
};

// One Bland-Altman analysis. R, M and V prefix raw differences, differences in per cent of the
// pair mean and differences normalised by a variance function.
struct TBlandAltman {
    double MB1 = 0, MB2 = 0, MB3 = 0, MJ = 0;
    double VFT = 0, T = 0;
    double RMDataMax = 0, RMDataMin = 0, MMDataMax = 0, MMDataMin = 0, VMDataMax = 0, VMDataMin = 0;
    double RMCIMax = 0, RMCIMin = 0, MMCIMax = 0, MMCIMin = 0, VMCIMax = 0, VMCIMin = 0;
    double RMMax = 0, RMMin = 0, MMMax = 0, MMMin = 0, VMMax = 0, VMMin = 0;
    double MinX = 0, MaxX = 0;
    double RM = 0, RS = 0, RMCIU = 0, RMCIL = 0, RMU = 0, RMUU = 0, RMUL = 0, RML = 0, RMLU = 0, RMLL = 0;
    double MM = 0, MS = 0, MMCIU = 0, MMCIL = 0, MMU = 0, MMUU = 0, MMUL = 0, MML = 0, MMLU = 0, MMLL = 0;
    double VM = 0, VS = 0, VMCIU = 0, VMCIL = 0, VMU = 0, VMUU = 0, VMUL = 0, VML = 0, VMLU = 0, VMLL = 0;
    double FTime = 0;
    double DeltaMean = 0;
    double BPRawChi = 0, BPMeanChi = 0, BPSDChi = 0, BPRawP = 0, BPMeanP = 0, BPSDP = 0;
    double SX = 0, SX2 = 0, RSY = 0, RSY2 = 0, RSXY = 0, MSY = 0, MSY2 = 0, MSXY = 0, VSY = 0, VSY2 = 0,
           VSXY = 0;
    qel::OneBasedArray<double, 35> Covar;
    int MDelta = 0, MModel = 0, MRepAdj = 0, VFDF = 0;
    // "?" for an automatically estimated function, "?" and the group number for a grouped one.
    QString FileName;

    friend bool operator==(const TBlandAltman&, const TBlandAltman&) = default;
};

// Automatic estimation of the normalising function. Candidates 1-6 are fitted to the raw pairs,
// 7-12 to the grouped data in the same model order, 13 and 14 are straight-line substitutes.
struct TBlandAltmanAutoVF {
    double StoreUMin = 0, StoreUMax = 0, StoreSumR = 0, StoreVMean = 0, StoreVMin = 0, StoreVMax = 0;
    int StoreNSets = 0;
    int GroupNum = 0, GroupDF = 0;
    int SelI = 0;
    qel::OneBasedArray<double, 10> StoreU;
    qel::OneBasedArray<double, 10> StoreV;
    qel::OneBasedArray<qel::OneBasedArray<double, 20>, qel::AutoVFCandidates> VFDetails;
    bool RawDiagnostic = false, UVStored = false, Grouped = false, C1B = false, C2B = false, DiagB = false,
         SelC = false, PrevB = false, OKB = false;
    QString SelItems;
    qel::OneBasedArray<double, qel::AutoVFCandidates> BPValue;
    qel::OneBasedArray<int, qel::AutoVFCandidates> VFModel;
    qel::OneBasedArray<double, qel::AutoVFCandidates> VFTime;
    qel::OneBasedArray<bool, qel::AutoVFCandidates> Approved;
    qel::OneBasedArray<int, qel::AutoVFCandidates> VFDiagnostic;

    friend bool operator==(const TBlandAltmanAutoVF&, const TBlandAltmanAutoVF&) = default;
};

// Blank-specimen data and limit-of-blank settings of one data file (P parametric, NP
// nonparametric blank grid). LoBMetric: 0 none, 1 blanks among the imported data, 2 P, 3 NP, 4 both.
struct TLoBLoD {
    int LoBMetric = 0;
    int NumBlanks = 0;
    int NumPSets = 0, NumPRep = 0, PWid = 0, PDec = 0, PSize = 0;
    int NumNPSets = 0, NumNPRep = 0, NPWid = 0, NPDec = 0, NPSize = 0;
    double BlankAdjustment = 0;
    double PMaxObs = 0, NPMaxObs = 0;
    qel::OneBasedArray<double, 6> BlankSummary; // 1-3 parametric, 4-6 nonparametric
    bool ReadP = false, ReadNP = false, PSetNames = false, NPSetNames = false, PTrans = false,
         NPTrans = false;
    QString BlankPType, BlankNPType, BlankPData, BlankNPData;

    friend bool operator==(const TLoBLoD&, const TLoBLoD&) = default;
};

// Settings of the CV read-out of the graph window, the quick plot and the CV calculator.
struct TCVLineSettings {
    int CVID = 1;
    int MeanID = 1;
    double CVValue = 0;
    double MeanValue = 0;
    qel::OneBasedArray<double, qel::MaxGraphFunctions> LowerMeans;
    qel::OneBasedArray<double, qel::MaxGraphFunctions> UpperMeans;
    qel::OneBasedArray<double, qel::MaxGraphFunctions> MeanCVs;
    bool RetainOnExit = false;
    bool LinesShown = false;
    bool CVToMeanPage = true;
    bool PlotLower = true;
    bool PlotUpper = false;
    bool PlotCV = true;
    bool ShowAllCV = false;
    bool ShowAllMean = false;

    friend bool operator==(const TCVLineSettings&, const TCVLineSettings&) = default;
};

namespace qel {

// Working record shared by all fitting routines of the estimation engine.
struct FitWorkRecord {
    int ParamCount = 0; // parameters of the fit or covariance computation in progress
    int SolveMode = 0; // 0 solve, 1 invert
    OneBasedArray<OneBasedArray<double, 12>, 12> Matrix;
    OneBasedArray<double, 6> Gradient;
    OneBasedArray<double, 6> Step;
};

// Bookkeeping of the estimate-all dialog, one element per model in its order.
struct AutoFitStatusRecord {
    OneBasedArray<int, 8> FitState;
    OneBasedArray<int, 8> FitDiag;
    OneBasedArray<int, 8> FitIters;
    OneBasedArray<double, 8> FitLogLR;
    OneBasedArray<double, 8> FitExpLogLR;
    OneBasedArray<double, 8> FitSDLogLR;
    OneBasedArray<double, 8> FitDevLogLR;
    double PowerK = 0;
    OneBasedArray<QStringList, 8> FitSummary;
    OneBasedArray<double, 8> FitTime;
    double RunStart = 0;
    OneBasedArray<bool, 8> DialogFlags1;
    OneBasedArray<bool, 8> DialogFlags2;
};

} // namespace qel

void InitCVLineSettings(TCVLineSettings& S);

// NumTicks (integer 3) and its saved copy (integer 11) to 0, the flag to false.
void ResetAxisParams(TAxisParams& A);
// Integers 9-16 := integers 1-8.
void SaveAxisParams(TAxisParams& A);

// Part = 0 resets everything, 1 all sums and results but keeps both weighting functions, 2 the
// X weighting with its function, 3 the Y weighting with its function; every part resets the
// Deming results.
void InitRegressionParams(TQELRegressionParams& R, int Part);

// Resets the normalising-function part only.
void InitBlandAltman(TBlandAltman& B);
// Resets the flags and the per-candidate results only.
void InitBlandAltmanAutoVF(TBlandAltmanAutoVF& A);
void InitGraphFunctionList(TGraphFunctionList& L);
void InitLoBLoD(TLoBLoD& L);

// True when the listing layouts differ.
bool LoBLoDLayoutDiffers(const TLoBLoD& A, const TLoBLoD& B);
// True when the blank-specimen data differ (doubles beyond 1e-10, texts exactly).
bool LoBLoDDiffers(const TLoBLoD& A, const TLoBLoD& B);
// Part = 1 clears the parametric half, 2 the nonparametric half; any other part changes nothing.
void ClearLoBLoDPart(int Part, TLoBLoD& L);

// Candidate k (1..12) as a variance function; writes only the fields it names, so callers
// initialise F first.
void AutoVFCandidateToVarFunParams(const TBlandAltmanAutoVF& A, TVarFunParams& F, int k);
// Candidate k (1..12) as the normalising function of the analysis.
void AutoVFCandidateToBlandAltman(const TBlandAltmanAutoVF& A, TBlandAltman& B, int k);

// x raised to a rounded two-digit mantissa: 120 gives 130, 125 gives 140, 0.05 gives 0.051.
double RoundUpTwoDigits(double x);
