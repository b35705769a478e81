/*
 * Computes the limit of blank (LoB) and the limit of detection (LoD) with their confidence
 * intervals from a variance function and blank data. Four calculations share one path: each finds
 * LoB its own way, SearchLoD solves for LoD, and LoDInterval combines the error terms. They pass
 * state through TLoBResults, where LoBValue and LoBZ must be set before the search, and they
 * return a code that LoBResultText turns into a message. An early return leaves the fields filled
 * so far, and LoBNumCI tells how many intervals are valid. The remaining functions turn cell texts
 * into set statistics, pooled values, the nonparametric LoB and histogram data.
 */
#include "lob/LoBCalculation.h"

#include "numeric/CVProfiles.h"
#include "numeric/CheckedMath.h"
#include "numeric/Distributions.h"
#include "numeric/IndexSort.h"
#include "numeric/NumberFormat.h"
#include "settings/SettingsFiles.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qel::lob {

namespace {

constexpr double BrentTol = 1e-6;
constexpr int BrentIterations = 30;
// With steps of a fiftieth of LoB, the search for a bracket reaches about 201 times LoB before it
// gives up.
constexpr int BracketSteps = 9999;

double V(const TVarFunParams& VP, double U)
{
    return EvalVarianceFunction(VP, true, U);
}

} // namespace

