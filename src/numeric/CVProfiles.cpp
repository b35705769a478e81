/*
 * Finds where a CV curve, the square root of variance over U, turns, and derives from that its
 * segments, crossings, extremes and axis top. A record or a weighting model is first wrapped in a
 * CVModel, so both kinds run through the same helpers. Model 4 turning points come from the Brent
 * root finder, those of models 1, 2, 3, 9 and 10 from closed formulas, and other models have none.
 * Curve segments must be filled before crossings are sought, because each crossing is solved
 * inside one segment where the curve runs one way. Nothing is kept between calls.
 */
#include "numeric/CVProfiles.h"

#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qel {

// Brent's method: b is the best estimate, a the previous one, and c the point that brackets the
// zero together with b. f(a) and f(b) must differ in sign or one of them be zero; the signs are
// not tested here. After maxSteps the last estimate is still stored in root, but the result is
// false.
bool BrentZero(
    const std::function<double(double)>& f, double a, double b, double tol, int maxSteps, double& root)
{
    constexpr double eps = 3e-8;
    double c = b, d = 0, e = 0;
    double fa = f(a), fb = f(b), fc = fb;
    for (int step = 1; step <= maxSteps; ++step) {
        // b and c no longer bracket the zero, so the previous point a becomes the other side. A
        // nonzero fb also brings the first pass here, since fc starts equal to fb.
        if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) {
            c = a;
            fc = fa;
            e = d = b - a;
        }
        // Keeps the smaller residual in b, since b is what is returned and what the next step
        // starts from.
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol1 = 2 * eps * std::fabs(b) + 0.5 * tol;
        const double xm = 0.5 * (c - b);
        if (std::fabs(xm) <= tol1 || fb == 0) {
            root = b;
            return true;
        }
        // Interpolation is tried only if the step before last was large enough and the residual is
        // shrinking; otherwise the bracket is halved.
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            const double s = fb / fa;
            double p, q;
            // With only two distinct points a secant step is used, with three an inverse quadratic
            // one.
            if (a == c) {
                p = 2 * xm * s;
                q = 1 - s;
            } else {
                const double qq = fa / fc;
                const double r = fb / fc;
                p = s * (2 * xm * qq * (qq - r) - (b - a) * (r - 1));
                q = (qq - 1) * (r - 1) * (s - 1);
            }
            if (p > 0)
                q = -q;
            p = std::fabs(p);
            const double min1 = 3 * xm * q - std::fabs(tol1 * q);
            const double min2 = std::fabs(e * q);
            // Accepts the interpolated step only if it stays within about three quarters of the
            // way to c and is under half the step before last. This keeps convergence from being
            // slower than bisection by much.
            if (2 * p < std::min(min1, min2)) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        // Moves by at least tol1, so that a tiny step cannot stall the search next to the root.
        b += std::fabs(d) > tol1 ? d : (xm >= 0 ? std::fabs(tol1) : -std::fabs(tol1));
        fb = f(b);
    }
    root = b;
    return false;
}

} // namespace qel

namespace {

using qel::ModelCoefficients;

// Tests for the "no turning point" marker with a threshold below 1e200, which avoids an exact
// comparison. Negative values, used to mark minima, are not none.
bool IsNone(double t)
{
    return t > 1e199;
}

// The variance function whose CV is examined: a record's selected model or a weighting model.
struct CVModel {
    // Not owned: the record must outlive this object. When it is null, the variance comes from
    // model and c instead.
    const TVarFunParams* record = nullptr;
    int model = 0;
    ModelCoefficients c;
    // Divides the variance before the root is taken, so n = 4 halves the CV.
    double n = 1;

