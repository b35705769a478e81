// The standard function's fits, done again here by Fisher scoring with the line search halving
// the step from its full length in every iteration: the line at J = 1 and the refinement of the
// exponent search's candidates.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "EngineRun.h"
#include "EstimationTestData.h"

namespace {

// LogLR stays at -1 with B1 and B2 at 0 when the line search ends without a usable point. A
// finished fit has LogLR of zero or more, so callers test against -0.5 to tell the two apart.
struct LineFit {
    int Iterations = 0;
    double B1 = 0, B2 = 0, LogLR = -1;
};

// Each term is zero where V equals S2 and positive elsewhere, so a smaller sum is a better fit.
// With V = 2*S2 and df = 4 a set adds 4*(0.6931 + 0.5 - 1) = 0.77.
double PowerLogLR(const TEstimationSets& s, double B1, double B2, double J)
{
    double sum = 0;
    for (int i = 1; i <= s.NSets; ++i) {
        const int df = s.SetDF[std::size_t(i)];
        if (df <= 0)
            continue;
        const double V = std::pow(B1 + B2 * s.SetMeans[std::size_t(i)], J);
        const double S2 = s.SetVars[std::size_t(i)];
        sum += df * (std::log(V / S2) + S2 / V - 1);
    }
    // Rounding can take a near-perfect fit slightly below zero. The clamp keeps such a sum apart
    // from the -1 that marks a failure.
    return sum < 0 ? 0 : sum;
}

// The mean of the set variances weighted by degrees of freedom: df 4 and 2 with variances 1 and 4
// give (4 + 8)/6 = 2. At least one set must have positive df, or the quotient is 0/0.
double PooledVariance(const TEstimationSets& s)
{
    double sumDf = 0, pooled = 0;
    for (int i = 1; i <= s.NSets; ++i)
        if (s.SetDF[std::size_t(i)] > 0) {
            sumDf += s.SetDF[std::size_t(i)];
            pooled += s.SetDF[std::size_t(i)] * s.SetVars[std::size_t(i)];
        }
    return pooled / sumDf;
}

// V = (B1 + B2*U)**J with J fixed, from (B1, B2): at most 60 iterations, tolerance 0.001.
LineFit IndependentPowerFit(const TEstimationSets& s, double J, double B1, double B2)
{
    double P[2] = { B1, B2 };
    LineFit out;
    double L = PowerLogLR(s, P[0], P[1], J);
    // The base is linear in U, so being positive at both ends of the range makes it positive
    // everywhere between them.
    auto feasible = [&](const double* q) { return q[0] + q[1] * s.UMin > 0 && q[0] + q[1] * s.UMax > 0; };
    // Stricter than feasible: V must also lie between 1e-300 and 1e300 at both ends, so that pow
    // neither overflows nor reaches zero there. Writing the test as !(b > 0) turns away a NaN too.
    auto inGuard = [&](const double* q) {
        for (double U : { s.UMin, s.UMax }) {
            const double b = q[0] + q[1] * U;
            if (!(b > 0) || std::fabs(J * std::log10(b)) > 300)
                return false;
        }
        return true;
    };
    for (int it = 1; it <= 60; ++it) {
        // Derivatives are taken at P0, and each trial point is P0 less a fraction of the step, so
        // P0 must stay unchanged until the iteration ends.
        const double P0[2] = { P[0], P[1] };
        const double L0 = L;
        double g0 = 0, g1 = 0, m00 = 0, m01 = 0, m11 = 0;
        for (int i = 1; i <= s.NSets; ++i) {
            const double df = s.SetDF[std::size_t(i)];
            if (df <= 0)
                continue;
            const double U = s.SetMeans[std::size_t(i)], S2 = s.SetVars[std::size_t(i)];
            const double b = P0[0] + P0[1] * U;
            const double V = std::pow(b, J), F1 = J * std::pow(b, J - 1), F2 = U * F1;
            // r is the derivative of a set's term by V. w is the expected value of its second
            // derivative, found by putting V for S2, which keeps the matrix m free of the V - S2
            // residuals.
            const double r = df * (V - S2) / (V * V), w = df / (V * V);
            g0 += r * F1;
            g1 += r * F2;
            m00 += w * F1 * F1;
            m01 += w * F1 * F2;
            m11 += w * F2 * F2;
        }
        // Solves the symmetric system m*step = g in closed form. The determinant is nonzero only
        // if at least two sets with positive df differ in their means.
        const double det = m00 * m11 - m01 * m01;
        double step[2] = { (m11 * g0 - m01 * g1) / det, (m00 * g1 - m01 * g0) / det };
        P[0] = P0[0] - step[0];
        P[1] = P0[1] - step[1];
        out.Iterations = it;
        if (!feasible(P)) {
            // Bisects along the step for the edge of the feasible region. The trial fractions run
            // 0.5, then 0.75 if that was feasible or 0.25 if not, and so on to a resolution of
            // 1/1024. Q holds the last feasible point and starts at P0, so a search that finds
            // none leaves the parameters where they were.
            double Q[2] = { P0[0], P0[1] }, h = 1;
            int sign = 1;
            for (int b = 0; b < 10; ++b) {
                h /= 2;
                P[0] += sign * h * step[0];
                P[1] += sign * h * step[1];
                if (feasible(P)) {
                    Q[0] = P[0];
                    Q[1] = P[1];
                    sign = -1;
                } else {
                    sign = 1;
                }
            }
            if (!feasible(P)) {
                P[0] = Q[0];
                P[1] = Q[1];
            }
            // The step becomes the part that was kept, so h = 1 in the line search below means the
            // cut step and not the original one.
            step[0] = P0[0] - P[0];
            step[1] = P0[1] - P[1];
        }
        // The rate at which LogLR changes with h at P0 along the step. For an uncut step it is
        // -g'*inverse(m)*g, hence negative away from a stationary point.
        const double slope = -(step[0] * g0 + step[1] * g1);
        // Halved before its first use, so the first trial takes the full step; the twentieth has h
        // = 2**-19.
        double h = 2;
        for (int t = 0; t < 20; ++t) {
            h /= 2;
            P[0] = P0[0] - h * step[0];
            P[1] = P0[1] - h * step[1];
            // The -1 survives if the last trial is also outside the guard, and the check after the
            // loop then reports failure.
            if (!inGuard(P)) {
                L = -1;
                continue;
            }
            L = PowerLogLR(s, P[0], P[1], J);
            // Accepts a point that gains at least a tenth of the drop the slope predicts, or a
            // perfect fit. In the first iteration h = 2**-17, about 7.6e-6, is taken whatever its
            // LogLR. In later ones the twentieth trial stands even if it misses the target.
            if (L == 0 || L <= L0 + 0.1 * h * slope || (it == 1 && h < 1e-5))
                break;
        }
        if (L <= -0.5)
            return out;
        // A parameter that was zero before the step has no relative change and counts as not
        // converged. A start with B2 = 0 therefore needs at least two iterations.
        bool converged = P0[0] != 0 && P0[1] != 0 && std::fabs((P0[0] - P[0]) / P0[0]) < 0.001
            && std::fabs((P0[1] - P[1]) / P0[1]) < 0.001;
        // From iteration 51 a LogLR that has settled is enough, even if the parameters still
        // drift.
        if (!converged && it > 50)
            converged = std::fabs((L - L0) / L) < 0.001;
        if (converged)
            break;
    }
    out.B1 = P[0];
    out.B2 = P[1];
    out.LogLR = L;
    return out;
}

// Variances that rise as U**2 from U = 1 to 1000: the first steps from the constant start
// overshoot below zero at the low end and are cut back, so the line search matters in the
// iterations after them.
struct LineCase {
    const char* Name;
    double Lo, Hi;
    double Power;
    int Sets;
    bool LogSpaced;
};

} // namespace