namespace {

// Half-width from the quadratic form of gradient g and the covariance matrix, which is packed from
// index first: n variances, then the upper triangle row by row. For n = 3 and first = 4 the
// variances are at 4 to 6 and the pairs (0,1), (0,2), (1,2) at 7 to 9.
double Quad(const TVarFunParams& VP, int first, const double* g, int n)
{
    double q = 0;
    int k = first;
    for (int i = 0; i < n; ++i)
        q += g[i] * g[i] * VP.Covar[k++];
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            q += 2 * g[i] * g[j] * VP.Covar[k++];
    q = qel::Checked(q);
    // A form that comes out negative counts as 0, so the root stays real.
    return VFCIFactor * std::sqrt(q < 0 ? 0 : q);
}

// Half-width of the interval of the variance at U, by the delta method: g holds the derivatives of
// the variance by each fitted parameter. Returns -1 when the model has no coefficients or its
// first variance slot is negative. The models read separate stretches of Covar, starting at 1, 4,
// 10 or 16, so these indices must match the place where the covariances are stored.
double VFCI(const TVarFunParams& VP, double U)
{
    qel::ModelCoefficients c;
    const int model = VP.DefModel;
    if (!qel::CoefficientsOfModel(VP, model, c))
        return -1;
    // Keeps the logarithm finite at U = 0, where CalcExtrapolation asks for the interval.
    const double Uln = std::max(U, 1e-8);
    switch (model) {
    case 1:
    case 8:
    case 9:
    case 10: {
        if (VP.Covar[1] < 0)
            return -1;
        double g[2];
        if (model == 1) {
            g[0] = 1;
            g[1] = U;
        } else if (model == 8) {
            g[0] = 1;
            g[1] = U * U;
        } else if (model == 9) {
            // Chain rule on (B1 + B2 U)^J: the derivative by B1 is J (B1 + B2 U)^(J-1), and the
            // one by B2 is U times that. J is treated as fixed.
            const double a = c.J * qel::Power(c.B1 + c.B2 * U, c.J - 1);
            g[0] = a;
            g[1] = U * a;
        } else {
            g[0] = 1;
            g[1] = qel::Power(U, c.J);
        }
        return Quad(VP, 1, g, 2);
    }
    case 2: {
        if (VP.Covar[4] < 0)
            return -1;
        double g[3];
        // These are derivatives of the logarithm of the variance, J ln(B1 + B2 U) or ln B1 + J
        // ln(Delta U + B2). That is why the result is multiplied by the variance at the end.
        if (c.Delta == 0) {
            const double m = c.B1 + c.B2 * U;
            g[0] = qel::CheckedDiv(c.J, m);
            g[1] = qel::CheckedDiv(U * c.J, m);
            g[2] = qel::CheckedLn(m);
        } else {
            const double m = c.Delta * U + c.B2;
            g[0] = qel::CheckedDiv(1, c.B1);
            g[1] = qel::CheckedDiv(c.J, m);
            g[2] = qel::CheckedLn(m);
        }
        return Quad(VP, 4, g, 3) * V(VP, U);
    }
    case 3: {
        if (VP.Covar[10] < 0)
            return -1;
        const double uj = qel::Power(U, c.J);
        const double g[3] = { 1, uj, c.B2 * uj * qel::CheckedLn(Uln) };
        return Quad(VP, 10, g, 3);
    }
    case 4: {
        if (VP.Covar[16] < 0)
            return -1;
        const double uj = qel::Power(U, c.J);
        const double g[4] = { 1, U, uj, c.B3 * uj * qel::CheckedLn(Uln) };
        return Quad(VP, 16, g, 4);
    }
    case 6:
        return VP.Covar[1];
    // The variance is B1 x U x U, so the half-width grows with U squared. Covar[1] enters without
    // a square root, unlike in Quad.
    case 7:
        return VFCIFactor * U * U * VP.Covar[1];
    default:
        return -1;
    }
}

// z·f/(2·sqrt(g)) of the half-width terms; f and g are the interval and the variance at U.
double SDTerm(double z, double f, double g)
{
    // The derivative of sqrt(g) is 1 / (2 sqrt(g)), which turns a half-width of the variance into
    // one of z x SD. With z = 1.6, f = 0.2 and g = 1 the term is 0.16.
    return z * f / (2 * std::sqrt(g));
}

// The LoD interval from the LoB terms A and B and the SD term C at U.
int LoDInterval(
    const TVarFunParams& VP, double U, int N, double A, double B, double RhoAC, double RhoBC, TLoBResults& R)
{
    const double g = V(VP, U) / N, f = GetVFCI(VP, U) / N;
    // Also catches the -1 of GetVFCI; LoBNumCI keeps the count of the LoB interval.
    if (!(f > 0))
        return LoDIntervalFailed;
    const double C = SDTerm(R.LoBZ, f, g);
    R.LoDCISDTerm = C;
    // C is correlated with A and B, while A and B are taken as independent of each other. For A =
    // 1, B = 2, C = 2, RhoAC = 0.03 and RhoBC = 0.95 the sum is 16.72 and h about 4.09.
    const double h = std::sqrt(A * A + B * B + C * C + 2 * RhoAC * A * C + 2 * RhoBC * B * C);
    R.LoDCI1 = R.LoDValue - h;
    R.LoDCI2 = R.LoDValue + h;
    R.LoBNumCI = 2;
    return LoBOK;
}

// A variance that cannot be computed counts as not positive, so callers need no handler of their
// own.
bool VarianceNotPositiveAt(const TVarFunParams& VP, double U)
{
    try {
        return !(qel::Checked(LoBVariance(VP, U)) > 0);
    } catch (const EMathError&) {
        return true;
    }
}

bool CIAvail(const TVarFunParams& VP)
{
    return qel::CIAvailForModel(VP, VP.DefModel);
}

// The LoD search with its SD at LoD; false (code 3) when Failed says so.
bool SearchLoD(const TVarFunParams& VP, double Shift, int N, TLoBResults& R, bool AllowZero)
{
    // BrentLoD reports failure as -1, which both tests reject; AllowZero only decides whether a
    // root of exactly 0 is accepted. LoDValue keeps the rejected number.
    R.LoDValue = BrentLoD(VP, R.LoBValue, R.LoBZ, Shift);
    if (AllowZero ? R.LoDValue < 0 : !(R.LoDValue > 0))
        return false;
    R.LoDSD = std::sqrt(V(VP, R.LoDValue + Shift) / N);
    return true;
}

} // namespace

int LoBReplicateDivisor(int QPAdjustRep)
{
    // The two bounds meet at 1, so every setting gives 1: 0 becomes 1 and 5 becomes 1. BrentLoD
    // has no divisor in its equation, which agrees with the SDs divided by N as long as N is 1.
    return std::max(1, std::min(QPAdjustRep, 1));
}

