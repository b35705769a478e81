/*
 * Computes tail probabilities of the t, F, normal, gamma and Kolmogorov-Smirnov distributions and
 * inverts three of them by bisection. The t and F tails are both rewritten as an incomplete beta
 * function, which rests on LnGamma and a continued fraction. The t and F quantiles share one
 * search over a decreasing tail, while the normal quantile has its own loop over the rising
 * distribution function. The normality test feeds normal probabilities into the Kolmogorov-Smirnov
 * series. Divisions, logarithms and most exponentials go through the checked helpers, so bad
 * arguments tend to end in EMathError.
 */
#include "numeric/Distributions.h"

#include "numeric/CheckedMath.h"

#include <algorithm>
#include <cmath>

namespace {

// No valid input needs more than about 30 bisection steps; the cap only ends searches for a
// probability of 1 or more, whose tolerance is never met.
constexpr int MaxBisectionSteps = 200;

// The floor keeps the target away from 0, by which the relative error divides, and bounds how far
// out a quantile can lie, which the fixed search limits below depend on.
double FlooredProbability(double p)
{
    return p <= 0.001 ? 0.001 : p;
}

double RelativeErrorPercent(double target, double value)
{
    return 100 * std::fabs(qel::CheckedDiv(target - value, target));
}

// Uses the identity between the upper F tail and the beta function at df2/(df2 + df1·F). F = 0
// gives x = 1 and so a tail of 1; a growing F drives x and the tail towards 0.
double FUpperTail(int df1, int df2, double F)
{
    return IncompleteBeta(df2 / 2.0, df1 / 2.0, qel::CheckedDiv(df2, df2 + df1 * F));
}

// exp(−x + a·ln x − ln Γ(a)), the common factor of the incomplete gamma forms.
double GammaPrefactor(double a, double x)
{
    return qel::CheckedExp(-x + a * qel::CheckedLn(x) - LnGamma(a));
}

// Bisection on a decreasing tail probability: a value whose tail is below the target is too large.
template <typename Tail, typename Mid>
double BisectTail(double target, double lo, double hi, double tolerancePercent, Tail tail, Mid mid)
{
    // The root must lie between lo and hi, as nothing here widens the bracket. For t with 10
    // degrees of freedom and target 0.05, the first midpoint is about 5 with a tail near 0.0005,
    // so hi drops to 5; at 2.5 the tail is about 0.031 and hi drops again; at 1.25 it is about
    // 0.24 and lo rises. The search closes in on 2.23.
    double v = mid(lo, hi);
    double P = tail(v);
    double err = RelativeErrorPercent(target, P);
    for (int step = 0; err > tolerancePercent && step < MaxBisectionSteps; ++step) {
        if (P < target)
            hi = v;
        else if (P > target)
            lo = v;
        else
            break;
        v = mid(lo, hi);
        P = tail(v);
        err = RelativeErrorPercent(target, P);
    }
    return v;
}

} // namespace

double TQuantileMidpoint(double Lo, double Hi)
{
    return (Lo + Hi) / 2;
}

double FQuantileMidpoint(double Lo, double Hi)
{
    return (Lo + Hi) / 2;
}

double NormalQuantileMidpoint(double Lo, double Hi)
{
    return (Lo + Hi) / 2;
}

double LnGamma(double x)
{
    static const double cof[6] = { 76.18009172947146, -86.50532032941677, 24.01409824083091,
        -1.231739572450155, 0.1208650973866179e-2, -0.5395239384953e-5 };
    double t = x + 5.5;
    // The sum below approximates Γ(x + 1), which is why the last line divides by x. For x = 5 the
    // result is ln 24, about 3.178.
    t = (x + 0.5) * qel::CheckedLn(t) - t;
    double ser = 1.000000000190015;
    double y = x;
    for (double c : cof) {
        y = y + 1;
        ser = ser + qel::CheckedDiv(c, y);
    }
    return qel::Checked(t + qel::CheckedLn(qel::CheckedDiv(2.5066282746310005 * ser, x)));
}

