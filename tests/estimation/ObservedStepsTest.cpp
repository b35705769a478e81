// Newton's steps in the fits of the alternative and four-parameter functions: the derivative pass
// gives the observed information, and the fixed-exponent fits reach the optimum that plain
// iteratively reweighted least squares finds after many rounds.
#include <atomic>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "EngineRun.h"
#include "EstimationTestData.h"
#include "estimation/EstimationPasses.h"
#include "estimation/QELEstLibrary.h"

using esttest::LogLR;
using esttest::ReferenceShape;

namespace {

// The columns of F at U for model 4 (1, U, U**J) or model 3 (1, U**J), with J fixed.
std::vector<double> Columns(int Model, double U, double J)
{
    if (Model == 4)
        return { 1, U, std::pow(U, J) };
    return { 1, std::pow(U, J) };
}

// The derivatives of V with respect to the Count parameters of P (J the last when it is fitted):
// first ones in D1, second ones in D2.
void Derivatives(int Model, int Count, const double* P, double U, std::vector<double>& D1,
    std::vector<std::vector<double>>& D2)
{
    const double J = Model == 4 ? P[4] : P[3];
    const double B = Model == 4 ? P[3] : P[2]; // U**J's multiplier
    const double p = std::pow(U, J), l = std::log(U);
    D1 = Columns(Model, U, J);
    D2.assign(std::size_t(Count), std::vector<double>(std::size_t(Count), 0.0));
    if (Count == int(D1.size()))
        return; // J fixed: V is linear in the parameters
    D1.push_back(B * p * l);
    const std::size_t j = std::size_t(Count - 1), b = j - 1;
    D2[b][j] = D2[j][b] = p * l;
    D2[j][j] = B * p * l * l;
}

// Solves A x = b (n <= 3) by Gaussian elimination with partial pivoting.
std::vector<double> Solve(std::vector<std::vector<double>> A, std::vector<double> b)
{
    const std::size_t n = b.size();
    for (std::size_t j = 0; j < n; ++j) {
        std::size_t p = j;
        for (std::size_t r = j + 1; r < n; ++r)
            if (std::fabs(A[r][j]) > std::fabs(A[p][j]))
                p = r;
        std::swap(A[j], A[p]);
        std::swap(b[j], b[p]);
        for (std::size_t r = j + 1; r < n; ++r) {
            const double f = A[r][j] / A[j][j];
            for (std::size_t k = j; k < n; ++k)
                A[r][k] -= f * A[j][k];
            b[r] -= f * b[j];
        }
    }
    std::vector<double> x(n);
    for (std::size_t i = n; i-- > 0;) {
        double s = b[i];
        for (std::size_t k = i + 1; k < n; ++k)
            s -= A[i][k] * x[k];
        x[i] = s / A[i][i];
    }
    return x;
}

// The maximum-likelihood V = F*beta at a fixed J by iteratively reweighted least squares: each
// round solves the least squares of S2 on F with weights df/V**2 of the round before.
std::vector<double> ReweightedLeastSquares(const TEstimationSets& s, int Model, double J, std::vector<double> beta)
{
    const std::size_t n = beta.size();
    for (int round = 0; round < 5000; ++round) {
        std::vector<std::vector<double>> A(n, std::vector<double>(n, 0.0));
        std::vector<double> b(n, 0.0);
        for (int i = 1; i <= s.NSets; ++i) {
            const double df = s.SetDF[std::size_t(i)];
            if (df <= 0)
                continue;
            const std::vector<double> F = Columns(Model, s.SetMeans[std::size_t(i)], J);
            double V = 0;
            for (std::size_t k = 0; k < n; ++k)
                V += F[k] * beta[k];
            const double w = df / (V * V);
            for (std::size_t r = 0; r < n; ++r) {
                b[r] += w * F[r] * s.SetVars[std::size_t(i)];
                for (std::size_t c = 0; c < n; ++c)
                    A[r][c] += w * F[r] * F[c];
            }
        }
        const std::vector<double> next = Solve(A, b);
        double change = 0;
        for (std::size_t k = 0; k < n; ++k)
            change = std::max(change, std::fabs(next[k] - beta[k]) / std::fabs(next[k]));
        beta = next;
        if (change < 1e-14)
            break;
    }
    return beta;
}

} // namespace

