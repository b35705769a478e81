// The estimate-all flexible variant: one of models 1..3 per call, on an engine instance of its own.
#include "estimation/QELAutoEstLibrary.h"

#include <cmath>
#include <mutex>

#include "estimation/EstimationData.h"
#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSimpleLibrary.h"
#include "estimation/QELEstSummary.h"
#include "grid/QELDataGrids.h"
#include "settings/ProcGlobals.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"

namespace qel {
namespace {

// Guards the function held by Fault(), which one thread may set while another reads it.
std::mutex faultMutex;
std::function<void(int)>& Fault()
{
    static std::function<void(int)> fault;
    return fault;
}

// The Log[LR] statistics of model n with p parameters.
void RecordLogLR(int n, double LogLR, double E, double V, int p)
{
    AutoFitStatusRecord& st = AutoFitStatus;
    // Each fitted parameter lowers the expected Log[LR] by 1 and its variance by 2. With V = 20
    // and p = 3 the standard deviation is sqrt(14), about 3.74.
    const double sd = std::sqrt(V - 2 * p);
    st.FitLogLR[n] = LogLR;
    st.FitExpLogLR[n] = E - p;
    st.FitSDLogLR[n] = sd;
    // Distance from the corrected expectation E - p in standard deviations: LogLR 8, E 10 and p 3
    // give (8 - 10 + 3) / 3.74, about 0.27.
    st.FitDevLogLR[n] = (LogLR - E + p) / sd;
}

void RecordFlexibleLogLR(const FlexibleEngine& e, int n, double LogLR, int p)
{
    RecordLogLR(n, LogLR, e.ExpectedLogLR, e.VarianceLogLR, p);
}

// Clears the slot's three flags together, because an error in mid-fit can leave its parameters
// half written.
void MarkStageFailed(TVarFunParams& VF, int Slot)
{
    VF.FitAvail[Slot] = VF.VFAvail[Slot] = VF.CIAvail[Slot] = false;
}

// Models 1..3 below return false when the call ends without the end steps.
bool FitModel1(FlexibleEngine& e, double RunStart)
{
    AutoFitStatusRecord& st = AutoFitStatus;
    TVarFunParams& VF = e.VF;
    e.RunStatus = RunStatusBlock {};
    e.FourNoteShown = false;
    try {
        e.FitStandardVF();
    } catch (const EMathError&) {
        // Stage 0 sends a numerical error down the same path as a fit that stopped early, ending
        // in code -1 below.
        e.StdTrace.Stage = 0;
        MarkStageFailed(VF, 2);
    }
    // Tested before the status entries are filled in, so a cancelled fit records no time,
    // statistics or state.
    if (e.Cancelled())
        return false;
    if (e.StdTrace.Stage < 2) {
        st.FitDiag[1] = -1;
        return false;
    }
    st.FitTime[1] = DateTimeNow() - RunStart;
    st.FitDiag[1] = 0;
    RecordFlexibleLogLR(e, 1, e.StdLogLR, 3);
    st.FitState[1] = 2;
    // Code 3 means that the fit stands but its covariance is missing; the straight-line branch
    // below reads it again.
    if (!VF.CIAvail[2])
        st.FitDiag[1] = 3;
    // The fit ended in the straight line, which is then recorded as entry 2 with its own two
    // parameters, while entry 1 keeps the curve's statistics.
    if (VF.SelModel == 1) {
        RecordFlexibleLogLR(e, 2, e.LineLogLR, 2);
        st.FitDiag[2] = VF.CIAvail[1] ? 0 : 3;
        // The old code is read before the new one is stored: 1 for a hook, 2 otherwise, plus 10
        // when the curve has no covariance, so a hook without one gives 11.
        st.FitDiag[1] = (VF.Hook ? 1 : 2) + (st.FitDiag[1] == 3 ? 10 : 0);
        st.FitState[2] = 2;
    }
    st.FitIters[1] = e.StdTrace.GridIterations + e.StdTrace.RefineIterations;
    return true;
}

bool FitModel2(FlexibleEngine& e)
{
    AutoFitStatusRecord& st = AutoFitStatus;
    TVarFunParams& VF = e.VF;
    const double start = DateTimeNow();
    e.Sets.EstimationStart = DateTimeFromValue(start);
    e.AltTrace = AltTraceRecord {};
    // Starts from the saved first result instead of the blank record the caller prepared, so the
    // other slots and SelModel carry over if this fit fails.
    VF = AutoFitResult1;
    e.IterationCap = 108;
    e.FitModel = 3;
    e.CandidateLimit = 2;
    try {
        e.RunProtectedStage(&FlexibleEngine::FitAlternativeVF);
    } catch (const EMathError&) {
        e.AltTrace.Stage = 0;
        MarkStageFailed(VF, 3);
    }
    if (e.Cancelled())
        return false;
    st.FitTime[2] = DateTimeNow() - start;
    st.FitIters[2] = e.AltTrace.GridIterations + e.AltTrace.WalkIterations + e.AltTrace.RefineIterations;
    // Returns true, unlike a failed model 1: the caller still runs the end steps, with the
    // SelModel taken from AutoFitResult1.
    if (e.AltTrace.Stage < 3) {
        st.FitDiag[2] = -1;
        return true;
    }
    RecordFlexibleLogLR(e, 2, e.AltLogLR, 3);
    st.FitState[2] = 1;
    VF.SelModel = 3;
    VF.VFAvail[3] = true;
    if (e.AltTrace.Stage == 3)
        st.FitDiag[2] = 1;
    // Relies on the caller having zeroed the code: 0 becomes 3, and the 1 set for stage 3 becomes
    // 11.
    if (!VF.CIAvail[3])
        st.FitDiag[2] = st.FitDiag[2] == 0 ? 3 : 11;
    if (e.AltTrace.Stage == 4) {
        // A lower Log[LR] is the better fit, and a tie does not count as better. With 12.0 for
        // model 1 and 12.5 here, 100 is added, giving 103 if the covariance is missing too.
        if (st.FitLogLR[1] - e.AltLogLR > 0) {
            e.AltTrace.Stage = 5;
            st.FitState[2] = 2;
        } else {
            st.FitDiag[2] += 100;
        }
    }
    return true;
}

bool FitModel3(FlexibleEngine& e)
{
    AutoFitStatusRecord& st = AutoFitStatus;
    TVarFunParams& VF = e.VF;
    e.FourTrace = FourTraceRecord {};
    VF = AutoFitResult1;
    // The caller sets this flag for model 3 before the preparation steps, so false here means that
    // they withdrew it. Code -3 keeps this case apart from a failed fit, -1.
    if (!e.FourParamAllowed) {
        e.FourTrace.Stage = 0;
        MarkStageFailed(VF, 4);
        st.FitTime[3] = 0;
        st.FitIters[3] = 0;
        st.FitDiag[3] = -3;
        return true;
    }
    const double start = DateTimeNow();
    e.Sets.EstimationStart = DateTimeFromValue(start);
    e.IterationCap = FourParamIterationCap(e.Sets.NSets);
    e.FitModel = 4;
    e.CandidateLimit = 5;
    e.FourNoteShown = false;
    try {
        e.RunProtectedStage(&FlexibleEngine::FitFourParamVF);
    } catch (const EMathError&) {
        e.FourTrace.Stage = 0;
        MarkStageFailed(VF, 4);
    }
    if (e.Cancelled())
        return false;
    st.FitTime[3] = DateTimeNow() - start;
    st.FitIters[3] = e.FourTrace.GridIterations + e.FourTrace.WalkIterations + e.FourTrace.RefineIterations;
    if (e.FourTrace.Stage < 3) {
        st.FitDiag[3] = -1;
        return true;
    }
    RecordFlexibleLogLR(e, 3, e.FourLogLR, 4);
    st.FitState[3] = 1;
    VF.SelModel = 4;
    VF.VFAvail[4] = true;
    // Stage 5 keeps code 0. The later additions combine with it: stage 5 without a covariance and
    // no better than model 1 ends as 110.
    if (e.FourTrace.Stage == 3)
        st.FitDiag[3] = 2;
    else if (e.FourTrace.Stage == 4)
        st.FitDiag[3] = 1;
    if (!VF.CIAvail[4])
        st.FitDiag[3] += 10;
    if (e.FourTrace.Stage == 5) {
        if (st.FitLogLR[1] - e.FourLogLR > 0) {
            e.FourTrace.Stage = 6;
            st.FitState[3] = 2;
        } else {
            st.FitDiag[3] += 100;
        }
    }
    return true;
}

// The estimation options of a model's summary, put back when it ends however it ends.
class SummaryOptions {
public:
    // Copies the options before changing them; FunctionNo 2 turns on the E3 flag, 3 the E4 flag,
    // and 1 neither.
    explicit SummaryOptions(int FunctionNo)
        : saved(EstOptions)
    {
        EstOptions.E3Reduction = 0;
        EstOptions.E4Reduction = 0;
        EstOptions.EstimateE3 = FunctionNo == 2;
        EstOptions.EstimateE4 = FunctionNo == 3;
    }
    // Puts back just the four fields changed above, so a change made to another option in the
    // meantime survives.
    ~SummaryOptions()
    {
        EstOptions.EstimateE3 = saved.EstimateE3;
        EstOptions.EstimateE4 = saved.EstimateE4;
        EstOptions.E3Reduction = saved.E3Reduction;
        EstOptions.E4Reduction = saved.E4Reduction;
    }
    // A copy would restore the options a second time, possibly over newer values.
    SummaryOptions(const SummaryOptions&) = delete;
    SummaryOptions& operator=(const SummaryOptions&) = delete;

private:
    const TEstimationOptions saved;
};

void BuildFlexibleSummary(FlexibleEngine& e, int n, const TQELDataGrid* Grid)
{
    AutoFitStatusRecord& st = AutoFitStatus;
    FlexibleSummaryRun run;
    // Models 2 and 3 build on model 1, so its iterations and time are added to theirs.
    run.Iterations = st.FitIters[1] + (n > 1 ? st.FitIters[n] : 0);
    run.ComputingDays = st.FitTime[1] + (n > 1 ? st.FitTime[n] : 0);
    run.CommencedAt = DateTimeFromValue(st.RunStart);
    // Captures by value because the function stays on the engine after this call has returned and
    // its locals are gone.
    e.Summary = [n, Grid, run](FlexibleEngine& engine) {
        RunAutoSummaryFault(n);
        return Grid && MakeFlexibleSummaryInto(engine, *Grid, AutoFitStatus.FitSummary[n], run);
    };
    bool ok = false;
    {
        // The inner block ends the guard's life before EstOptions is copied back to the engine
        // below; without it the engine would keep the summary's temporary options.
        const SummaryOptions options(n);
        e.Options = EstOptions;
        try {
            ok = e.Summary(e);
        } catch (const EMathError&) {
            // A summary whose numbers cannot be worked out: the model is not fitted.
            ok = false;
        } catch (const qel::EConvertError&) {
            ok = false;
        }
    }
    e.Options = EstOptions;
    if (!ok) {
        e.VF.SelModel = -1;
        st.FitState[n] = 0;
    }
}

} // namespace

FlexibleEngine& AutoEstimationEngine()
{
    static FlexibleEngine engine(EstimationSets, CurrentVF, AbortFlag, IterCount, &FitWork);
    return engine;
}

void SetAutoSummaryFault(std::function<void(int)> F)
{
    std::lock_guard<std::mutex> lock(faultMutex);
    Fault() = std::move(F);
}

void RunAutoSummaryFault(int Model)
{
    std::function<void(int)> f;
    {
        std::lock_guard<std::mutex> lock(faultMutex);
        // Copied under the lock but called outside it, so a hook that itself calls
        // SetAutoSummaryFault does not deadlock.
        f = Fault();
    }
    if (f)
        f(Model);
}

} // namespace qel