double BetaContinuedFraction(double a, double b, double x)
{
    constexpr double tiny = 1e-13;
    // Keeps denominators away from zero, since CheckedDiv would otherwise throw in the middle of
    // the recurrence.
    auto guard = [](double v) { return std::fabs(v) < tiny ? tiny : v; };
    const double qab = a + b;
    const double qap = a + 1;
    const double qam = a - 1;
    double c = 1;
    double d = qel::CheckedDiv(1, guard(1 - qel::CheckedDiv(qab * x, qap)));
    double h = d;
    for (int m = 1; m <= 200; ++m) {
        const int m2 = 2 * m;
        // Each pass applies two coefficients, the even one here and the odd one below, and h
        // collects the factors of both.
        double aa = qel::CheckedDiv(m * (b - m) * x, (qam + m2) * (a + m2));
        d = qel::CheckedDiv(1, guard(1 + aa * d));
        c = guard(1 + qel::CheckedDiv(aa, c));
        h = qel::Checked(h * d * c);
        aa = qel::CheckedDiv(-(a + m) * (qab + m) * x, (a + m2) * (qap + m2));
        d = qel::CheckedDiv(1, guard(1 + aa * d));
        c = guard(1 + qel::CheckedDiv(aa, c));
        const double del = d * c;
        h = qel::Checked(h * del);
        // Ends once the odd step changes h by less than 0.25 %; after 200 passes the value reached
        // is returned as it stands.
        if (std::fabs(del - 1) < 0.0025)
            break;
    }
    return h;
}

double IncompleteBeta(double a, double b, double x)
{
    double bt = 0;
    // At 0 and 1 one of the logarithms would throw, so the factor stays 0 and the result becomes
    // exactly 0 or 1.
    if (x != 0 && x != 1)
        bt = qel::CheckedExp(
            LnGamma(a + b) - LnGamma(a) - LnGamma(b) + a * qel::CheckedLn(x) + b * qel::CheckedLn(1 - x));
    // The fraction converges fast only below this point; above it the symmetry I_x(a, b) = 1 −
    // I_(1−x)(b, a) is used. With a = 5 and b = 0.5 the limit is 0.8: x = 0.668 goes direct, x =
    // 0.909 is swapped.
    if (x < qel::CheckedDiv(a + 1, a + b + 2))
        return qel::CheckedDiv(bt * BetaContinuedFraction(a, b, x), a);
    return 1 - qel::CheckedDiv(bt * BetaContinuedFraction(b, a, 1 - x), b);
}

double StudentTTwoSidedP(int df, double t)
{
    return IncompleteBeta(df / 2.0, 0.5, qel::CheckedDiv(df, df + t * t));
}

double StudentTQuantile(int df, double p)
{
    const double target = FlooredProbability(p);
    // The upper limits must exceed the quantile at the floor of 0.001: about 637 against 1000 for
    // df = 1, and 8.61 against 10 for df = 4.
    const double hi = df == 1 ? 1 / target : df < 4 ? 0.5 / target : 10;
    return BisectTail(
        target, 1e-5, hi, 0.1, [df](double t) { return StudentTTwoSidedP(df, t); }, TQuantileMidpoint);
}

double FQuantile(int df1, int df2, double p)
{
    const double target = FlooredProbability(p);
    // Limits sized for the 0.001 floor: F(3, 3) is about 141, below 150, and a single denominator
    // degree of freedom stays below 640000.
    const double hi = (df1 == 1 || df2 == 1) ? 640000 : (df1 == 2 || df2 == 2) ? 1010 : 150;
    return BisectTail(
        target, 1e-5, hi, 0.01, [df1, df2](double F) { return FUpperTail(df1, df2, F); }, FQuantileMidpoint);
}

double IncompleteGammaSeries(double a, double x)
{
    if (x <= 0)
        return 0;
    double ap = a;
    double del = qel::CheckedDiv(1, a);
    double sum = del;
    for (int n = 1; n <= 200; ++n) {
        ap = ap + 1;
        del = qel::Checked(del * qel::CheckedDiv(x, ap));
        sum = qel::Checked(sum + del);
        if (std::fabs(del) < std::fabs(sum) * 3e-7)
            break;
    }
    return qel::Checked(sum * GammaPrefactor(a, x));
}

