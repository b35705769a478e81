/*
 * Finds the straight line through pairs with error in both coordinates by turning the line's angle
 * until a weighted chi-square is least. XYErrors drives it: weights at the observed values, a
 * scaling to equal spread, then passes that bracket and minimise over the angle and refresh the
 * weights on the line found. Standard errors, residuals and the confidence region follow from the
 * last pass. The steps share global arrays, so order matters: AngleChiSquare needs both weight
 * arrays and the scaled Y values filled, and leaves its intercept in LatestIntercept. The search
 * runs on scaled data, the residuals and region in data units.
 */
#include "regression/XYErrors.h"

#include "regression/RegressionRegions.h"
#include "regression/RegressionState.h"

#include "analysis/QELExtraction.h"
#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "numeric/CVProfiles.h"
#include "numeric/CheckedMath.h"
#include "numeric/Distributions.h"
#include "settings/ProcGlobals.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qel {

namespace {

// Serves as the cap on a combined weight, as the "nothing found yet" distance in the standard
// error search, and as the standard error when no bracket exists.
constexpr double BIG = 1e30;
constexpr double PI = 3.14159265;
constexpr double POTN = 1.571; // an angle just above pi/2
constexpr double GOLD = 1.618034;

// A zero sign counts as positive, so the result is nonzero whenever the magnitude is;
// BracketMinimum divides by it.
double SameSign(double magnitude, double sign)
{
    return sign >= 0 ? std::fabs(magnitude) : -std::fabs(magnitude);
}

// The arrays are used from element 1 to N, so each needs at least N + 1 elements.
double* At(std::vector<double>& v)
{
    return v.data();
}

void Advance(const RegressionStep& Step)
{
    if (Step)
        Step();
}

} // namespace

// X and Y are raw pointers into EstimationSets and N is read once, so the sets must not be resized
// while this object lives.
XYErrorsFit::XYErrorsFit()
    : N(EstimationSets.NSets)
    , X(EstimationSets.SetMeans.data())
    , Y(EstimationSets.SetVars.data())
    , FX(RegWeightingFunction(1, EstimationSets.UMin, EstimationSets.UMax))
    , FY(RegWeightingFunction(2, VMin, VMax))
{
    LoX = FX.Lo;
    HiX = FX.Hi;
    LoY = FY.Lo;
    HiY = FY.Hi;
}

// Besides starting the fit, this restores the weights when the refreshed ones are given up,
// because RefreshXYWeights overwrites the same two arrays.
void XYErrorsFit::ObservedXYWeights()
{
    double* wX = At(RegWork1);
    double* wY = At(RegWork2);
    for (int i = 1; i <= N; ++i) {
        wX[i] = FX.Weight(X[i]);
        wY[i] = FY.Weight(Y[i]);
    }
}

double XYErrorsFit::SampleVariance(int Which) const
{
    const double* v = Which == 1 ? X : Y;
    double sum = 0;
    for (int i = 1; i <= N; ++i)
        sum += v[i];
    const double mean = sum / N;
    // In exact arithmetic s1 is zero; subtracting its square over N removes the rounding error
    // left in the mean. The values 1, 2, 3 give s1 = 0 and s2 = 2, hence a variance of 1. N must
    // be at least 2.
    double s1 = 0, s2 = 0;
    for (int i = 1; i <= N; ++i) {
        const double d = v[i] - mean;
        s1 += d;
        s2 += d * d;
    }
    return (s2 - s1 * s1 / N) / (N - 1);
}

// PX and PY may be written even when the result is false, so callers must test the result first.
// With c = 2, a0 = -4 and a rectangle from 0 to 10 by 0 to 20, edge 1 gives PY = -4 and fails,
// while edge 2 gives PX = 2 and succeeds.
bool XYErrorsFit::EdgeCrossing(int Edge, double c, double a0, double& PX, double& PY) const
{
    switch (Edge) {
    case 1:
    case 4:
        PX = Edge == 1 ? LoX : HiX;
        PY = c * PX + a0;
        return LoY <= PY && PY <= HiY;
    default:
        // A horizontal line has no single crossing with the bottom or top edge, and the division
        // below needs a nonzero slope.
        if (c == 0)
            return false;
        PY = Edge == 2 ? LoY : HiY;
        PX = (PY - a0) / c;
        return LoX <= PX && PX <= HiX;
    }
}

