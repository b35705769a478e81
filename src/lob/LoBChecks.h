#pragma once

#include "estimation/EstimationData.h"
#include "numeric/NumericRecords.h"
#include "numeric/VarFunModels.h"

#include <QString>

#include <functional>
#include <vector>

// The suitability tests of the LoB command (ratio, degrees of freedom, CV shape) and of each LoB
// method before a calculation, with their messages. Computation only.

namespace qel::lob {

// The variance-function data as the tests read them (1-based arrays as extracted).
struct LoBData {
    int NSets = 0;
    std::vector<double> SetMeans; // 1..NSets
    std::vector<int> SetDF; // 1..NSets
    double UMin = 0, UMax = 0, UMinPositive = 0;
};

// The extracted data of the open file.
LoBData LoBDataFromSets(const TEstimationSets& Sets);

// ---- the LoB command's gates
enum class LoBGate { Passed, Ratio, DegreesOfFreedom, CVShape };
// Least total degrees of freedom of a model: 30 times the points its estimation needs; 0 for none.
int LoBRequiredDF(int Model);
// The gates in order. VF is evaluated with SelModel set to its DefModel; CV receives the profile.
LoBGate CheckLoBCommand(const TVarFunParams& VF, const LoBData& D, int N, TCVParams& CV);
QString LoBGateText(LoBGate Gate, int Model);

// Sets sorted ascending by mean: Index[j] is the set with the j-th smallest mean (1-based).
struct SortedSets {
    std::vector<int> Index;
    std::vector<double> Means;
};
SortedSets SortSetsByMean(const LoBData& D);

// IL := the concentration in the first CV segment where the CV (divisor AdjRep, shift Shift)
// equals TestCV; -1 when there is none.
double CalcLoBCVIntersections(
    const TVarFunParams& VP, const TCVParams& CP, int AdjRep, double TestCV, double Shift = 0);

struct PredCheck {
    int State = 0; // 0 passed
    QString Message;
    double LowestNonBlankMean = 0;
    SortedSets Order;
};
// The progress step each check takes at its start, after sorting and before its message.
using CheckStep = std::function<void()>;

// The predicted method's tests; CP's first segment is overwritten with the non-blank range.
PredCheck CheckPredData(const TVarFunParams& VP, const LoBData& D, int BlankSets, double Shift, int N,
    TCVParams& CP, const CheckStep& Step = {});

// Typed inputs of the parametric (k, N, mean, SD) and nonparametric (LoB, lower, upper) methods.
struct RawInputs {
    int K = 0, TotalN = 0;
    double Mean = 0, SD = 0;
    double LoB = 0, Lower = 0, Upper = 0;
};
struct RawCheck {
    int State = 0; // 0 passed, 12 the extrapolation warning
    int EIndex = 0; // -1 SpecimensEdit, 1 NEdit/LoBEdit, 2 MeanEdit/CILowerEdit, 3 SDEdit/CIUpperEdit
    QString Message;
    bool Passed() const { return State == 0 || State == 12; }
    SortedSets Order;
};
// LType 1 parametric, 2 nonparametric, 3 extrapolation.
RawCheck CheckRawData(int LType, const TVarFunParams& VP, const LoBData& D, const RawInputs& In, int N,
    const TCVParams& CP, const CheckStep& Step = {});

} // namespace qel::lob