// The observed information, df*(2*S2 - V)*F*F'/V**3 + df*(V - S2)/V**2 * (V's second derivatives)
// summed over the sets, against the formula written out here; the gradient is the same, bit for
// bit, as with the expected information.
TEST(ObservedSteps, DerivativePassGivesTheObservedInformation)
{
    const TEstimationSets s = ReferenceShape(203, true); // 203: a block of three sets at the end
    std::vector<double> U, S2, DF, LnU, LnS2;
    for (int i = 1; i <= s.NSets; ++i) {
        U.push_back(s.SetMeans[std::size_t(i)]);
        S2.push_back(s.SetVars[std::size_t(i)]);
        DF.push_back(s.SetDF[std::size_t(i)]);
        LnU.push_back(std::log(U.back()));
        LnS2.push_back(std::log(S2.back()));
    }
    const qel::pass::SetArrays arrays { U.data(), S2.data(), DF.data(), LnU.data(), LnS2.data() };
    struct Case {
        const char* name;
        int model, count;
        double P[5];
    };
    const Case cases[] = {
        { "four parameters, J fixed", 4, 3, { 0, 0.16, -0.08, 0.01, 2.2 } },
        { "four parameters", 4, 4, { 0, 0.16, -0.08, 0.01, 2.2 } },
        { "alternative, J fixed", 3, 2, { 0, 0.05, 0.004, 1.8, 0 } },
        { "alternative", 3, 3, { 0, 0.05, 0.004, 1.8, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = int(U.size());
        const double J = c.model == 4 ? c.P[4] : c.P[3];
        qel::pass::ModelSpec expected { c.model, 0, {}, c.count };
        std::copy(c.P, c.P + 5, expected.P);
        qel::pass::ModelSpec observed = expected;
        observed.Observed = true;
        qel::pass::DerivativeSums e {}, o {};
        qel::pass::DerivativeChunk(arrays, expected, 0, n, e);
        qel::pass::DerivativeChunk(arrays, observed, 0, n, o);
        ASSERT_FALSE(o.Bad);
        double H[4][4] = {};
        std::vector<double> F;
        std::vector<std::vector<double>> D2;
        for (int i = 0; i < n; ++i) {
            const double u = U[std::size_t(i)], s2 = S2[std::size_t(i)], df = DF[std::size_t(i)];
            const double p = std::pow(u, J);
            const double V = c.model == 4 ? c.P[1] + c.P[2] * u + c.P[3] * p : c.P[1] + c.P[2] * p;
            Derivatives(c.model, c.count, c.P, u, F, D2);
            const double w = df * (2 * s2 - V) / (V * V * V), r = df * (V - s2) / (V * V);
            for (int a = 0; a < c.count; ++a)
                for (int k = 0; k < c.count; ++k)
                    H[a][k] += w * F[std::size_t(a)] * F[std::size_t(k)] + r * D2[std::size_t(a)][std::size_t(k)];
        }
        for (int r = 0; r < c.count; ++r) {
            EXPECT_EQ(o.G[r], e.G[r]);
            for (int k = r; k < c.count; ++k)
                EXPECT_NEAR(o.M[r][k], H[r][k], 1e-10 * std::fabs(H[r][k])) << r << "," << k;
        }
    }
}

// Fixed-exponent fits where the function fits the data badly (the expected information then gives
// slow, linear convergence): the fit ends within 1e-5 of the optimum of many rounds of reweighted
// least squares in every parameter, and took Newton's steps on the way.
TEST(ObservedSteps, FixedExponentFitsReachTheOptimum)
{
    const TEstimationSets s = ReferenceShape(1000, false);
    struct Case {
        int model;
        double J;
    };
    const Case cases[] = { { 4, 20 }, { 4, 0.5 }, { 4, 4 }, { 3, 2 }, { 3, 3 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << ", J = " << c.J);
        esttest::EngineRun r(s);
        qel::FlexibleEngine& e = r.engine;
        e.BuildSetTerms();
        e.PrepareFlexibleEstimation();
        e.FitModel = c.model;
        e.IterationCap = c.model == 4 ? 190 : 108;
        e.Tolerance = 0.001;
        e.FitWork.ParamCount = c.model == 4 ? 3 : 2;
        for (double& p : e.WorkPar)
            p = 0;
        e.WorkPar[1] = e.PooledVariance;
        e.WorkPar[c.model == 4 ? 4 : 3] = c.J;
        if (c.model == 4)
            e.NewtonRaphsonFourFit();
        else
            e.NewtonRaphsonAltFit();
        ASSERT_GT(e.WorkLogLR, 0);
        EXPECT_GT(e.Counters.ObservedSteps, 0);
        const double fitted[5] = { 0, e.WorkPar[1], e.WorkPar[2], e.WorkPar[3], e.WorkPar[4] };

        std::vector<double> start = { e.PooledVariance, 0 };
        if (c.model == 4)
            start.push_back(0);
        const std::vector<double> best = ReweightedLeastSquares(s, c.model, c.J, start);
        // The optimum without the fit's constraints meets them, so it is the fit's optimum too.
        for (std::size_t k = 0; k < best.size(); ++k)
            e.WorkPar[k + 1] = best[k];
        ASSERT_TRUE(c.model == 4 ? e.FourIsFeasible() : e.AlternativeIsPositive());
        std::copy(fitted, fitted + 5, e.WorkPar);
        for (std::size_t k = 0; k < best.size(); ++k)
            EXPECT_NEAR(e.WorkPar[k + 1], best[k], 1e-5 * std::fabs(best[k])) << "parameter " << k + 1;
        const double optimum = LogLR(s, [&](double U) {
            const std::vector<double> F = Columns(c.model, U, c.J);
            double V = 0;
            for (std::size_t k = 0; k < best.size(); ++k)
                V += F[k] * best[k];
            return V;
        });
        EXPECT_NEAR(e.WorkLogLR, optimum, 1e-9 * optimum);
    }
}