void AutoEstimateFlexibleVF(int FunctionNo, const TQELDataGrid* Grid)
{
    if (FunctionNo < 1 || FunctionNo > 3)
        return;
    qel::FlexibleEngine& e = qel::AutoEstimationEngine();
    qel::AutoFitStatusRecord& st = AutoFitStatus;
    TVarFunParams& VF = e.VF;
    e.ConstantVarianceTest = false;
    e.ExtraStagesFromOptions = false;
    e.Options = EstOptions;

    IterCount.store(0);
    e.FourParamAllowed = FunctionNo == 3;
    e.PrepareFlexibleEstimation();
    e.ConstantVariance = false;
    e.Tolerance = 0.001;
    InitVarFunParams(VF);
    // The fit functions add to this code or compare it with 0, so a value left by an earlier run
    // would corrupt theirs.
    st.FitDiag[FunctionNo] = 0;
    // Cap and model number for model 1; the other two fit functions replace both.
    e.IterationCap = 60;
    e.FitModel = 2;
    st.RunStart = qel::DateTimeNow();
    e.Sets.EstimationStart = qel::DateTimeFromValue(st.RunStart);
    e.BuildSetTerms();
    e.Counters = qel::EngineCounters {};

    bool goOn = false;
    if (FunctionNo == 1)
        goOn = qel::FitModel1(e, st.RunStart);
    else if (FunctionNo == 2)
        goOn = qel::FitModel2(e);
    else
        goOn = qel::FitModel3(e);
    // DefModel, NVFAvail and the summary are skipped after a cancelled fit or a failed model 1.
    if (!goOn)
        return;

    VF.DefModel = VF.SelModel;
    VF.NVFAvail = VF.SelModel == 2 ? 1 : 2;
    if (e.Cancelled())
        return;
    qel::BuildFlexibleSummary(e, FunctionNo, Grid);
}
