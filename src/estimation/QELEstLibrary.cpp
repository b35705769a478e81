// Flexible estimation: driver, data preparation, the likelihood passes and the shared routines.
#include "estimation/QELEstLibrary.h"
#include "platform/ProgramClock.h"

#include <algorithm>
#include <cmath>

#include "estimation/EstimationKernels.h"
#include "estimation/EstimationPasses.h"
#include "estimation/EstimationParallel.h"
#include "estimation/EstimationGlobals.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"

namespace qel {

// Fits functions that give variance from the mean of replicate sets, and keeps the model whose
// Log[LR] is low enough to justify its extra parameters. EstimateFlexibleVF prepares totals and
// term arrays, fits the standard model, then tries the four-parameter and the alternative model
// before handing over to the summary. The fits work on shared state: WorkPar holds the trial
// parameters, FitModel and PowerForm select the formula, WorkLogLR receives the result, and
// FitWork holds the gradient and matrix. BuildSetTerms must run again whenever set means change,
// because the passes read its arrays and not Sets. Arithmetic failures travel as EMathError and
// cancellation through the shared abort flag.
const double FlexibleEngine::ExpLogLRTable[10]
    = { 0, 1.2704, 1.1544, 1.1069, 1.0815, 1.0657, 1.0550, 1.0472, 1.0414, 1.0369 };
// Both tables are indexed directly by df from 1 to 9, with entry 0 as padding. They hold the mean
// and variance of one set's Log[LR] term when the fitted variance is the true one.
const double FlexibleEngine::VarLogLRTable[10]
    = { 0, 2.9348, 2.5797, 2.4132, 2.3189, 2.2590, 2.2176, 2.1875, 2.1647, 2.1467 };
// Zero comes first, then the positive exponents rising, then the negative ones rising from -64
// back towards 0. Code that walks the grid by index depends on this order.
const double FlexibleEngine::JGrid[23] = { 0, 0.0625, 0.125, 0.25, 0.5, 1, 2, 4, 8, 16, 32, 64, -64, -32, -16,
    -8, -4, -2, -1, -0.5, -0.25, -0.125, -0.0625 };
const double FlexibleEngine::TurnGrid[91] = { 0, 0.04, 0.06, 0.08, 0.1, 0.15, 0.2, 0.3, 0.4, 0.6, 0.8, 1, 1.2,
    1.4, 1.6, 1.8, 2, 2.25, 2.5, 2.75, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 8, 9, 10, 12, 14, 16, 18, 20, 25,
    30, 35, 40, 45, 50, 55, 60, 65, -65, -60, -55, -50, -45, -40, -35, -30, -25, -20, -18, -16, -14, -12, -10,
    -9, -8, -7, -6.5, -6, -5.5, -5, -4.5, -4, -3.5, -3, -2.75, -2.5, -2.25, -2, -1.8, -1.6, -1.4, -1.2, -1,
    -0.8, -0.6, -0.4, -0.3, -0.2, -0.15, -0.1, -0.08, -0.06, -0.04 };

// FitWork is a reference, bound to the caller's record when one is given and to the engine's own
// OwnWork otherwise. A record passed in, like the sets, result and counters, must outlive the
// engine.
FlexibleEngine::FlexibleEngine(TEstimationSets& S, TVarFunParams& Result, std::atomic<int>& Abort,
    std::atomic<int>& Iterations, FitWorkRecord* Work)
    : Sets(S)
    , VF(Result)
    , AbortFlagRef(Abort)
    , IterCountRef(Iterations)
    , FitWork(Work ? *Work : OwnWork)
{
    FourRows.assign(FourRowCapacity + 1, {});
}

void FlexibleEngine::AddIteration()
{
    ++FitIterations;
    // Relaxed order is enough because the counter is only a number to display or read; it does not
    // publish any other data to another thread.
    IterCountRef.fetch_add(1, std::memory_order_relaxed);
    if (IterationHook)
        IterationHook(*this);
}

// Terms leaves out sets without degrees of freedom, while AllTerms keeps every set, so an index
// into one does not fit the other. Both are rebuilt from scratch, with logs taken once here so
// that the passes need not repeat them.
void FlexibleEngine::BuildSetTerms()
{
    for (SetTerms* t : { &Terms, &AllTerms }) {
        t->U.clear();
        t->S2.clear();
        t->DF.clear();
        t->LnU.clear();
        t->LnS2.clear();
    }
    for (int i = 1; i <= Sets.NSets; ++i) {
        const int df = Sets.SetDF[std::size_t(i)];
        const double u = Sets.SetMeans[std::size_t(i)];
        // A zero mean gets minus infinity and a negative one NaN, so a power that cannot be worked
        // out shows up as a non-finite sum instead of a plausible number.
        const double lnU = u > 0 ? std::log(u) : (u == 0 ? -kernel::Inf : kernel::NaN);
        for (SetTerms* t : { &Terms, &AllTerms }) {
            if (t == &Terms && df <= 0)
                continue;
            t->U.push_back(u);
            t->S2.push_back(Sets.SetVars[std::size_t(i)]);
            t->DF.push_back(df);
            t->LnU.push_back(lnU);
            const double s2 = Sets.SetVars[std::size_t(i)];
            t->LnS2.push_back(s2 > 0 ? std::log(s2) : (s2 == 0 ? -kernel::Inf : kernel::NaN));
        }
    }
    for (SetTerms* t : { &Terms, &AllTerms }) {
        t->Count = int(t->U.size());
        double slack = 0;
        for (int k = 0; k < t->Count; ++k)
            slack += t->DF[std::size_t(k)] * (1 + std::fabs(t->LnS2[std::size_t(k)]));
        // The slack bounds the round-off of the whole sum. A zero variance makes its log infinite,
        // and -1 then tells LogLRPass not to stop early at all.
        t->SumSlack = std::isfinite(slack) ? 1e-12 * slack : -1;
        double lo = kernel::Inf, hi = -kernel::Inf;
        for (int k = 0; k < t->Count; ++k) {
            lo = std::min(lo, t->U[std::size_t(k)]);
            hi = std::max(hi, t->U[std::size_t(k)]);
        }
        // The log range exists only if all means are positive. Otherwise both ends are NaN, every
        // comparison with them is false, and StartRepeats refuses to reuse a value.
        t->LnUMin = lo > 0 && t->Count > 0 ? std::log(lo) : kernel::NaN;
        t->LnUMax = lo > 0 && t->Count > 0 ? std::log(hi) : kernel::NaN;
    }
    // Stored powers and start values belong to the old arrays. Keeping them after a change of
    // means would mix two data sets in one fit.
    UPowCacheValid = LastPassJValid = false;
    StartValues = {};
}

// The grid's fits start at every exponent from the same line or constant, U**J's multiplier 0:
// while U**J stays finite over the sets (it is then at most e**600), that term adds exactly 0
// and the start's Log[LR] is the same at every J.
bool FlexibleEngine::StartRepeats(int Kind) const
{
    const bool four = Kind == 4;
    const double multiplier = four ? WorkPar[3] : WorkPar[2];
    const double J = four ? WorkPar[4] : WorkPar[3];
    const SetTerms& t = PassTerms();
    // Both ends are tested because a negative J makes the smallest mean give the largest power.
    // With a smallest mean of 1e-14, whose log is about -32.24, J = -16 gives about 516 and
    // passes, while J = -32 gives about 1032 and is refused.
    return (Kind == 3 || Kind == 4) && FitModel == Kind && multiplier == 0
        && std::max(J * t.LnUMin, J * t.LnUMax) < 600;
}

// Looks for a start value with the same model and exactly equal coefficients, and runs a full pass
// only when none is found. Exact comparison suffices because a start that differs in the last bit
// merely costs one more pass.
void FlexibleEngine::ComputeStartLogLR(int Kind)
{
    if (StartRepeats(Kind)) {
        const double B2 = Kind == 4 ? WorkPar[2] : 0;
        for (int k = 0; k < StartValues.Count; ++k) {
            const StartValue& v = StartValues.Values[k];
            if (v.Model == Kind && v.B1 == WorkPar[1] && v.B2 == B2) {
                WorkLogLR = v.LogLR;
                return;
            }
        }
    }
    ComputeWorkLogLR();
}

// Evaluates the shared starts once, before the grid's fits: the line from StdRows[5] for four
// parameters, and the pooled constant for either model. FitModel must already match, or
// StartRepeats refuses and nothing is stored. WorkPar is put back at the end, but WorkLogLR is
// left changed.
void FlexibleEngine::PrimeStartValues(bool Four)
{
    StartValues = {};
    const int kind = Four ? 4 : 3;
    double saved[5];
    std::copy(WorkPar, WorkPar + 5, saved);
    auto prime = [&](double B1, double B2) {
        std::fill(WorkPar, WorkPar + 5, 0.0);
        WorkPar[1] = B1;
        WorkPar[2] = Four ? B2 : 0;
        // The index of J equals the model number, 3 or 4. Its value is free here since the
        // multiplier of U**J is 0; 1 keeps the power finite for ordinary means.
        WorkPar[kind] = 1; // J
        if (!StartRepeats(kind))
            return;
        try {
            ComputeWorkLogLR();
        } catch (const EMathError&) {
            return; // not kept: each fit from this start evaluates it, and fails, on its own
        }
        StartValues.Values[StartValues.Count++] = { kind, WorkPar[1], WorkPar[2], WorkLogLR };
    };
    if (Four)
        prime(StdRows[5][2], StdRows[5][3]);
    prime(PooledVariance, 0);
    std::copy(saved, saved + 5, WorkPar);
}

// Returns stored U**J values, or null when the pass has to work them out itself. The array is
// filled only at the second uncached request in a row for the same J: requests at 2, 2, 2 give
// null, a fill and a reuse, while 2, 3, 2, 3 from an empty cache never fill it. A search that
// keeps moving J thus pays for no unused array.
const double* FlexibleEngine::CachedUPow(int Model, const double* P)
{
    if (Model != 3 && Model != 4)
        return nullptr;
    const double J = Model == 4 ? P[4] : P[3];
    if (UPowCacheValid && J == UPowCacheJ)
        return UPowCache.data();
    if (!(LastPassJValid && J == LastPassJ)) {
        LastPassJ = J;
        LastPassJValid = true;
        return nullptr;
    }
    const SetTerms& t = PassTerms();
    UPowCache.resize(std::size_t(t.Count));
    const pass::SetArrays arrays { t.U.data(), t.S2.data(), t.DF.data(), t.LnU.data(), t.LnS2.data() };
    double* out = UPowCache.data();
    ForEachEstimationChunk(
        t.Count, [&](int, int begin, int end) { pass::UPowChunk(arrays, J, begin, end, out); });
    UPowCacheJ = J;
    UPowCacheValid = true;
    return out;
}

// --- Data preparation -------------------------------------------------------------------------

void FlexibleEngine::PrepareFlexibleEstimation()
{
    Sets.SumR = 0;
    PooledVariance = 0;
    ExpectedLogLR = 0;
    VarianceLogLR = 0;
    if (ExtraStagesFromOptions) {
        FourParamAllowed = Options.EstimateE4 && Sets.NSets > 4 && Sets.UMin >= 0 && !VF.Subdivision;
        AltAllowed = Options.EstimateE3 && Sets.UMin >= 0 && !VF.Subdivision;
    }
    if (FourParamAllowed) {
        TurningPointLimit = std::min(Sets.UMax / Options.UMaxDiv, Options.UMinMult * Sets.UMinPositive);
        // The turning point needs room above the smallest positive mean. If the limit does not
        // exceed that mean, the four-parameter stage is dropped for this run.
        FourParamAllowed = Sets.UMinPositive < TurningPointLimit;
        VMinBelowLimit = 1e300;
    }
    for (int i = 1; i <= Sets.NSets; ++i) {
        const int df = Sets.SetDF[std::size_t(i)];
        if (df <= 0)
            continue;
        const double s2 = Sets.SetVars[std::size_t(i)];
        Sets.SumR += df;
        PooledVariance += df * s2;
        // Small df use the tables; from 10 on the series is close enough. At df 9 it would give
        // 1.0370 against the table's 1.0369.
        if (df <= 9) {
            ExpectedLogLR += ExpLogLRTable[df];
            VarianceLogLR += VarLogLRTable[df];
        } else {
            ExpectedLogLR += 1 + 1.0 / (3.0 * df);
            VarianceLogLR += 2 + 4.0 / (3.0 * df);
        }
        if (FourParamAllowed && Sets.SetMeans[std::size_t(i)] <= TurningPointLimit)
            VMinBelowLimit = std::min(VMinBelowLimit, s2);
    }
    // Subtracts the expected share of one fitted parameter. Three sets with df 2 give 3 * 1.1544 -
    // 1 = 2.4632, and a variance of 3 * 2.5797 - 2 = 5.7391.
    ExpectedLogLR -= 1;
    VarianceLogLR -= 2;
    PooledVariance = PooledVariance / Sets.SumR;
}

// --- Model and likelihood ---------------------------------------------------------------------

double FlexibleEngine::EvalFitModel(double U) const
{
    switch (FitModel) {
    case 2:
        // Form 0 raises a whole line to the power J. In the other forms PowerForm itself
        // multiplies U, so a value of -1 makes the base WorkPar[2] - U.
        if (PowerForm == 0)
            return Checked(Power(Checked(WorkPar[1] + WorkPar[2] * U), WorkPar[3]));
        return Checked(WorkPar[1] * Power(Checked(PowerForm * U + WorkPar[2]), WorkPar[3]));
    case 3:
        return Checked(WorkPar[1] + WorkPar[2] * Power(U, WorkPar[3]));
    case 4:
        return Checked(WorkPar[1] + WorkPar[2] * U + WorkPar[3] * Power(U, WorkPar[4]));
    default:
        return 0;
    }
}

// Sum of df*(ln V - ln S2 + S2/V - 1) over the sets with df > 0, chunk by chunk; a failure of
// the power rule or a zero variance makes the sum non-finite and raises EMathError.
double FlexibleEngine::LogLRPass(int Model, const double* P, int Form, double Ceiling)
{
    ++Counters.LikelihoodPasses;
    const SetTerms& Terms = PassTerms();
    const int n = Terms.Count;
    if (n == 0)
        return 0;
    if (Model < 2 || Model > 4)
        throw EMathError("no model to evaluate");
    const double* U = Terms.U.data();
    const double* S2 = Terms.S2.data();
    const double* LnS2 = Terms.LnS2.data();
    const double* DF = Terms.DF.data();
    const double* LnU = Terms.LnU.data();
    const int chunks = EstimationChunkCount(n);
    double partialStack[128];
    std::vector<double> partialHeap;
    double* partial = partialStack;
    if (chunks > 128) {
        partialHeap.assign(std::size_t(chunks), 0.0);
        partial = partialHeap.data();
    }
    const pass::SetArrays arrays { U, S2, DF, LnU, LnS2, CachedUPow(Model, P) };
    const pass::ModelSpec spec { Model, Form, { 0, P[1], P[2], P[3], P[4] }, 0 };
    // A chunk stops only when its own sum is above Ceiling by more than the round-off of all
    // terms, so the whole sum is then above Ceiling whatever the other chunks give.
    const double stop = std::isfinite(Ceiling) && Terms.SumSlack >= 0
        ? Ceiling + 1e-8 * std::fabs(Ceiling) + Terms.SumSlack
        : kernel::Inf;
    bool stopped = false;
    // Chunks running side by side cannot see each other's sums, so each one compares only its own
    // with the limit. Each writes just its own slot, which needs no lock.
    if (EstimationChunksSplit(n)) {
        ForEachEstimationChunk(n, [&](int c, int begin, int end) {
            partial[c] = pass::LogLRChunk(arrays, spec, begin, end, stop);
        });
        for (int c = 0; c < chunks; ++c)
            stopped = stopped || partial[c] > stop;
    } else {
        // In chunk order on this thread a chunk may stop on the sum of the chunks before it as
        // well; the sets after a stop add nothing.
        const int size = EstimationChunkSize(n);
        double before = 0;
        for (int c = 0; c < chunks; ++c) {
            partial[c] = 0;
            if (stopped)
                continue;
            const int begin = c * size;
            const double ceiling = stop - before;
            partial[c] = pass::LogLRChunk(arrays, spec, begin, std::min(n, begin + size), ceiling);
            stopped = partial[c] > ceiling;
            before += partial[c];
        }
    }
    // Adding the slots in chunk order, not in order of completion, keeps the rounding the same
    // from run to run.
    double sum = 0;
    for (int c = 0; c < chunks; ++c)
        sum += partial[c];
    Counters.StoppedPasses += stopped;
    if (!std::isfinite(sum))
        throw EMathError("Log[LR] could not be evaluated");
    return sum;
}

void FlexibleEngine::ComputeWorkLogLR()
{
    const double s = LogLRPass(FitModel, WorkPar, PowerForm);
    // The exact sum cannot be negative, so a value below 0 is round-off from a nearly perfect fit
    // and becomes 0.
    WorkLogLR = s < 0 ? 0 : s;
}

void FlexibleEngine::ComputeWorkLogLR(double Ceiling)
{
    const double s = LogLRPass(FitModel, WorkPar, PowerForm, Ceiling);
    WorkLogLR = s < 0 ? 0 : s;
}

// Each parameter must have changed by less than Tol relative to its previous value. Going from
// 2.000 to 2.001 is a change of 0.0005 and passes at 0.001.
bool FlexibleEngine::ParamsConverged(double Tol) const
{
    const int n = FitWork.ParamCount;
    if (n < 2 || n > 4)
        return false;
    for (int k = 1; k <= n; ++k) {
        // A parameter held at exactly 0 has converged; one leaving 0 has no relative change.
        if (PrevPar[k] == 0) {
            if (WorkPar[k] != 0)
                return false;
            continue;
        }
        const double r = std::fabs((PrevPar[k] - WorkPar[k]) / PrevPar[k]);
        // Written as a negated test so that a NaN change counts as not converged.
        if (!(r < Tol))
            return false;
    }
    return true;
}

namespace {

// Cholesky test of the leading N x N block of the fit system's (symmetric) matrix.
bool PositiveDefinite(const FitWorkRecord& W, int N)
{
    double L[5][5] = {};
    for (int j = 1; j <= N; ++j) {
        double d = W.Matrix[j][j];
        for (int k = 1; k < j; ++k)
            d -= L[j][k] * L[j][k];
        if (!(d > 0) || !std::isfinite(d))
            return false;
        L[j][j] = std::sqrt(d);
        for (int i = j + 1; i <= N; ++i) {
            double s = W.Matrix[i][j];
            for (int k = 1; k < j; ++k)
                s -= L[i][k] * L[j][k];
            L[i][j] = s / L[j][j];
            if (!std::isfinite(L[i][j]))
                return false;
        }
    }
    return true;
}

} // namespace

// The observed information where it is positive definite: its step is Newton's own, which
// converges fast also where the function fits the data badly. Elsewhere, and when its pass
// fails, the expected information (Fisher scoring), as in every other fit.
void FlexibleEngine::DerivativePass(bool Observed)
{
    if (Observed) {
        try {
            SumDerivatives(true);
            if (PositiveDefinite(FitWork, FitWork.ParamCount)) {
                ++Counters.ObservedSteps;
                return;
            }
        } catch (const EMathError&) {
            // the expected information below decides whether the point fails
        }
    }
    // This pass clears the gradient and matrix first, so nothing from a rejected or failed
    // observed pass remains in the step.
    SumDerivatives(false);
}

// Gradient and normal matrix of Log[LR] for the working model (FitModel 1 to 4) over the sets
// with df > 0; an arithmetic failure raises EMathError.
void FlexibleEngine::SumDerivatives(bool Observed)
{
    ++Counters.DerivativePasses;
    const int N = FitWork.ParamCount;
    const SetTerms& Terms = PassTerms();
    const int n = Terms.Count;
    const double* U = Terms.U.data();
    const double* S2 = Terms.S2.data();
    const double* DF = Terms.DF.data();
    const double* LnU = Terms.LnU.data();
    const int chunks = std::max(1, EstimationChunkCount(n));
    using Acc = pass::DerivativeSums;
    Acc accStack[128];
    std::vector<Acc> accHeap;
    Acc* acc = accStack;
    if (chunks > 128) {
        accHeap.assign(std::size_t(chunks), Acc {});
        acc = accHeap.data();
    }
    const pass::SetArrays arrays { U, S2, DF, LnU, Terms.LnS2.data(), CachedUPow(FitModel, WorkPar) };
    const pass::ModelSpec spec { FitModel, PowerForm, { 0, WorkPar[1], WorkPar[2], WorkPar[3], WorkPar[4] },
        N, Observed };
    if (n > 0)
        ForEachEstimationChunk(
            n, [&](int c, int begin, int end) { pass::DerivativeChunk(arrays, spec, begin, end, acc[c]); });
    for (int i = 1; i <= N; ++i) {
        FitWork.Gradient[i] = 0;
        for (int j = 1; j <= N; ++j)
            FitWork.Matrix[i][j] = 0;
    }
    bool bad = false;
    for (int c = 0; c < (n > 0 ? chunks : 0); ++c) {
        const Acc& a = acc[c];
        bad = bad || a.Bad;
        for (int i = 0; i < N; ++i) {
            FitWork.Gradient[i + 1] += a.G[i];
            // The chunks fill only the upper triangle, counted from 0, whereas FitWork counts from
            // 1. The lower half is copied below once all chunks are added.
            for (int j = i; j < N; ++j)
                FitWork.Matrix[i + 1][j + 1] += a.M[i][j];
        }
    }
    for (int i = 1; i <= N; ++i) {
        bad = bad || !std::isfinite(FitWork.Gradient[i]);
        for (int j = i; j <= N; ++j) {
            bad = bad || !std::isfinite(FitWork.Matrix[i][j]);
            FitWork.Matrix[j][i] = FitWork.Matrix[i][j];
        }
    }
    if (bad)
        throw EMathError("derivatives could not be evaluated");
}

// --- Driver -----------------------------------------------------------------------------------

void FlexibleEngine::RunProtectedStage(void (FlexibleEngine::*Stage)())
{
    const double oldUMin = Sets.UMin;
    auto restore = [&] {
        Sets.UMin = oldUMin;
        if (oldUMin == 0) {
            for (int i = 1; i <= Sets.NSets; ++i)
                if (Sets.SetMeans[std::size_t(i)] < 1e-13)
                    Sets.SetMeans[std::size_t(i)] = 0;
            BuildSetTerms();
        }
    };
    if (oldUMin == 0) {
        Sets.UMin = 1e-14;
        for (int i = 1; i <= Sets.NSets; ++i)
            if (Sets.SetMeans[std::size_t(i)] == 0)
                Sets.SetMeans[std::size_t(i)] = 1e-14;
        BuildSetTerms();
    }
    try {
        (this->*Stage)();
    } catch (...) {
        // The means must be restored on failure too, because the driver catches EMathError and
        // carries on with the same sets.
        restore();
        throw;
    }
    restore();
}

int FourParamIterationCap(int NSets)
{
    static const struct {
        int above, cap;
    } caps[] = { { 90000, 30 }, { 80000, 40 }, { 70000, 50 }, { 60000, 70 }, { 50000, 90 }, { 40000, 110 },
        { 30000, 130 }, { 20000, 150 }, { 10000, 170 }, { 1000, 190 } };
    // The first match wins, so the limits must stay in falling order. The comparison is strict:
    // 1000 sets fall through to 210 and 1001 get 190.
    for (const auto& c : caps)
        if (NSets > c.above)
            return c.cap;
    return 210;
}

bool ReductionAccepted(double StdLogLR, double OtherLogLR, int Percent, int NSets)
{
    // Demands a percentage drop from the standard fit: 50 to 40 is 20 percent and passes a limit
    // of 10. The first two tests refuse a standard fit that is already practically perfect, where
    // the ratio would be mostly round-off or a division by 0.
    return StdLogLR > 1e-9 * NSets && StdLogLR > 0 && (StdLogLR - OtherLogLR) * 100 / StdLogLR > Percent;
}

void FlexibleEngine::EstimateFlexibleVF()
{
    Sets.EstimationStart = qel::ProgramNow();
    IterCountRef.store(0);
    PrepareFlexibleEstimation();
    ConstantVariance = false;
    Tolerance = 0.001;
    RunStatus = RunStatusBlock {};
    FourNoteShown = false;
    Counters = EngineCounters {};

    // The subdivision flag is an input to the run, so it is carried across the reset of the result
    // record.
    const bool subdivision = VF.Subdivision;
    InitVarFunParams(VF);
    VF.Subdivision = subdivision;
    // The caller cleared the abort flag before the worker started; a Cancel since then counts.
    IterationCap = 60;
    FitModel = 2;
    BuildSetTerms();

    try {
        FitStandardVF();
    } catch (const EMathError&) {
        int running = 0; // a cancel already raised stays the outcome
        AbortFlagRef.compare_exchange_strong(running, -1);
    }
    if (AbortFlagRef.load() != 0 || StdTrace.Stage < 2)
        return;

    if (!ConstantVariance && !VF.OfferLine) {
        if (FourParamAllowed) {
            IterationCap = FourParamIterationCap(Sets.NSets);
            FitModel = 4;
            CandidateLimit = 5;
            try {
                RunProtectedStage(&FlexibleEngine::FitFourParamVF);
            } catch (const EMathError&) {
                // A failed extra stage does not end the run. Its stage and availability flags are
                // cleared and the standard fit remains the choice.
                FourTrace.Stage = 0;
                VF.FitAvail[4] = VF.VFAvail[4] = VF.CIAvail[4] = false;
            }
            if (Cancelled())
                return;
            if (FourTrace.Stage == 5
                && ReductionAccepted(StdLogLR, FourLogLR, Options.E4Reduction, Sets.NSets)) {
                // Stage 5 means fitted and 6 means adopted as well; StoreSummaryRecordValues
                // relies on this difference. The alternative model uses 4 and 5 in the same way.
                FourTrace.Stage = 6;
                VF.VFAvail[4] = true;
                VF.SelModel = 4;
            }
        }
        // The alternative is tried only when the four-parameter model was not adopted, so at most
        // one extra model replaces the standard one.
        if (VF.SelModel != 4 && AltAllowed) {
            IterationCap = 108;
            FitModel = 3;
            CandidateLimit = 2;
            try {
                RunProtectedStage(&FlexibleEngine::FitAlternativeVF);
            } catch (const EMathError&) {
                AltTrace.Stage = 0;
                VF.FitAvail[3] = VF.VFAvail[3] = VF.CIAvail[3] = false;
            }
            if (Cancelled())
                return;
            if (AltTrace.Stage == 4
                && ReductionAccepted(StdLogLR, AltLogLR, Options.E3Reduction, Sets.NSets)) {
                AltTrace.Stage = 5;
                VF.VFAvail[3] = true;
                VF.SelModel = 3;
            }
        }
    }

    VF.DefModel = VF.SelModel;
    VF.NVFAvail = (ConstantVariance || VF.SelModel == 2) ? 1 : 2;

    if (AbortFlagRef.load() != 1) {
        Sets.EstimationEnd = qel::ProgramNow();
        bool ok = false;
        try {
            if (Summary) {
                ok = Summary(*this);
            } else {
                StoreSummaryRecordValues();
                ok = true;
            }
        } catch (const EMathError&) {
            // A summary whose numbers cannot be worked out: the run ends with no summary.
            ok = false;
        } catch (const qel::EConvertError&) {
            ok = false;
        }
        if (!ok)
            VF.SelModel = -1;
    }
}

// --- Covariance blocks of slots 1 and 2 -------------------------------------------------------

void FlexibleEngine::StoreLineOrStdCovariance(int Kind)
{
    FitWork.ParamCount = Kind;
    if (Kind == 2) {
        FitModel = 1;
        WorkPar[1] = VF.VFPara[1][1];
        WorkPar[2] = VF.VFPara[1][2];
        const bool ok = ComputeFlexibleCovariance();
        FitModel = 2;
        if (ok) {
            VF.CIAvail[1] = true;
            VF.Covar[1] = FitWork.Matrix[1][1];
            VF.Covar[2] = FitWork.Matrix[2][2];
            VF.Covar[3] = FitWork.Matrix[1][2];
        } else {
            for (int k = 1; k <= 3; ++k)
                VF.Covar[k] = -1;
        }
        return;
    }
    for (int k = 1; k <= 3; ++k)
        WorkPar[k] = VF.VFPara[2][k];
    PowerForm = int(std::lround(VF.VFPara[2][4]));
    if (ComputeFlexibleCovariance()) {
        const auto& M = FitWork.Matrix;
        VF.CIAvail[2] = true;
        // Variances come first, then covariances, in Covar[4] to Covar[9]. Covar[7] thus pairs
        // parameters 1 and 2, and Covar[9] pairs 2 and 3. On failure all six are -1.
        const double v[6] = { M[1][1], M[2][2], M[3][3], M[1][2], M[1][3], M[2][3] };
        for (int k = 0; k < 6; ++k)
            VF.Covar[4 + k] = v[k];
    } else {
        for (int k = 4; k <= 9; ++k)
            VF.Covar[k] = -1;
    }
}

// --- Record values that the summary owns ------------------------------------------------------

void FlexibleEngine::StoreSummaryRecordValues()
{
    // Both values are stored with 100000 added, so 2.4632 becomes 100002.4632 and a reader has to
    // subtract it again.
    VF.VFPara[1][3] = ExpectedLogLR + 100000;
    VF.VFPara[1][4] = VarianceLogLR + 100000;
    for (int r = 1; r <= 5; ++r)
        VF.VFPara[r][5] = -1;
    if (ConstantVariance) {
        VF.VFPara[1][5] = LineLogLR;
        return;
    }
    VF.VFPara[2][5] = StdLogLR;
    // A hook adopts the line only when the line itself fitted (then OfferLine is set).
    if (VF.OfferLine) {
        VF.VFPara[1][5] = LineLogLR;
        return;
    }
    const int fourState = FourTrace.Stage;
    const int altState = AltTrace.Stage;
    const bool extrasBlocked = Sets.UMin < 0 || VF.Subdivision;
    const bool fourShown
        = !extrasBlocked && Options.EstimateE4 && Sets.NSets >= 5 && FourParamAllowed && fourState >= 5;
    // An adopted four-parameter model hides the alternative, while one that was fitted but not
    // adopted leaves room for both values.
    const bool altShown = fourState < 6 && !extrasBlocked && Options.EstimateE3 && altState >= 4;
    if (fourShown)
        VF.VFPara[4][5] = FourLogLR;
    if (altShown)
        VF.VFPara[3][5] = AltLogLR;
}

} // namespace qel

// --- Program-wide entry -----------------------------------------------------------------------

qel::FlexibleEngine& FlexibleEstimationEngine()
{
    // Built on the first call and kept for the life of the program. It is bound to the global
    // sets, result and flags, so each run works on the same engine and overwrites the previous
    // state.
    static qel::FlexibleEngine engine(EstimationSets, CurrentVF, AbortFlag, IterCount, &FitWork);
    return engine;
}

void EstimateFlexibleVF(TQELDataGrid* Grid)
{
    qel::FlexibleEngine& engine = FlexibleEstimationEngine();
    // Options are copied at the start of each run, so a later change to EstOptions takes effect
    // only at the next one. The abort flag is not cleared here; the caller does that beforehand.
    engine.Options = EstOptions;
    engine.Summary = qel::FlexibleSummaryBuilder(Grid);
    engine.EstimateFlexibleVF();
}
