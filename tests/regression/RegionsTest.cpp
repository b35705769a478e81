/*
 * Checks the joint confidence regions of slope and intercept that a regression run leaves in
 * global arrays. Most tests load simulated pairs, run all five fits and then recompute chi-square
 * on their own: a point on a region's outline must give the contour value K, the minimum plus an
 * allowance scaled by the level's F value. The rest cover nesting of levels, the identity line,
 * the mapping of x/y regions and a fit without scatter.
 */
#include "RegressionFixture.h"

#include "regression/RegressionCommand.h"
#include "regression/RegressionRegions.h"
#include "regression/RegressionState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace regtest;

namespace {

// Comparison data with both weighting functions, so that all five methods have regions.
void LoadFiveMethods(double slope, unsigned seed)
{
    std::vector<double> x, y;
    // The two functions return standard deviations, the square roots of variances such as 1 +
    // 0.0001 t², which is 2 at t = 100. The coefficients given to SetFunction below are the same,
    // so the weights match the simulated scatter.
    MakeComparison(
        50, 10, 300, slope, 0.5, [](double t) { return std::sqrt(1 + 0.0001 * t * t); },
        [](double t) { return std::sqrt(2 + 0.0002 * t * t); }, seed, x, y);
    LoadPairs(x, y);
    SetFunction(1, 8, 1, 0.0001);
    SetFunction(2, 8, 2, 0.0002);
    // A failed ASSERT returns from this helper only, which is why it must be void; the calling
    // test carries on.
    ASSERT_EQ(qel::RunRegressionFits({ .DataType = QStringLiteral("Assay") }).Failure, qel::OLSFailure::None);
    for (int m = 1; m <= 5; ++m)
        ASSERT_FALSE(qel::RegRegionMissing(m)) << "method " << m;
}

double OLSChi(double a, double b)
{
    double chi = 0;
    for (int i = 1; i <= EstimationSets.NSets; ++i)
        chi += (Y(i) - a - b * X(i)) * (Y(i) - a - b * X(i));
    return chi;
}

// Every inner outline point of method m and level L lies on the contour chi² = K.
template <typename Chi> void ExpectOutlineOnContour(int m, int L, double K, Chi chi)
{
    const int B = qel::RegOutlineStart(m, L);
    const int count = int(RegCRSlopes[B + qel::RegOutlineBlock]);
    int checked = 0;
    for (int j = 2; j < count; ++j) {
        const double lo = RegCRLowIntercepts[B + j], hi = RegCRHighIntercepts[B + j];
        if (hi - lo < 1e-6 * (std::fabs(lo) + 1))
            continue;
        ASSERT_LT(Relative(chi(lo, RegCRSlopes[B + j]), K), 1e-9) << "point " << j;
        ASSERT_LT(Relative(chi(hi, RegCRSlopes[B + j]), K), 1e-9) << "point " << j;
        ++checked;
    }
    // Guards against passing with next to nothing compared: with a count of 0, or with most points
    // skipped as too narrow, this fails.
    EXPECT_GT(checked, count / 2);
}

} // namespace

TEST(RegressionRegions, OLSOutlineAndSlopeLimits)
{
    LoadFiveMethods(1.02, 4);
    const TQELRegressionParams& R = RegParams;
    const int n = EstimationSets.NSets;
    for (int L = 1; L <= 3; ++L) {
        SCOPED_TRACE(L);
        const double F = RegCRFValues[L];
        const double K = R.Chi2yx + 2 * F * R.ResMSyx;
        ExpectOutlineOnContour(1, L, K, OLSChi);
        // With the best intercept for each slope b, chi-square is Chi2yx + Sx2 (b - Slopeyx)².
        // Setting that equal to K gives the largest slope offset. For F = 3, ResMSyx = 2 and Sx2 =
        // 300 it is sqrt(12 / 300) = 0.2.
        const double d = std::sqrt(2 * F * R.ResMSyx / R.Sx2);
        EXPECT_LT(Relative(RegCRLimits[L][1][3], R.Slopeyx - d), 1e-12);
        EXPECT_LT(Relative(RegCRLimits[L][1][4], R.Slopeyx + d), 1e-12);
        EXPECT_EQ(RegCRSlopes[qel::RegOutlineStart(1, L) + 500], 495);
    }
    EXPECT_EQ(n, 50);
}

TEST(RegressionRegions, WeightedOutlineLiesOnItsContour)
{
    LoadFiveMethods(1.02, 6);
    const TQELRegressionParams& R = RegParams;
    const int n = EstimationSets.NSets;
    const auto chi = [](double a, double b) {
        double c = 0;
        for (int i = 1; i <= EstimationSets.NSets; ++i)
            c += At(BADiffs, i) * (Y(i) - a - b * X(i)) * (Y(i) - a - b * X(i));
        return c;
    };
    // WYChi2 / (n - 2) is the weighted residual mean square. With n = 50, WYChi2 = 48 and F = 3, K
    // is 48 + 2 * 3 * 1 = 54.
    for (int L = 1; L <= 3; ++L)
        ExpectOutlineOnContour(3, L, R.WYChi2 + 2 * RegCRFValues[L] * R.WYChi2 / (n - 2), chi);
}

