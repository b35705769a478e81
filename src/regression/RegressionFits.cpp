/*
 * Fits straight lines to the extracted pairs by ordinary and by iteratively reweighted least
 * squares, in both directions, and prepares the residual summaries, axis scales and confidence
 * regions that go with them. Each fit reduces the pairs to sums about their means, derives slope,
 * intercept and errors, checks their ranges, and then either builds its region or marks the method
 * unavailable. Results pass through shared globals, chiefly RegParams, with WorkReals1 carrying
 * fitted values to their summary. FitOLSyx has to run before FitOLSxy, which reuses its sums; a
 * summary has to precede the scaling that reads it.
 */
#include "regression/RegressionFits.h"
#include "platform/FailurePoints.h"

#include "regression/RegressionRegions.h"
#include "regression/RegressionState.h"

#include "analysis/QELExtraction.h"
#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "numeric/AxisLayout.h"
#include "numeric/CheckedMath.h"
#include "numeric/Distributions.h"
#include "numeric/SmallRoutines.h"
#include "numeric/VarFunModels.h"
#include "settings/ProcGlobals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qel {

double WeightingFunction::Weight(double u) const
{
    return RepAdj / EvalVarianceModel(Para, Model, B1, B2, B3, J, u);
}

WeightingFunction RegWeightingFunction(int Which, double Low, double High)
{
    const TQELRegressionParams& R = RegParams;
    WeightingFunction f;
    if (Which == 1)
        f = { R.WXPara, R.WXModel, R.WXRepAdj, R.WXB1, R.WXB2, R.WXB3, R.WXJ };
    else
        f = { R.WYPara, R.WYModel, R.WYRepAdj, R.WYB1, R.WYB2, R.WYB3, R.WYJ };
    VarianceModelValidRange(f.Para, f.Model, f.B1, f.B2, f.B3, f.J, Low, High, f.Lo, f.Hi);
    return f;
}

void ScaleAxisRecord(TAxisParams& A, int Axis, AxisScaling Kind, double Min, double Max)
{
    // The X half occupies Values[1..8] and the Y half Values[9..16] in the same order, so the
    // number of ticks is Values[3] or Values[11], the elements AxisIntervals reads.
    const int o = Axis == 1 ? 0 : 8;
    auto& v = A.Values;
    int &MinValue = v[o + 1], &MinScale = v[o + 2], &NumTicks = v[o + 3], &TickIncr = v[o + 4];
    int &TickScale = v[o + 5], &Minor = v[o + 6], &Digits = v[o + 7], &Decimals = v[o + 8];
    switch (Kind) {
    case AxisScaling::Linear:
        ScaleLinearAxis(MinValue, MinScale, NumTicks, Min, Max, TickIncr, TickScale, Minor, Digits, Decimals);
        break;
    case AxisScaling::AutoLinear:
    case AxisScaling::AutoLinearFromZero:
        AutoScaleLinearAxis(Kind == AxisScaling::AutoLinearFromZero, MinValue, MinScale, Min, Max, NumTicks,
            TickIncr, TickScale, Minor, Digits, Decimals);
        break;
    case AxisScaling::Signed:
        ScaleSignedAxis(MinValue, MinScale, NumTicks, Min, Max, TickIncr, TickScale, Minor, Digits, Decimals);
        break;
    case AxisScaling::AutoSigned:
        AutoScaleSignedAxis(
            MinValue, MinScale, NumTicks, Min, Max, TickIncr, TickScale, Minor, Digits, Decimals);
        break;
    case AxisScaling::AutoSignedRefined:
        AutoScaleSignedAxisRefined(
            MinValue, MinScale, NumTicks, Min, Max, TickIncr, TickScale, Minor, Digits, Decimals);
        break;
    case AxisScaling::Log:
        ScaleLogAxis(MinValue, MinScale, NumTicks, Min, Max, TickIncr, TickScale, Minor, Digits, Decimals);
        break;
    }
}

