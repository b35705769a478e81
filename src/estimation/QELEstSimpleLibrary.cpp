// Simple-model estimation: the models V = B1, B1*U**2, B1 + B2*U**2, (B1 + B2*U)**K and
// B1 + B2*U**K with the straight-line precheck, the exponent ladder and the covariance.
#include "estimation/QELEstSimpleLibrary.h"
#include "platform/FailurePoints.h"
#include "numeric/NumberFormat.h"

#include <algorithm>
#include <cmath>

#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSummary.h"
#include "numeric/CheckedMath.h"
#include "settings/ProcGlobals.h"

namespace qel {

namespace {

// Fits one of five variance models to the per-set means and variances by lowering a df-weighted
// log likelihood ratio over B1 and B2 while K stays fixed. EstimateSimpleVF drives a run: it pools
// the variance, tries a straight line first for models 2 to 5, fits the chosen model, fills slot 1
// of the result and ends with the summary. The iterative fits meet in NewtonFit, which moves
// SimplePar and leaves its outcome in SimpleLogLR, where a negative value means failure. The abort
// flag carries a cancel as well as failure codes, so it is tested between stages.
bool Equal(double a, double b)
{
    return std::fabs(a - b) < 1e-10;
}

// x is a base-10 exponent. Doubles end near 1e308, so a limit of 300 leaves some room for the
// products formed from the value.
bool InGuardRange(double x)
{
    return std::isfinite(x) && x >= -300 && x <= 300;
}

// The negated comparison refuses NaN along with zero and negative values. GuardOk catches the
// error and rejects the parameters.
double Log10Checked(double x)
{
    if (!(x > 0) || !std::isfinite(x))
        throw EMathError("log10");
    return std::log10(x);
}

} // namespace

// Indexed by df from 1 to 9; entry 0 is a filler because sets with df <= 0 are skipped. From df =
// 10 the formula 1 + 1/(3*df) carries on: 1.0369 at 9, then 1.0333.
const double SimpleEngine::SimpleExpLogLRTable[10]
    = { 0, 1.2704, 1.1544, 1.1069, 1.0815, 1.0657, 1.0550, 1.0472, 1.0414, 1.0369 };
// Indexed the same way; from df = 10 the formula 2 + 4/(3*df) takes over, giving 2.1333 after
// 2.1467 at 9.
const double SimpleEngine::SimpleVarLogLRTable[10]
    = { 0, 2.9348, 2.5797, 2.4132, 2.3189, 2.2590, 2.2176, 2.1875, 2.1647, 2.1467 };

// The arguments are kept as references and must outlive the engine. OwnWork is declared before
// FitWork in the class, so FitWork can bind to it when Work is null.
SimpleEngine::SimpleEngine(TEstimationSets& S, TVarFunParams& Result, std::atomic<int>& Abort,
    std::atomic<int>& Iterations, FitWorkRecord* Work)
    : Sets(S)
    , VF(Result)
    , AbortFlagRef(Abort)
    , IterCountRef(Iterations)
    , FitWork(Work ? *Work : OwnWork)
{
}

// Weights each variance by its df. Sets with df 5 and 15 and variances 2 and 4 give SumR = 20, a
// pooled variance of (10 + 60) / 20 = 3.5 and an expected Log[LR] of 1.0657 + 1.0222 - 1 = 1.0879.
void SimpleEngine::PrepareSimpleEstimation()
{
    Sets.SumR = 0;
    SimplePooledVariance = 0;
    SimpleExpectedLogLR = 0;
    SimpleVarianceLogLR = 0;
    for (int i = 1; i <= Sets.NSets; ++i) {
        const int df = Sets.SetDF[std::size_t(i)];
        if (df <= 0)
            continue;
        Sets.SumR += df;
        SimplePooledVariance += df * Sets.SetVars[std::size_t(i)];
        if (df <= 9) {
            SimpleExpectedLogLR += SimpleExpLogLRTable[df];
            SimpleVarianceLogLR += SimpleVarLogLRTable[df];
        } else {
            SimpleExpectedLogLR += 1 + 1.0 / (3.0 * df);
            SimpleVarianceLogLR += 2 + 4.0 / (3.0 * df);
        }
    }
    SimpleExpectedLogLR -= 1;
    SimpleVarianceLogLR -= 2;
    // With no usable set SumR stays 0 and the division is skipped; EstimateSimpleVF then fails the
    // run before any fit.
    if (Sets.SumR > 0)
        SimplePooledVariance /= Sets.SumR;
}

double SimpleEngine::EvalSimpleModel(double U) const
{
    const double B1 = SimplePar[1], B2 = SimplePar[2], K = SimplePar[3];
    switch (SimpleModelCode) {
    case 6:
        // The constant model reads the result record instead of SimplePar, so VFPara[1][1] must be
        // set before ComputeSimpleLogLR runs with code 6.
        return VF.VFPara[1][1];
    case 7:
        return Checked(B1 * Power(U, 2));
    case 8:
        return Checked(B1 + B2 * Power(U, 2));
    case 9:
        return Power(B1 + B2 * U, K);
    case 10:
        return Checked(B1 + B2 * Power(U, K));
    default:
        return 0;
    }
}

// Each set adds df * (S2/V + ln(V/S2) - 1), which is 0 when the model meets the sample variance
// and positive otherwise. With df = 10, S2 = 2 and V = 4 that is 10 * (0.5 + 0.6931 - 1) = 1.931.
void SimpleEngine::ComputeSimpleLogLR()
{
    double sum = 0;
    for (int i = 1; i <= Sets.NSets; ++i) {
        const int df = Sets.SetDF[std::size_t(i)];
        if (df <= 0)
            continue;
        const double S2 = Sets.SetVars[std::size_t(i)];
        const double V = EvalSimpleModel(Sets.SetMeans[std::size_t(i)]);
        sum += df * (CheckedDiv(S2, V) + CheckedLn(CheckedDiv(V, S2)) - 1);
    }
    // Rounding can push a perfect fit slightly below 0. The clamp matters because callers read
    // negative values as failure codes.
    SimpleLogLR = std::max(0.0, Checked(sum));
}

// Takes the larger variance ratio of the midpoint and of UMax against UMin, inverted when the line
// falls so that M is at least 1. Variances of 1 and 1.0000005 count as flat, 1 and 1.00001 do not.
bool SimpleEngine::SimpleLineIsFlat() const
{
    const double B1 = SimplePar[1], B2 = SimplePar[2];
    const double V1 = B1 + B2 * Sets.UMin;
    const double Vm = B1 + B2 * (Sets.UMin + Sets.UMax) / 2;
    const double V2 = B1 + B2 * Sets.UMax;
    double M = 1;
    if (Vm > V1 && V1 > 0)
        M = Vm / V1;
    else if (Vm > 0 && Vm < V1)
        M = V1 / Vm;
    if (V2 > V1 && V1 > 0)
        M = std::max(M, V2 / V1);
    else if (V2 > 0 && V2 < V1)
        M = std::max(M, V1 / V2);
    return std::fabs(M - 1) < 1e-6;
}

// Not a pure query: a flat line is replaced by the pooled variance with B2 = 0 and K = 1, and
// Log[LR] is recomputed to match. SimpleModelCode must already select a formula that reads
// SimplePar.
bool SimpleEngine::IsConstantSimpleLine()
{
    if (!SimpleLineIsFlat())
        return false;
    SimplePar[1] = SimplePooledVariance;
    SimplePar[2] = 0;
    SimplePar[3] = 1;
    ComputeSimpleLogLR();
    return true;
}

// In uncounted fits SimpleIterations stays 0, which also switches off the tests in NewtonFit that
// depend on it.
void SimpleEngine::CountIteration()
{
    if (!SimpleCountIterations)
        return;
    ++SimpleIterations;
    IterCountRef.fetch_add(1, std::memory_order_relaxed);
}

// Compares the relative change of B1 and B2 with Tol. From 100 and 2 to 100.05 and 2.001 both
// changes are 0.0005, so a Tol of 0.001 is met.
bool SimpleEngine::SimpleParamsConverged(double Tol) const
{
    for (int k = 1; k <= 2; ++k) {
        // A previous value of 0 has no relative change, so a fit started from B2 = 0 cannot pass
        // this test in its first iteration.
        if (PrevPar[k] == 0)
            return false;
        if (!(std::fabs((SimplePar[k] - PrevPar[k]) / PrevPar[k]) < Tol))
            return false;
    }
    return true;
}

// F1 and F2 are the slopes of V with respect to B1 and B2; K is held fixed and gets none. The
// power model needs the chain rule, hence the common factor K * (B1 + B2*U)**(K - 1).
void SimpleEngine::Derivatives(FitKind Kind, double U, double& F1, double& F2) const
{
    const double B1 = SimplePar[1], B2 = SimplePar[2], K = SimplePar[3];
    switch (Kind) {
    case FitKind::Mixed:
        F1 = 1;
        F2 = Power(U, 2);
        break;
    case FitKind::Power: {
        const double d = Checked(K * Power(B1 + B2 * U, K - 1));
        F1 = d;
        F2 = Checked(U * d);
        break;
    }
    case FitKind::PowerAdd:
        F1 = 1;
        F2 = Power(U, K);
        break;
    }
}

bool SimpleEngine::Feasible(FitKind Kind) const
{
    const double B1 = SimplePar[1], B2 = SimplePar[2], K = SimplePar[3];
    try {
        // A straight line that is positive at both ends is positive between them, so the
        // individual means need no test here.
        if (Kind == FitKind::Power)
            return B1 + B2 * Sets.UMin > 0 && B1 + B2 * Sets.UMax > 0;
        if (Kind == FitKind::Mixed && MixedPositive)
            return MixedPositive(*this);
        for (int i = 1; i <= Sets.NSets; ++i) {
            if (Sets.SetDF[std::size_t(i)] <= 0)
                continue;
            const double U = Sets.SetMeans[std::size_t(i)];
            const double V = Kind == FitKind::Mixed ? B1 + B2 * Power(U, 2) : B1 + B2 * Power(U, K);
            if (!(V > 0))
                return false;
        }
        return true;
    } catch (const EMathError&) {
        return false;
    }
}

// Estimates the size of the model's powers from logarithms before they are evaluated, so a wild
// trial step is refused instead of overflowing. With U = 1000, K = 4 and B2 = 0.01 the exponent is
// 4 * 3 - 2 = 10, well inside the range.
bool SimpleEngine::GuardOk(FitKind Kind) const
{
    const double B1 = SimplePar[1], B2 = SimplePar[2], K = SimplePar[3];
    try {
        if (Kind == FitKind::Power) {
            return InGuardRange(K * Log10Checked(B1 + B2 * Sets.UMin))
                && InGuardRange(K * Log10Checked(B1 + B2 * Sets.UMax));
        }
        const double e = Kind == FitKind::Mixed ? 2 : K;
        // B2 = 0 has no logarithm, yet it is the normal starting value, so it adds nothing to the
        // exponent.
        const double b2 = B2 != 0 ? Log10Checked(std::fabs(B2)) : 0;
        return InGuardRange(e * Log10Checked(std::fabs(Sets.UMin)) + b2)
            && InGuardRange(e * Log10Checked(Sets.UMax) + b2);
    } catch (const EMathError&) {
        return false;
    }
}

// Fisher scoring on B1 and B2 with the feasibility bisection, the line search and the two
// convergence tests of the flexible fits.
void SimpleEngine::NewtonFit(FitKind Kind)
{
    FailurePoint("simple fit");
    FitWork.ParamCount = 2;
    FitWork.SolveMode = 0;
    SimpleIterations = 0;
    // Gives the first line search its reference value. This call is outside the try block, so an
    // EMathError goes to the caller, which sets SimpleLogLR to -1.
    ComputeSimpleLogLR();
    for (int iteration = 0; iteration < SimpleIterationCap; ++iteration) {
        if (Cancelled())
            return;
        PrevPar[1] = SimplePar[1];
        PrevPar[2] = SimplePar[2];
        const double L0 = SimpleLogLR;
        auto& M = FitWork.Matrix;
        for (int r = 1; r <= 2; ++r) {
            FitWork.Gradient[r] = 0;
            for (int c = 1; c <= 2; ++c)
                M[r][c] = 0;
        }
        try {
            for (int i = 1; i <= Sets.NSets; ++i) {
                const int df = Sets.SetDF[std::size_t(i)];
                if (df <= 0)
                    continue;
                const double U = Sets.SetMeans[std::size_t(i)];
                const double S2 = Sets.SetVars[std::size_t(i)];
                const double V = EvalSimpleModel(U);
                double F[3];
                Derivatives(Kind, U, F[1], F[2]);
                const double V2 = Checked(V * V);
                // r is the slope of the set's Log[LR] term with respect to V, and w is its
                // information weight. For df = 10, V = 4 and S2 = 2 they are 1.25 and 0.625; in a
                // one-parameter constant fit the step r/w = 2 would land exactly on S2.
                const double r = CheckedDiv(df * (V - S2), V2);
                const double w = CheckedDiv(df, V2);
                for (int a = 1; a <= 2; ++a) {
                    FitWork.Gradient[a] = Checked(FitWork.Gradient[a] + r * F[a]);
                    for (int b = 1; b <= 2; ++b)
                        M[a][b] = Checked(M[a][b] + w * F[a] * F[b]);
                }
            }
        } catch (const EMathError&) {
            SimpleLogLR = -1;
            return;
        }
        // The slope for the line search needs the gradient that belongs to the starting point, so
        // it is copied before the solver works on the record.
        const double G[3] = { 0, FitWork.Gradient[1], FitWork.Gradient[2] };
        SolveFitSystem(FitWork);
        double Step[3] = { 0, FitWork.Step[1], FitWork.Step[2] };
        SimplePar[1] = PrevPar[1] - Step[1];
        SimplePar[2] = PrevPar[2] - Step[2];
        CountIteration();
        if (Cancelled())
            return;

        // The full step left the region of positive variance. Ten halvings search between the
        // previous point and the full step: an infeasible trial moves back, a feasible one is kept
        // in Q and moves forward again. The fractions tried may run 0.5, 0.75, 0.625 and so on.
        if (!Feasible(Kind)) {
            double Q[3] = { 0, PrevPar[1], PrevPar[2] };
            double h = 1;
            int sign = 1;
            for (int b = 0; b < 10; ++b) {
                h /= 2;
                SimplePar[1] += sign * h * Step[1];
                SimplePar[2] += sign * h * Step[2];
                if (Feasible(Kind)) {
                    Q[1] = SimplePar[1];
                    Q[2] = SimplePar[2];
                    sign = -1;
                } else {
                    sign = 1;
                }
            }
            // The last trial may be infeasible; Q then holds the last feasible trial, or the
            // previous point if none was found.
            if (!Feasible(Kind)) {
                SimplePar[1] = Q[1];
                SimplePar[2] = Q[2];
            }
            // The boundary allows practically no movement, so the fit ends here with the Log[LR]
            // of the previous point.
            if (SimpleParamsConverged(1e-6)) {
                SimplePar[1] = Q[1];
                SimplePar[2] = Q[2];
                SimpleLogLR = L0;
                return;
            }
            // The line search must start from the shortened step, otherwise its first trial would
            // go back to the infeasible point.
            Step[1] = PrevPar[1] - SimplePar[1];
            Step[2] = PrevPar[2] - SimplePar[2];
        }
        // Rate of change of Log[LR] along the step, negative when the step leads downhill.
        const double slope = -(Step[1] * G[1] + Step[2] * G[2]);

        // Halved before use, so the trials run 1, 0.5, 0.25 and on down to 2**-19.
        double h = 2;
        for (int trial = 0; trial < 20; ++trial) {
            if (Cancelled())
                return;
            h /= 2;
            SimplePar[1] = PrevPar[1] - h * Step[1];
            SimplePar[2] = PrevPar[2] - h * Step[2];
            if (!GuardOk(Kind)) {
                SimpleLogLR = -1;
                continue;
            }
            // The power model skips this test because GuardOk already takes logarithms of its line
            // at UMin and UMax, which fails unless both are positive.
            if (Kind != FitKind::Power && !Feasible(Kind)) {
                SimpleLogLR = -2;
                continue;
            }
            try {
                ComputeSimpleLogLR();
            } catch (const EMathError&) {
                SimpleLogLR = -1;
                continue;
            }
            // Accepts a trial that achieves at least a tenth of the drop the slope promises. With
            // L0 = 5, slope = -2 and h = 0.5 the limit is 4.9. In the first counted iteration a
            // trial with h below 1e-5 is accepted regardless.
            if (SimpleLogLR == 0 || SimpleLogLR <= L0 + 0.1 * h * slope
                || (SimpleIterations == 1 && h < 1e-5))
                break;
        }
        // What is left after the search decides: -1 means the numbers could not be worked out and
        // -2 that no positive variance was reached. Only -2 is recoverable, by going back to the
        // previous point and its Log[LR].
        if (Kind == FitKind::Power) {
            if (SimpleLogLR < 0)
                return;
        } else if (SimpleLogLR == -1) {
            return;
        } else if (SimpleLogLR == -2) {
            SimplePar[1] = PrevPar[1];
            SimplePar[2] = PrevPar[2];
            SimpleLogLR = L0;
        }

        bool converged = SimpleParamsConverged(SimpleTolerance);
        // In the last ten counted iterations under the cap, a settled Log[LR] is enough even if
        // the parameters still drift. A value of 0 is compared absolutely to avoid dividing by it.
        if (!converged && SimpleIterations > SimpleIterationCap - 10) {
            if (SimpleLogLR == 0)
                converged = std::fabs(SimpleLogLR - L0) < 1e-14;
            else
                converged = std::fabs((SimpleLogLR - L0) / SimpleLogLR) < SimpleTolerance;
        }
        if (converged)
            return;
    }
}

// Rebuilds the information matrix at the final SimplePar and inverts it in place, so on success
// FitWork.Matrix holds the covariance for StoreCovarianceOfSlot1. A cancel, a math error or a poor
// inverse returns false.
bool SimpleEngine::ComputeSimpleCovariance()
{
    try {
        FitWork.ParamCount = 2;
        FitWork.SolveMode = 1;
        auto& M = FitWork.Matrix;
        for (int r = 1; r <= 2; ++r) {
            FitWork.Gradient[r] = 0;
            for (int c = 1; c <= 2; ++c)
                M[r][c] = 0;
        }
        // The adopted straight line has code 10 with K = 1, and its slopes 1 and U come out of the
        // PowerAdd case.
        const FitKind kind = SimpleModelCode == 8 ? FitKind::Mixed
            : SimpleModelCode == 9                ? FitKind::Power
                                                  : FitKind::PowerAdd;
        for (int i = 1; i <= Sets.NSets; ++i) {
            const int df = Sets.SetDF[std::size_t(i)];
            if (df <= 0)
                continue;
            const double U = Sets.SetMeans[std::size_t(i)];
            const double V = EvalSimpleModel(U);
            double F[3];
            Derivatives(kind, U, F[1], F[2]);
            const double w = CheckedDiv(df, Checked(V * V));
            for (int a = 1; a <= 2; ++a)
                for (int b = 1; b <= 2; ++b)
                    M[a][b] = Checked(M[a][b] + w * F[a] * F[b]);
        }
        // Solve mode 1 overwrites the matrix with its inverse, and the check below needs both.
        double M0[3][3];
        for (int a = 1; a <= 2; ++a)
            for (int b = 1; b <= 2; ++b)
                M0[a][b] = M[a][b];
        if (Cancelled())
            return false;
        SolveFitSystem(FitWork);
        if (M[1][1] > 1e290 && M[2][2] > 1e290)
            return false;
        for (int k = 1; k <= 2; ++k) {
            // A diagonal element of inverse times matrix should be 1. The negated range test also
            // rejects NaN.
            const double d = M[k][1] * M0[1][k] + M[k][2] * M0[2][k];
            if (!(d >= InverseCheckLow && d <= InverseCheckHigh))
                return false;
        }
        return true;
    } catch (const EMathError&) {
        return false;
    }
}

void SimpleEngine::NewtonRaphsonPowerFit()
{
    NewtonFit(FitKind::Power);
}

// Starts from constant variance, which is feasible whenever the pooled variance is positive.
void SimpleEngine::FitMixedVF()
{
    SimplePar[1] = SimplePooledVariance;
    SimplePar[2] = 0;
    NewtonFit(FitKind::Mixed);
}

void SimpleEngine::FitPowerAddVF()
{
    SimplePar[1] = SimplePooledVariance;
    SimplePar[2] = 0;
    SimplePar[3] = PowerExponent();
    NewtonFit(FitKind::PowerAdd);
}

// B1 has a closed form, the df-weighted mean of S2 / U**2. Sets with df 10 and 30 and ratios 1 and
// 3 give (10 + 90) / 40 = 2.5.
void SimpleEngine::FitConstantCV()
{
    if (Cancelled())
        return;
    try {
        double sum = 0;
        for (int i = 1; i <= Sets.NSets; ++i) {
            const int df = Sets.SetDF[std::size_t(i)];
            if (df <= 0)
                continue;
            const double U = Sets.SetMeans[std::size_t(i)];
            sum = Checked(sum + CheckedDiv(df * Sets.SetVars[std::size_t(i)], Checked(U * U)));
        }
        SimplePar[1] = CheckedDiv(sum, Sets.SumR);
    } catch (const EMathError&) {
        SimpleLogLR = -1;
        return;
    }
    ComputeSimpleLogLR();
    SimplePar[2] = SimplePar[1] / std::sqrt(Sets.SumR);
}

// Fits from two starting points, the current SimplePar and the pooled variance, and keeps the
// lower Log[LR]. A math error in one attempt only marks that attempt as failed.
void SimpleEngine::FitFixedPowerVF(double K)
{
    PowerSteps.push_back({ K, SimpleCountIterations });
    SimplePar[3] = K;
    const auto fitFrom = [this](bool fromPooled) {
        try {
            if (fromPooled) {
                // Chosen so that B1**K equals the pooled variance: 16 with K = 2 starts at B1 = 4.
                SimplePar[1] = Power(SimplePooledVariance, 1 / SimplePar[3]);
                SimplePar[2] = 0;
            }
            NewtonRaphsonPowerFit();
        } catch (const EMathError&) {
            SimpleLogLR = -1;
        }
    };
    // For K = 1 the start from constant variance is the only one used, so the result does not
    // depend on what SimplePar held before.
    if (Equal(K, 1)) {
        fitFrom(true);
        return;
    }
    fitFrom(false);
    double P1[3] = { 0, SimplePar[1], SimplePar[2] };
    const double L1 = SimpleLogLR;
    // NewtonFit resets SimpleIterations, so the first attempt's count is saved and added back, but
    // only if that attempt succeeded. The limit -0.5 separates the codes -1 and -2 from real
    // values, which are at least 0.
    const int I1 = L1 >= -0.5 ? SimpleIterations : 0;
    if (Cancelled())
        return;
    fitFrom(true);
    SimpleIterations += I1;
    if (L1 >= -0.5 && (SimpleLogLR < -0.5 || SimpleLogLR > L1)) {
        SimplePar[1] = P1[1];
        SimplePar[2] = P1[2];
        SimpleLogLR = L1;
    }
}

// Approaches K through easier exponents, each fit able to start from the one before. K = 5 gives
// 1, 2, 4, 5; K = 7 gives 1, 2, 4, 8, 7; K = 0.6 gives 1, 0.5, 0.6; K = -3 gives -1, -2, -4, -3.
std::vector<double> SimpleEngine::PowerLadder(double K)
{
    // Negative exponents mirror the positive rungs with the same limits on |K|.
    const double s = K > 0 ? 1 : -1;
    const double a = std::fabs(K);
    std::vector<double> steps { s };
    if (Equal(a, 1) && K != 0)
        return steps;
    double rung = 0;
    if (a > 0.75 && a < 1.5) {
        rung = 0;
    } else if (a <= 0.75) {
        rung = 0.5;
        steps.push_back(s * rung);
    } else {
        for (const double r : { 2.0, 4.0, 8.0 }) {
            if (a < (r == 2 ? 1.5 : r == 4 ? 3 : 6))
                break;
            rung = r;
            steps.push_back(s * r);
        }
    }
    // K itself must come last, and is left out only when the last rung already equals it.
    if (rung == 0 || !Equal(a, rung))
        steps.push_back(K);
    return steps;
}

// Choice.Exponent counts ten-thousandths, so 15000 means K = 1.5.
double SimpleEngine::PowerExponent() const
{
    return std::isnan(ExactExponent) ? Choice.Exponent / 10000.0 : ExactExponent;
}

// SimplePar carries over from rung to rung. A failed rung ends the ladder, and its negative
// SimpleLogLR then fails the run.
void SimpleEngine::FitPowerVF()
{
    const std::vector<double> ladder = PowerLadder(PowerExponent());
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        SimpleCountIterations = i + 1 == ladder.size();
        FitFixedPowerVF(ladder[i]);
        if (SimpleLogLR < -0.5 || Cancelled())
            break;
    }
}