// Evaluates the variance from the coefficients and throws for a model it does not know. BrentLoD
// and VarianceNotPositiveAt catch the error and turn it into a failed result.
double LoBVariance(const TVarFunParams& VP, double U)
{
    qel::ModelCoefficients c;
    const int model = VP.DefModel;
    if (!qel::CoefficientsOfModel(VP, model, c))
        throw EMathError("Invalid variance function");
    switch (model) {
    case 1:
        return c.B1 + c.B2 * U;
    case 2: {
        const double base = c.Delta == 0 ? c.B1 + c.B2 * U : c.Delta * U + c.B2;
        // A base that is not positive gives a tiny positive power, so the search can step over
        // such a U instead of raising a non-positive number to the power J.
        const double p = base > 0 ? qel::Power(base, c.J) : 1e-14;
        return c.Delta == 0 ? p : c.B1 * p;
    }
    case 3:
    case 10:
        return c.B1 + c.B2 * qel::Power(U, c.J);
    case 4:
        return c.B1 + c.B2 * U + c.B3 * qel::Power(U, c.J);
    case 6:
        return c.B1;
    case 7:
        return c.B1 * U * U;
    case 8:
        return c.B1 + c.B2 * U * U;
    case 9:
        return qel::Power(c.B1 + c.B2 * U, c.J);
    default:
        throw EMathError("Invalid variance function");
    }
}

// Solves U = LoB + Z x SD(U + Shift). At U = LoB the function is not above 0, so the first step
// with a positive value closes the bracket for Brent's method. For LoB = 1, Z = 1.645 and a
// constant variance of 0.01 the steps are 0.02, the bracket ends at 1.18 and the root is 1.1645.
// No bracket, no convergence or a math error gives -1.
double BrentLoD(const TVarFunParams& VP, double LoB, double Z, double Shift)
{
    const auto f = [&](double U) {
        return qel::Checked((U - LoB) - Z * qel::CheckedSqrt(LoBVariance(VP, U + Shift)));
    };
    try {
        // An LoB of 0 makes the step 0; the points then stay at LoB and the result is -1.
        const double step = std::fabs(LoB) / 50;
        double b = LoB, fb = -1;
        int n = 1;
        for (; n <= BracketSteps; ++n) {
            b = LoB + n * step;
            fb = f(b);
            if (fb > 0)
                break;
        }
        double root = -1;
        if (n > BracketSteps || !qel::BrentZero(f, LoB, b, BrentTol, BrentIterations, root))
            return -1;
        return root;
    } catch (const EMathError&) {
        return -1;
    }
}

double GetVFCI(const TVarFunParams& VP, double U)
{
    try {
        return qel::Checked(VFCI(VP, U));
    } catch (const EMathError&) {
        return -1;
    }
}

// LoB from the variance function at the pooled blank mean. DF holds degrees of freedom here, so a
// set has DF + 1 replicates: DF 4 and 9 with means 1 and 2 give (5 + 20) / 15 = 1.667. At least
// one set must have a positive DF, since df is a divisor. Shift is taken off the reported mean,
// LoB and LoD, while the variance is evaluated on the unshifted scale.
int CalcPredicted(
    const TVarFunParams& VP, const std::vector<LoBSet>& BlankSets, double Shift, int N, TLoBResults& R)
{
    R.LoBMethod = 1;
    R.LoBNumCI = 0;
    R.LoBShift = Shift;
    R.LoBZ = LoBZValue;
    R.LoBRho1 = 0.03;
    R.LoBRho2 = 0.95;
    R.LoBBlankSets = static_cast<int>(BlankSets.size());
    double S1 = 0, S2 = 0;
    int df = 0;
    for (const LoBSet& s : BlankSets) {
        S1 += (s.DF + 1) * s.Mean;
        S2 += s.DF * s.Var;
        df += s.DF;
    }
    R.LoBBlankDF = df;
    const double count = R.LoBBlankSets + df;
    const double U0 = S1 / count;
    const double s2 = S2 / df;
    R.LoBBlankMean = U0;
    const double SD0 = std::sqrt(V(VP, U0) / N);
    R.LoBBlankSD = SD0;
    R.LoBTQuantile = StudentTQuantile(df, TProbability);
    // The observed scatter of the blanks enters only this term, the uncertainty of their mean; the
    // SD in LoB comes from the variance function.
    const double A = R.LoBTQuantile * std::sqrt(s2 / count);
    R.LoBCIMeanTerm = A;
    R.LoBValue = (U0 - Shift) + R.LoBZ * SD0;
    R.LoBMean = U0 - Shift;
    R.LoBSD0 = SD0;
    if (!(R.LoBValue > 0))
        return LoBNotPositive;
    if (!SearchLoD(VP, Shift, N, R, true))
        return LoDNoConvergence;
    if (!CIAvail(VP))
        return NoVFIntervals;
    const double g = V(VP, U0) / N, f = GetVFCI(VP, U0) / N;
    if (!(f > 0))
        return BothIntervalsFailed;
    const double B = SDTerm(R.LoBZ, f, g);
    R.LoBCISDTerm = B;
    const double h = std::sqrt(A * A + B * B);
    R.LoBCI1 = R.LoBValue - h;
    R.LoBCI2 = R.LoBValue + h;
    R.LoBNumCI = 1;
    return LoDInterval(VP, R.LoDValue + Shift, N, A, B, R.LoBRho1, R.LoBRho2, R);
}