    double Variance(double U) const
    {
        if (record)
            return EvalVarianceFunction(*record, false, U);
        try {
            return EvalVarianceModel(c.Delta, model, c.B1, c.B2, c.B3, c.J, U);
        } catch (const EMathError&) {
            // A failed evaluation becomes the floor value, so that scans over a range can go on.
            return VarianceFloor;
        }
    }
    // CV as a fraction; U = 0 fails.
    double CV(double U) const
    {
        return qel::CheckedDiv(qel::CheckedSqrt(qel::CheckedDiv(Variance(U), n)), U);
    }
    double CVPercent(double U) const { return 100 * CV(U); }
};

// If the coefficients cannot be obtained, model becomes 0, which switches off the turning point
// search; the variance is still evaluated through the record.
CVModel FromRecord(const TVarFunParams& VF, double N)
{
    CVModel m;
    m.record = &VF;
    m.model = VF.SelModel;
    m.n = N;
    if (!qel::CoefficientsOfModel(VF, m.model, m.c))
        m.model = 0;
    return m;
}

// K is 1 for the WX fields and 2 for the WY fields. Any other K leaves model 0 with n = 1.
CVModel FromWeighting(const TQELRegressionParams& R, int K)
{
    CVModel m;
    if (K == 1) {
        m.model = R.WXModel;
        m.c = { R.WXPara, R.WXB1, R.WXB2, R.WXB3, R.WXJ };
        m.n = R.WXRepAdj;
    } else if (K == 2) {
        m.model = R.WYModel;
        m.c = { R.WYPara, R.WYB1, R.WYB2, R.WYB3, R.WYJ };
        m.n = R.WYRepAdj;
    }
    return m;
}

// Zero of the derivative of the model-4 CV on [a, b]; 1e200 when none is accepted.
double Model4TurningPoint(const ModelCoefficients& c, double a, double b)
{
    try {
        // For variance B1 + B2·U + B3·U^J this is the derivative of the squared CV times U³. For
        // positive U it has the same sign and zeros as the slope of the CV, without a division by
        // U.
        auto g = [&c](double U) { return (c.J - 2) * c.B3 * Power(U, c.J) - c.B2 * U - 2 * c.B1; };
        const double ga = g(a), gb = g(b);
        if ((ga > 0 && gb > 0) || (ga < 0 && gb < 0))
            return NoTurningPoint;
        double root = 0;
        if (!qel::BrentZero(g, a, b, 1e-7, 35, root))
            return NoTurningPoint;
        // A root lying on an end is dropped, which lets a caller restart from a root already found
        // without getting it back. The negated residual test also rejects NaN.
        if (std::fabs(root - a) <= 1e-14 || std::fabs(root - b) <= 1e-14 || !(std::fabs(g(root)) <= 1e-6))
            return NoTurningPoint;
        return root;
    } catch (const EMathError&) {
        return NoTurningPoint;
    }
}

// Returns the points ordered by size, with the sign as a label: positive for a maximum, negative
// for a minimum. Callers take the absolute value to get the position. If T1 is none, T2 is none
// too.
void Model4Points(const ModelCoefficients& c, double& T1, double& T2, double Low, double High)
{
    T1 = Model4TurningPoint(c, Low, High);
    if (IsNone(T1)) {
        T2 = NoTurningPoint;
        return;
    }
    // A point at an end is snapped to it, and the second search starts one per cent of the range
    // further in so as not to find the same root again.
    if (std::fabs(T1 - Low) < 1e-12) {
        T1 = Low;
        T2 = Model4TurningPoint(c, Low + (High - Low) / 100, High);
    } else if (std::fabs(T1 - High) < 1e-12) {
        T1 = High;
        T2 = Model4TurningPoint(c, Low, High - (High - Low) / 100);
    } else {
        T2 = Model4TurningPoint(c, T1, High);
        if (IsNone(T2))
            T2 = Model4TurningPoint(c, Low, T1);
    }
    if (!IsNone(T2) && T2 < T1)
        std::swap(T1, T2);
    // The replicate divisor is left out because it scales both compared values alike.
    auto cv = [&c](double U) {
        double v;
        try {
            v = EvalVarianceModel(0, 4, c.B1, c.B2, c.B3, c.J, U);
        } catch (const EMathError&) {
            v = VarianceFloor;
        }
        return qel::CheckedDiv(std::sqrt(v), U);
    };
    try {
        // A CV that rises just above T1 makes T1 a minimum. If the comparison fails, T1 stays
        // positive and counts as a maximum.
        if (cv(1.001 * T1) > cv(T1))
            T1 = -T1;
    } catch (const EMathError&) {
    }
    // Turning points alternate, so a maximum at T1 makes T2 a minimum; after a minimum at T1, T2
    // keeps its plus sign.
    if (!IsNone(T2) && T1 > 0)
        T2 = -T2;
}

// Closed-form turning point of the CV (models other than 4); false when there is none.
bool ClosedTurningPoint(const CVModel& m, double jTolerance, double& T)
{
    const ModelCoefficients& c = m.c;
    // J = 2 makes the factor J − 2 in the formulas zero. A tolerance of 0 asks for exact equality.
    auto isTwo = [&](double J) { return jTolerance > 0 ? std::fabs(J - 2) < jTolerance : J == 2; };
    try {
        switch (m.model) {
        case 1:
            if (c.B2 == 0)
                return false;
            // T may be negative or outside the range of interest; callers check that themselves.
            T = qel::CheckedDiv(-2 * c.B1, c.B2);
            return true;
        case 2:
            if (isTwo(c.J))
                return false;
            // With Delta = 0, B1 = 1, B2 = 0.5 and J = 3, T = 2 / (1 × 0.5) = 4.
            T = c.Delta == 0 ? qel::CheckedDiv(2 * c.B1, (c.J - 2) * c.B2)
                             : qel::CheckedDiv(2.0 * c.Delta * c.B2, c.J - 2);
            return true;
        case 3:
        case 10: {
            if (isTwo(c.J))
                return false;
            // B1 = 16, B2 = 1 and J = 4 give base 32 / 2 = 16 and T = 16^(1/4) = 2. A base that is
            // not positive has no usable root.
            const double base = qel::CheckedDiv(2 * c.B1, (c.J - 2) * c.B2);
            if (!(base > 0))
                return false;
            T = Power(base, qel::CheckedDiv(1, c.J));
            return true;
        }
        case 9:
            if (isTwo(c.J))
                return false;
            T = qel::CheckedDiv(2 * c.B1, (c.J - 2) * c.B2);
            return true;
        default:
            return false;
        }
    } catch (const EMathError&) {
        return false;
    }
}

// Model-4 stationary point of the variance, z = (−B2/(B3·J))^(1/(J − 1)); false when none.
bool VarianceStationaryPoint(const ModelCoefficients& c, double& z)
{
    try {
        // Either condition would put a zero in a denominator below. With B2 = −4, B3 = 1 and J =
        // 2, t = 2 and z = 2.
        if (c.B3 * c.J == 0 || c.J == 1)
            return false;
        const double t = qel::CheckedDiv(-c.B2, c.B3 * c.J);
        if (!(t > 0))
            return false;
        z = Power(t, qel::CheckedDiv(1, c.J - 1));
        return std::isfinite(z);
    } catch (const EMathError&) {
        return false;
    }
}

// Segments are numbered from 1; the limits are in units of U, the CVs in per cent.
void SetSegment(TCVParams& P, int i, const CVModel& m, double a, double b)
{
    P.LX[i] = a;
    P.UX[i] = b;
    P.LY[i] = m.CVPercent(a);
    P.UY[i] = m.CVPercent(b);
}

void FillSegments(TCVParams& P, const CVModel& m, double Low, double High, double s1, double s2)
{
    // s1, s2: split points (none when above 1e199), Low < s1 < s2 < High.
    double bounds[4] = { Low, 0, 0, 0 };
    int n = 1;
    if (!IsNone(s1))
        bounds[n++] = s1;
    if (!IsNone(s2))
        bounds[n++] = s2;
    bounds[n] = High;
    P = TCVParams {};
    P.NSeg = n;
    for (int i = 1; i <= n; ++i)
        SetSegment(P, i, m, bounds[i - 1], bounds[i]);
    // The ends suffice for the global extremes because the curve is split at its turning points.
    P.GlobMinCV = P.LY[1];
    P.GlobMaxCV = P.LY[1];
    for (int i = 1; i <= n; ++i) {
        P.GlobMinCV = std::min({ P.GlobMinCV, P.LY[i], P.UY[i] });
        P.GlobMaxCV = std::max({ P.GlobMaxCV, P.LY[i], P.UY[i] });
    }
    // A single segment with equal ends is a constant CV. NSeg = 0 marks it, and FindCVCrossings
    // then reports no crossing.
    if (n == 1 && std::fabs(P.LY[1] - P.UY[1]) < 1e-8)
        P.NSeg = 0;
}

bool Near(double a, double b)
{
    return std::fabs(a - b) < 1e-12;
}

// Split point for a single turning point: none when outside the range or at one of its ends.
double SplitAt(double T, double Low, double High)
{
    if (IsNone(T) || T < Low || T > High || Near(T, Low) || Near(T, High))
        return NoTurningPoint;
    return T;
}

bool SegmentHolds(const TCVParams& P, int i, double target)
{
    return std::min(P.LY[i], P.UY[i]) <= target && target <= std::max(P.LY[i], P.UY[i]);
}

// Expects SegmentHolds to be true for this segment. Targets matching an end are answered first,
// which leaves the root finder a real sign change; its last estimate is used even if it did not
// converge.
double CrossingInSegment(const TCVParams& P, int i, const CVModel& m, double target)
{
    if (std::fabs(target - P.LY[i]) < 1e-8)
        return P.LX[i];
    if (std::fabs(target - P.UY[i]) < 1e-8)
        return P.UX[i];
    double root = 0;
    qel::BrentZero([&](double U) { return m.CVPercent(U) - target; }, P.LX[i], P.UX[i], 1e-6, 30, root);
    return root;
}

// P is a fraction, the result a percentage. The constant-CV bounds are lower so that a flat line
// stays clear of the top: P = 0.07 gives 8 in general but 12 for a constant CV. A value equal to a
// bound moves on to the next top.
int AxisTopFor(double P, bool constantCV)
{
    static const int tops[17] = { 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80 };
    static const double general[17]
        = { 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.08, 0.1, 0.12, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.8 };
    static const double constant[17] = { 0.006, 0.012, 0.02, 0.025, 0.035, 0.04, 0.05, 0.06, 0.08, 0.1, 0.12,
        0.16, 0.2, 0.25, 0.35, 0.4, 0.5 };
    const double* bounds = constantCV ? constant : general;
    for (int i = 0; i < 17; ++i) {
        if (P < bounds[i])
            return tops[i];
    }
    return 100;
}

// The CV maximum used for an axis top (none when absent).
double MaximumTurningPoint(const CVModel& m, double Low, double High)
{
    if (m.model == 4) {
        double T1, T2;
        Model4Points(m.c, T1, T2, Low, High);
        if (T1 > 0 && !IsNone(T1))
            return T1;
        if (T2 > 0 && !IsNone(T2))
            return T2;
        return NoTurningPoint;
    }
    double T = 0;
    // This point can also be a minimum or lie outside the range; LargestCV copes with both, as it
    // checks the range and takes the larger value.
    return ClosedTurningPoint(m, 0, T) ? T : NoTurningPoint;
}

double LargestCV(const CVModel& m, double Low, double High, double T)
{
    double P = std::max(m.CV(Low), m.CV(High));
    if (!IsNone(T) && Low <= T && T <= High)
        P = std::max(P, m.CV(T));
    return P;
}

// Returns per cent, and in T the position of an interior minimum or −1 when the smallest CV is at
// an end.
double MinimumCV(const CVModel& m, double& T, double Low, double High)
{
    T = -1;
    if (m.model == 4) {
        double T1, T2;
        Model4Points(m.c, T1, T2, Low, High);
        if (T1 < 0)
            T = -T1;
        else if (T2 < 0)
            T = -T2;
    } else {
        double t = 0;
        if (ClosedTurningPoint(m, 1e-13, t))
            T = t;
    }
    double result = 1e12;
    if (T < Low || T > High)
        T = -1;
    else
        result = std::min(1e12, m.CVPercent(T));
    const double cv1 = m.CVPercent(Low);
    const double cv2 = m.CVPercent(High);
    // Both ends lying lower means that T is a maximum, or that no point was in range and result is
    // still 1e12.
    if (cv1 < result && cv2 < result)
        T = -1;
    return std::min({ result, cv1, cv2 });
}

void ModelVarianceRange(const CVModel& m, double low, double high, double& least, double& greatest)
{
    least = std::min(m.Variance(low), m.Variance(high));
    greatest = std::max(m.Variance(low), m.Variance(high));
    double z = 0;
    // Only model 4 is examined for an extreme between the ends.
    if (m.model == 4 && VarianceStationaryPoint(m.c, z) && low <= z && z <= high) {
        least = std::min(least, m.Variance(z));
        greatest = std::max(greatest, m.Variance(z));
    }
}

} // namespace

