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
    long double b, a, seb, sea;
};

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
    const long double b = sxy / sxx;
    return { b, my - b * mx, std::sqrt(1 / sxx), std::sqrt(1 / sw + mx * mx / sxx) };
}

} // namespace

TEST(WeightedFits, LineAndErrorsAreTheClosedFormFitWithTheFinalWeights)
{
    LoadProportional(40, 11);
    SetFunction(2, 7, 0.0004, 0);
    SetFunction(1, 7, 0.0001, 0);
    qel::WeightedYX();
    qel::WeightedXY();
    const TQELRegressionParams& R = RegParams;
    const int n = EstimationSets.NSets;
    const ClosedForm yx = WeightedLine(EstimationSets.SetMeans, EstimationSets.SetVars, BADiffs, n);
    EXPECT_LT(Relative(R.WYSlope, double(yx.b)), 1e-12);
    EXPECT_LT(Relative(R.WYIntercept, double(yx.a)), 1e-12);
    EXPECT_LT(Relative(R.WYSESlope, double(yx.seb)), 1e-12);
    EXPECT_LT(Relative(R.WYSEIntercept, double(yx.sea)), 1e-12);
    const ClosedForm xy = WeightedLine(EstimationSets.SetVars, EstimationSets.SetMeans, BAMeans, n);
    EXPECT_LT(Relative(R.WXSlope, double(xy.b)), 1e-12);
    EXPECT_LT(Relative(R.WXIntercept, double(xy.a)), 1e-12);
    EXPECT_LT(Relative(R.WXSESlope, double(xy.seb)), 1e-12);
    EXPECT_LT(Relative(R.WXSEIntercept, double(xy.sea)), 1e-12);

    for (const auto& [chi2, p] : { std::pair { R.WYChi2, R.WYProb }, std::pair { R.WXChi2, R.WXProb } }) {
        EXPECT_GT(chi2, 0);
        EXPECT_NEAR(p, boost::math::gamma_q((n - 2) / 2.0, chi2 / 2), 1e-6);
    }
    EXPECT_FALSE(qel::RegRegionMissing(3));
    EXPECT_FALSE(qel::RegRegionMissing(4));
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
    SetFunction(2, 1, -0.924, 0.3);
    qel::WeightedYX();
    const int n = 20;
    double lo = 0, hi = 0;
    VarianceModelValidRange(0, 1, -0.924, 0.3, 0, 1, VMin, VMax, lo, hi);
    ASSERT_NEAR(lo, 3.08 + (VMin - 3.08) / 1000, 1e-12);
    std::vector<double> w(n + 1);
    for (int i = 1; i <= n; ++i)
        w[static_cast<std::size_t>(i)] = 1 / (-0.924 + 0.3 * Y(i));
    double b = 0, previous = 0;
    bool clamped = false;
    for (int pass = 1; pass <= 200; ++pass) {
        const ClosedForm f = WeightedLine(EstimationSets.SetMeans, EstimationSets.SetVars, w, n);
        b = double(f.b);
        if (pass > 1 && std::fabs(b - previous) < 1e-12 * std::fabs(b))
            break;
        previous = b;
        for (int i = 1; i <= n; ++i) {
            double fitted = double(f.b * X(i) + f.a);
            if (fitted < lo) {
                fitted = lo;
                clamped = true;
            }
            w[static_cast<std::size_t>(i)] = 1 / (-0.924 + 0.3 * fitted);
        }
    }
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
    EXPECT_EQ(qel::RegCounters.FitPasses[3], 2);
    EXPECT_LT(Relative(R.WYSlope, R.Slopeyx), 1e-12);
    EXPECT_LT(Relative(R.WYIntercept, R.Interceptyx), 1e-10);
    EXPECT_LT(Relative(R.WYSESlope, std::sqrt(4.0 / R.Syxtt)), 1e-12);
}

TEST(WeightedFits, ZeroChiSquareGivesAFitButNoRegion)
{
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