// GuardOk takes the logarithm of |UMin|, so a zero there would make it refuse every trial. The
// shared means are changed in place and put back on both the normal and the exception path.
void SimpleEngine::WithZeroMeanSubstitution(const std::function<void()>& Fit)
{
    const double oldUMin = Sets.UMin;
    if (oldUMin == 0) {
        Sets.UMin = 1e-14;
        for (int i = 1; i <= Sets.NSets; ++i)
            if (Sets.SetMeans[std::size_t(i)] == 0)
                Sets.SetMeans[std::size_t(i)] = 1e-14;
    }
    const auto restore = [&] {
        Sets.UMin = oldUMin;
        if (oldUMin == 0)
            for (int i = 1; i <= Sets.NSets; ++i)
                if (Sets.SetMeans[std::size_t(i)] < 1e-13)
                    Sets.SetMeans[std::size_t(i)] = 0;
    };
    try {
        Fit();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void SimpleEngine::MarkFailed(int Code)
{
    // A cancel already raised stays the outcome.
    int running = 0;
    // The exchange succeeds only while the flag is 0, so the first code stays; 1 is a cancel and
    // negative values are failures.
    AbortFlagRef.compare_exchange_strong(running, Code);
}

// True after a cancel as well as after a failed fit.
bool SimpleEngine::CommonCheckFailed()
{
    if (SimpleLogLR < -0.5)
        MarkFailed(-1);
    return AbortFlagRef.load() != 0;
}

// Slots 1 and 2 take the variances of B1 and B2, slot 3 their covariance. A failed inversion does
// not fail the run: the slots get -1 and the fit stays available.
void SimpleEngine::StoreCovarianceOfSlot1()
{
    FitWork.ParamCount = 2;
    if (ComputeSimpleCovariance()) {
        VF.CIAvail[1] = true;
        VF.Covar[1] = FitWork.Matrix[1][1];
        VF.Covar[2] = FitWork.Matrix[2][2];
        VF.Covar[3] = FitWork.Matrix[1][2];
    } else {
        for (int k = 1; k <= 3; ++k)
            VF.Covar[k] = -1;
    }
}

void SimpleEngine::StoreSummaryRecordValues()
{
    VF.VFPara[2][1] = SimpleExpectedLogLR + 100000;
    VF.VFPara[2][2] = SimpleVarianceLogLR + 100000;
}

void SimpleEngine::FinishRun()
{
    if (Cancelled())
        return;
    // Must precede the summary, which prints the computing time from these two stamps.
    Sets.EstimationEnd = Clock();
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

void SimpleEngine::EstimateSimpleVF()
{
    Sets.EstimationStart = Clock();
    PowerSteps.clear();
    PrepareSimpleEstimation();
    SimpleLineAdopted = false;
    SimpleTolerance = 0.001;
    // InitVarFunParams resets the result record, so this setting is carried across the call.
    const bool subdivision = VF.Subdivision;
    InitVarFunParams(VF);
    VF.Subdivision = subdivision;
    SimpleIterationCap = 50;
    IterCountRef.store(0);
    SimpleCountIterations = false;
    SimpleIterations = 0;
    // The caller cleared the abort flag before the worker started; a Cancel since then counts.
    const int model = std::clamp(Choice.Model, 1, 5);
    // Without a set that has degrees of freedom there is nothing to fit.
    if (!(Sets.SumR > 0)) {
        MarkFailed(-1);
        return;
    }

    // Before models 2 to 5 are fitted, a straight line checks whether the variance changes with
    // the mean at all. Code 10 with K = 1 evaluates the same line that the power fit moves.
    if (model >= 2) {
        SimpleModelCode = 10;
        try {
            FitFixedPowerVF(1);
        } catch (const EMathError&) {
            SimpleLogLR = -1;
            MarkFailed(-1);
        }
        if (SimpleLogLR < -0.5)
            MarkFailed(-1);
        if (AbortFlagRef.load() != 0)
            return;
        if (IsConstantSimpleLine()) {
            // The flat line replaces the requested model: the record reports code 10 with K = 1,
            // and the run ends here without fitting the chosen model.
            VF.SelModel = 10;
            VF.FitAvail[1] = true;
            for (int k = 1; k <= 3; ++k)
                VF.VFPara[1][k] = SimplePar[k];
            VF.VFPara[1][5] = SimpleLogLR;
            SimpleLineAdopted = true;
            StoreCovarianceOfSlot1();
            VF.VFAvail[1] = true;
            VF.DefModel = VF.SelModel;
            VF.NVFAvail = 1;
            FinishRun();
            return;
        }
    }

    try {
        switch (model) {
        case 1:
            SimpleModelCode = 6;
            VF.SelModel = 6;
            VF.FitAvail[1] = VF.VFAvail[1] = VF.CIAvail[1] = true;
            // Set before ComputeSimpleLogLR, which reads this value for code 6.
            VF.VFPara[1][1] = SimplePooledVariance;
            VF.Covar[1] = 2.77185858152 * SimplePooledVariance / std::sqrt(Sets.SumR);
            ComputeSimpleLogLR();
            VF.VFPara[1][5] = SimpleLogLR;
            IterCountRef.store(1);
            break;
        case 2:
            SimpleModelCode = 7;
            FitConstantCV();
            IterCountRef.store(1);
            break;
        case 3:
            SimpleModelCode = 8;
            SimpleCountIterations = true;
            WithZeroMeanSubstitution([this] { FitMixedVF(); });
            break;
        case 4:
            SimpleModelCode = 9;
            FitPowerVF();
            break;
        default:
            SimpleModelCode = 10;
            SimpleCountIterations = true;
            WithZeroMeanSubstitution([this] { FitPowerAddVF(); });
            break;
        }
    } catch (const EMathError&) {
        SimpleLogLR = -1;
    }
    if (model >= 2) {
        if (CommonCheckFailed())
            return;
        // Maps models 2 to 5 to codes 7 to 10.
        VF.SelModel = model + 5;
        VF.FitAvail[1] = true;
        VF.VFPara[1][1] = SimplePar[1];
        VF.VFPara[1][5] = SimpleLogLR;
        if (model == 2) {
            VF.CIAvail[1] = true;
            VF.Covar[1] = SimplePar[1] / std::sqrt(Sets.SumR);
        } else {
            VF.VFPara[1][2] = SimplePar[2];
            if (model >= 4)
                VF.VFPara[1][3] = SimplePar[3];
            StoreCovarianceOfSlot1();
        }
        VF.VFAvail[1] = true;
    } else if (AbortFlagRef.load() != 0 || SimpleLogLR < -0.5) {
        MarkFailed(-1);
        return;
    }

    // With a negative UMin these models are refused when B1 is not positive; the separate code -2
    // tells this from a failed fit. DefModel and NVFAvail are not set on this path.
    if ((model == 3 || model == 5) && Sets.UMin < 0 && VF.VFPara[1][1] <= 0) {
        MarkFailed(-2);
        return;
    }
    VF.DefModel = VF.SelModel;
    VF.NVFAvail = 1;
    FinishRun();
}

} // namespace qel

// Created on first use and bound to the global records, so its callers share one working state.
qel::SimpleEngine& SimpleEstimationEngine()
{
    static qel::SimpleEngine engine(EstimationSets, CurrentVF, AbortFlag, IterCount, &FitWork);
    return engine;
}

// The stored callback keeps the Grid pointer after this call returns, so it must not be run once
// the grid is gone. A null Grid makes the summary fail, which sets SelModel to -1.
void EstimateSimpleVF(TQELDataGrid* Grid)
{
    qel::SimpleEngine& engine = SimpleEstimationEngine();
    engine.Choice = SimpleVFChoice;
    engine.Summary = [Grid](qel::SimpleEngine& e) { return MakeSimpleSummary(e, Grid); };
    engine.EstimateSimpleVF();
}

void PrepareSimpleEstimation()
{
    SimpleEstimationEngine().PrepareSimpleEstimation();
}

// For K other than 1 the first attempt starts from the engine's current SimplePar, so earlier
// calls can influence the result.
void FitFixedPowerVF(double K)
{
    SimpleEstimationEngine().FitFixedPowerVF(K);
}