void XYErrorsFit::RefreshXYWeights(double c, double a0)
{
    double* wX = At(RegWork1);
    double* wY = At(RegWork2);
    for (int i = 1; i <= N; ++i) {
        // The point on the line nearest to the pair in units of its variances: the residual is
        // shared between X and Y by their variances. With c = 1, a0 = 0, both weights 1 and the
        // pair (2, 4), r = -2 and D = 2, which gives (3, 3). The old weights of pair i are read
        // here before they are replaced below.
        const double r = c * X[i] + a0 - Y[i];
        const double D = 1 / wY[i] + c * c / wX[i];
        double px = X[i] - r * c / (wX[i] * D);
        double py = Y[i] + r / (wY[i] * D);
        // Written as a negation so that a NaN coordinate also takes this branch and ends at a
        // boundary point.
        if (!(LoX <= px && px <= HiX && LoY <= py && py <= HiY)) {
            const double nearY = std::fabs(LoY - py) < std::fabs(HiY - py) ? LoY : HiY;
            // These corner values stand in for an end of the line when no edge crossing is found.
            double x1 = LoX, y1 = nearY;
            int e1 = 1;
            for (int edge = 1; edge <= 3; ++edge) {
                double ex = 0, ey = 0;
                if (EdgeCrossing(edge, c, a0, ex, ey)) {
                    x1 = ex;
                    y1 = ey;
                    e1 = edge;
                    break;
                }
            }
            double x2 = HiX, y2 = nearY;
            // Searching down from the right edge and stopping above e1 keeps the two ends on
            // different edges.
            for (int edge = 4; edge > e1; --edge) {
                double ex = 0, ey = 0;
                if (EdgeCrossing(edge, c, a0, ex, ey)) {
                    // A crossing at negative X keeps the corner chosen above, but still ends the
                    // search.
                    if (ex >= 0) {
                        x2 = ex;
                        y2 = ey;
                    }
                    break;
                }
            }
            // The nearer end is judged by X distance alone; on a tie the first end wins.
            if (std::fabs(x2 - px) < std::fabs(x1 - px)) {
                px = x2;
                py = y2;
            } else {
                px = x1;
                py = y1;
            }
        }
        wX[i] = FX.Weight(px);
        wY[i] = FY.Weight(py);
    }
    PreviousSlope = c;
}

// Besides returning chi-square, each call overwrites the combined weights and LatestIntercept, so
// a caller that wants the intercept of an angle must evaluate that angle last. Theta's tangent is
// the slope in the scaled plane, K times the slope in data units.
double XYErrorsFit::AngleChiSquare(double Theta)
{
    const double b = std::tan(Theta);
    const double* wX = At(RegWork1);
    const double* wY = At(RegWork2);
    const double* ys = At(BACentredDiffs);
    double* W = At(BAPercentDiffs);
    double sw = 0, swx = 0, swy = 0;
    for (int i = 1; i <= N; ++i) {
        // The scaled Y is K times Y, so its variance is Lambda / wY. The negated test below also
        // turns a NaN weight into BIG.
        double w = 1 / (b * b / wX[i] + Lambda / wY[i]);
        if (!(w <= BIG))
            w = BIG;
        W[i] = w;
        sw += w;
        swx += w * X[i];
        swy += w * ys[i];
    }
    const double xm = CheckedDiv(swx, sw);
    const double ym = CheckedDiv(swy, sw);
    LatestIntercept = Checked(ym - b * xm);
    double chi = 0;
    for (int i = 1; i <= N; ++i) {
        const double r = ys[i] - LatestIntercept - b * X[i];
        chi += W[i] * r * r;
    }
    RegCounters.PairPasses += 2;
    return Checked(chi - Offset);
}

