// Flexible estimation: the Fisher-scoring fit shared by the standard (kind 2), alternative
// (kind 3) and four-parameter (kind 4) functions, with its feasibility and overflow tests. The
// last two take Newton's own steps where the observed information is positive definite.
#include <algorithm>
#include "platform/FailurePoints.h"
#include <cmath>

#include "estimation/QELEstLibrary.h"
#include "numeric/CheckedMath.h"

namespace qel {
namespace {

// log10 of a positive value; NaN otherwise, which fails every range test.
double GuardLog10(double x)
{
    return x > 0 ? std::log10(x) : std::nan("");
}

bool InRange(double x, double limit)
{
    // Both tests must hold, and both are false for NaN; written as a negated "outside" test, a NaN
    // would pass.
    return x >= -limit && x <= limit;
}

} // namespace

void FlexibleEngine::NewtonRaphsonFit()
{
    NewtonCore(2);
}
void FlexibleEngine::NewtonRaphsonAltFit()
{
    NewtonCore(3);
}
void FlexibleEngine::NewtonRaphsonFourFit()
{
    NewtonCore(4);
}

bool FlexibleEngine::FeasibleFor(int Kind) const
{
    switch (Kind) {
    case 2:
        return IsValidPowerBase();
    case 3:
        return AlternativeIsPositive();
    default:
        return FourIsFeasible();
    }
}

// Tells whether the powers at UMin and UMax stay within double range, working in log10 so that the
// test itself cannot overflow. With PowerForm 0, B1 = 0, B2 = 10, UMax = 1e40 and J = 8, x2 is 8 *
// 41 = 328, so the point is refused.
bool FlexibleEngine::GuardOk(int Kind) const
{
    const double UMin = Sets.UMin, UMax = Sets.UMax;
    if (Kind == 2) {
        const double B1 = WorkPar[1], B2 = WorkPar[2], J = WorkPar[3];
        double x1, x2;
        if (PowerForm == 0) {
            x1 = J * GuardLog10(B1 + B2 * UMin);
            x2 = J * GuardLog10(B1 + B2 * UMax);
        } else {
            const int s = PowerForm;
            x1 = J * GuardLog10(s * UMin + B2) + GuardLog10(B1);
            x2 = J * GuardLog10(s * UMax + B2) + GuardLog10(B1);
        }
        return InRange(x1, 300) && InRange(x2, 300);
    }
    if (Kind == 3) {
        const double B2 = WorkPar[2], J = WorkPar[3];
        // A zero multiplier is left out, since its logarithm would be NaN and refuse the point. A
        // UMin of 0 does give NaN here and refuses every trial.
        const double extra = B2 != 0 ? GuardLog10(std::fabs(B2)) : 0;
        return InRange(J * GuardLog10(UMin) + extra, 300) && InRange(J * GuardLog10(UMax) + extra, 300);
    }
    const double B2 = WorkPar[2], B3 = WorkPar[3], J = WorkPar[4];
    const double extra3 = B3 != 0 ? GuardLog10(std::fabs(B3)) : 0;
    if (!InRange(J * GuardLog10(UMin) + extra3, 290) || !InRange(J * GuardLog10(UMax) + extra3, 290))
        return false;
    if (B2 != 0) {
        const double l2 = GuardLog10(std::fabs(B2));
        if (!InRange(l2 + GuardLog10(UMin), 290) || !InRange(l2 + GuardLog10(UMax), 290))
            return false;
    }
    return true;
}

void FlexibleEngine::AppendTraceRow(int Kind)
{
    if (Kind == 2)
        AppendStdRefineRow();
    else if (Kind == 3)
        AppendAltTraceRow();
    else
        AppendFourTraceRow();
}

// Starts from WorkPar and moves only places 1..ParamCount; J sits last, so a smaller count holds
// it fixed. The result is left in WorkPar and WorkLogLR, where a negative value marks failure.
// Cancellation can return with the two out of step, so neither is usable then.
void FlexibleEngine::NewtonCore(int Kind)
{
    FailurePoint("flexible fit");
    const int N = FitWork.ParamCount;
    const bool traced = (Kind == 4 && N == 4) || (Kind != 4 && N == 3);
    FitWork.SolveMode = 0;
    FitIterations = 0;
    // A four-parameter start below the variance floor cannot move: the fit fails at once.
    if (Kind == 4 && !FourIsFeasible()) {
        WorkLogLR = -1;
        return;
    }
    ComputeStartLogLR(Kind);
    if (Cancelled())
        return;
    if (traced)
        AppendTraceRow(Kind);

    for (int iteration = 0; iteration < IterationCap; ++iteration) {
        for (int k = 1; k <= 4; ++k)
            PrevPar[k] = WorkPar[k];
        const double L0 = WorkLogLR;
        if (Cancelled())
            return;
        try {
            // Newton's own step where it can be taken: in the fits of the alternative and the
            // four-parameter functions.
            DerivativePass(Kind == 3 || Kind == 4);
        } catch (const EMathError&) {
            WorkLogLR = -1;
            return;
        }
        // The gradient is copied before the solve because the slope of the line search needs it
        // afterwards.
        double G[7] = {};
        for (int k = 1; k <= N; ++k)
            G[k] = FitWork.Gradient[k];
        if (Cancelled())
            return;
        SolveFitSystem();
        auto& Step = FitWork.Step;
        for (int k = 1; k <= N; ++k)
            WorkPar[k] = PrevPar[k] - Step[k];
        AddIteration();
        if (Cancelled())
            return;

        // Bisects the step for the longest feasible fraction, to within 1/1024. If 0.6 of the step
        // is the limit, it tries 0.5 (feasible), 0.75, 0.625 (both not), then 0.5625. Q holds the
        // last feasible point, at first PrevPar.
        if (!FeasibleFor(Kind)) {
            double Q[5];
            for (int k = 1; k <= 4; ++k)
                Q[k] = PrevPar[k];
            double h = 1;
            int sign = 1;
            for (int b = 0; b < 10; ++b) {
                h /= 2;
                for (int k = 1; k <= N; ++k)
                    WorkPar[k] += sign * h * Step[k];
                if (FeasibleFor(Kind)) {
                    for (int k = 1; k <= 4; ++k)
                        Q[k] = WorkPar[k];
                    sign = -1;
                } else {
                    sign = 1;
                }
            }
            if (!FeasibleFor(Kind))
                for (int k = 1; k <= 4; ++k)
                    WorkPar[k] = Q[k];
            if (ParamsConverged(1e-6)) {
                for (int k = 1; k <= 4; ++k)
                    WorkPar[k] = Q[k];
                if (traced)
                    AppendTraceRow(Kind);
                return;
            }
            // The step becomes the shortened one, so the slope and the trials below start from a
            // feasible full step.
            for (int k = 1; k <= N; ++k)
                Step[k] = PrevPar[k] - WorkPar[k];
        }
        if (Cancelled())
            return;
        // Change of Log[LR] that the gradient predicts for the full step; negative when the step
        // leads downhill.
        double slope = 0;
        for (int k = 1; k <= N; ++k)
            slope -= Step[k] * G[k];

        // Halved before use, so the trials run from h = 1 down to 2^-19.
        double h = 2;
        for (int trial = 0; trial < 20; ++trial) {
            if (Cancelled())
                return;
            h /= 2;
            for (int k = 1; k <= N; ++k)
                WorkPar[k] = PrevPar[k] - h * Step[k];
            if (!GuardOk(Kind)) {
                // The code survives only if the last trial also fails; otherwise a later trial
                // overwrites it. -1 means out of range, -2 infeasible.
                WorkLogLR = -1;
                continue;
            }
            if (Kind != 2 && !FeasibleFor(Kind)) {
                WorkLogLR = -2;
                continue;
            }
            // At least a tenth of the predicted fall is demanded. With L0 = 50 and slope = -20, h
            // = 1 needs 48 or less and h = 0.5 needs 49 or less.
            const double accept = L0 + 0.1 * h * slope;
            const bool forced = FitIterations == 1 && h < 1e-5;
            // A trial that is rejected is followed by another, so its pass only has to show that
            // it is above the acceptance level. The standard fit is left out: a failure of the
            // power rule anywhere in its pass ends it.
            if (Kind != 2 && trial + 1 < 20 && !forced)
                ComputeWorkLogLR(std::max(accept, 0.0));
            else
                ComputeWorkLogLR();
            // Exactly 0 is accepted even when the level is negative, which is why the ceiling
            // above is never below 0. If no trial is accepted, the last and shortest one is kept.
            if (WorkLogLR == 0 || WorkLogLR <= accept || forced)
                break;
        }
        if (Cancelled())
            return;
        if (Kind == 2) {
            if (WorkLogLR <= -0.5)
                return;
        } else if (WorkLogLR == -1) {
            return;
        } else if (WorkLogLR == -2) {
            // No feasible trial was found, so the iteration is undone and the convergence test
            // sees unchanged parameters.
            for (int k = 1; k <= 4; ++k)
                WorkPar[k] = PrevPar[k];
            WorkLogLR = L0;
        }
        if (traced)
            AppendTraceRow(Kind);

        bool converged = ParamsConverged(Tolerance);
        // Near the cap a settled Log[LR] is enough, even if the parameters still drift. With a cap
        // of 60 this starts at 51; a fall from 40.02 to 40.00 is a change of 0.0005, below a
        // Tolerance of 0.001. Zero is tested apart to avoid dividing by it.
        if (!converged && FitIterations > IterationCap - 10) {
            if (WorkLogLR == 0)
                converged = std::fabs(WorkLogLR - L0) < 1e-14;
            else
                converged = std::fabs((WorkLogLR - L0) / WorkLogLR) < Tolerance;
        }
        if (converged)
            return;
    }
}

} // namespace qel
