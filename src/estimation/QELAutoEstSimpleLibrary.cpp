// The estimate-all simple-model variant: one of the comparison's models 4..8 per call, on a
// simple engine instance of its own.
#include <cmath>

#include "estimation/EstimationData.h"
#include "platform/ProgramClock.h"
#include "estimation/QELAutoEstLibrary.h"
#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSimpleLibrary.h"
#include "estimation/QELEstSummary.h"
#include "grid/QELDataGrids.h"
#include "platform/ProgramState.h"
#include "settings/ProcGlobals.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"

namespace qel {
namespace {

// Runs the model's fit; an error marks the fit failed through SimpleLogLR (and, escaping the
// power fit, AbortFlag -1 as well).
void RunSimpleFit(SimpleEngine& e, int ModelNo)
{
    // Turns a numerical error into SimpleLogLR -1, the failure mark that AutoEstimateSimpleVF
    // tests for after the fit.
    const auto guarded = [&e](const std::function<void()>& Fit) {
        try {
            Fit();
        } catch (const EMathError&) {
            e.SimpleLogLR = -1;
        }
    };
    switch (ModelNo) {
    case 1:
        e.SimpleModelCode = 6;
        // The constant variance needs no search: the pooled variance is the parameter itself, and
        // a single iteration is reported.
        e.VF.VFPara[1][1] = e.SimplePooledVariance;
        guarded([&e] { e.ComputeSimpleLogLR(); });
        e.IterCountRef.store(1);
        break;
    case 2:
        e.SimpleModelCode = 7;
        guarded([&e] { e.FitConstantCV(); });
        e.IterCountRef.store(1);
        break;
    case 3:
        e.SimpleModelCode = 8;
        e.SimpleCountIterations = true;
        // The guard lies outside the substitution, so it also catches an error raised by the
        // substitution itself.
        guarded([&e] { e.WithZeroMeanSubstitution([&e] { e.FitMixedVF(); }); });
        break;
    case 4:
        e.SimpleModelCode = 9;
        try {
            e.FitPowerVF();
        } catch (const EMathError&) {
            e.SimpleLogLR = -1;
            e.MarkFailed(-1);
        }
        break;
    // Model 5, since the caller admits only 1 to 5.
    default:
        e.SimpleModelCode = 10;
        e.SimpleCountIterations = true;
        guarded([&e] { e.WithZeroMeanSubstitution([&e] { e.FitPowerAddVF(); }); });
        break;
    }
}

// The fit into slot 1 of the record as the simple estimation stores it; false when the
// covariance step failed.
bool StoreSimpleResult(SimpleEngine& e, int ModelNo)
{
    TVarFunParams& VF = e.VF;
    VF.FitAvail[1] = true;
    VF.VFAvail[1] = true;
    VF.VFPara[1][5] = e.SimpleLogLR;
    if (ModelNo == 1) {
        VF.SelModel = 6;
        VF.CIAvail[1] = true;
        VF.VFPara[1][1] = e.SimplePooledVariance;
        // The caller has made sure that SumR is above 0. A pooled variance of 4 with SumR 100
        // gives 2.77185858152 * 4 / 10, about 1.109.
        VF.Covar[1] = 2.77185858152 * e.SimplePooledVariance / std::sqrt(e.Sets.SumR);
        return true;
    }
    // Models 2 to 5 become selection codes 7 to 10, the same numbers RunSimpleFit puts in
    // SimpleModelCode.
    VF.SelModel = ModelNo + 5;
    VF.VFPara[1][1] = e.SimplePar[1];
    if (ModelNo == 2) {
        VF.CIAvail[1] = true;
        VF.Covar[1] = e.SimplePar[1] / std::sqrt(e.Sets.SumR);
        return true;
    }
    VF.VFPara[1][2] = e.SimplePar[2];
    if (ModelNo >= 4)
        VF.VFPara[1][3] = e.SimplePar[3];
    // The exponent of models 4 and 5 is given and not fitted, so the covariance covers the first
    // two parameters only.
    e.FitWork.ParamCount = 2;
    auto& M = e.FitWork.Matrix;
    const bool ok = e.ComputeSimpleCovariance();
    // Overwrites whatever the failed step left in the shared matrix, so the record gets -1 in all
    // three places.
    if (!ok)
        M[1][1] = M[1][2] = M[2][2] = -1.0;
    VF.CIAvail[1] = ok;
    // Order in the record: the two variances first, then their covariance.
    VF.Covar[1] = M[1][1];
    VF.Covar[2] = M[2][2];
    VF.Covar[3] = M[1][2];
    return ok;
}

} // namespace

SimpleEngine& AutoEstimationSimpleEngine()
{
    static SimpleEngine engine(EstimationSets, CurrentVF, AbortFlag, IterCount, &FitWork);
    return engine;
}

} // namespace qel