void GetCVProfileSegments(const TVarFunParams& VF, double N, TCVParams& CVP, double Low, double High)
{
    const CVModel m = FromRecord(VF, N);
    double s1 = NoTurningPoint, s2 = NoTurningPoint;
    if (m.model == 4) {
        double T1, T2;
        Model4Points(m.c, T1, T2, Low, High);
        // Only the positions matter for splitting, so the minimum and maximum labels are removed.
        T1 = std::fabs(T1);
        T2 = std::fabs(T2);
        if (IsNone(T1)) {
        } else if (IsNone(T2) || Near(T1, T2)) {
            s1 = SplitAt(T1, Low, High);
        } else {
            // T1 is the smaller point, so only T1 is compared with Low and only T2 with High. A
            // point on an end would create an empty segment and is left out.
            const bool atLow = Near(T1, Low), atHigh = Near(T2, High);
            if (atLow && !atHigh)
                s1 = T2;
            else if (atHigh && !atLow)
                s1 = T1;
            else if (!atLow && !atHigh) {
                s1 = T1;
                s2 = T2;
            }
        }
    } else if (!(m.model == 1 && VF.NVFAvail == 1)) {
        double T = 0;
        if (ClosedTurningPoint(m, 1e-12, T))
            s1 = SplitAt(T, Low, High);
    }
    FillSegments(CVP, m, Low, High, s1, s2);
}

