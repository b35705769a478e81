/*
 * Checks the distribution functions and their inverses against Boost.Math, the C++ library and
 * pinned values. Quantiles are mostly judged in probability space: the value found is put back
 * into a reference distribution and the resulting probability is compared with the one asked for.
 * That keeps the tolerances meaningful in flat tails, where a tiny change of probability moves the
 * quantile a long way. Further tests cover limits of the input range, bad arguments that must
 * throw EMathError, and the Kolmogorov-Smirnov test with its tail sum.
 */
#include "numeric/CheckedMath.h"
#include "numeric/Distributions.h"

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// |IncompleteBeta − I_x(a, b)| was measured once against Boost.Math over the grid of
// IncompleteBetaWithinMeasuredAllowance: at most 2.0e-4. The continued fraction stops at a relative
// step of 0.0025 on purpose, so the allowance is set with room above that.
constexpr double BetaAllowance = 1e-3;

double BoostTTwoSided(int df, double t)
{
    // The complement gives the upper tail without the rounding loss of 1 - cdf, and doubling it
    // counts both tails. It expects t >= 0, since a negative t would give more than 1.
    return 2 * cdf(complement(boost::math::students_t(df), t));
}

double BoostFUpper(int df1, int df2, double f)
{
    return cdf(complement(boost::math::fisher_f(df1, df2), f));
}

double BoostPhi(double z)
{
    return cdf(boost::math::normal(), z);
}

TEST(Distributions, PublishedExamples)
{
    EXPECT_NEAR(StudentTQuantile(10, 0.05), 2.227791, 5e-7);
    // The exact 5% point is about 12.706. The pinned value has a two-sided probability of about
    // 0.05004, which is within the relative tolerance of 0.001 that the t quantiles are held to
    // below.
    EXPECT_NEAR(StudentTQuantile(1, 0.05), 12.695316, 5e-7);
    EXPECT_NEAR(FQuantile(2, 10, 0.05), 4.102807, 5e-7);
    EXPECT_NEAR(NormalQuantile(0.025), -1.960449, 5e-7);
    EXPECT_NEAR(IncompleteGammaQ(0.5, 1.920729), 0.05, 1e-6);
}

TEST(Distributions, ProbabilityFloorAndSymmetry)
{
    for (int df : { 1, 2, 3, 4, 7, 30 }) {
        SCOPED_TRACE(df);
        // Exact equality holds because probabilities below 0.001, negative ones included, are
        // raised to 0.001 before the search.
        EXPECT_EQ(StudentTQuantile(df, 0.0001), StudentTQuantile(df, 0.001));
        EXPECT_EQ(StudentTQuantile(df, -1), StudentTQuantile(df, 0.001));
        EXPECT_EQ(FQuantile(df, 5, 0.0001), FQuantile(df, 5, 0.001));
    }
    EXPECT_EQ(NormalQuantile(0.5), 0.0);
    EXPECT_EQ(NormalQuantile(0.9999), 3.75);
    EXPECT_EQ(NormalQuantile(1), 3.75);
    EXPECT_EQ(NormalQuantile(0), -3.75);
    // The lower half must mirror the upper half exactly, not just within a tolerance.
    EXPECT_EQ(NormalQuantile(0.1), -NormalQuantile(0.9));
}

TEST(Distributions, SearchesEndForProbabilitiesOfOneAndMore)
{
    // No valid input meets these; each search stops at its step cap with the value reached.
    for (double p : { 1.0, 1.5, 7.0 }) {
        SCOPED_TRACE(p);
        EXPECT_GT(StudentTQuantile(5, p), 0);
        EXPECT_GT(FQuantile(3, 8, p), 0);
        EXPECT_GE(NormalQuantile(p), 3.75);
        // The bounds leave the exact stopping point open: what counts is that the search returns,
        // and within a sensible range.
        EXPECT_LE(NormalQuantile(p), 5.0);
    }
    EXPECT_GT(FQuantile(1, 10, 1.0), 0);
    EXPECT_GT(FQuantile(1, 1, 1.0), 0);
}