int AxisIntervals(const TAxisParams& A, int Axis)
{
    return A.Values[Axis == 1 ? 3 : 11];
}

void SummariseFittedValues(int r, int N)
{
    // The starting value 1e300 doubles as a mark: RegFitMinPositive keeps it when no fitted value
    // is positive, and ScaleResidualPlot tests for it.
    double lo = 1e300, hi = -1e300, positive = 1e300;
    for (int i = 1; i <= N; ++i) {
        const double f = WorkReals1[static_cast<std::size_t>(i)];
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        if (f > 0)
            positive = std::min(positive, f);
    }
    RegFitMin[r] = lo;
    RegFitMax[r] = hi;
    RegFitNonPositive[r] = lo <= 0;
    RegFitMinPositive[r] = positive;
    // Linear is chosen while the largest fitted value is less than 100 times the smallest positive
    // one: 2 to 150 gives 75 and linear, 2 to 300 gives 150 and not linear.
    RegFitLinearAxis[r] = hi / (RegFitNonPositive[r] ? positive : lo) < 100;
}

void SummariseResiduals(int k, const double* e, int N)
{
    double lo = 1e300, hi = -1e300;
    for (int i = 1; i <= N; ++i) {
        lo = std::min(lo, e[i]);
        hi = std::max(hi, e[i]);
    }
    RegResidMin[k] = lo;
    RegResidMax[k] = hi;
}

void ScaleResidualPlot(int r, int Main, int Log, int Zero, int k)
{
    TAxisParams& main = PlotAxes[static_cast<std::size_t>(Main)];
    TAxisParams& log = PlotAxes[static_cast<std::size_t>(Log)];
    const double lo = RegFitMin[r], hi = RegFitMax[r];
    if (RegFitNonPositive[r]) {
        ScaleAxisRecord(main, 1, AxisScaling::AutoSignedRefined, lo, hi);
        // A log axis needs two distinct positive ends; otherwise the interval count 0 marks the
        // record as not scaled, so that an earlier scale does not survive.
        if (RegFitMinPositive[r] < 1e300 && hi > RegFitMinPositive[r])
            ScaleAxisRecord(log, 1, AxisScaling::Log, RegFitMinPositive[r], hi);
        else
            log.Values[3] = 0;
    } else {
        ScaleAxisRecord(
            main, 1, hi / lo >= 6 ? AxisScaling::AutoLinearFromZero : AxisScaling::AutoLinear, lo, hi);
        ScaleAxisRecord(log, 1, AxisScaling::Log, lo, hi);
    }
    ScaleAxisRecord(main, 2, AxisScaling::AutoSigned, RegResidMin[k], RegResidMax[k]);
    TAxisParams& zero = PlotAxes[static_cast<std::size_t>(Zero)];
    zero.Values[3] = 0;
    // The zero-origin alternative is scaled only for ratios from 2 up to 6 where the main axis
    // does not already start at 0, so this must follow the scaling of main. Fitted values from 10
    // to 30 give ratio 3 and can qualify; from 10 to 70 the ratio is 7 and main itself was scaled
    // from zero.
    if (!RegFitNonPositive[r] && hi / lo >= 2 && hi / lo < 6 && main.Values[1] != 0)
        ScaleAxisRecord(zero, 1, AxisScaling::Linear, -1, hi);
}

bool RegLineUsable(double Slope, double Intercept, double SESlope, double SEIntercept)
{
    const double b = std::fabs(Slope);
    return b <= 100000 && b >= 0.00001 && std::fabs(Intercept) <= 9000000 && SESlope <= 100000000
        && SEIntercept <= 100000000;
}