int CalcParametric(const TVarFunParams& VP, int K, int TotalN, double Mean, double SD, int N, TLoBResults& R)
{
    R.LoBMethod = 2;
    R.LoBNumCI = 0;
    R.LoBShift = 0;
    R.LoBZ = LoBZValue;
    R.LoBSpecimens = K;
    R.LoBTotalN = TotalN;
    R.LoBBlankMean = Mean;
    R.LoBBlankSD = SD;
    const int dfk = TotalN - K;
    // Small-sample correction of z: TotalN = 22 and K = 2 give dfk = 20 and a divisor of 0.9875,
    // so z grows by about 1.3 %. TotalN must exceed K. The LoD search still uses the uncorrected
    // LoBZ.
    R.LoBZCorrected = TotalN <= 100 ? R.LoBZ / (1 - 1.0 / (4.0 * dfk)) : R.LoBZ;
    R.LoBTQuantile = StudentTQuantile(dfk, TProbability);
    R.LoBRho1 = 0;
    R.LoBRho2 = 0.05;
    R.LoBValue = Mean + R.LoBZCorrected * SD;
    R.LoBMean = Mean;
    R.LoBSD0 = SD;
    if (!(R.LoBValue > 0))
        return LoBNotPositive;
    // Tested before the search so that a negative variance gets its own message instead of the one
    // for no convergence.
    if (VarianceNotPositiveAt(VP, R.LoBValue))
        return LoBNegativeVariance;
    if (!SearchLoD(VP, 0, N, R, false))
        return LoDNoConvergence;
    const double t = R.LoBTQuantile;
    const double A = t * SD / std::sqrt(double(TotalN));
    // SD / sqrt(2 dfk) is the standard error of the SD; with dfk = 50 and SD = 1 it is 0.1.
    const double B = R.LoBZCorrected * t * SD / std::sqrt(2.0 * dfk);
    R.LoBCIMeanTerm = A;
    R.LoBCISDTerm = B;
    const double h = std::sqrt(A * A + B * B);
    R.LoBCI1 = R.LoBValue - h;
    R.LoBCI2 = R.LoBValue + h;
    // This interval rests on the blanks alone, so it stays valid when the variance function has no
    // intervals.
    R.LoBNumCI = 1;
    if (!CIAvail(VP))
        return NoVFIntervals;
    return LoDInterval(VP, R.LoDValue, N, A, B, R.LoBRho1, R.LoBRho2, R);
}

int CalcNonparametric(const TVarFunParams& VP, double LoB, double CI1, double CI2, int N, TLoBResults& R)
{
    R.LoBMethod = 3;
    R.LoBNumCI = 0;
    R.LoBShift = 0;
    R.LoBZ = LoBZValue;
    R.LoBRho1 = 0.04;
    R.LoBValue = LoB;
    R.LoBCI1 = CI1;
    R.LoBCI2 = CI2;
    // Marks the mean and SD as not available, since this method works on ranks.
    R.LoBMean = -1;
    R.LoBSD0 = -1;
    R.LoBNumCI = 1;
    if (VarianceNotPositiveAt(VP, LoB))
        return LoBNegativeVariance;
    if (!SearchLoD(VP, 0, N, R, false))
        return LoDNoConvergence;
    if (!CIAvail(VP))
        return NoVFIntervals;
    // The rank interval need not be symmetric; half its length stands in for the LoB term, so 1.0
    // to 1.6 gives 0.3.
    const double B = (CI2 - CI1) / 2;
    R.LoBCISDTerm = B;
    return LoDInterval(VP, R.LoDValue, N, 0, B, 0, R.LoBRho1, R);
}