TEST(Distributions, StudentTQuantileInProbabilitySpace)
{
    for (int df : { 1, 2, 3, 4, 5, 8, 10, 20, 50, 120 }) {
        for (double p : { 0.1, 0.05, 0.01, 0.002 }) {
            SCOPED_TRACE(testing::Message() << "df " << df << " p " << p);
            const double t = StudentTQuantile(df, p);
            // Two errors add up here: the stopping tolerance of the search and the error of the
            // incomplete beta function. For p = 0.05 that allows 0.00005 + 0.001 = 0.00105.
            EXPECT_LE(std::fabs(BoostTTwoSided(df, t) - p), 0.001 * p + BetaAllowance);
            // The round trip through the project's own tail function gets no beta allowance, so
            // quantile and probability must agree with each other more closely than with Boost.
            EXPECT_NEAR(StudentTTwoSidedP(df, t), p, 0.001 * p);
        }
    }
}

TEST(Distributions, FQuantileInProbabilitySpace)
{
    for (int df1 : { 1, 2, 3, 5, 10 }) {
        for (int df2 : { 1, 2, 4, 10, 30, 100 }) {
            for (double p : { 0.1, 0.05, 0.01 }) {
                SCOPED_TRACE(testing::Message() << df1 << ", " << df2 << " p " << p);
                const double f = FQuantile(df1, df2, p);
                EXPECT_LE(std::fabs(BoostFUpper(df1, df2, f) - p), 0.0001 * p + BetaAllowance);
            }
        }
    }
}

TEST(Distributions, NormalQuantileInProbabilitySpace)
{
    for (double p : { 0.0001, 0.001, 0.01, 0.025, 0.05, 0.1, 0.3, 0.49, 0.51, 0.7, 0.9, 0.975, 0.999 }) {
        SCOPED_TRACE(p);
        const double z = NormalQuantile(p);
        const double phi = BoostPhi(std::fabs(z));
        // Working with |z| means comparing with the larger of p and 1 - p. For p = 0.1 the target
        // is 0.9 and the tolerance about 0.00009. The sign is checked separately on the next line.
        EXPECT_LE(std::fabs(phi - std::max(p, 1 - p)), 0.0001 * phi);
        EXPECT_EQ(z > 0, p > 0.5);
    }
}

TEST(Distributions, NormalTwoSidedPAgainstPhi)
{
    for (double z = -8; z <= 8; z += 0.05) {
        SCOPED_TRACE(z);
        // Half of the two-sided probability is one tail, which is what 1 - Phi(|z|) gives. The
        // bound is absolute, so far out in the tails it says little about relative accuracy.
        EXPECT_NEAR(NormalTwoSidedP(z) / 2, 1 - BoostPhi(std::fabs(z)), 7.5e-8);
    }
    // At z = 0 each power in the polynomial is 1, so the result is the plain sum of the
    // coefficients times twice the normal density at zero. That comes to about 2e-9 below 1, hence
    // the separate check against 1 with a tolerance.
    const double atZero
        = 2 * 0.39894228 * (0.31938153 - 0.356563782 + 1.781477937 - 1.821255978 + 1.330274429);
    EXPECT_DOUBLE_EQ(NormalTwoSidedP(0), atZero);
    EXPECT_NEAR(NormalTwoSidedP(0), 1.0, 1e-7);
}

TEST(Distributions, IncompleteGammaAgainstBoost)
{
    for (double a : { 0.5, 1.0, 1.5, 2.0, 3.5, 7.0, 15.0, 40.0 }) {
        for (double x : { 0.01, 0.1, 0.5, 1.0, 1.920729, 3.0, 6.0, 10.0, 25.0, 50.0 }) {
            const double expected = boost::math::gamma_q(a, x);
            if (expected < 1e-100)
                continue;
            SCOPED_TRACE(testing::Message() << "a " << a << " x " << x);
            // The tolerance is relative, so very small tail probabilities are held to the same
            // number of digits as large ones.
            EXPECT_LE(std::fabs(IncompleteGammaQ(a, x) - expected), 1e-6 * expected);
        }
    }
    EXPECT_EQ(IncompleteGammaQ(0.5, 0), 1.0);
    EXPECT_EQ(IncompleteGammaSeries(2, -1), 0.0);
}

