/*
 * Checks the weighted straight-line fits against a separate closed-form solution in long double.
 * LoadPairs puts X into EstimationSets.SetMeans and Y into SetVars, SetFunction chooses a variance
 * function for Y (2) or X (1), and WeightedYX or WeightedXY iterates to a line stored in
 * RegParams. The final weights stay behind in BADiffs for Y on X and in BAMeans for X on Y, so the
 * reference solution can be computed with exactly those weights. The remaining tests cover the
 * number of passes, clamped fitted values, exact data and a fit that fails.
 */
#include "RegressionFixture.h"

#include "regression/RegressionFits.h"
#include "regression/RegressionState.h"

#include "numeric/VarFunModels.h"

#include <boost/math/special_functions/gamma.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace regtest;

namespace {

// Pairs with a proportional Y error: Y SD 2 % of the value, X SD 1 %.
void LoadProportional(int n, unsigned seed)
{
    std::vector<double> x, y;
    MakeComparison(
        n, 5, 200, 1.08, 1.5, [](double t) { return 0.01 * t; }, [](double t) { return 0.02 * t; }, seed, x,
        y);
    LoadPairs(x, y);
    SetFValues(n);
}

// The weighted fit of the response on the regressor with the given weights, in long double.
struct ClosedForm {
    // Slope, intercept, their standard errors and the weighted sum of squared residuals, in the
    // order in which WeightedLine returns them.
    long double b, a, seb, sea, chi2;
};

// Finds the weighted means first and then sums products of deviations from them, which keeps
// digits when the values are large compared with their spread. Entries are read from 1 to n, and
// the regressor has to vary, since sxx is a divisor.
ClosedForm WeightedLine(
    const std::vector<double>& reg, const std::vector<double>& resp, const std::vector<double>& w, int n)
{
    long double sw = 0, sx = 0, sy = 0;
    for (int i = 1; i <= n; ++i) {
        sw += At(w, i);
        sx += At(w, i) * At(reg, i);
        sy += At(w, i) * At(resp, i);
    }
    const long double mx = sx / sw, my = sy / sw;
    long double sxx = 0, sxy = 0;
    for (int i = 1; i <= n; ++i) {
        sxx += At(w, i) * (At(reg, i) - mx) * (At(reg, i) - mx);
        sxy += At(w, i) * (At(reg, i) - mx) * (At(resp, i) - my);
    }
    const long double b = sxy / sxx, a = my - b * mx;
    long double chi2 = 0;
    for (int i = 1; i <= n; ++i) {
        const long double r = At(resp, i) - a - b * At(reg, i);
        chi2 += At(w, i) * r * r;
    }
    // The errors come from the weights alone, without scaling by the residuals, which is right
    // when each weight is one over a known variance.
    return { b, a, std::sqrt(1 / sxx), std::sqrt(1 / sw + mx * mx / sxx), chi2 };
}

} // namespace

TEST(WeightedFits, LineAndErrorsAreTheClosedFormFitWithTheFinalWeights)
{
    LoadProportional(40, 11);
    // 0.0004 and 0.0001 are the squares of the 2 % and 1 % errors with which the pairs were
    // generated.
    SetFunction(2, 7, 0.0004, 0);
    SetFunction(1, 7, 0.0001, 0);
    // Both fits run before either is checked, so the second must leave the results and weights of
    // the first untouched.
    qel::WeightedYX();
    qel::WeightedXY();
    const TQELRegressionParams& R = RegParams;
    const int n = EstimationSets.NSets;
    const ClosedForm yx = WeightedLine(EstimationSets.SetMeans, EstimationSets.SetVars, BADiffs, n);
    EXPECT_LT(Relative(R.WYSlope, double(yx.b)), 1e-12);
    EXPECT_LT(Relative(R.WYIntercept, double(yx.a)), 1e-12);
    EXPECT_LT(Relative(R.WYSESlope, double(yx.seb)), 1e-12);
    EXPECT_LT(Relative(R.WYSEIntercept, double(yx.sea)), 1e-12);
    // For X on Y the two arrays swap roles, and the weights come from BAMeans.
    const ClosedForm xy = WeightedLine(EstimationSets.SetVars, EstimationSets.SetMeans, BAMeans, n);
    EXPECT_LT(Relative(R.WXSlope, double(xy.b)), 1e-12);
    EXPECT_LT(Relative(R.WXIntercept, double(xy.a)), 1e-12);
    EXPECT_LT(Relative(R.WXSESlope, double(xy.seb)), 1e-12);
    EXPECT_LT(Relative(R.WXSEIntercept, double(xy.sea)), 1e-12);

    for (const auto& [chi2, p] : { std::pair { R.WYChi2, R.WYProb }, std::pair { R.WXChi2, R.WXProb } }) {
        EXPECT_GT(chi2, 0);
        // The probability is the upper tail of chi-square with n - 2 degrees of freedom, written
        // as a regularized gamma function; for n = 40 its first argument is 19.
        EXPECT_NEAR(p, boost::math::gamma_q((n - 2) / 2.0, chi2 / 2), 1e-6);
    }
    EXPECT_FALSE(qel::RegRegionMissing(3));
    EXPECT_FALSE(qel::RegRegionMissing(4));
}