// Walks downhill from a and b until the middle point is no higher than c. The points can come out
// in descending order, which BrentMinimum allows for, and the iteration cap can end the walk
// without a bracket.
void XYErrorsFit::BracketMinimum(double& a, double& b, double& c, double& fa, double& fb, double& fc)
{
    fa = AngleChiSquare(a);
    fb = AngleChiSquare(b);
    // The swap makes the step from a to b lead downhill, so c is placed on the falling side.
    if (fb > fa) {
        std::swap(a, b);
        std::swap(fa, fb);
    }
    c = b + GOLD * (b - a);
    fc = AngleChiSquare(c);
    for (int iter = 0; fb > fc && iter < 1000000; ++iter) {
        const double r = (b - a) * (fb - fc);
        const double q = (b - c) * (fb - fa);
        const double g = SameSign(std::max(std::fabs(q - r), 1e-20), q - r);
        // The lowest point of the parabola through the three points, with the denominator kept
        // away from zero. For f = (x - 3)² with a = 0 and b = 1, c is 2.618 and u comes out at 3.
        // The limit ulim stops a nearly flat parabola from throwing the search too far.
        double u = b - ((b - c) * q - (b - a) * r) / (2 * g);
        const double ulim = b + 100 * (c - b);
        double fu = 0;
        if ((b - u) * (u - c) > 0) {
            fu = AngleChiSquare(u);
            if (fu < fc) {
                a = b;
                b = u;
                fa = fb;
                fb = fu;
                return;
            }
            // The function rises again before c, so the minimum lies between a and u.
            if (fu > fb) {
                c = u;
                fc = fu;
                return;
            }
            u = c + GOLD * (c - b);
            fu = AngleChiSquare(u);
        } else if ((c - u) * (u - ulim) > 0) {
            fu = AngleChiSquare(u);
            if (fu < fc) {
                b = c;
                c = u;
                u = c + GOLD * (c - b);
                fb = fc;
                fc = fu;
                fu = AngleChiSquare(u);
            }
        } else if ((u - ulim) * (ulim - c) >= 0) {
            u = ulim;
            fu = AngleChiSquare(u);
        } else {
            u = c + GOLD * (c - b);
            fu = AngleChiSquare(u);
        }
        a = b;
        b = c;
        c = u;
        fa = fb;
        fb = fc;
        fc = fu;
    }
}