// CVP must come from GetCVProfileSegments for the same VF and N. X1 lies in the first segment that
// reaches Target, X2 in the last later one; −1 means none. A target equal to the CV at a split
// point can give the same position twice.
void FindCVCrossings(
    const TVarFunParams& VF, const TCVParams& CVP, double N, double Target, double& X1, double& X2)
{
    X1 = -1;
    X2 = -1;
    if (CVP.NSeg <= 0 || CVP.NSeg > 3 || Target < CVP.GlobMinCV || Target > CVP.GlobMaxCV)
        return;
    const CVModel m = FromRecord(VF, N);
    int first = 0;
    for (int i = 1; i <= CVP.NSeg; ++i) {
        if (SegmentHolds(CVP, i, Target)) {
            first = i;
            X1 = CrossingInSegment(CVP, i, m, Target);
            break;
        }
    }
    if (first == 0)
        return;
    for (int i = CVP.NSeg; i > first; --i) {
        if (SegmentHolds(CVP, i, Target)) {
            X2 = CrossingInSegment(CVP, i, m, Target);
            return;
        }
    }
}

void Model4CVTurningPoints(const TVarFunParams& VF, double& T1, double& T2, double Low, double High)
{
    ModelCoefficients c;
    qel::CoefficientsOfModel(VF, 4, c);
    Model4Points(c, T1, T2, Low, High);
}