TEST(Distributions, IncompleteBetaWithinMeasuredAllowance)
{
    double worst = 0;
    for (double a : { 0.5, 1.0, 2.0, 5.0, 10.0, 25.0 }) {
        for (double b : { 0.5, 1.0, 2.0, 5.0, 10.0, 25.0 }) {
            for (double x : { 0.01, 0.05, 0.1, 0.3, 0.5, 0.7, 0.9, 0.95, 0.99 }) {
                SCOPED_TRACE(testing::Message() << a << ", " << b << ", " << x);
                const double d = std::fabs(IncompleteBeta(a, b, x) - boost::math::ibeta(a, b, x));
                worst = std::max(worst, d);
                EXPECT_LE(d, BetaAllowance);
            }
        }
    }
    // Stores the largest deviation with the test results, so a drift towards the allowance can be
    // seen while the test still passes.
    RecordProperty("WorstIncompleteBetaError", std::to_string(worst));
    EXPECT_EQ(IncompleteBeta(2, 3, 0), 0.0);
    EXPECT_EQ(IncompleteBeta(2, 3, 1), 1.0);
}

TEST(Distributions, LnGammaAgainstLibrary)
{
    for (double x : { 0.1, 0.5, 1.0, 1.5, 2.0, 5.0, 10.5, 100.0, 1000.0 }) {
        SCOPED_TRACE(x);
        // The tolerance is absolute while |lgamma| is below 1 and relative above that. At x = 1
        // and x = 2 the logarithm is 0, where a purely relative tolerance would allow no error at
        // all.
        EXPECT_NEAR(LnGamma(x), std::lgamma(x), 1e-9 * std::max(1.0, std::fabs(std::lgamma(x))));
    }
}

TEST(Distributions, FailuresReachTheCaller)
{
    EXPECT_THROW(LnGamma(0), EMathError);
    EXPECT_THROW(IncompleteBeta(2, 3, 1.5), EMathError);
    EXPECT_THROW(IncompleteBeta(2, 3, -0.5), EMathError);
    EXPECT_THROW(StudentTTwoSidedP(0, 2), EMathError);
    EXPECT_THROW(StudentTTwoSidedP(-3, 2), EMathError);
    EXPECT_THROW(StudentTQuantile(0, 0.05), EMathError);
}

// Q_KS(λ) summed to convergence, for comparison.
double KSTail(double lambda)
{
    // The terms alternate in sign and shrink fast. For lambda = 1 the first two are 0.27067 and
    // -0.00067, which already gives 0.2700.
    double sum = 0;
    for (int j = 1; j <= 1000; ++j)
        sum += 2 * ((j % 2) ? 1 : -1) * std::exp(-2.0 * j * j * lambda * lambda);
    return sum;
}

TEST(Distributions, KolmogorovSmirnovQ)
{
    EXPECT_EQ(KolmogorovSmirnovQ(30), 0.0);
    EXPECT_EQ(KolmogorovSmirnovQ(0.01), 1.0);
    EXPECT_NEAR(KolmogorovSmirnovQ(1), 0.27, 0.005);
    for (double l : { 0.5, 0.8, 1.0, 1.36, 2.0 }) {
        SCOPED_TRACE(l);
        EXPECT_NEAR(KolmogorovSmirnovQ(l), KSTail(l), 1e-3 * KSTail(l));
    }
}

TEST(Distributions, KSNormalityTest)
{
    const std::vector<double> x { -1.2, -0.3, 0.0, 0.4, 1.7 };
    double D = -1, P = -1;
    KSNormalityTest(x, 5, D, P);
    double expected = 0, f0 = 0;
    for (int j = 1; j <= 5; ++j) {
        const double phi = BoostPhi(x[static_cast<std::size_t>(j - 1)]);
        // The empirical distribution jumps from f0 to j / 5 at each value, so the widest gap may
        // lie on either side of the jump. At j = 2, Phi(-0.3) is about 0.382 and the gaps are
        // 0.182 and 0.018; 0.182 is the largest of the whole sample. This needs x in ascending
        // order.
        expected = std::max({ expected, std::fabs(f0 - phi), std::fabs(j / 5.0 - phi) });
        f0 = j / 5.0;
    }
    EXPECT_NEAR(D, expected, 1e-7);
    // The factor is the small-sample correction for n = 5, about 2.405, so lambda is about 0.438.
    EXPECT_NEAR(P, KSTail((std::sqrt(5.0) + 0.12 + 0.11 / std::sqrt(5.0)) * expected), 1e-3);

    double D0 = -1, P0 = -1;
    EXPECT_THROW(KSNormalityTest({}, 0, D0, P0), EMathError);
    // The count argument decides, not the vector: zero throws even though x holds five values.
    EXPECT_THROW(KSNormalityTest(x, 0, D0, P0), EMathError);
}

} // namespace