TEST(StandardSearch, LineAtJOneIsTheFisherScoringFitWithTheStepHalvedFromFullLength)
{
    const LineCase cases[] = {
        { "steep on log-spaced means", 1, 1000, 2.0, 30, true },
        { "steep on even means", 1, 1000, 2.0, 40, false },
        { "very steep on log-spaced means", 0.5, 5000, 3.0, 25, true },
        { "cubic on even means", 2, 400, 3.0, 35, false },
    };
    int stepsThatMatter = 0;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const double power = c.Power;
        // With Power 2 the underlying variance goes from 0.51 at U = 1 to 10000.5 at U = 1000, far
        // from the constant that the fit starts with.
        const TEstimationSets sets = esttest::MakeSets(
            esttest::Spread(c.Lo, c.Hi, c.Sets, c.LogSpaced),
            [power](double U) { return 0.01 * std::pow(U, power) + 0.5; }, 4, 7u);
        esttest::EngineRun r(sets);
        r.engine.Options.EstimateE3 = false;
        r.engine.Options.EstimateE4 = false;
        r.Estimate();
        const LineFit expected = IndependentPowerFit(sets, 1, PooledVariance(sets), 0);
        // A failed reference fit would leave zero parameters and a negative tolerance for LogLR,
        // so the comparisons below would mean nothing.
        ASSERT_GT(expected.LogLR, -0.5);
        const double* row = r.engine.StdRows[5];
        // The count is compared exactly, so the engine has to stop in the same iteration as the
        // reference, not merely near the same optimum.
        EXPECT_EQ(row[1], expected.Iterations);
        EXPECT_NEAR(row[2], expected.B1, 1e-9 * std::fabs(expected.B1));
        EXPECT_NEAR(row[3], expected.B2, 1e-9 * std::fabs(expected.B2));
        EXPECT_NEAR(row[6], expected.LogLR, 1e-9 * expected.LogLR);
        // Counts the cases that go beyond three iterations; at least one is required, or the cases
        // would say little about the line search after the early steps.
        stepsThatMatter += expected.Iterations > 3;
    }
    EXPECT_GT(stepsThatMatter, 0);
}