// Needs no blank data: LoB is z times the SD that the variance function gives at 0. The LoB and
// LoD terms are taken as fully correlated (LoBRho2 = 1), so their half-widths simply add: 0.1 and
// 0.2 give 0.3.
int CalcExtrapolation(const TVarFunParams& VP, int N, TLoBResults& R)
{
    R.LoBMethod = 4;
    R.LoBNumCI = 0;
    R.LoBShift = 0;
    R.LoBZ = LoBZValue;
    R.LoBRho1 = 0;
    R.LoBRho2 = 1;
    const double V0 = V(VP, 0);
    R.LoBValue = R.LoBZ * std::sqrt(V0);
    R.LoBSD0 = std::sqrt(V0 / N);
    const bool found = SearchLoD(VP, 0, N, R, false);
    R.LoBMean = 0;
    if (!found)
        return LoDNoConvergence;
    if (!CIAvail(VP))
        return NoVFIntervals;
    R.LoBCIMeanTerm = 0;
    const double g = V0 / N, f = GetVFCI(VP, 0) / N;
    if (!(f > 0))
        return BothIntervalsFailed;
    const double B = SDTerm(R.LoBZ, f, g);
    R.LoBCISDTerm = B;
    R.LoBCI1 = R.LoBValue - B;
    R.LoBCI2 = R.LoBValue + B;
    R.LoBNumCI = 1;
    return LoDInterval(VP, R.LoDValue, N, 0, B, 0, R.LoBRho2, R);
}

bool LimitShowable(double x)
{
    // The lower bound lies just above the last row of MakeLimit's table, so a showable value
    // always finds a width.
    return x >= 1.000001e-8 && x < 99999.999999999;
}

QString MakeLimit(double Val)
{
    // The rows must stay in descending order because the first one not above Val wins: 0.035 takes
    // the 0.01 row, width 6. Values below 1e-8 give an empty string.
    static const struct {
        double from;
        int width;
    } widths[] = { { 10000, 7 }, { 1000, 6 }, { 100, 6 }, { 10, 5 }, { 1, 5 }, { 0.1, 5 }, { 0.01, 6 },
        { 0.001, 7 }, { 1e-4, 8 }, { 1e-5, 9 }, { 1e-6, 10 }, { 1e-7, 11 }, { 1e-8, 12 } };
    for (const auto& w : widths) {
        if (Val >= w.from)
            return FormatToDecimalPosition(w.width, 2, Val);
    }
    return {};
}

QString LoBResultText(int Code, int Method, double LoB)
{
    static const QString help = QStringLiteral("  Click the Help button for more information.");
    switch (Code) {
    case LoBNotPositive:
        return QStringLiteral("These data produce an estimate of LoB that is <= 0.  Please check your data.")
            + help;
    case LoBNegativeVariance:
        if (LimitShowable(LoB))
            return QStringLiteral("This variance function predicts negative variance at LoB (")
                + MakeLimit(LoB) + QStringLiteral(") and it cannot be used to estimate LoD.") + help;
        return QStringLiteral("This variance function predicts negative variance at LoB and it cannot be "
                              "used to estimate LoD.")
            + help;
    case LoDNoConvergence:
        return QStringLiteral(
                   "The calculation for LoD failed to converge on a solution.  Please check your data.")
            + help;
    case LoDIntervalFailed:
        return QStringLiteral(
            "A 95% confidence interval is available for LoB but the calculation for the LoD "
            "confidence interval failed.");
    case BothIntervalsFailed:
        return QStringLiteral("Calculations for 95% confidence intervals for LoB and LoD failed.");
    case NoVFIntervals:
        // Methods 2 and 3 already have an LoB interval from the blanks, so only the one for LoD is
        // missing; the other methods lose both.
        if (Method == 2 || Method == 3)
            return QStringLiteral(
                "Confidence intervals for the variance function could not be calculated and "
                "therefore a 95% confidence interval for LoD is not available.");
        return QStringLiteral("Confidence intervals for the variance function could not be calculated and "
                              "therefore 95% confidence intervals for LoB and LoD are not available.");
    default:
        return {};
    }
}