TEST(RegressionRegions, DemingOutlineLiesOnItsContour)
{
    LoadFiveMethods(1.02, 8);
    const TQELRegressionParams& R = RegParams;
    const int n = EstimationSets.NSets;
    for (int L = 1; L <= 3; ++L) {
        SCOPED_TRACE(L);
        const double K = R.WXYChi2 + 2 * RegCRFValues[L] * R.WXYChi2 / (n - 2);
        ExpectOutlineOnContour(5, L, K, DemingChiSquare);
        EXPECT_EQ(RegCRSlopes[qel::RegOutlineStart(5, L) + 500], 496);
        // The slope limits lie on the profile contour within the halving's tolerance.
        for (int v : { 3, 4 }) {
            const double s = RegCRLimits[L][5][v];
            double sw = 0, swx = 0, swy = 0;
            for (int i = 1; i <= n; ++i) {
                // The reciprocals of the two weights act as variances, and the X one counts s²
                // times. Weights of 0.5 for Y and 0.25 for X at s = 1 give 1 / (2 + 4) = 1/6.
                const double w = 1 / (1 / At(RegWork2, i) + s * s / At(RegWork1, i));
                sw += w;
                swx += w * X(i);
                swy += w * Y(i);
            }
            // These weights depend on the slope alone, so the weighted means give the intercept
            // with the least chi-square at slope s.
            EXPECT_LT(Relative(DemingChiSquare((swy - s * swx) / sw, s), K), 1e-3);
        }
    }
}

TEST(RegressionRegions, LevelsNestForEveryMethod)
{
    LoadFiveMethods(1.0, 12);
    for (int m = 1; m <= 5; ++m) {
        SCOPED_TRACE(m);
        for (int L = 1; L < 3; ++L) {
            // The limits are indexed by level, method and then limit, with 3 and 4 the low and
            // high slope and 1 and 2 the intercepts. RegCRHoldsIdentity takes the method first.
            EXPECT_LE(RegCRLimits[L + 1][m][3], RegCRLimits[L][m][3]);
            EXPECT_GE(RegCRLimits[L + 1][m][4], RegCRLimits[L][m][4]);
            EXPECT_LT(RegCRLimits[L][m][3], RegCRLimits[L][m][4]);
            EXPECT_LE(RegCRLimits[L][m][1], RegCRLimits[L][m][2]);
        }
    }
}

TEST(RegressionRegions, IdentityFlagsInAndOut)
{
    LoadFiveMethods(1.0, 12);
    for (int m = 1; m <= 5; ++m)
        EXPECT_TRUE(RegCRHoldsIdentity[m][3]) << "method " << m;
    LoadFiveMethods(1.5, 12);
    for (int m = 1; m <= 5; ++m)
        for (int L = 1; L <= 3; ++L)
            EXPECT_FALSE(RegCRHoldsIdentity[m][L]) << "method " << m << " level " << L;
}

TEST(RegressionRegions, XOnYMappingKeepsTheIdentityLine)
{
    for (double s : { 0.5, 1.0, 1.3 })
        EXPECT_DOUBLE_EQ(qel::MapXOnYSlope(s, 1.0), s);
    for (double t : { -2.0, 0.0, 3.5 })
        EXPECT_DOUBLE_EQ(qel::MapXOnYIntercept(t, 0.0, 1.0), t);
    // X = 2 + 0.5 Y solved for Y is Y = -4 + 2 X, which gives both expected values.
    EXPECT_DOUBLE_EQ(qel::MapXOnYSlope(0.5, 0.5), 2.0);
    EXPECT_DOUBLE_EQ(qel::MapXOnYIntercept(2.0, 2.0, 0.5), -4.0);
    // The mapped OLS x/y region is centred on the Y-on-X form of its line.
    LoadFiveMethods(1.02, 4);
    const TQELRegressionParams& R = RegParams;
    // Taking the reciprocal of each limit would miss this centre: 0.4 and 0.6 around 0.5 become
    // 2.5 and 1.667, whose middle is 2.083 and not 2.
    EXPECT_NEAR(0.5 * (RegCRLimits[2][2][3] + RegCRLimits[2][2][4]), 1 / R.Slopexy, 1e-12);
}

TEST(RegressionRegions, ZeroChiSquareGivesNoRegion)
{
    // The sums belong to the points (1,1), (2,2) and (3,3), which lie exactly on Y = X. With C and
    // s2 both 0 the contour shrinks to the fitted point, so no outline can be drawn.
    qel::BuildLinearRegion(1,
        { .S0 = 3,
            .S1x = 6,
            .S2x = 14,
            .S1y = 6,
            .S2y = 14,
            .Sxy = 14,
            .Cxx = 2,
            .a = 0,
            .b = 1,
            .C = 0,
            .s2 = 0,
            .MissingTest = 0 });
    EXPECT_TRUE(qel::RegRegionMissing(1));
}