namespace {

// 50 pairs far from zero relative to their spread: X = 10000 + 1..20, Y near 0.95 X + 480.
void LoadFarFromZero()
{
    std::vector<double> x, y;
    for (int i = 0; i < 50; ++i) {
        // The regressor cycles through 10001 to 10020, so a sum of raw squares would be near 5e9
        // while the deviations that decide the slope stay below 10.
        const double xi = 10000 + (i % 20) + 1;
        x.push_back(xi);
        // The added term takes eleven values from -1.85 to 1.85, a fixed pattern in place of
        // random errors.
        y.push_back(0.95 * xi + 480 + 0.37 * ((i * 7) % 11 - 5));
    }
    LoadPairs(x, y);
    SetFValues(50);
}

} // namespace

TEST(WeightedFits, FitsOfDataFarFromZeroKeepTheirDigits)
{
    struct Row {
        const char* name;
        int method; // 1 OLS y/x, 2 OLS x/y, 3 WLS y/x, 4 WLS x/y
        int model;
        double B1, B2, J;
        // Follows from the parameters when the second term is zero: (2.5 + 0) squared is 6.25 and
        // (1.5 + 0) squared is 2.25.
        double variance; // the constant variance the function predicts
    };
    const Row rows[] = {
        { "OLS y/x", 1, 0, 0, 0, 0, 1 },
        { "OLS x/y", 2, 0, 0, 0, 0, 1 },
        { "WLS y/x, constant model 6", 3, 6, 4.0, 0, 1, 4.0 },
        { "WLS y/x, (B1 + 0 X)**2", 3, 2, 2.5, 0, 2, 6.25 },
        { "WLS x/y, constant model 6", 4, 6, 0.25, 0, 1, 0.25 },
        { "WLS x/y, (B1 + 0 X)**2", 4, 2, 1.5, 0, 2, 2.25 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoadFarFromZero();
        const int n = EstimationSets.NSets;
        // Odd methods regress Y on X and even ones X on Y, which decides which array is the
        // regressor.
        const bool yOnX = row.method % 2 == 1;
        const std::vector<double>& reg = yOnX ? EstimationSets.SetMeans : EstimationSets.SetVars;
        const std::vector<double>& resp = yOnX ? EstimationSets.SetVars : EstimationSets.SetMeans;
        const std::vector<double> w(reg.size(), 1 / row.variance);
        const ClosedForm exact = WeightedLine(reg, resp, w, n);
        const TQELRegressionParams& R = RegParams;
        double b, a, seb, sea, chi2;
        long double sebExact = exact.seb, seaExact = exact.sea;
        ASSERT_EQ(qel::FitOLSyx(), qel::OLSFailure::None);
        if (row.method <= 2) {
            // The OLS errors scale the closed form's by the residual mean square.
            const long double s = std::sqrt(exact.chi2 / (n - 2));
            sebExact *= s;
            seaExact *= s;
        }
        if (row.method == 1) {
            b = R.Slopeyx, a = R.Interceptyx, seb = R.SESlopeyx, sea = R.SEInterceptyx, chi2 = R.Chi2yx;
        } else if (row.method == 2) {
            qel::FitOLSxy();
            b = R.Slopexy, a = R.Interceptxy, seb = R.SESlopexy, sea = R.SEInterceptxy, chi2 = R.Chi2xy;
        } else if (row.method == 3) {
            SetFunction(2, row.model, row.B1, row.B2, row.J);
            qel::WeightedYX();
            b = R.WYSlope, a = R.WYIntercept, seb = R.WYSESlope, sea = R.WYSEIntercept, chi2 = R.WYChi2;
        } else {
            SetFunction(1, row.model, row.B1, row.B2, row.J);
            qel::WeightedXY();
            b = R.WXSlope, a = R.WXIntercept, seb = R.WXSESlope, sea = R.WXSEIntercept, chi2 = R.WXChi2;
        }
        EXPECT_LT(Relative(b, double(exact.b)), 1e-12);
        EXPECT_LT(Relative(a, double(exact.a)), 1e-12);
        EXPECT_LT(Relative(seb, double(sebExact)), 1e-12);
        EXPECT_LT(Relative(sea, double(seaExact)), 1e-12);
        EXPECT_LT(Relative(chi2, double(exact.chi2)), 1e-12);
    }
}

TEST(WeightedFits, ReweightingAtClampedFittedValuesReachesTheSameSlope)
{
    // V(Y) = 0.3 (Y - 3.08): zero just below the smallest Y; the first fitted values fall below it.
    std::vector<double> x, y;
    for (int i = 1; i <= 20; ++i) {
        x.push_back(i);
        y.push_back(3.24 * i + 0.75 + 0.4 * std::sin(1.7 * i));
    }
    y[0] = 3.4;
    y[1] = 4.4;
    LoadPairs(x, y);
    SetFValues(20);
    // -0.924 + 0.3 Y equals 0.3 (Y - 3.08), so at the smallest Y of 3.4 the variance is just 0.096
    // and that point pulls hard on the first line.
    SetFunction(2, 1, -0.924, 0.3);
    qel::WeightedYX();
    const int n = 20;
    double lo = 0, hi = 0;
    VarianceModelValidRange(0, 1, -0.924, 0.3, 0, 1, VMin, VMax, lo, hi);
    // The lower limit sits a thousandth of the way from the zero at 3.08 to VMin. With VMin at 3.4
    // that is 3.08032, where the variance is small but still positive.
    ASSERT_NEAR(lo, 3.08 + (VMin - 3.08) / 1000, 1e-12);
    std::vector<double> w(n + 1);
    // The first pass weights by the observed Y; later passes use the fitted values.
    for (int i = 1; i <= n; ++i)
        w[static_cast<std::size_t>(i)] = 1 / (-0.924 + 0.3 * Y(i));
    double b = 0, previous = 0;
    bool clamped = false;
    for (int pass = 1; pass <= 200; ++pass) {
        const ClosedForm f = WeightedLine(EstimationSets.SetMeans, EstimationSets.SetVars, w, n);
        b = double(f.b);
        // The first pass has no earlier slope to compare with, so the test for convergence starts
        // with the second.
        if (pass > 1 && std::fabs(b - previous) < 1e-12 * std::fabs(b))
            break;
        previous = b;
        for (int i = 1; i <= n; ++i) {
            double fitted = double(f.b * X(i) + f.a);
            // Below the limit the function reaches zero and then turns negative, which would give
            // an infinite or negative weight.
            if (fitted < lo) {
                fitted = lo;
                clamped = true;
            }
            w[static_cast<std::size_t>(i)] = 1 / (-0.924 + 0.3 * fitted);
        }
    }
    // Makes sure that the data really led to clamping; otherwise the comparison below would prove
    // nothing about it.
    ASSERT_TRUE(clamped);
    EXPECT_LT(Relative(RegParams.WYSlope, b), 1e-5);
    EXPECT_LT(qel::RegCounters.FitPasses[3], 20);
}

TEST(WeightedFits, ConstantFunctionEndsAfterPassTwoWithTheOLSLine)
{
    LoadProportional(25, 3);
    SetFunction(2, 6, 4.0, 0);
    ASSERT_EQ(qel::FitOLSyx(), qel::OLSFailure::None);
    qel::WeightedYX();
    const TQELRegressionParams& R = RegParams;
    // The weights do not depend on the fitted values, so the second pass repeats the slope of the
    // first and the iteration stops.
    EXPECT_EQ(qel::RegCounters.FitPasses[3], 2);
    EXPECT_LT(Relative(R.WYSlope, R.Slopeyx), 1e-12);
    EXPECT_LT(Relative(R.WYIntercept, R.Interceptyx), 1e-10);
    // With a constant variance of 4 the weighted sum of squares is Syxtt / 4, so the error is the
    // square root of 4 / Syxtt.
    EXPECT_LT(Relative(R.WYSESlope, std::sqrt(4.0 / R.Syxtt)), 1e-12);
}

TEST(WeightedFits, ZeroChiSquareGivesAFitButNoRegion)
{
    // The pairs lie exactly on Y = 2 X + 1, so no residual is left and chi-square is exactly zero.
    // The line is still reported, but its region counts as missing.
    LoadPairs({ 1, 2, 3, 4, 5 }, { 3, 5, 7, 9, 11 });
    SetFValues(5);
    SetFunction(2, 6, 1.0, 0);
    qel::WeightedYX();
    EXPECT_NEAR(RegParams.WYSlope, 2, 1e-12);
    EXPECT_EQ(RegParams.WYChi2, 0);
    EXPECT_TRUE(qel::RegRegionMissing(3));
}

TEST(WeightedFits, FailureMakesOnlyThatMethodUnavailable)
{
    // Every Y the same weight but the data nearly horizontal: the slope check fails.
    LoadPairs({ 1, 2, 3, 4 }, { 1.000001, 1.000002, 1.000003, 1.000004 });
    SetFValues(4);
    SetFunction(2, 6, 1.0, 0);
    qel::RegShowLine(3) = qel::RegShowRegion(3) = qel::RegShowLine(5) = true;
    qel::WeightedYX();
    EXPECT_FALSE(qel::RegSlopeAvailable(RegParams.WYSlope));
    EXPECT_EQ(RegParams.WYSESlope, qel::RegNotAvailable);
    EXPECT_TRUE(qel::RegRegionMissing(3));
    EXPECT_FALSE(qel::RegShowLine(3) || qel::RegShowRegion(3) || qel::RegShowLine(5));
}