namespace {

// The three-parameter fit of the standard function in its form (0: (B1 + B2*U)**J; s = +-1:
// B1*(s*U + B2)**J) from a start, as the refinement runs it: at most 60 iterations.
struct StdFit {
    int Iterations = 0;
    // B1, B2 and J in this order, from index 0; the engine's rows and VFPara hold them at shifted
    // positions.
    double P[3] = {};
    double LogLR = -1;
};

StdFit IndependentStandardFit(const TEstimationSets& s, int Form, const double* Start, double StartLogLR)
{
    auto base = [&](const double* q, double U) { return Form == 0 ? q[0] + q[1] * U : Form * U + q[1]; };
    auto model = [&](const double* q, double U) {
        return Form == 0 ? std::pow(base(q, U), q[2]) : q[0] * std::pow(base(q, U), q[2]);
    };
    auto logLR = [&](const double* q) {
        double sum = 0;
        for (int i = 1; i <= s.NSets; ++i) {
            const int df = s.SetDF[std::size_t(i)];
            if (df <= 0)
                continue;
            const double V = model(q, s.SetMeans[std::size_t(i)]), S2 = s.SetVars[std::size_t(i)];
            sum += df * (std::log(V / S2) + S2 / V - 1);
        }
        return sum < 0 ? 0 : sum;
    };
    // For s = +-1 the product B1*base is tested, so two negative factors pass here. The logarithms
    // in inGuard turn NaN for them and reject the point.
    auto feasible = [&](const double* q) {
        const double f = Form == 0 ? 1 : q[0];
        return f * base(q, s.UMin) > 0 && f * base(q, s.UMax) > 0;
    };
    auto inGuard = [&](const double* q) {
        for (double U : { s.UMin, s.UMax }) {
            const double x = q[2] * std::log10(base(q, U)) + (Form == 0 ? 0 : std::log10(q[0]));
            // Negated so that a NaN from the logarithm of a negative number fails the test as
            // well.
            if (!(x >= -300 && x <= 300))
                return false;
        }
        return true;
    };
    auto converged = [](const double* a, const double* b, double tol) {
        for (int k = 0; k < 3; ++k)
            if (a[k] == 0 || !(std::fabs((a[k] - b[k]) / a[k]) < tol))
                return false;
        return true;
    };
    StdFit out;
    double P[3] = { Start[0], Start[1], Start[2] };
    // The starting LogLR comes from the caller, so the first line search measures its gain against
    // the engine's own figure.
    double L = StartLogLR;
    for (int it = 1; it <= 60; ++it) {
        const double P0[3] = { P[0], P[1], P[2] };
        const double L0 = L;
        double G[3] = {}, M[3][4] = {};
        for (int i = 1; i <= s.NSets; ++i) {
            const double df = s.SetDF[std::size_t(i)];
            if (df <= 0)
                continue;
            const double U = s.SetMeans[std::size_t(i)], S2 = s.SetVars[std::size_t(i)];
            const double b = base(P0, U), J = P0[2];
            double V, F[3];
            if (Form == 0) {
                V = std::pow(b, J);
                F[0] = J * std::pow(b, J - 1);
                F[1] = U * F[0];
            } else {
                V = P0[0] * std::pow(b, J);
                F[0] = std::pow(b, J);
                F[1] = J * P0[0] * std::pow(b, J - 1);
            }
            // The derivative by J is ln(b)*V in every form, because B1 is a plain factor of V when
            // s = +-1.
            F[2] = std::log(b) * V;
            for (int j = 0; j < 3; ++j) {
                G[j] += df * (V - S2) / (V * V) * F[j];
                for (int k = 0; k < 3; ++k)
                    M[j][k] += df / (V * V) * F[j] * F[k];
            }
        }
        // Step from Cramer's rule.
        auto det3 = [](const double m[3][3]) {
            return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
                - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        };
        double A[3][3];
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                A[j][k] = M[j][k];
        const double d = det3(A);
        double step[3];
        for (int c = 0; c < 3; ++c) {
            double Ac[3][3];
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    Ac[j][k] = k == c ? G[j] : A[j][k];
            // Ac is the matrix with column c replaced by the gradient, which makes this quotient
            // component c of the solution.
            step[c] = det3(Ac) / d;
        }
        for (int k = 0; k < 3; ++k)
            P[k] = P0[k] - step[k];
        out.Iterations = it;
        if (!feasible(P)) {
            double Q[3] = { P0[0], P0[1], P0[2] }, h = 1;
            int sign = 1;
            for (int b = 0; b < 10; ++b) {
                h /= 2;
                for (int k = 0; k < 3; ++k)
                    P[k] += sign * h * step[k];
                if (feasible(P)) {
                    std::copy(P, P + 3, Q);
                    sign = -1;
                } else {
                    sign = 1;
                }
            }
            if (!feasible(P))
                std::copy(Q, Q + 3, P);
            // The boundary leaves no room to move: the cut step changes each parameter by less
            // than one part in a million. The fit ends here with the LogLR of P0, before any line
            // search; the iteration still counts.
            if (converged(P0, P, 1e-6)) {
                std::copy(Q, Q + 3, out.P);
                out.LogLR = L0;
                return out;
            }
            for (int k = 0; k < 3; ++k)
                step[k] = P0[k] - P[k];
        }
        double slope = 0;
        for (int k = 0; k < 3; ++k)
            slope -= step[k] * G[k];
        double h = 2;
        for (int t = 0; t < 20; ++t) {
            h /= 2;
            for (int k = 0; k < 3; ++k)
                P[k] = P0[k] - h * step[k];
            if (!inGuard(P)) {
                L = -1;
                continue;
            }
            L = logLR(P);
            if (L == 0 || L <= L0 + 0.1 * h * slope || (it == 1 && h < 1e-5))
                break;
        }
        if (L <= -0.5) {
            out.LogLR = -1;
            return out;
        }
        bool done = converged(P0, P, 0.001);
        // A perfect fit has L = 0, which cannot be a divisor, so the absolute change is used
        // instead.
        if (!done && it > 50)
            done = L == 0 ? std::fabs(L - L0) < 1e-14 : std::fabs((L - L0) / L) < 0.001;
        if (done)
            break;
    }
    std::copy(P, P + 3, out.P);
    out.LogLR = L;
    return out;
}

} // namespace

