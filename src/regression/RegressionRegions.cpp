/*
 * Builds the joint region of a linear fit's intercept and slope at three levels, as limits, an
 * identity flag and an outline in shared tables. BuildLinearRegion runs BuildLevel per level,
 * which cuts the contour at a series of slopes and, for a fit of X on Y, finally maps the results
 * into the Y-on-X plane. An EMathError on the way makes the whole method's region missing, not
 * just one level. CheckRegionScales needs the finished limits and uses PlotAxes[2] as its work
 * record, overwriting what was there.
 */
#include "regression/RegressionRegions.h"

#include "regression/RegressionFits.h"
#include "regression/RegressionState.h"

#include "numeric/CheckedMath.h"
#include "settings/ProcGlobals.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// The intercept interval of slope s on the contour chi² = K of a linear fit.
void LinearInterval(const LinearRegionInput& In, double K, double s, double& Low, double& High)
{
    // With s fixed, chi² = K is a quadratic in the intercept with roots ms ± sqrt(ms² - rs). The
    // clamp keeps rounding near the extreme slopes from asking for the root of a negative number.
    const double ms = (In.S1y - s * In.S1x) / In.S0;
    const double rs = ((s * s * In.S2x + In.S2y - 2 * s * In.Sxy) - K) / In.S0;
    const double ws = std::sqrt(std::max(0.0, ms * ms - rs));
    Low = ms - ws;
    High = ms + ws;
}

void BuildLevel(int m, int L, const LinearRegionInput& In)
{
    const double F = RegCRFValues[L];
    const double K = In.C + 2 * F * In.s2;
    const double d = std::sqrt(std::max(0.0, CheckedDiv(2 * F * In.s2, In.Cxx)));
    const double slopeLow = Checked(In.b - d);
    const double slopeHigh = Checked(In.b + d);
    const double q = CheckedDiv(In.S2x * In.S2y - In.Sxy * In.Sxy - K * In.S2x, In.S0 * In.Cxx);
    const double e = std::sqrt(std::max(0.0, In.a * In.a - q));
    OneBasedArray<double, 4>& lim = RegCRLimits[L][m];
    lim[1] = Checked(In.a - e);
    lim[2] = Checked(In.a + e);
    lim[3] = slopeLow;
    lim[4] = slopeHigh;
    bool identity = false;
    // Slope 1 must be in range first: beyond it the clamped interval shrinks to a point instead of
    // showing that no intercept exists.
    if (slopeLow <= 1 && 1 <= slopeHigh) {
        double lo = 0, hi = 0;
        LinearInterval(In, K, 1, lo, hi);
        identity = lo <= 0 && 0 <= hi;
    }
    RegCRHoldsIdentity[m][L] = identity;
    const int B = RegOutlineStart(m, L);
    // 495 points make 494 steps, so slopes from 0.9 to 1.394 advance by 0.001.
    const double h = (slopeHigh - slopeLow) / 494;
    for (int j = 1; j <= 495; ++j) {
        const double s = j == 1 ? slopeLow : (j == 495 ? slopeHigh : slopeLow + (j - 1) * h);
        double lo = 0, hi = 0;
        // At the extreme slopes the interval has no width, so both edges get the same intercept
        // and the outline closes.
        if (j == 1 || j == 495)
            lo = hi = (In.S1y - s * In.S1x) / In.S0;
        else
            LinearInterval(In, K, s, lo, hi);
        RegCRSlopes[B + j] = s;
        RegCRLowIntercepts[B + j] = lo;
        RegCRHighIntercepts[B + j] = hi;
    }
    RegCRSlopes[B + RegOutlineBlock] = 495;
    if (!In.XOnY)
        return;
    // The identity flag was settled before this mapping, in the fit's own plane.
    for (int j = 1; j <= 495; ++j) {
        RegCRSlopes[B + j] = MapXOnYSlope(RegCRSlopes[B + j], In.b);
        RegCRLowIntercepts[B + j] = MapXOnYIntercept(RegCRLowIntercepts[B + j], In.a, In.b);
        RegCRHighIntercepts[B + j] = MapXOnYIntercept(RegCRHighIntercepts[B + j], In.a, In.b);
    }
    lim[1] = Checked(MapXOnYIntercept(lim[1], In.a, In.b));
    lim[2] = Checked(MapXOnYIntercept(lim[2], In.a, In.b));
    lim[3] = Checked(MapXOnYSlope(lim[3], In.b));
    lim[4] = Checked(MapXOnYSlope(lim[4], In.b));
}

// True when PlotAxes[2] can be scaled to the level-L limits of method m.
bool ScalesAtLevel(int m, int L)
{
    TAxisParams& A = PlotAxes[2];
    ResetAxisParams(A);
    const OneBasedArray<double, 4>& lim = RegCRLimits[L][m];
    ScaleAxisRecord(A, 1, AxisScaling::Signed, lim[3], lim[4]);
    ScaleAxisRecord(A, 2, AxisScaling::Signed, lim[1], lim[2]);
    return AxisIntervals(A, 1) != 0 && AxisIntervals(A, 2) != 0;
}

} // namespace

double MapXOnYSlope(double s, double bPrime)
{
    // Rescales the distance from the fitted slope and recentres it on 1/bPrime: bPrime 0.5 and s
    // 0.6 give 0.1/0.5 + 2 = 2.2.
    return (s - bPrime) / std::fabs(bPrime) + 1 / bPrime;
}

double MapXOnYIntercept(double t, double aPrime, double bPrime)
{
    return (t - aPrime) / std::fabs(bPrime) - aPrime / bPrime;
}

void BuildLinearRegion(int m, const LinearRegionInput& In)
{
    if (In.MissingTest == 0) {
        MarkRegionMissing(m);
        return;
    }
    try {
        for (int L = 1; L <= 3; ++L)
            BuildLevel(m, L, In);
    } catch (const EMathError&) {
        MarkRegionMissing(m);
    }
}

void CheckRegionScales(int m)
{
    if (RegRegionMissing(m))
        return;
    try {
        if (!ScalesAtLevel(m, 3) || !ScalesAtLevel(m, 1))
            MarkRegionMissing(m);
    } catch (const EMathError&) {
        MarkRegionMissing(m);
    }
}

} // namespace qel