// Combines parabolic steps with golden section steps. Here x is the best angle so far, w the
// second best and v the earlier w; a and b enclose the minimum throughout.
double XYErrorsFit::BrentMinimum(double ax, double bx, double cx, double& fMin)
{
    constexpr double CGOLD = 0.381966, ZEPS = 1e-10, TOL = 1e-6;
    double a = std::min(ax, cx), b = std::max(ax, cx);
    double x = bx, w = bx, v = bx;
    double fx = AngleChiSquare(x), fw = fx, fv = fx;
    double d = 0, e = 0;
    for (int iter = 1; iter <= 200; ++iter) {
        const double xm = 0.5 * (a + b);
        const double tol1 = TOL * std::fabs(x) + ZEPS;
        const double tol2 = 2 * tol1;
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a))
            break;
        if (std::fabs(e) > tol1) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2 * (q - r);
            if (q > 0)
                p = -p;
            q = std::fabs(q);
            const double etemp = e;
            e = d;
            // A parabolic step is refused when it leaves the interval or is not below half the
            // step before last; the golden section step then guarantees progress.
            if (std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (a - x) || p >= q * (b - x)) {
                e = x >= xm ? a - x : b - x;
                d = CGOLD * e;
            } else {
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = SameSign(tol1, xm - x);
            }
        } else {
            e = x >= xm ? a - x : b - x;
            d = CGOLD * e;
        }
        // A step shorter than tol1 would compare values that rounding cannot tell apart, so at
        // least tol1 is moved.
        const double u = std::fabs(d) >= tol1 ? x + d : x + SameSign(tol1, d);
        const double fu = AngleChiSquare(u);
        if (fu <= fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            v = w;
            w = x;
            x = u;
            fv = fw;
            fw = fx;
            fx = fu;
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            if (fu <= fw || w == x) {
                v = w;
                w = u;
                fv = fw;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    fMin = fx;
    return x;
}

// The root is where the raw chi-square equals Offset, so Offset must be set to the wanted level
// before the call.
double XYErrorsFit::BrentRoot(double x1, double x2)
{
    double root = x2;
    BrentZero([this](double t) { return AngleChiSquare(t); }, x1, x2, 1e-6, 100, root);
    return root;
}

// For a fixed slope the best intercept is the weighted mean of Y - sX, so no search is needed. It
// works on unscaled Y and overwrites the combined weights and the weighted sums in RegParams.
double XYErrorsFit::ProfileChiSquare(double s)
{
    TQELRegressionParams& R = RegParams;
    const double* wX = At(RegWork1);
    const double* wY = At(RegWork2);
    double* W = At(BAPercentDiffs);
    double sw = 0, swx = 0, swy = 0;
    for (int i = 1; i <= N; ++i) {
        const double w = 1 / (1 / wY[i] + s * s / wX[i]);
        W[i] = w;
        sw += w;
        swx += w * X[i];
        swy += w * Y[i];
    }
    R.WXYU = swx;
    R.WXYV = swy;
    R.WXY = sw;
    const double a = CheckedDiv(swy - s * swx, sw);
    double chi = 0;
    for (int i = 1; i <= N; ++i) {
        const double r = Y[i] - a - s * X[i];
        chi += W[i] * r * r;
    }
    RegCounters.PairPasses += 2;
    return Checked(chi);
}

void XYErrorsFit::InterceptInterval(double Kc, double s, double& Low, double& High)
{
    TQELRegressionParams& R = RegParams;
    const double* wX = At(RegWork1);
    const double* wY = At(RegWork2);
    double su = 0, su2 = 0, sv = 0, sv2 = 0, suv = 0, sw = 0;
    for (int i = 1; i <= N; ++i) {
        const double w = 1 / (1 / wY[i] + s * s / wX[i]);
        su += w * X[i];
        su2 += w * X[i] * X[i];
        sv += w * Y[i];
        sv2 += w * Y[i] * Y[i];
        suv += w * X[i] * Y[i];
        sw += w;
    }
    ++RegCounters.PairPasses;
    R.WXYU = su;
    R.WXYU2 = su2;
    R.WXYV = sv;
    R.WXYV2 = sv2;
    R.WXYUV = suv;
    R.WXY = sw;
    const double m = CheckedDiv(sv - s * su, sw);
    // Chi-square is a quadratic in the intercept, and m ± w are its roots at level Kc. With s = 0,
    // both weights 1, Y values 1 and 3 and Kc = 4, m = 2 and r = 3, giving 1 and 3. Near the ends
    // of the slope range rounding can make the root's argument negative; the clamp then returns m
    // twice.
    const double r = CheckedDiv(s * s * su2 + sv2 - 2 * s * suv - Kc, sw);
    const double w = std::sqrt(std::max(0.0, m * m - r));
    Low = Checked(m - w);
    High = Checked(m + w);
}

void XYErrorsFailure()
{
    TQELRegressionParams& R = RegParams;
    R.WXYSlope = R.WXYIntercept = R.WXYSESlope = R.WXYSEIntercept = RegNotAvailable;
    MarkRegionMissing(5);
    RegShowLine(5) = false;
    RegShowRegion(5) = false;
}

namespace {

// The slope limit of one level by halving between the fit's slope and an outer slope beyond
// the contour; Upper chooses the end the stop test is relative to.
double HalveToContour(XYErrorsFit& fit, double inner, double outer, double K, bool Upper)
{
    // Inner stays on or inside the contour and outer beyond it, so the slope returned does not
    // overshoot the limit. A zero reference end switches the stop test from relative to absolute.
    for (int i = 0; i < 1000; ++i) {
        const double mid = 0.5 * (inner + outer);
        const double f = fit.ProfileChiSquare(mid);
        if (f > K) {
            outer = mid;
        } else if (f < K) {
            inner = mid;
        } else {
            inner = mid;
            break;
        }
        const double ref = Upper ? inner : outer;
        if (ref == 0 ? std::fabs(outer - inner) < 1e-14 : std::fabs(outer - inner) < 0.00001 * std::fabs(ref))
            break;
    }
    return inner;
}

// The slope limits of levels 3, 2, 1 on one side (Sign +1 upper, -1 lower); false when no slope
// within ten standard errors lies beyond the 99 % contour.
bool SlopeLimits(XYErrorsFit& fit, const OneBasedArray<double, 3>& K, double Sign)
{
    const TQELRegressionParams& R = RegParams;
    const double b = R.WXYSlope;
    const int v = Sign > 0 ? 4 : 3;
    double outer = 0;
    bool found = false;
    // Tries slopes 10, 20 and so on up to 100 standard errors away. With slope 1 and standard
    // error 0.05 the upper trials are 1.5, 2.0, up to 6.0.
    for (int k = 1; k <= 10 && !found; ++k) {
        outer = b + Sign * 10 * k * R.WXYSESlope;
        found = fit.ProfileChiSquare(outer) > K[3];
    }
    if (!found)
        return false;
    // The widest level goes first, because its limit already lies beyond the next narrower contour
    // and serves as the outer end there.
    for (int L = 3; L >= 1; --L) {
        if (L < 3)
            outer = RegCRLimits[L + 1][5][v];
        RegCRLimits[L][5][v] = HalveToContour(fit, b, outer, K[L], Sign > 0);
    }
    return true;
}

void DemingOutlines(XYErrorsFit& fit, const OneBasedArray<double, 3>& K)
{
    for (int L = 1; L <= 3; ++L) {
        OneBasedArray<double, 4>& lim = RegCRLimits[L][5];
        double low = 1e250, high = -1e250;
        const int B = RegOutlineStart(5, L);
        // 496 slopes need 495 steps: limits 0.8 and 1.295 give h = 0.001. Slots 3 and 4 hold the
        // slope limits and must be set already; slots 1 and 2 receive the intercept extremes found
        // on the way.
        const double h = (lim[4] - lim[3]) / 495;
        for (int j = 1; j <= 496; ++j) {
            const double s = lim[3] + (j - 1) * h;
            double lo = 0, hi = 0;
            fit.InterceptInterval(K[L], s, lo, hi);
            RegCRSlopes[B + j] = s;
            RegCRLowIntercepts[B + j] = lo;
            RegCRHighIntercepts[B + j] = hi;
            low = std::min(low, lo);
            high = std::max(high, hi);
        }
        RegCRSlopes[B + RegOutlineBlock] = 496;
        lim[1] = low;
        lim[2] = high;
        bool identity = false;
        // The line Y = X lies in the region when slope 1 is within the limits and intercept 0 is
        // within the interval at that slope.
        if (lim[3] <= 1 && 1 <= lim[4]) {
            double lo = 0, hi = 0;
            fit.InterceptInterval(K[L], 1, lo, hi);
            identity = lo <= 0 && 0 <= hi;
        }
        RegCRHoldsIdentity[5][L] = identity;
    }
}

// The profile region of the fit with its progress steps.
void DemingRegion(XYErrorsFit& fit, int N, const RegressionStep& Step)
{
    const double C = RegParams.WXYChi2;
    OneBasedArray<double, 3> K;
    // Each level is chi-square raised by an F value: C = 10, N = 12 and F = 4 give 18. N must
    // exceed 2.
    for (int L = 1; L <= 3; ++L)
        K[L] = C + 2 * RegCRFValues[L] * C / (N - 2);
    // A limit that cannot be found, or an arithmetic failure, costs the region alone; the fitted
    // line and its standard errors stay.
    try {
        const bool upper = SlopeLimits(fit, K, 1);
        if (!upper)
            MarkRegionMissing(5);
        Advance(Step);
        if (!upper)
            return;
        const bool lower = SlopeLimits(fit, K, -1);
        if (!lower)
            MarkRegionMissing(5);
        Advance(Step);
        if (!lower)
            return;
        DemingOutlines(fit, K);
    } catch (const EMathError&) {
        MarkRegionMissing(5);
        Advance(Step);
        return;
    }
    Advance(Step);
    CheckRegionScales(5);
    Advance(Step);
}

// The residual summary of index 3 and its plot scales.
void DemingResiduals(int N, double b, double a)
{
    const double* X = EstimationSets.SetMeans.data();
    const double* Y = EstimationSets.SetVars.data();
    const double* wX = RegWork1.data();
    const double* wY = RegWork2.data();
    double* F = WorkReals1.data();
    std::vector<double> e1(static_cast<std::size_t>(N) + 1), e2(e1);
    for (int i = 1; i <= N; ++i) {
        F[i] = b * X[i] + a;
        // With b = 1, both weights 1 and a residual of 2, c = 1 and D = 2, so e1 is 1.414 and e2
        // is 1.
        const double c = 1 / wY[i];
        const double D = c + b * b / wX[i];
        const auto at = static_cast<std::size_t>(i);
        e1[at] = (Y[i] - F[i]) * std::sqrt(c / D);
        e2[at] = e1[at] / std::sqrt(D);
    }
    SummariseFittedValues(3, N);
    SummariseResiduals(4, e1.data(), N);
    SummariseResiduals(5, e2.data(), N);
    ScaleResidualPlot(3, 7, 15, 12, 4);
    ScaleAxisRecord(PlotAxes[9], 2, AxisScaling::AutoSigned, RegResidMin[5], RegResidMax[5]);
}

} // namespace

void XYErrors(const RegressionStep& Step)
{
    TQELRegressionParams& R = RegParams;
    const int N = EstimationSets.NSets;
    const double* X = EstimationSets.SetMeans.data();
    const double* Y = EstimationSets.SetVars.data();
    for (int L = 1; L <= 3; ++L)
        RegCRLimits[L][5].fill(0);
    XYErrorsFit fit;
    fit.ObservedXYWeights();
    // Multiplying Y by K gives it the variance of X: variances 4 and 1 give Lambda = 4 and K = 2.
    fit.Lambda = CheckedDiv(fit.SampleVariance(1), fit.SampleVariance(2));
    fit.K = CheckedSqrt(fit.Lambda);
    const double k = fit.K;
    double* W = BAPercentDiffs.data();
    double* ys = BACentredDiffs.data();
    double sw = 0, swx = 0;
    // No slope is known yet, so these starting weights assume slope 1 in the scaled plane.
    for (int i = 1; i <= N; ++i) {
        W[i] = 1
            / (1 / RegWork1[static_cast<std::size_t>(i)]
                + fit.Lambda / RegWork2[static_cast<std::size_t>(i)]);
        ys[i] = k * Y[i];
        sw += W[i];
        swx += W[i] * X[i];
    }
    const double xm = CheckedDiv(swx, sw);
    double num = 0, den = 0;
    for (int i = 1; i <= N; ++i) {
        // The mean of ys need not be subtracted, since the weighted deviations of X sum to zero.
        num += W[i] * (X[i] - xm) * ys[i];
        den += W[i] * (X[i] - xm) * (X[i] - xm);
    }
    const double b0 = CheckedDiv(num, den);
    Advance(Step);

    // Entries 1 to 3 hold the bracket, 4 to 6 fixed trial angles whose chi-squares are used again
    // for the standard errors.
    OneBasedArray<double, 6> ang, ch;
    double working = b0, theta = 0;
    bool fromWorking = true, final = false;
    int passes = 0;
    for (int p = 1; p <= 21; ++p) {
        try {
            fit.Offset = 0;
            ang[1] = 0;
            ang[2] = fromWorking ? std::atan(working) : theta;
            fromWorking = false;
            ang[4] = 0;
            ang[5] = ang[2];
            ang[6] = POTN;
            for (int j = 4; j <= 6; ++j)
                ch[j] = fit.AngleChiSquare(ang[j]);
            fit.BracketMinimum(ang[1], ang[2], ang[3], ch[1], ch[2], ch[3]);
            double fMin = 0;
            theta = fit.BrentMinimum(ang[1], ang[2], ang[3], fMin);
            // Brent's last trial need not be the best one, so theta is evaluated again to leave
            // its own intercept and weights behind.
            R.WXYChi2 = fit.AngleChiSquare(theta);
            R.WXYIntercept = fit.LatestIntercept;
            R.WXYProb = IncompleteGammaQ((N - 2) / 2.0, R.WXYChi2 / 2);
            passes = p;
            if (final)
                break;
            const double c = std::tan(theta) / k;
            if (p == 1) {
                fit.RefreshXYWeights(c, fit.LatestIntercept / k);
            } else if (p == 20) {
                fit.ObservedXYWeights();
                working = b0;
                fromWorking = true;
                final = true;
            } else {
                const double q = fit.PreviousSlope;
                // A settled slope leaves the loop before the weights are refreshed, so the line,
                // chi-square and weights belong to the same pass.
                const bool settled
                    = q != 0 ? !(std::fabs((q - c) / q) >= 0.00001) : !(std::fabs(q - c) >= 1e-10);
                if (settled)
                    break;
                fit.RefreshXYWeights(c, fit.LatestIntercept / k);
            }
        } catch (const EMathError&) {
            // Pass 1 already uses the observed weights, so there is nothing to fall back on; a
            // later failure gets one more pass with them.
            if (p == 1) {
                RegCounters.FitPasses[5] = 0;
                XYErrorsFailure();
                return;
            }
            fit.ObservedXYWeights();
            working = b0;
            fromWorking = true;
            final = true;
        }
    }
    RegCounters.FitPasses[5] = passes;

    double wsum = 0;
    for (int i = 1; i <= N; ++i)
        wsum += W[i];
    R.WXYR2 = CheckedDiv(1, wsum);
    const double a = R.WXYIntercept;
    // From here AngleChiSquare is zero where chi-square has risen by 1. The values in ch were
    // taken with offset 0 and compare directly with this level.
    fit.Offset = R.WXYChi2 + 1;
    double bmx = BIG, bmn = BIG;
    for (int j = 1; j <= 6; ++j) {
        if (!(ch[j] > fit.Offset))
            continue;
        // Angles that differ by PI describe the same line, so each trial angle gives a distance
        // upwards (d1) and downwards (d2). For theta = 0.5 and angle 0 these become 2.6416 and
        // 0.5.
        double d1 = std::fabs(ang[j] - theta);
        d1 = d1 - std::trunc(d1 / PI) * PI;
        double d2 = PI - d1;
        if (ang[j] < theta)
            std::swap(d1, d2);
        bmx = std::min(bmx, d1);
        bmn = std::min(bmn, d2);
    }
    if (bmx < BIG) {
        const double rmx = fit.BrentRoot(theta, theta + bmx);
        // Evaluated again for its intercept, which the root search may have left at another angle.
        fit.AngleChiSquare(rmx);
        const double amx = fit.LatestIntercept - a;
        const double rmn = fit.BrentRoot(theta, theta - bmn);
        fit.AngleChiSquare(rmn);
        const double amn = fit.LatestIntercept - a;
        const double cos2 = std::cos(theta) * std::cos(theta);
        // The slope is tan(theta) / K, so an angle change becomes a slope change on division by
        // cos² and K.
        R.WXYSESlope
            = std::sqrt(0.5 * ((rmx - theta) * (rmx - theta) + (rmn - theta) * (rmn - theta))) / (cos2 * k);
        R.WXYSEIntercept = std::sqrt(0.5 * (amx * amx + amn * amn) + R.WXYR2) / k;
    } else {
        R.WXYSESlope = R.WXYSEIntercept = BIG;
    }
    // The passes left the intercept in scaled units; the usability test, residuals and region need
    // data units.
    R.WXYIntercept = a / k;
    R.WXYSlope = std::tan(theta) / k;
    Advance(Step);
    if (!RegLineUsable(R.WXYSlope, R.WXYIntercept, R.WXYSESlope, R.WXYSEIntercept)) {
        XYErrorsFailure();
        return;
    }
    DemingResiduals(N, R.WXYSlope, R.WXYIntercept);
    DemingRegion(fit, N, Step);
}

} // namespace qel