namespace {

const double* Xs()
{
    return EstimationSets.SetMeans.data();
}

const double* Ys()
{
    return EstimationSets.SetVars.data();
}

OLSFailure ClassifyOLS(double b, double a, double seb, double sea)
{
    if (std::fabs(b) > 100000)
        return OLSFailure::SteepSlope;
    // Written as a negation so that a NaN slope ends here; a NaN intercept or error gets past the
    // other comparisons and is caught by the isfinite test below.
    if (!(std::fabs(b) >= 0.00001))
        return OLSFailure::FlatSlope;
    if (std::fabs(a) > 9000000)
        return OLSFailure::LargeIntercept;
    if (seb > 100000000 || sea > 100000000)
        return OLSFailure::LargeError;
    if (!std::isfinite(a) || !std::isfinite(seb) || !std::isfinite(sea))
        return OLSFailure::Numerical;
    return OLSFailure::None;
}

// Means and sums of squares and products about the (weighted) means of X and Y; w null weighs
// every pair 1. The means are refined by the mean deviation, so the sums keep their digits when
// the values lie far from zero.
struct CentredSums {
    double S = 0, MeanX = 0, MeanY = 0, Sxx = 0, Syy = 0, Sxy = 0;
};

CentredSums CentredPairSums(const double* X, const double* Y, const double* w, int N)
{
    CentredSums C;
    double sx = 0, sy = 0;
    for (int i = 1; i <= N; ++i) {
        const double wi = w ? w[i] : 1.0;
        C.S += wi;
        sx += wi * X[i];
        sy += wi * Y[i];
    }
    C.MeanX = CheckedDiv(sx, C.S);
    C.MeanY = CheckedDiv(sy, C.S);
    // In exact arithmetic these deviations would sum to 0; what is left is the rounding error of
    // the first means, and adding its mean back corrects them.
    double dx = 0, dy = 0;
    for (int i = 1; i <= N; ++i) {
        const double wi = w ? w[i] : 1.0;
        dx += wi * (X[i] - C.MeanX);
        dy += wi * (Y[i] - C.MeanY);
    }
    C.MeanX += dx / C.S;
    C.MeanY += dy / C.S;
    for (int i = 1; i <= N; ++i) {
        const double wi = w ? w[i] : 1.0;
        const double u = X[i] - C.MeanX, v = Y[i] - C.MeanY;
        C.Sxx += wi * u * u;
        C.Syy += wi * v * v;
        C.Sxy += wi * u * v;
    }
    Checked(C.Sxx + C.Syy + C.Sxy);
    return C;
}

// The residual sum of squares of the response about the line through the means with slope b.
double ResidualSquares(const double* reg, const double* resp, const double* w, int N, double MeanReg,
    double MeanResp, double b)
{
    double sum = 0;
    for (int i = 1; i <= N; ++i) {
        // The residual is formed from deviations about the means and not from the intercept, which
        // keeps digits when the values are large and close together.
        const double r = (resp[i] - MeanResp) - b * (reg[i] - MeanReg);
        sum += (w ? w[i] : 1.0) * r * r;
    }
    return Checked(sum);
}

// One pass of a weighted fit of the response on the regressor with the weights w.
struct WeightedPass {
    double SU = 0, SU2 = 0, SV = 0, SV2 = 0, SUV = 0, S = 0, x2 = 0, y2 = 0, xy = 0;
    double tt = 0, b = 0, a = 0, SEb = 0, SEa = 0, Chi2 = 0;
};

WeightedPass WeightedPassSums(const double* reg, const double* resp, const double* w, int N, bool YOnX)
{
    // The sums keep their X and Y roles whichever variable is the regressor, so SU is a sum over X
    // in both directions; only tt, the means and sumReg switch.
    const double* X = YOnX ? reg : resp;
    const double* Y = YOnX ? resp : reg;
    WeightedPass P;
    for (int i = 1; i <= N; ++i) {
        const double wi = w[i];
        P.SU += wi * X[i];
        P.SU2 += wi * X[i] * X[i];
        P.SV += wi * Y[i];
        P.SV2 += wi * Y[i] * Y[i];
        P.SUV += wi * X[i] * Y[i];
    }
    Checked(P.SU2 + P.SV2 + P.SUV);
    const CentredSums C = CentredPairSums(X, Y, w, N);
    P.S = C.S;
    P.x2 = C.Sxx;
    P.y2 = C.Syy;
    P.xy = C.Sxy;
    const double sumReg = YOnX ? P.SU : P.SV;
    const double meanReg = YOnX ? C.MeanX : C.MeanY, meanResp = YOnX ? C.MeanY : C.MeanX;
    P.tt = YOnX ? C.Sxx : C.Syy;
    ++RegCounters.PairPasses;
    P.b = Checked(CheckedDiv(C.Sxy, P.tt));
    P.a = Checked(meanResp - P.b * meanReg);
    // The weights act as reciprocal variances, so the standard errors come from them alone,
    // without the residual mean square that the OLS fits use.
    P.SEb = CheckedSqrt(CheckedDiv(1, P.tt));
    // This equals the root of 1/S + mean * mean / tt: with S 4, sumReg 8 and tt 4 both forms give
    // the root of 1.25.
    P.SEa = CheckedSqrt((CheckedDiv(sumReg * sumReg, P.S * P.tt) + 1) / P.S);
    P.Chi2 = ResidualSquares(reg, resp, w, N, meanReg, meanResp, P.b);
    return P;
}

bool SlopeSettled(double previous, double b)
{
    // A relative change below 0.00001 settles the slope: from 2 to 2.00001 it is 0.000005 and
    // settles, to 2.0001 it is 0.00005 and does not. The negated comparison lets NaN settle too. A
    // previous slope of 0 cannot be divided by and gets an absolute limit.
    if (previous != 0)
        return !(std::fabs((previous - b) / previous) >= 0.00001);
    return !(std::fabs(previous - b) >= 1e-10);
}

// The passes of an iterated weighted fit; the number of passes, 0 when pass 1 failed.
int IterateWeightedFit(const double* reg, const double* resp, int N, const WeightingFunction& f, double* w,
    bool YOnX, WeightedPass& P)
{
    const auto observed = [&] {
        for (int i = 1; i <= N; ++i)
            w[i] = f.Weight(resp[i]);
    };
    const auto reweight = [&] {
        for (int i = 1; i <= N; ++i) {
            double fitted = P.b * reg[i] + P.a;
            // Outside Lo..Hi the variance function may not be positive, so the fitted value is
            // pulled to the nearer end before weighting; NaN goes to Lo.
            if (std::isnan(fitted) || fitted < f.Lo)
                fitted = f.Lo;
            else if (fitted > f.Hi)
                fitted = f.Hi;
            w[i] = f.Weight(fitted);
        }
    };
    observed();
    bool final = false;
    double previous = 0;
    int passes = 0;
    // Pass 1 uses weights from the observed responses, later passes those from the fitted values
    // of the pass before. Pass 20 is not tested for settling: it restores the observed weights for
    // one last pass, the twenty-first.
    for (int p = 1; p <= 21; ++p) {
        try {
            P = WeightedPassSums(reg, resp, w, N, YOnX);
            passes = p;
            if (final)
                break;
            if (p == 1) {
                reweight();
                previous = P.b;
            } else if (p == 20) {
                observed();
                final = true;
            } else {
                // Leaving before reweighting keeps w at the weights that produced P, which
                // WeightedYX needs for its scaled residuals.
                if (SlopeSettled(previous, P.b))
                    break;
                reweight();
                previous = P.b;
            }
        } catch (const EMathError&) {
            if (p == 1)
                return 0;
            // After a math error in a later pass the next one goes back to the observed weights,
            // which worked in pass 1, and ends the loop when it succeeds. Until then P keeps the
            // last completed pass.
            observed();
            final = true;
        }
    }
    return passes;
}

void StoreSums(const WeightedPass& P, double& SU, double& SU2, double& SV, double& SV2, double& SUV,
    double& S, double& x2, double& y2, double& xy, double& tt)
{
    SU = P.SU;
    SU2 = P.SU2;
    SV = P.SV;
    SV2 = P.SV2;
    SUV = P.SUV;
    S = P.S;
    x2 = P.x2;
    y2 = P.y2;
    xy = P.xy;
    tt = P.tt;
}

double ChiSquareProbability(int N, double Chi2)
{
    // The upper tail of chi-square with N - 2 degrees of freedom, two being spent on slope and
    // intercept: N 4 and Chi2 2 give Q(1, 1) = 0.368. N must exceed 2 for a positive first
    // argument.
    return IncompleteGammaQ((N - 2) / 2.0, Chi2 / 2);
}

void Advance(const RegressionStep& Step)
{
    // Calling an empty std::function throws, and the default argument of the weighted fits is
    // empty.
    if (Step)
        Step();
}

void ClearRegionLimits(int m)
{
    for (int L = 1; L <= 3; ++L)
        RegCRLimits[L][m].fill(0);
}

} // namespace

