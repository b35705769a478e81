/*
 * Checks the straight-line fit with errors in both X and Y against values worked out separately: a
 * closed formula, a golden-section search, finite differences and a second iteration. The loaders
 * draw a seeded comparison into the regression globals, and a variance function is set for each
 * axis. A run of qel::XYErrors then leaves its results in RegParams and its weights in RegWork1
 * and RegWork2. The order load, set functions, fit, check matters, because the helpers read those
 * globals. The last two tests drive qel::XYErrorsFit step by step instead.
 */
#include "RegressionFixture.h"

#include "regression/RegressionState.h"
#include "regression/XYErrors.h"

#include <boost/math/special_functions/gamma.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace regtest;

namespace {

constexpr double Golden = 0.6180339887498949;

// The best intercept of slope b and its chi-square with the final weights.
double ProfileChi(double b, double* intercept = nullptr)
{
    // For a fixed slope each point weighs 1 / (V_Y + b² V_X), the variances being the reciprocals
    // of RegWork2 and RegWork1. With b = 2, V_Y = 1 and V_X = 0.25 the weight is 1 / (1 + 4 x
    // 0.25) = 0.5.
    double sw = 0, swx = 0, swy = 0;
    for (int i = 1; i <= EstimationSets.NSets; ++i) {
        const double w = 1 / (1 / At(RegWork2, i) + b * b / At(RegWork1, i));
        sw += w;
        swx += w * X(i);
        swy += w * Y(i);
    }
    // Setting the derivative in a to zero gives this weighted mean of Y - b X, so a search has
    // only the slope left to vary.
    const double a = (swy - b * swx) / sw;
    if (intercept)
        *intercept = a;
    return DemingChiSquare(a, b);
}

// Golden-section minimum of f over lo..hi.
double GoldenMinimum(const std::function<double(double)>& f, double lo, double hi)
{
    double c = hi - Golden * (hi - lo), d = lo + Golden * (hi - lo);
    // Each pass keeps 0.618 of the interval, so 200 passes shrink it below the resolution of a
    // double and no tolerance is needed. The result is the minimum only if f has a single one in
    // lo..hi.
    for (int i = 0; i < 200; ++i) {
        if (f(c) < f(d))
            hi = d;
        else
            lo = c;
        c = hi - Golden * (hi - lo);
        d = lo + Golden * (hi - lo);
    }
    return 0.5 * (lo + hi);
}

void LoadConstantErrors(unsigned seed)
{
    std::vector<double> x, y;
    MakeComparison(
        30, 10, 100, 0.95, 2.0, [](double) { return 1.5; }, [](double) { return 2.5; }, seed, x, y);
    LoadPairs(x, y);
    SetFValues(30);
}

void LoadVaryingErrors(double scaleY, unsigned seed)
{
    std::vector<double> x, y;
    MakeComparison(
        40, 5, 150, 1.1, 1.0, [](double t) { return std::sqrt(0.25 + 0.0004 * t * t); },
        [](double t) { return std::sqrt(0.5 + 0.0009 * t * t); }, seed, x, y);
    for (double& v : y)
        v *= scaleY;
    LoadPairs(x, y);
    SetFValues(40);
    SetFunction(1, 8, 0.25, 0.0004);
    // Multiplying Y by c multiplies its variance by c². In c² (0.5 + 0.0009 U²) the second term
    // already equals 0.0009 (c U)², so only the constant is rescaled: c = 7.5 gives 0.5 x 56.25 =
    // 28.125.
    SetFunction(2, 8, 0.5 * scaleY * scaleY, 0.0009);
}

} // namespace

TEST(XYErrors, ConstantFunctionsGiveTheDemingLine)
{
    LoadConstantErrors(5);
    const double sx2 = 1.5 * 1.5, sy2 = 2.5 * 2.5;
    SetFunction(1, 6, sx2, 0, 1, 2);
    SetFunction(2, 6, sy2, 0, 1, 3);
    qel::XYErrors();
    const int n = EstimationSets.NSets;
    double mx = 0, my = 0;
    for (int i = 1; i <= n; ++i) {
        mx += X(i);
        my += Y(i);
    }
    mx /= n;
    my /= n;
    double sxx = 0, syy = 0, sxy = 0;
    for (int i = 1; i <= n; ++i) {
        sxx += (X(i) - mx) * (X(i) - mx);
        syy += (Y(i) - my) * (Y(i) - my);
        sxy += (X(i) - mx) * (Y(i) - my);
    }
    // The variances are divided by 3 and 2, the last arguments of SetFunction above: (6.25 / 3) /
    // (2.25 / 2) = 1.852.
    const double delta = (sy2 / 3) / (sx2 / 2);
    const double b
        = (syy - delta * sxx + std::sqrt((syy - delta * sxx) * (syy - delta * sxx) + 4 * delta * sxy * sxy))
        / (2 * sxy);
    const double a = my - b * mx;
    const TQELRegressionParams& R = RegParams;
    EXPECT_LT(Relative(R.WXYSlope, b), 1e-5);
    // The intercept is the difference of my and b mx and can lie near zero, so the tolerance is
    // scaled by the size of those terms.
    EXPECT_NEAR(R.WXYIntercept, a, 1e-5 * (std::fabs(a) + std::fabs(b) * mx));
    // Constant variances give the same weights wherever the points lie, so the second pass only
    // confirms the first.
    EXPECT_EQ(qel::RegCounters.FitPasses[5], 2);
}