// Pools the sets by replicates. DF must hold the replicate count here, as GetBlanksData stores it,
// not the degrees of freedom CalcPredicted expects. Sets of 3 and 5 with means 1 and 2 and
// variances 0.04 and 0.01 give N = 8, mean 1.625 and SD sqrt(0.12 / 6) = 0.141. Without degrees of
// freedom the SD is 0.
PooledBlanks CalcPara(const std::vector<LoBSet>& Sets)
{
    PooledBlanks p;
    double sum = 0, ss = 0, dfs = 0;
    for (const LoBSet& s : Sets) {
        p.N += s.DF;
        sum += s.DF * s.Mean;
        ss += (s.DF - 1) * s.Var;
        dfs += s.DF - 1;
    }
    p.Mean = p.N > 0 ? sum / p.N : 0;
    if (std::fabs(p.Mean) < 1e-14)
        p.Mean = 0;
    p.SD = dfs > 0 ? std::sqrt(ss / dfs) : 0;
    return p;
}

// Finds the number of ranks whose normal coverage comes closest to 95 %. For S = 2.179 (100
// values) 4 steps cover about 93.3 % and 5 about 97.8 %, so the result is 4. A tie keeps the
// smaller step, and a Limit below 1 still gives 1.
int NonparaIntervalSteps(double S, int Limit)
{
    int best = 1;
    double bestGap = 0;
    for (int j = 1; j <= std::max(1, Limit); ++j) {
        const double gap = std::fabs((1 - NormalTwoSidedP(j / S)) - 0.95);
        if (j == 1 || gap < bestGap) {
            best = j;
            bestGap = gap;
        }
    }
    return best;
}

// Nonparametric LoB and its interval by rank; Sorted must be ascending. LoB sits at rank 0.95 n +
// 0.5, between two values when that is fractional: n = 55 gives 52.75, three quarters of the way
// from the 52nd to the 53rd value.
NonparaResult CalcNonpara(const std::vector<double>& Sorted)
{
    NonparaResult res;
    const int n = static_cast<int>(Sorted.size());
    if (n < 2)
        return res;
    // Ranks count from 1 and are clamped, so asking for the one after the last returns the last
    // value.
    const auto x = [&](int i) { return Sorted[static_cast<std::size_t>(std::clamp(i, 1, n) - 1)]; };
    const double r = 0.95 * n + 0.5;
    // The small addition keeps a rank that rounding left just under a whole number from being cut
    // to the one below.
    const int i = static_cast<int>(std::trunc(r + 1e-14));
    const double f = r - i;
    double lob = x(i);
    if (!(std::fabs(f) < 1e-14 || std::fabs(x(i) - x(i + 1)) < 1e-14))
        lob = x(i) + f * (x(i + 1) - x(i));
    if (!(lob > 1e-12)) {
        res.LoBFailed = true;
        return res;
    }
    const double r2 = 0.95 * n + 0.51;
    const int hi = static_cast<int>(Round(r2));
    const int lo = static_cast<int>(std::trunc(r2));
    const double s = std::sqrt(0.95 * n * 0.05);
    // The limit lo - 1 keeps the lower rank at 1 or above. For n = 100, lo = 95, hi = 96 and J = 4
    // take the 91st and the 100th value.
    const int J = NonparaIntervalSteps(s, lo - 1);
    res.J = J;
    const double lower = x(lo - J), upper = x(std::min(hi + J, n));
    // Tied values can make a bound equal LoB; the result then stays without OK, but LoBFailed is
    // not set.
    if (std::fabs(lower - lob) < 1e-13 || std::fabs(upper - lob) < 1e-13)
        return res;
    res.OK = true;
    res.LoB = lob;
    res.Lower = std::fabs(lower) < 1e-14 ? 0 : lower;
    res.Upper = upper;
    return res;
}