// FitOLSxy takes Sy2, Chi2xy and ResMSxy from here, so this comes first. The raw sum SU must
// already be in RegParams for the intercept's error. An EMathError raised inside becomes
// Numerical.
OLSFailure FitOLSyx()
{
    TQELRegressionParams& R = RegParams;
    const int N = EstimationSets.NSets;
    const double n = N;
    const double* X = Xs();
    const double* Y = Ys();
    try {
        const CentredSums C = CentredPairSums(X, Y, nullptr, N);
        R.Sx2 = C.Sxx;
        R.Sy2 = C.Syy;
        R.Sxy = C.Sxy;
        const double b = CheckedDiv(C.Sxy, C.Sxx);
        R.Chi2yx = ResidualSquares(X, Y, nullptr, N, C.MeanX, C.MeanY, b);
        R.ResMSyx = R.Chi2yx / (n - 2);
        R.Chi2xy = ResidualSquares(Y, X, nullptr, N, C.MeanY, C.MeanX, CheckedDiv(C.Sxy, C.Syy));
        R.ResMSxy = R.Chi2xy / (n - 2);
        ++RegCounters.PairPasses;
        R.Syxtt = C.Sxx;
        R.Slopeyx = b;
        R.Interceptyx = C.MeanY - b * C.MeanX;
        R.SESlopeyx = CheckedSqrt(R.ResMSyx / C.Sxx);
        R.SEInterceptyx = CheckedSqrt((R.SU * R.SU / (n * C.Sxx) + 1) * R.ResMSyx / n);
        const OLSFailure f = ClassifyOLS(R.Slopeyx, R.Interceptyx, R.SESlopeyx, R.SEInterceptyx);
        if (f != OLSFailure::None)
            return f;
        RegResidSymbolSize = RegQQSymbolSize = SymbolSizeForCount(N);
        double* F = WorkReals1.data();
        std::vector<double> e(static_cast<std::size_t>(N) + 1);
        for (int i = 1; i <= N; ++i) {
            F[i] = R.Slopeyx * X[i] + R.Interceptyx;
            e[static_cast<std::size_t>(i)] = Y[i] - F[i];
        }
        SummariseFittedValues(1, N);
        SummariseResiduals(1, e.data(), N);
        RegResidualsFlat = std::fabs(RegResidMax[1] - RegResidMin[1]) < 1e-6;
        ScaleResidualPlot(1, 5, 13, 10, 1);
        return OLSFailure::None;
    } catch (const EMathError&) {
        return OLSFailure::Numerical;
    }
}