double IncompleteGammaFraction(double a, double x)
{
    constexpr double tiny = 1e-30;
    auto guard = [](double v) { return std::fabs(v) < tiny ? tiny : v; };
    double b = x + 1 - a;
    // A very large start value stands in for the infinite first term of the Lentz recurrence.
    double c = 1 / tiny;
    double d = qel::CheckedDiv(1, b);
    double h = d;
    for (int i = 1; i <= 200; ++i) {
        const double an = -i * (i - a);
        b = b + 2;
        d = guard(an * d + b);
        c = guard(b + qel::CheckedDiv(an, c));
        d = qel::CheckedDiv(1, d);
        const double del = d * c;
        h = qel::Checked(h * del);
        if (std::fabs(del - 1) < 3e-7)
            break;
    }
    return qel::Checked(GammaPrefactor(a, x) * h);
}

double IncompleteGammaQ(double a, double x)
{
    // The series suits small x and the fraction large x. For a = 2.5 the switch is at 3.5, and
    // from there on the fraction's first denominator x + 1 − a is at least 2, so it cannot be
    // zero.
    if (x < a + 1)
        return 1 - IncompleteGammaSeries(a, x);
    return IncompleteGammaFraction(a, x);
}

double NormalTwoSidedP(double z)
{
    const double t = qel::CheckedDiv(1, 1 + 0.2316419 * std::fabs(z));
    const double phi = 0.39894228 * qel::CheckedExp(-z * z / 2);
    return 2 * phi
        * (0.31938153 * t - 0.356563782 * Power(t, 2) + 1.781477937 * Power(t, 3) - 1.821255978 * Power(t, 4)
            + 1.330274429 * Power(t, 5));
}

double NormalQuantile(double p)
{
    if (std::fabs(p - 0.5) < 1e-10)
        return 0;
    // Searches the upper half only and restores the sign at the end: p = 0.025 becomes 0.975, is
    // found near 1.96 and returns about -1.96.
    const double q = p >= 0.5 ? p : 1 - p;
    double lo = 0, hi = 5;
    double z = 2.5;
    double c = 1 - NormalTwoSidedP(z) / 2;
    double err = RelativeErrorPercent(c, q);
    // The tolerance is relative to Φ, so far tails stop early: for p = 0.99999, z = 2.5 gives
    // 0.9938 and z moves to 3.75, where 0.99991 is already close enough.
    for (int step = 0; err > 0.01 && step < MaxBisectionSteps; ++step) {
        if (c > q)
            hi = z;
        else if (c < q)
            lo = z;
        else
            break;
        z = NormalQuantileMidpoint(lo, hi);
        c = 1 - NormalTwoSidedP(z) / 2;
        err = RelativeErrorPercent(c, q);
    }
    return p > 0.5 ? z : -z;
}

double KolmogorovSmirnovQ(double Lambda)
{
    const double a2 = -2 * Lambda * Lambda;
    double fac = 2;
    double sum = 0;
    double previous = 0;
    for (int j = 1; j <= 100; ++j) {
        const double term = fac * std::exp(a2 * j * j);
        sum += term;
        // A large Lambda makes the first term underflow to 0 and returns 0 at once. Lambda = 0
        // alternates between 2 and 0 without settling and ends at 1 below. For Lambda = 1 the
        // third term stops the loop at about 0.27.
        if (std::fabs(term) <= 0.001 * previous || std::fabs(term) <= 1e-8 * sum)
            return sum;
        fac = -fac;
        previous = std::fabs(term);
    }
    return 1;
}

void KSNormalityTest(std::span<const double> X, int n, double& D, double& Prob)
{
    n = std::min<long long>(n, static_cast<long long>(X.size()));
    D = 0;
    double F0 = 0;
    for (int j = 1; j <= n; ++j) {
        const double Fj = static_cast<double>(j) / n;
        const double x = X[static_cast<std::size_t>(j - 1)];
        double phi = 0.5;
        if (x > 0)
            phi = 1 - NormalTwoSidedP(x) / 2;
        else if (x < 0)
            phi = NormalTwoSidedP(x) / 2;
        // The empirical distribution jumps from F0 to Fj at x, so both sides of the step are
        // compared; this relies on the ascending order. With n = 4, j = 2 and x = 0, the distances
        // are 0.25 and 0.
        D = std::max({ D, std::fabs(F0 - phi), std::fabs(Fj - phi) });
        F0 = Fj;
    }
    const double rootN = qel::CheckedSqrt(n);
    // Scales D for the sample size: n = 25 gives a factor of 5.142, so D = 0.2 enters the series
    // as about 1.028.
    Prob = KolmogorovSmirnovQ((rootN + 0.12 + qel::CheckedDiv(0.11, rootN)) * D);
}