TEST(XYErrors, ChiSquareIsTheEffectiveVarianceMinimum)
{
    LoadVaryingErrors(1, 21);
    qel::XYErrors();
    const TQELRegressionParams& R = RegParams;
    ASSERT_TRUE(qel::RegSlopeAvailable(R.WXYSlope));
    EXPECT_LT(Relative(R.WXYChi2, DemingChiSquare(R.WXYIntercept, R.WXYSlope)), 1e-9);
    // 40 points less two fitted parameters leave 38 degrees of freedom; the upper chi-square tail
    // is gamma_q(38 / 2, chi² / 2).
    EXPECT_NEAR(R.WXYProb, boost::math::gamma_q(19.0, R.WXYChi2 / 2), 1e-6);
    const double best = GoldenMinimum([](double b) { return ProfileChi(b); }, R.WXYSlope - 10 * R.WXYSESlope,
        R.WXYSlope + 10 * R.WXYSESlope);
    EXPECT_GE(ProfileChi(best), R.WXYChi2 * (1 - 1e-9));
}

TEST(XYErrors, StandardErrorsFollowTheHessianOfTheChiSquare)
{
    LoadVaryingErrors(1, 33);
    qel::XYErrors();
    const TQELRegressionParams& R = RegParams;
    const double a = R.WXYIntercept, b = R.WXYSlope;
    // Steps of a thousandth of a standard error are short enough for the chi-square to be nearly
    // quadratic and long enough for the second differences to stand clear of rounding.
    const double ha = 1e-3 * R.WXYSEIntercept, hb = 1e-3 * R.WXYSESlope;
    const double f0 = DemingChiSquare(a, b);
    const double faa = (DemingChiSquare(a + ha, b) - 2 * f0 + DemingChiSquare(a - ha, b)) / (ha * ha);
    const double fbb = (DemingChiSquare(a, b + hb) - 2 * f0 + DemingChiSquare(a, b - hb)) / (hb * hb);
    const double fab = (DemingChiSquare(a + ha, b + hb) - DemingChiSquare(a + ha, b - hb)
                           - DemingChiSquare(a - ha, b + hb) + DemingChiSquare(a - ha, b - hb))
        / (4 * ha * hb);
    // Covariance = (H/2)^-1.
    const double p = faa / 2, q = fab / 2, r = fbb / 2, det = p * r - q * q;
    // Inverting the 2 x 2 matrix swaps its diagonal, so the slope's variance has the intercept's
    // curvature p on top, and the other way round.
    EXPECT_LT(Relative(R.WXYSESlope, std::sqrt(p / det)), 1e-3);
    EXPECT_LT(Relative(R.WXYSEIntercept, std::sqrt(r / det)), 1e-3);
}

TEST(XYErrors, ReweightingAtTheTruePointsAgreesWithAnIndependentIteration)
{
    LoadVaryingErrors(1, 47);
    qel::XYErrors();
    const int n = EstimationSets.NSets;
    const auto vx = [](double u) { return 0.25 + 0.0004 * u * u; };
    const auto vy = [](double u) { return 0.5 + 0.0009 * u * u; };
    std::vector<double> wx(n + 1), wy(n + 1);
    for (int i = 1; i <= n; ++i) {
        wx[static_cast<std::size_t>(i)] = 1 / vx(X(i));
        wy[static_cast<std::size_t>(i)] = 1 / vy(Y(i));
    }
    const auto profile = [&](double b, double& a) {
        double sw = 0, swx = 0, swy = 0;
        for (int i = 1; i <= n; ++i) {
            const double w = 1 / (1 / At(wy, i) + b * b / At(wx, i));
            sw += w;
            swx += w * X(i);
            swy += w * Y(i);
        }
        a = (swy - b * swx) / sw;
        double chi = 0;
        for (int i = 1; i <= n; ++i) {
            const double e = Y(i) - a - b * X(i);
            chi += e * e / (1 / At(wy, i) + b * b / At(wx, i));
        }
        return chi;
    };
    double b = 1, a = 0, previous = 0;
    for (int pass = 0; pass < 100; ++pass) {
        b = GoldenMinimum([&](double s) { return profile(s, a); }, 0.5, 2.0);
        // The search leaves a at the last slope it tried, so the intercept is worked out again for
        // the slope it returned.
        profile(b, a);
        if (pass > 0 && std::fabs(b - previous) < 1e-10)
            break;
        previous = b;
        for (int i = 1; i <= n; ++i) {
            const double r = b * X(i) + a - Y(i);
            const double D = 1 / At(wy, i) + b * b / At(wx, i);
            // Moves the point onto the line, sharing the residual between the axes in proportion
            // to their variances. With b = 1, a = 0, unit weights and the point (1, 3), r = -2 and
            // D = 2, which gives the true point (2, 2).
            const double tx = X(i) - r * b / (At(wx, i) * D);
            const double ty = Y(i) + r / (At(wy, i) * D);
            wx[static_cast<std::size_t>(i)] = 1 / vx(tx);
            wy[static_cast<std::size_t>(i)] = 1 / vy(ty);
        }
    }
    EXPECT_LT(Relative(RegParams.WXYSlope, b), 1e-4);
}