void FitOLSxy()
{
    TQELRegressionParams& R = RegParams;
    const int N = EstimationSets.NSets;
    const double n = N;
    const double* X = Xs();
    const double* Y = Ys();
    bool usable = false;
    try {
        const CentredSums C = CentredPairSums(X, Y, nullptr, N);
        ++RegCounters.PairPasses;
        const double tt = C.Syy;
        R.Sxytt = tt;
        const double b = CheckedDiv(C.Sxy, tt);
        const double a = C.MeanX - b * C.MeanY;
        R.Slopexy = b;
        R.Interceptxy = a;
        R.SESlopexy = CheckedSqrt(R.ResMSxy / tt);
        R.SEInterceptxy = CheckedSqrt((R.SV * R.SV / (n * tt) + 1) * R.ResMSxy / n);
        // The line x = a + b * y meets the Y axis at -a / b, so that ratio has to stay in range as
        // well: a 100 with b 0.00001 passes the intercept limit but gives 10,000,000 and is
        // refused.
        usable = RegLineUsable(b, a, R.SESlopexy, R.SEInterceptxy) && std::fabs(CheckedDiv(a, b)) <= 9000000;
    } catch (const EMathError&) {
        usable = false;
    }
    if (!usable) {
        R.Slopexy = R.Interceptxy = R.SESlopexy = R.SEInterceptxy = RegNotAvailable;
        MarkRegionMissing(2);
        RegShowLine(2) = false;
        ClearRegionChoice(2);
        return;
    }
    // Y is the regressor here, so the members named for x take the Y sums (SV, SV2, Sy2) and those
    // named for y take the X sums; XOnY passes this on to BuildLinearRegion.
    BuildLinearRegion(2,
        { .S0 = n,
            .S1x = R.SV,
            .S2x = R.SV2,
            .S1y = R.SU,
            .S2y = R.SU2,
            .Sxy = R.SUV,
            .Cxx = R.Sy2,
            .a = R.Interceptxy,
            .b = R.Slopexy,
            .C = R.Chi2xy,
            .s2 = R.ResMSxy,
            .MissingTest = R.ResMSxy,
            .XOnY = true });
    CheckRegionScales(2);
    if (RegRegionMissing(2))
        ClearRegionChoice(2);
}