void AutoEstimateSimpleVF(int ModelNo, const TQELDataGrid* Grid)
{
    if (ModelNo < 1 || ModelNo > 5)
        return;
    qel::SimpleEngine& e = qel::AutoEstimationSimpleEngine();
    qel::AutoFitStatusRecord& st = AutoFitStatus;
    TVarFunParams& VF = e.VF;
    // Entries 1 to 3 belong to the flexible models, so simple model 1 is entry 4 and model 5 is
    // entry 8.
    const int m = ModelNo + 3;
    e.Choice.Model = ModelNo;
    e.ExactExponent = st.PowerK;

    e.Sets.EstimationStart = e.Clock();
    e.PowerSteps.clear();
    e.PrepareSimpleEstimation();
    // The engine lives on between calls, so results and counters of the previous model are cleared
    // before the fit.
    e.SimpleLineAdopted = false;
    e.SimpleTolerance = 0.001;
    InitVarFunParams(VF);
    e.SimpleIterationCap = 50;
    e.IterCountRef.store(0);
    e.SimpleCountIterations = false;
    e.SimpleIterations = 0;
    e.SimpleLogLR = 0;
    if (e.Cancelled())
        return;
    // Without a set that has degrees of freedom there is nothing to fit.
    if (!(e.Sets.SumR > 0)) {
        // The test above is written as a negation so that a NaN total also ends here.
        st.FitDiag[m] = -1;
        return;
    }

    qel::RunSimpleFit(e, ModelNo);
    if (e.Cancelled())
        return;
    // The threshold lies between the failure mark -1 and 0, which avoids comparing a double for
    // equality.
    if (e.SimpleLogLR < -0.5) {
        st.FitDiag[m] = -1;
        return;
    }
    // A missing covariance is only noted as code 3; the fit still counts and goes on to its
    // statistics and summary.
    if (!qel::StoreSimpleResult(e, ModelNo))
        st.FitDiag[m] = 3;
    // Counts fitted parameters, leaving out a given exponent. For model 2 with expectation 10,
    // variance 22 and Log[LR] 8, sd is sqrt(20), about 4.47, and the deviation (8 - 10 + 1) /
    // 4.47, about -0.22.
    const int p = ModelNo == 1 ? 0 : ModelNo == 2 ? 1 : 2;
    const double sd = std::sqrt(e.SimpleVarianceLogLR - 2 * p);
    st.FitLogLR[m] = e.SimpleLogLR;
    st.FitExpLogLR[m] = e.SimpleExpectedLogLR - p;
    st.FitSDLogLR[m] = sd;
    st.FitDevLogLR[m] = (e.SimpleLogLR - e.SimpleExpectedLogLR + p) / sd;
    st.FitState[m] = 2;

    // With negative values in the range and a first parameter not above 0, the model is set aside:
    // code 300 and a negative state, -2 for entry 6 or -1 for entry 8. The statistics above stay
    // recorded, but no summary is made.
    if ((ModelNo == 3 || ModelNo == 5) && e.Sets.UMin < 0 && VF.VFPara[1][1] <= 0) {
        st.FitDiag[m] = 300;
        if (ModelNo == 3)
            st.FitState[6] = -2;
        else
            st.FitState[8] = -1;
        return;
    }
    VF.DefModel = VF.SelModel;
    VF.NVFAvail = 1;
    e.Sets.EstimationEnd = e.Clock();
    if (e.Cancelled())
        return;
    e.Summary = [m, Grid](qel::SimpleEngine& engine) {
        qel::RunAutoSummaryFault(m);
        return Grid && MakeSimpleSummaryInto(engine, *Grid, AutoFitStatus.FitSummary[m]);
    };
    bool ok = false;
    try {
        ok = e.Summary(e);
    } catch (const EMathError&) {
        // A summary whose numbers cannot be worked out: the model is not fitted.
        ok = false;
    } catch (const qel::EConvertError&) {
        ok = false;
    }
    // Takes back the state 2 set above; the Log[LR] statistics remain in the entry.
    if (!ok) {
        VF.SelModel = -1;
        st.FitDiag[m] = -1;
        st.FitState[m] = 0;
    }
}

void ResetAutoEstimation()
{
    qel::SetAutoSummaryFault(nullptr);
    qel::AutoEstimationEngine().IterationHook = nullptr;
    qel::SimpleEngine& simple = qel::AutoEstimationSimpleEngine();
    simple.Clock = qel::ProgramNow;
}

namespace {
// The comma expression makes the registration run during static initialisation; the constant
// exists only to trigger it.
[[maybe_unused]] const bool AutoEstimationRegistered = (qel::RegisterStateReset(&ResetAutoEstimation), true);
} // namespace
