#include "shell/CVCalculator.h"

#include "numeric/CVProfiles.h"
#include "numeric/CheckedMath.h"
#include "numeric/VarFunModels.h"
#include "platform/FailurePoints.h"
#include "settings/ProcGlobals.h"

#include <cmath>

namespace qel {

namespace {

// The crossings of one profile as the calculator keeps them: 0 for none or on a failure.
void Crossings(
    const TVarFunParams& VF, const TCVParams& CVP, double N, double CV, double& Lower, double& Upper)
{
    Lower = Upper = 0;
    if (N < 1)
        return;
    double x1 = -1, x2 = -1;
    try {
        FindCVCrossings(VF, CVP, N, CV, x1, x2);
    } catch (const EMathError&) {
        return;
    }
    Lower = x1 >= 0 ? x1 : 0;
    Upper = x2 >= 0 ? x2 : 0;
}

double CVWithin(const TVarFunParams& VF, double N, double U, double Low, double High)
{
    if (!(U >= Low && U <= High) || U < CalculatorMeanMin || U > CalculatorMeanMax || !(N >= 1))
        return 0;
    const double cv = CVOfMean(VF, N, U);
    return std::isfinite(cv) ? cv : 0;
}

} // namespace

CVCalculatorSources ProgramCVSources()
{
    CVCalculatorSources in;
    in.VF = &CurrentVF;
    in.CVParams = &GraphCVParams;
    in.Functions = &CurrentGraphFunctions;
    return in;
}

double CVOfMean(const TVarFunParams& VF, double N, double U)
{
    return 100.0 * std::sqrt(EvalVarianceFunction(VF, false, U) / N) / U;
}

void CalcMeans(int Mode, double CVVal, const CVCalculatorSources& In, TCVLineSettings& S)
{
    FailurePoint("cv calculator");
    S.CVValue = CVVal;
    if (Mode == 1 && In.VF && In.CVParams) {
        Crossings(*In.VF, (*In.CVParams)[1], In.QPReplication, CVVal, S.LowerMeans[1], S.UpperMeans[1]);
    } else if (Mode == 2 && In.Functions && In.CVParams) {
        for (int i = 1; i <= In.FunctionCount && i <= MaxGraphFunctions; ++i) {
            if ((*In.CVParams)[i].NSeg >= 1)
                Crossings(In.Functions->Functions[i], (*In.CVParams)[i], In.Functions->AdjustRep[i], CVVal,
                    S.LowerMeans[i], S.UpperMeans[i]);
            else
                S.LowerMeans[i] = S.UpperMeans[i] = 0;
        }
    }
}

void CalcCV(int Mode, double MeanVal, const CVCalculatorSources& In, TCVLineSettings& S)
{
    S.MeanValue = MeanVal;
    if (Mode == 1 && In.VF) {
        S.MeanCVs[1] = CVWithin(*In.VF, In.QPReplication, MeanVal, In.UMin, In.UMax);
    } else if (Mode == 2 && In.Functions) {
        const TGraphFunctionList& f = *In.Functions;
        for (int i = 1; i <= In.FunctionCount && i <= MaxGraphFunctions; ++i)
            S.MeanCVs[i] = CVWithin(f.Functions[i], f.AdjustRep[i], MeanVal, f.UMin[i], f.UMax[i]);
    }
}

} // namespace qel