void WeightModel4CVTurningPoints(
    const TQELRegressionParams& R, double& T1, double& T2, int K, double Low, double High)
{
    // Uses the coefficients as model 4 whatever model is selected for K.
    Model4Points(FromWeighting(R, K).c, T1, T2, Low, High);
}

double MinVarianceInRange(const TVarFunParams& VF, double Low, double High, double Reference)
{
    double m = std::min(EvalVarianceFunction(VF, true, Low), EvalVarianceFunction(VF, true, High));
    if (VF.DefModel == 4) {
        ModelCoefficients c;
        qel::CoefficientsOfModel(VF, 4, c);
        double z = 0;
        if (VarianceStationaryPoint(c, z) && Low <= z && z <= High)
            m = std::min(m, EvalVarianceFunction(VF, true, z));
    }
    // For these models the model-2 variance at both ends may lower the minimum further. If it
    // cannot be computed, the value found so far stands.
    if ((VF.DefModel == 1 && VF.NVFAvail > 1) || VF.DefModel == 3 || VF.DefModel == 4) {
        try {
            ModelCoefficients c;
            qel::CoefficientsOfModel(VF, 2, c);
            auto standard = [&c](double U) {
                double base = c.Delta == 0 ? c.B1 + c.B2 * U : c.Delta * U + c.B2;
                if (!(base > 0))
                    base = VarianceFloor;
                const double p = Power(base, c.J);
                return qel::Checked(c.Delta == 0 ? p : c.B1 * p);
            };
            const double vL = standard(Low), vH = standard(High);
            if (vL > 0 && vH > 0)
                m = std::min({ m, vL, vH });
        } catch (const EMathError&) {
        }
    }
    // The result is held between Reference / 10 and Reference. For Reference = 10, a minimum of
    // 0.5 gives 1, 3 stays 3, and 12 gives 10.
    if (!(m > 0))
        return Reference / 10;
    if (m > Reference)
        return Reference;
    if (Reference / m <= 10)
        return m;
    return Reference / 10;
}