void WeightedYXFailure()
{
    TQELRegressionParams& R = RegParams;
    R.WYSlope = R.WYIntercept = R.WYSESlope = R.WYSEIntercept = RegNotAvailable;
    MarkRegionMissing(3);
    // Index 5 is cleared here and in WeightedXYFailure, so losing either weighted fit takes it
    // away; index 4 keeps its settings.
    for (int m : { 3, 5 }) {
        RegShowLine(m) = false;
        RegShowRegion(m) = false;
    }
}

void WeightedXYFailure()
{
    TQELRegressionParams& R = RegParams;
    R.WXSlope = R.WXIntercept = R.WXSESlope = R.WXSEIntercept = RegNotAvailable;
    MarkRegionMissing(4);
    for (int m : { 4, 5 }) {
        RegShowLine(m) = false;
        RegShowRegion(m) = false;
    }
}

void WeightedYX(const RegressionStep& Step)
{
    qel::FailurePoint("weighted fit");
    TQELRegressionParams& R = RegParams;
    const int N = EstimationSets.NSets;
    const double* X = Xs();
    const double* Y = Ys();
    // Cleared before the fit so that a failure return leaves zeros and not the limits of an
    // earlier run.
    ClearRegionLimits(3);
    const WeightingFunction f = RegWeightingFunction(2, VMin, VMax);
    double* w = BADiffs.data();
    WeightedPass P;
    const int passes = IterateWeightedFit(X, Y, N, f, w, true, P);
    RegCounters.FitPasses[3] = passes;
    if (passes > 0) {
        StoreSums(P, R.SWYU, R.SWYU2, R.SWYV, R.SWYV2, R.SWYUV, R.SWY, R.SWYx2, R.SWYy2, R.SWYxy, R.SWYtt);
        R.WYSlope = P.b;
        R.WYIntercept = P.a;
        R.WYSESlope = P.SEb;
        R.WYSEIntercept = P.SEa;
    }
    if (passes == 0 || !RegLineUsable(P.b, P.a, P.SEb, P.SEa)) {
        WeightedYXFailure();
        return;
    }
    R.WYChi2 = P.Chi2;
    R.WYProb = ChiSquareProbability(N, R.WYChi2);
    // A successful fit calls Step three times in all, while the failure return above does not call
    // it.
    Advance(Step);
    double* F = WorkReals1.data();
    std::vector<double> raw(static_cast<std::size_t>(N) + 1), scaled(static_cast<std::size_t>(N) + 1);
    for (int i = 1; i <= N; ++i) {
        F[i] = P.b * X[i] + P.a;
        raw[static_cast<std::size_t>(i)] = Y[i] - F[i];
        // Multiplying by the root of the weight expresses each residual in units of its own
        // standard deviation: raw 3 with weight 4 gives 6.
        scaled[static_cast<std::size_t>(i)] = raw[static_cast<std::size_t>(i)] * std::sqrt(w[i]);
    }
    SummariseFittedValues(2, N);
    SummariseResiduals(2, raw.data(), N);
    SummariseResiduals(3, scaled.data(), N);
    ScaleResidualPlot(2, 6, 14, 11, 2);
    // Only the Y half of this record is scaled here, from the scaled residuals; ScaleResidualPlot
    // above took the raw ones.
    ScaleAxisRecord(PlotAxes[8], 2, AxisScaling::AutoSigned, RegResidMin[3], RegResidMax[3]);
    // With weights as reciprocal variances, the s2 passed here should lie near 1 when the
    // weighting function suits the data.
    BuildLinearRegion(3,
        { .S0 = R.SWY,
            .S1x = R.SWYU,
            .S2x = R.SWYU2,
            .S1y = R.SWYV,
            .S2y = R.SWYV2,
            .Sxy = R.SWYUV,
            .Cxx = R.SWYx2,
            .a = R.WYIntercept,
            .b = R.WYSlope,
            .C = R.WYChi2,
            .s2 = R.WYChi2 / (N - 2),
            .MissingTest = R.WYChi2 });
    Advance(Step);
    CheckRegionScales(3);
    Advance(Step);
}

