// Flexible estimation: the downhill-simplex polish of a four-parameter solution held at the
// variance floor, its objective and the note the summary prints about it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "estimation/EstimationKernels.h"
#include "estimation/EstimationParallel.h"
#include "estimation/QELEstLibrary.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"

namespace qel {

// Log[LR] of B1 + B2*U + B3*U**J over all sets (not floored), or 1e10 when the variance falls
// below the floor at a set mean or at a turning point inside the range.
double FlexibleEngine::FourObjective(const double* P)
{
    ++Counters.SimplexEvaluations;
    const double B1 = P[1], B2 = P[2], B3 = P[3], J = P[4];
    const double X = Options.MinVarMult / 100.0 * VMinBelowLimit;
    const int n = AllTerms.Count;
    if (n == 0)
        return 0;
    const kernel::UPower pw(J);
    auto V = [&](int k) {
        return B1 + B2 * AllTerms.U[std::size_t(k)]
            + B3 * pw(AllTerms.U[std::size_t(k)], AllTerms.LnU[std::size_t(k)]);
    };

    // The floor at the first set comes before the turning-point test, as in a set-by-set loop.
    const double v0 = V(0);
    if (!std::isfinite(v0))
        throw EMathError("objective could not be evaluated");
    if (v0 < X)
        return 1e10;
    double T = (B3 != 0 && J != 0) ? CheckedDiv(-B2, B3 * J) : -1;
    if (T > 0) {
        T = Power(T, CheckedDiv(1, J - 1));
        if (Sets.UMin <= T && T <= Sets.UMax && Checked(B1 + B2 * T + B3 * Power(T, J)) < X)
            return 1e10;
    }

    // Per chunk: the first set (in set order) that stops the sum, and the chunk's sum.
    struct Part {
        int stop = -1; // index of the first stopping set
        bool fault = false;
        double sum = 0;
    };
    const int chunks = EstimationChunkCount(n);
    std::vector<Part> parts(static_cast<std::size_t>(chunks));
    const double* S2 = AllTerms.S2.data();
    const double* DF = AllTerms.DF.data();
    ForEachEstimationChunk(n, [&](int c, int begin, int end) {
        Part p;
        for (int k = begin; k < end; ++k) {
            const double v = V(k);
            if (!std::isfinite(v)) {
                p.stop = k;
                p.fault = true;
                break;
            }
            if (v < X) {
                p.stop = k;
                break;
            }
            if (DF[k] > 0) {
                const double t = DF[k] * (S2[k] / v + std::log(v / S2[k]) - 1);
                if (!std::isfinite(t)) {
                    p.stop = k;
                    p.fault = true;
                    break;
                }
                p.sum += t;
            }
        }
        parts[std::size_t(c)] = p;
    });
    double sum = 0;
    for (const Part& p : parts) {
        if (p.stop >= 0) {
            if (p.fault)
                throw EMathError("objective could not be evaluated");
            return 1e10;
        }
        sum += p.sum;
    }
    return Checked(sum);
}

namespace {

constexpr int MaxSimplexDim = 4;
// A run also ends once its lowest value has fallen by less than StallChange of itself over the
// last StallWindow counted evaluations. On a ridge that runs off to infinity (B2 = -B3 with
// J -> 1) the objective's round-off keeps the vertices from meeting the 1e-13 test long after
// the simplex stopped moving; runs that still improve do so within a few hundred evaluations.
constexpr double StallChange = 1e-12;
constexpr int StallWindow = 5000;

// Downhill simplex over Nd parameters (Point[1..Nd]) in five runs, each rebuilt around the
// current point from the offsets Offsets(Point, Vertex, Coordinate) of its Nd + 1 vertices.
// Evaluations counts as the summary reports it; the best point over the start and the runs is
// returned (the later one on a tie). The runs share the bound of 300000 counted evaluations.
template <typename ObjectiveFn, typename OffsetFn, typename CancelFn>
void RunSimplex(int nd, double* Point, const ObjectiveFn& f, const OffsetFn& Offsets,
    const CancelFn& Cancelled, int& Evaluations, double& Objective)
{
    Evaluations = 0;
    double bestObjective = 1e14;
    Objective = 1e13;
    double cur[MaxSimplexDim + 1], best[MaxSimplexDim + 1];
    for (int j = 1; j <= nd; ++j)
        cur[j] = best[j] = Point[j];
    double v[MaxSimplexDim + 2][MaxSimplexDim + 1];
    double y[MaxSimplexDim + 2];
    double psum[MaxSimplexDim + 1];
    auto sums = [&] {
        for (int j = 1; j <= nd; ++j) {
            psum[j] = 0;
            for (int i = 1; i <= nd + 1; ++i)
                psum[j] += v[i][j];
        }
    };

    for (int run = 1; run <= 5; ++run) {
        if (Objective <= bestObjective) {
            for (int j = 1; j <= nd; ++j)
                best[j] = cur[j];
            bestObjective = Objective;
        }
        for (int i = 1; i <= nd + 1; ++i) {
            v[i][0] = 0;
            for (int j = 1; j <= nd; ++j)
                v[i][j] = cur[j] + Offsets(cur, i, j);
            y[i] = f(v[i]);
        }
        sums();
        auto trial = [&](int hi, double fac) {
            const double f1 = (1 - fac) / nd;
            const double f2 = f1 - fac;
            double ptry[MaxSimplexDim + 1];
            ptry[0] = 0;
            for (int j = 1; j <= nd; ++j)
                ptry[j] = psum[j] * f1 - v[hi][j] * f2;
            const double ytry = f(ptry);
            if (ytry < y[hi]) {
                y[hi] = ytry;
                for (int j = 1; j <= nd; ++j) {
                    psum[j] += ptry[j] - v[hi][j];
                    v[hi][j] = ptry[j];
                }
            }
            return ytry;
        };
        int lo = 1;
        double stallValue = *std::min_element(y + 1, y + nd + 2);
        int stallFrom = Evaluations;
        for (;;) {
            if (Cancelled())
                return;
            lo = 1;
            int hi, nh;
            if (y[1] <= y[2]) {
                hi = 2;
                nh = 1;
            } else {
                hi = 1;
                nh = 2;
            }
            for (int i = 1; i <= nd + 1; ++i) {
                if (y[i] <= y[lo])
                    lo = i;
                if (y[i] > y[hi]) {
                    nh = hi;
                    hi = i;
                } else if (y[i] > y[nh] && i != hi) {
                    nh = i;
                }
            }
            const double denominator = std::fabs(y[lo]) + std::fabs(y[hi]);
            const double rtol = denominator < 1e-12 ? 2 * std::fabs(y[hi] - y[lo])
                                                    : 2 * std::fabs(y[hi] - y[lo]) / denominator;
            if (stallValue - y[lo] > StallChange * std::fabs(stallValue)) {
                stallValue = y[lo];
                stallFrom = Evaluations;
            }
            if (rtol < 1e-13 || Evaluations > 300000 || Evaluations - stallFrom > StallWindow)
                break;
            Evaluations += 2;
            double ytry = trial(hi, -1);
            if (ytry <= y[lo]) {
                trial(hi, 2);
            } else if (ytry >= y[nh]) {
                const double ysave = y[hi];
                ytry = trial(hi, 0.5);
                if (ytry >= ysave) {
                    for (int i = 1; i <= nd + 1; ++i) {
                        if (i == lo)
                            continue;
                        for (int j = 1; j <= nd; ++j)
                            v[i][j] = 0.5 * (v[i][j] + v[lo][j]);
                        y[i] = f(v[i]);
                    }
                    Evaluations += nd;
                    sums();
                }
            } else {
                --Evaluations;
            }
        }
        for (int j = 1; j <= nd; ++j)
            cur[j] = v[lo][j];
        Objective = y[lo];
    }
    if (Objective <= bestObjective) {
        for (int j = 1; j <= nd; ++j)
            best[j] = cur[j];
        bestObjective = Objective;
    }
    for (int j = 1; j <= nd; ++j)
        Point[j] = best[j];
    Objective = bestObjective;
}

// Step of parameter j: a tenth of its size (0.1 for 0), the exponent a thousandth (0.001).
double SimplexStep(const double* p, int j, bool exponent)
{
    const double share = exponent ? 0.001 : 0.1;
    return p[j] != 0 ? share * std::fabs(p[j]) : share;
}

} // namespace

void FlexibleEngine::NelderMeadFour(
    double& B1, double& B2, double& B3, double& J, int& Evaluations, double& Objective)
{
    // Vertices 2..5 move (B1, B2, B3, J) by (+-,-,-,-), (-,-,-,-), (+,+,-,-) and (0,0,0,+).
    static const int signs[6][5] = { {}, { 0, 0, 0, 0, 0 }, { 0, 1, -1, -1, -1 }, { 0, -1, -1, -1, -1 },
        { 0, 1, 1, -1, -1 }, { 0, 0, 0, 0, 1 } };
    double p[5] = { 0, B1, B2, B3, J };
    RunSimplex(
        4, p, [&](const double* q) { return FourObjective(q); },
        [](const double* c, int i, int j) { return signs[i][j] * SimplexStep(c, j, j == 4); },
        [&] { return Cancelled(); }, Evaluations, Objective);
    B1 = p[1];
    B2 = p[2];
    B3 = p[3];
    J = p[4];
}

void FlexibleEngine::NelderMeadOnFloor(double UEnd, double* P, int& Evaluations, double& Objective)
{
    const double X = Options.MinVarMult / 100.0 * VMinBelowLimit;
    const double lnEnd = UEnd > 0 ? std::log(UEnd) : -kernel::Inf;
    // B1 from (B2, B3, J) so that V(UEnd) is the floor, raised past any rounding below it. The
    // test adds the terms in the order the objective does: when they cancel, its rounding can
    // differ from that of B1 + rest by more than a unit of B1.
    auto full = [&](const double* q, double* out) {
        const kernel::UPower pw(q[3]);
        const double p = pw(UEnd, lnEnd);
        const double rest = q[1] * UEnd + q[2] * p;
        const double unit
            = std::ldexp(std::max({ std::fabs(X), std::fabs(q[1] * UEnd), std::fabs(q[2] * p) }), -52);
        double b1 = X - rest;
        for (int k = 0; k < 8 && b1 + q[1] * UEnd + q[2] * p < X; ++k)
            b1 += unit;
        out[0] = 0;
        out[1] = b1;
        out[2] = q[1];
        out[3] = q[2];
        out[4] = q[3];
    };
    // Vertices 2..4 move (B2, B3, J) by (-,-,-), (+,-,-) and (0,0,+).
    static const int signs[5][4]
        = { {}, { 0, 0, 0, 0 }, { 0, -1, -1, -1 }, { 0, 1, -1, -1 }, { 0, 0, 0, 1 } };
    double q[4] = { 0, P[2], P[3], P[4] };
    RunSimplex(
        3, q,
        [&](const double* r) {
            double p[5];
            full(r, p);
            return FourObjective(p);
        },
        [](const double* c, int i, int j) { return signs[i][j] * SimplexStep(c, j, j == 3); },
        [&] { return Cancelled(); }, Evaluations, Objective);
    full(q, P);
}

void FlexibleEngine::NelderMeadAtTurningPoint(double StartUt, double* P, int& Evaluations, double& Objective)
{
    const double X = Options.MinVarMult / 100.0 * VMinBelowLimit;
    // (Ut, B3, J) to (B1, B2, B3, J): B2 = -B3*J*Ut**(J-1) puts the turning point at Ut, and B1
    // makes V there the floor, at the turning point the objective itself computes, raised past
    // any rounding below it and then by a few units more for set means beside it. False when the
    // point leaves the face (Ut outside the range, no turning point).
    auto full = [&](const double* q, double* out) {
        const double Ut = q[1], B3 = q[2], J = q[3];
        if (!(Ut > Sets.UMin && Ut < Sets.UMax) || B3 == 0 || J == 0 || J == 1)
            return false;
        const double B2 = Checked(-B3 * J * Power(Ut, J - 1));
        const double T = Power(CheckedDiv(-B2, B3 * J), CheckedDiv(1, J - 1));
        const double a = B2 * T, b = B3 * Power(T, J);
        const double unit = std::ldexp(std::max({ std::fabs(X), std::fabs(a), std::fabs(b) }), -52);
        double B1 = Checked(X - (a + b));
        for (int k = 0; k < 8 && B1 + a + b < X; ++k)
            B1 += unit;
        out[0] = 0;
        out[1] = B1 + 4 * unit;
        out[2] = B2;
        out[3] = B3;
        out[4] = J;
        return true;
    };
    // Vertices 2..4 move (Ut, B3, J) by (-,-,-), (+,-,-) and (0,0,+).
    static const int signs[5][4]
        = { {}, { 0, 0, 0, 0 }, { 0, -1, -1, -1 }, { 0, 1, -1, -1 }, { 0, 0, 0, 1 } };
    double q[4] = { 0, StartUt, P[3], P[4] };
    RunSimplex(
        3, q,
        [&](const double* r) {
            // A point whose function cannot be formed lies off the face, as one outside it.
            try {
                double p[5];
                return full(r, p) ? FourObjective(p) : 1e10;
            } catch (const EMathError&) {
                return 1e10;
            }
        },
        [](const double* c, int i, int j) { return signs[i][j] * SimplexStep(c, j, j == 3); },
        [&] { return Cancelled(); }, Evaluations, Objective);
    if (!full(q, P))
        Objective = 1e10;
}

void FlexibleEngine::BuildFourNote(int Evaluations)
{
    const double C = Options.MinVarMult / 100.0;
    const double m = StdGridLogLRMax;
    const int d = m < 1e4 ? 5 : m < 1e5 ? 4 : m < 1e6 ? 3 : m < 1e7 ? 2 : 1;
    QString lines[10];
    lines[1] = QStringLiteral("A turning point is located within the allowed range but the estimation");
    lines[2] = QStringLiteral("process had to be constrained in order to satisfy the requirement");
    if (Options.MinVarMult == 100)
        lines[3] = QStringLiteral("predicted variance >= Vmin at the turning point.  The estimation");
    else
        lines[3] = QStringLiteral("predicted variance >= ") + FormatFixedWidth(3, 1, C)
            + QStringLiteral("*Vmin at the turning point.") + QStringLiteral("  The estimation");
    lines[4] = QStringLiteral("method used here (Newton-Raphson) might be slightly inaccurate in these");
    lines[5] = QStringLiteral("circumstances and a downhill simplex (Nelder-Mead) refinement of the");
    lines[6] = QStringLiteral("final solution was therefore undertaken.  It required ")
        + QString::number(Evaluations) + QStringLiteral(" function");
    lines[7] = QStringLiteral("evaluations and yielded;");
    lines[8] = QStringLiteral("             B1             B2             B3          J      Log[LR]");
    lines[9] = QStringLiteral("     ") + FormatNumberOrScientific(14, 8, 4, WorkPar[1], 1, 0, true) + ' '
        + FormatNumberOrScientific(14, 8, 4, WorkPar[2], 1, 0, true) + ' '
        + FormatNumberOrScientific(14, 8, 4, WorkPar[3], 1, 0, true) + ' '
        + FormatFixedWidth(9, 5, WorkPar[4]) + ' '
        + FormatNumberOrScientific(10, d, 3, WorkLogLR, 1, 0, false);
    for (int i = 1; i <= 9; ++i)
        FourNoteLines[i] = lines[i];
}

} // namespace qel