double MaxVarianceAtEnds(const TVarFunParams& VF, double A, double B)
{
    return std::max(EvalVarianceFunction(VF, false, A), EvalVarianceFunction(VF, false, B));
}

// Which is 1 for X, 2 for Y and 3 for the range over both; other values leave Min and Max at −1.
void WeightModelsVarianceRange(const TQELRegressionParams& R, int Which, double& Min, double XLow,
    double XHigh, double YLow, double YHigh, double& Max)
{
    Min = -1;
    Max = -1;
    bool any = false;
    auto include = [&](int k, double low, double high) {
        double least, greatest;
        // Lifts a low limit of zero to a millionth of the high one, e.g. 0 to 0.0005 for a high of
        // 500.
        ModelVarianceRange(FromWeighting(R, k), std::max(low, high / 1e6), high, least, greatest);
        Min = any ? std::min(Min, least) : least;
        Max = any ? std::max(Max, greatest) : greatest;
        any = true;
    };
    if (Which == 1 || Which == 3)
        include(1, XLow, XHigh);
    if (Which == 2 || Which == 3)
        include(2, YLow, YHigh);
}

int ChooseCVAxisMax(const TVarFunParams& VF, double N, double Low, double High)
{
    const CVModel m = FromRecord(VF, N);
    const double T = MaximumTurningPoint(m, Low, High);
    return AxisTopFor(LargestCV(m, Low, High, T), VF.SelModel == 7);
}

int ChooseWeightCVAxisMax(const TQELRegressionParams& R, int K, double& C, double Low, double High)
{
    const CVModel m = FromWeighting(R, K);
    const double low = std::max(Low, High / 1e6);
    const double T = MaximumTurningPoint(m, low, High);
    const double cvLow = m.CV(low), cvHigh = m.CV(High);
    // C receives the constant CV as a fraction, or −1 if the CV varies. It also selects the bounds
    // table in the next line.
    C = IsNone(T) && std::fabs(cvLow - cvHigh) < 1e-12 ? cvLow : -1;
    return AxisTopFor(LargestCV(m, low, High, T), C >= 0);
}

double MinCVInRange(const TVarFunParams& VF, double N, double& T, double Low, double High)
{
    return MinimumCV(FromRecord(VF, N), T, Low, High);
}

double WeightModelMinCV(const TQELRegressionParams& R, int K, double& T, double Low, double High)
{
    return MinimumCV(FromWeighting(R, K), T, std::max(Low, High / 1e6), High);
}

// Zero gives an empty text. The upper cut-off is 999.95, so 999.97 already shows as >1000.
QString FormatBoundedNumber(double x)
{
    if (x == 0)
        return QString();
    if (x > 999.95)
        return QStringLiteral(">1000");
    if (x >= 0.001)
        return TrimTrailingZeros(FormatToDecimalPosition(5, 2, x));
    return QStringLiteral("<0.001");
}

QString FormatBoundedNumberWide(double x)
{
    if (x == 0)
        return QString();
    if (x > 9999999)
        return QStringLiteral(">9999999");
    if (x >= 0.00001)
        return TrimTrailingZeros(FormatToDecimalPosition(7, 2, x));
    return QStringLiteral("<0.00001");
}

// Counts the options that are set, from 0 to 5; it does not tell which ones.
int RegPlotOptionCode(bool A, bool B, bool C, bool D, bool E)
{
    return int(A) + int(B) + int(C) + int(D) + int(E);
}