// Turns cell texts into sets, with the replicate count in DF. A cell that does not convert ends
// the call with false and leaves the sets read so far in Sets.
bool GetBlanksData(const BlankTable& Table, std::vector<LoBSet>& Sets)
{
    Sets.clear();
    const auto convert
        = [](const QString& t, double& v) { return qel::TryStrToFloat(LocalizeDecimalSeparator(t), v); };
    for (const QStringList& cells : Table.Sets) {
        if (Table.Type == QLatin1String("S")) {
            double v[3] = {};
            int k = 0;
            for (const QString& c : cells) {
                if (c.isEmpty())
                    break;
                if (k < 3 && !convert(c, v[k]))
                    return false;
                ++k;
            }
            // Only a row with exactly three leading filled cells counts; 5, 1.2 and 0.1 become
            // mean 1.2, variance 0.01 and count 5.
            if (k == 3)
                Sets.push_back({ v[1], v[2] * v[2], static_cast<int>(Round(v[0])) });
            continue;
        }
        std::vector<double> x;
        for (const QString& c : cells) {
            if (c.isEmpty())
                continue;
            double v = 0;
            if (!convert(c, v))
                return false;
            x.push_back(v);
        }
        const int q = static_cast<int>(x.size());
        if (q == 0)
            continue;
        double sum = 0;
        for (double v : x)
            sum += v;
        const double mean = sum / q;
        double d = 0, d2 = 0;
        for (double v : x) {
            d += v - mean;
            d2 += (v - mean) * (v - mean);
        }
        // The sum d would be 0 in exact arithmetic; taking out d x d / q removes the rounding
        // error of the mean. One replicate has variance 0.
        const double var = q > 1 ? (d2 - d * d / q) / (q - 1) : 0;
        Sets.push_back({ mean, var, q });
    }
    return true;
}

// Fills H from the cells of one set or of all replicates. Empty cells are skipped, and Index
// numbers the values that remain from 1. A cell that does not convert returns false with H partly
// filled; no values at all return true with just the name and the count.
bool GetBlankHistData(
    const QStringList& Cells, const QString& SetName, int D, bool Parametric, BlankHistData& H)
{
    H = BlankHistData {};
    H.HistSetIDVal = Parametric ? SetName : QString();
    double sum = 0;
    for (const QString& c : Cells) {
        if (c.isEmpty())
            continue;
        double v = 0;
        if (!qel::TryStrToFloat(LocalizeDecimalSeparator(c), v))
            return false;
        H.Values.push_back(v);
        H.Index.push_back(static_cast<int>(H.Values.size()));
        sum += v;
    }
    H.HN = static_cast<int>(H.Values.size());
    H.HistNVal = QString::number(H.HN);
    if (H.HN == 0)
        return true;
    // Must come before the minimum and maximum, which are read from the two ends of Values.
    SortIndexByValue(0, H.HN - 1, H.Index, H.Values);
    // With D = 2 the extremes ask for 2 decimals, the mean for 3 and the SD for 4; D = 0 rounds
    // them all to whole numbers.
    const auto text = [D](double x, int more) {
        return D > 0 ? qel::FittedNumberText(x, D + more, 1, 12).text : QString::number(Round(x));
    };
    H.HistMinVal = text(H.Values.front(), 0);
    H.HistMaxVal = text(H.Values.back(), 0);
    if (!Parametric)
        return true;
    H.HMean = sum / H.HN;
    double d = 0, d2 = 0;
    for (double v : H.Values) {
        d += v - H.HMean;
        d2 += (v - H.HMean) * (v - H.HMean);
    }
    double S = d2 - d * d / H.HN;
    // Rounding can push the sum of squares just below 0, which the square root could not take.
    if (S < 0)
        S = 0;
    H.HSD = H.HN > 1 ? std::sqrt(S / (H.HN - 1)) : 0;
    H.HistMeanVal = text(H.HMean, 1);
    H.HistSDVal = text(H.HSD, 2);
    return true;
}

} // namespace qel::lob