TEST(XYErrors, ScalingYScalesTheLineAndKeepsTheChiSquare)
{
    LoadVaryingErrors(1, 58);
    qel::XYErrors();
    const TQELRegressionParams before = RegParams;
    const double c = 7.5;
    LoadVaryingErrors(c, 58);
    qel::XYErrors();
    const TQELRegressionParams& R = RegParams;
    EXPECT_LT(Relative(R.WXYSlope, c * before.WXYSlope), 1e-7);
    EXPECT_LT(Relative(R.WXYIntercept, c * before.WXYIntercept), 1e-6);
    EXPECT_LT(Relative(R.WXYSESlope, c * before.WXYSESlope), 1e-6);
    EXPECT_LT(Relative(R.WXYSEIntercept, c * before.WXYSEIntercept), 1e-6);
    EXPECT_LT(Relative(R.WXYChi2, before.WXYChi2), 1e-7);
    EXPECT_LT(Relative(R.WXYProb, before.WXYProb), 1e-6);
}

TEST(XYErrors, TruePointsOutsideTheValidRectangleMoveOntoItsEdge)
{
    LoadVaryingErrors(1, 61);
    // V_X = 0.2 (X - 4): positive only above 4, just below the smallest X.
    SetFunction(1, 1, -0.8, 0.2);
    // Built only after the variance function is in place, because the lower limit LoX has to
    // reflect it.
    qel::XYErrorsFit fit;
    ASSERT_GT(fit.LoX, 4);
    ASSERT_LT(fit.LoX, EstimationSets.UMin);
    fit.ObservedXYWeights();
    // A line far below the points: the lowest true point falls left of the rectangle.
    fit.RefreshXYWeights(1.0, -50);
    // Weights are reciprocal variances, so a point left where V_X is zero or negative would show
    // up here as an infinite or negative weight.
    for (int i = 1; i <= EstimationSets.NSets; ++i)
        ASSERT_TRUE(std::isfinite(At(RegWork1, i)) && At(RegWork1, i) > 0);
    double px = 0, py = 0;
    ASSERT_TRUE(fit.EdgeCrossing(1, 1.0, 20, px, py));
    EXPECT_EQ(px, fit.LoX);
    EXPECT_DOUBLE_EQ(py, fit.LoX + 20);
    EXPECT_FALSE(fit.EdgeCrossing(2, 0, 20, px, py));
    EXPECT_DOUBLE_EQ(fit.PreviousSlope, 1.0);
}

TEST(XYErrors, BracketAndBrentFindTheAngleMinimum)
{
    LoadConstantErrors(9);
    SetFunction(1, 6, 2.25, 0);
    SetFunction(2, 6, 6.25, 0);
    qel::XYErrorsFit fit;
    fit.ObservedXYWeights();
    // K² times the variance of Y equals the variance of X, so the scaled Y spreads as widely as X.
    fit.Lambda = fit.SampleVariance(1) / fit.SampleVariance(2);
    fit.K = std::sqrt(fit.Lambda);
    for (int i = 1; i <= EstimationSets.NSets; ++i)
        BACentredDiffs[static_cast<std::size_t>(i)] = fit.K * Y(i);
    double a = 0, b = 0.3, c = 0, fa = 0, fb = 0, fc = 0;
    fit.BracketMinimum(a, b, c, fa, fb, fc);
    EXPECT_LE(fb, fa);
    EXPECT_LE(fb, fc);
    double fMin = 0;
    const double theta = fit.BrentMinimum(a, b, c, fMin);
    const double golden
        = GoldenMinimum([&](double t) { return fit.AngleChiSquare(t); }, std::min(a, c), std::max(a, c));
    EXPECT_NEAR(theta, golden, 1e-5);
    // With this offset the function is -1 at the minimum, so its zero is the angle where the
    // chi-square has risen by one.
    fit.Offset = fMin + 1;
    const double root = fit.BrentRoot(theta, theta + 0.5);
    EXPECT_NEAR(fit.AngleChiSquare(root), 0, 1e-4);
}