void WeightedXY(const RegressionStep& Step)
{
    TQELRegressionParams& R = RegParams;
    const int N = EstimationSets.NSets;
    const double* X = Xs();
    const double* Y = Ys();
    ClearRegionLimits(4);
    const WeightingFunction f = RegWeightingFunction(1, EstimationSets.UMin, EstimationSets.UMax);
    WeightedPass P;
    // Y is passed as the regressor and X as the response, so the weights are functions of X; the
    // false flag makes WeightedPassSums file the sums under the right variable again.
    const int passes = IterateWeightedFit(Y, X, N, f, BAMeans.data(), false, P);
    RegCounters.FitPasses[4] = passes;
    bool usable = false;
    if (passes > 0) {
        StoreSums(P, R.SWXU, R.SWXU2, R.SWXV, R.SWXV2, R.SWXUV, R.SWX, R.SWXx2, R.SWXy2, R.SWXxy, R.SWXtt);
        R.WXSlope = P.b;
        R.WXIntercept = P.a;
        R.WXSESlope = P.SEb;
        R.WXSEIntercept = P.SEa;
        try {
            usable = RegLineUsable(P.b, P.a, P.SEb, P.SEa) && std::fabs(CheckedDiv(P.a, P.b)) <= 9000000;
        } catch (const EMathError&) {
            usable = false;
        }
    }
    if (!usable) {
        WeightedXYFailure();
        return;
    }
    R.WXChi2 = P.Chi2;
    R.WXProb = ChiSquareProbability(N, R.WXChi2);
    Advance(Step);
    // The X and Y sums change places for the same reason as in FitOLSxy, with the weighted sums of
    // the last completed pass.
    BuildLinearRegion(4,
        { .S0 = R.SWX,
            .S1x = R.SWXV,
            .S2x = R.SWXV2,
            .S1y = R.SWXU,
            .S2y = R.SWXU2,
            .Sxy = R.SWXUV,
            .Cxx = R.SWXy2,
            .a = R.WXIntercept,
            .b = R.WXSlope,
            .C = R.WXChi2,
            .s2 = R.WXChi2 / (N - 2),
            .MissingTest = R.WXChi2,
            .XOnY = true });
    Advance(Step);
    CheckRegionScales(4);
    Advance(Step);
}

} // namespace qel