TEST(StandardSearch, RefinementIsTheFisherScoringFitWithTheStepHalvedFromFullLength)
{
    struct Case {
        const char* Name;
        double Power;
        unsigned Seed;
        int Sets, Replicates;
        bool LogSpaced;
    };
    const Case cases[] = {
        { "square root profile, 8 sets of 2", 0.5, 4, 8, 2, false },
        { "square root profile, 8 sets of 4", 0.5, 4, 8, 4, false },
        { "square root profile, 20 sets of 2", 0.5, 3, 20, 2, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const double power = c.Power;
        const TEstimationSets sets = esttest::MakeSets(
            esttest::Spread(1, 1000, c.Sets, c.LogSpaced),
            [power](double U) { return 0.01 * std::pow(U, power) + 0.5; }, c.Replicates, c.Seed);
        esttest::EngineRun r(sets);
        r.engine.Options.EstimateE3 = false;
        r.engine.Options.EstimateE4 = false;
        r.Estimate();
        const qel::FlexibleEngine& e = r.engine;
        // The comparison holds for runs that end in this state; any other value stops the test,
        // including the cases still to come.
        ASSERT_EQ(e.StdTrace.Stage, 2);
        ASSERT_EQ(e.StdTrace.LargeJ, 0);
        int iterations = 0;
        double best = 1e300;
        StdFit bestFit;
        int bestForm = 0;
        for (int k = 0; k < e.StdTrace.CandidateCount; ++k) {
            // A candidate's row gives the start at 2 to 4, the form at 5 as a double, and the
            // LogLR at 6.
            const double* row = e.StdRows[e.StdTrace.Candidates[k]];
            const int form = int(std::lround(row[5]));
            const double start[3] = { row[2], row[3], row[4] };
            StdFit f = IndependentStandardFit(sets, form, start, row[6]);
            iterations += f.Iterations;
            // A refinement that fails or ends worse than its start by more than a millionth is
            // dropped for the start: from 12.0, a result above 12.000012 is refused. Its
            // iterations were added before this and stay in the total.
            if (f.LogLR < -0.5 || f.LogLR > 1.000001 * row[6]) {
                std::copy(start, start + 3, f.P);
                f.LogLR = row[6];
            }
            // The strict comparison leaves a tie with the earlier candidate, so the order of
            // Candidates matters.
            if (f.LogLR > -0.5 && f.LogLR < best) {
                best = f.LogLR;
                bestFit = f;
                bestForm = form;
            }
        }
        EXPECT_EQ(e.StdTrace.RefineIterations, iterations);
        EXPECT_EQ(int(std::lround(r.vf.VFPara[2][4])), bestForm);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(r.vf.VFPara[2][k + 1], bestFit.P[k], 1e-7 * std::fabs(bestFit.P[k])) << "B" << k + 1;
        EXPECT_NEAR(e.StdLogLR, bestFit.LogLR, 1e-9 * bestFit.LogLR);
    }
}
