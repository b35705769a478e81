#pragma once

// Replicate-data generators, an independent Log[LR] and an independent minimiser for the
// estimation tests.
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "estimation/EstimationData.h"
#include "numeric/VarFunModels.h"

namespace esttest {

using VarianceFn = std::function<double(double)>;

// Sets at the given means; each set's variance is that of Replicates normal values drawn with
// the true variance V(U) (a fixed-seed generator), so S2 = V * chi2(df) / df.
inline TEstimationSets MakeSets(
    const std::vector<double>& means, const VarianceFn& V, int Replicates, unsigned seed)
{
    std::mt19937_64 rng(seed);
    TEstimationSets s;
    s.Resize(int(means.size()));
    for (std::size_t i = 0; i < means.size(); ++i) {
        std::normal_distribution<double> noise(0.0, std::sqrt(V(means[i])));
        double sum = 0, sum2 = 0;
        std::vector<double> x(static_cast<std::size_t>(Replicates));
        for (auto& v : x) {
            v = noise(rng);
            sum += v;
        }
        const double m = sum / Replicates;
        for (double v : x)
            sum2 += (v - m) * (v - m);
        s.SetMeans[i + 1] = means[i];
        s.SetVars[i + 1] = sum2 / (Replicates - 1);
        s.SetDF[i + 1] = Replicates - 1;
    }
    s.UpdateRange();
    return s;
}

// Sets whose variances are exactly V(U), all with df degrees of freedom.
inline TEstimationSets ExactSets(const std::vector<double>& means, const VarianceFn& V, int df)
{
    TEstimationSets s;
    s.Resize(int(means.size()));
    for (std::size_t i = 0; i < means.size(); ++i) {
        s.SetMeans[i + 1] = means[i];
        s.SetVars[i + 1] = V(means[i]);
        s.SetDF[i + 1] = df;
    }
    s.UpdateRange();
    return s;
}

inline std::vector<double> Spread(double lo, double hi, int n, bool logSpaced = false)
{
    std::vector<double> u(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = n == 1 ? 0 : double(i) / (n - 1);
        u[std::size_t(i)] = logSpaced ? lo * std::pow(hi / lo, t) : lo + t * (hi - lo);
    }
    return u;
}

// The two reference shapes of the speed figures, with three replicates per set: monotone =
// V = (0.5 + 0.05*U)**2 at means spaced geometrically from 1 to 1000; U-shaped =
// V = 0.02*(8.251 - 4*U + 0.5*U**2) with 40 % of the sets evenly on [1, 3.5] and the rest evenly
// on [4.5, 100], so that the four-parameter stage runs.
inline TEstimationSets ReferenceShape(int n, bool uShaped, unsigned seed = 7)
{
    if (!uShaped)
        return MakeSets(
            Spread(1, 1000, n, true), [](double U) { return (0.5 + 0.05 * U) * (0.5 + 0.05 * U); }, 3, seed);
    const int low = (2 * n) / 5;
    std::vector<double> u = Spread(1, 3.5, low);
    for (double x : Spread(4.5, 100, n - low))
        u.push_back(x);
    return MakeSets(
        u, [](double U) { return 0.02 * (8.251 - 4 * U + 0.5 * U * U); }, 3, seed);
}

// 60 sets of 2 replicates of V = 1 + U at means evenly on [1, 100]: the four-parameter optimum
// lies on the ridge B2 = -B3, J -> 1, where B2*U + B3*U**J tends to c*U*ln(U), with the floor
// holding the turning point.
inline TEstimationSets RidgeShape()
{
    return MakeSets(
        Spread(1, 100, 60), [](double U) { return 1 + U; }, 2, 2);
}

// Log[LR] = sum df*(ln(V/S2) + S2/V - 1) over sets with df > 0, floored at 0; +inf when V is not
// positive and finite at some set.
inline double LogLR(const TEstimationSets& s, const VarianceFn& V)
{
    double sum = 0;
    for (int i = 1; i <= s.NSets; ++i) {
        const int df = s.SetDF[std::size_t(i)];
        if (df <= 0)
            continue;
        const double v = V(s.SetMeans[std::size_t(i)]);
        const double s2 = s.SetVars[std::size_t(i)];
        if (!(v > 0) || !std::isfinite(v))
            return std::numeric_limits<double>::infinity();
        sum += df * (std::log(v / s2) + s2 / v - 1);
    }
    return sum < 0 ? 0 : sum;
}

// The variance of a slot of the record, by its own formula.
inline double SlotVariance(const TVarFunParams& vf, int slot, double U)
{
    const auto& p = vf.VFPara[slot];
    switch (slot) {
    case 1:
        return p[1] + p[2] * U;
    case 2: {
        const int s = int(std::lround(p[4]));
        return s == 0 ? std::pow(p[1] + p[2] * U, p[3]) : p[1] * std::pow(s * U + p[2], p[3]);
    }
    case 3:
        return p[1] + p[2] * std::pow(U, p[3]);
    case 4:
        return p[1] + p[2] * U + p[3] * std::pow(U, p[4]);
    default:
        return 0;
    }
}

// Downhill simplex with restarts on an objective that is +inf outside the feasible region;
// returns the lowest value found, and its point in At when given. Written independently of the
// engine's polish.
inline double Minimise(const std::function<double(const std::vector<double>&)>& f, std::vector<double> x0,
    int restarts = 6, int maxEval = 20000, std::vector<double>* At = nullptr)
{
    const std::size_t n = x0.size();
    double best = f(x0);
    std::vector<double> bestX = x0;
    for (int r = 0; r < restarts; ++r) {
        std::vector<std::vector<double>> pts(n + 1, bestX);
        std::vector<double> vals(n + 1);
        const double scale = r % 2 == 0 ? 0.05 : 0.002;
        for (std::size_t i = 0; i < n; ++i)
            pts[i + 1][i] += bestX[i] != 0 ? scale * std::fabs(bestX[i]) : scale;
        for (std::size_t i = 0; i <= n; ++i)
            vals[i] = f(pts[i]);
        for (int e = 0; e < maxEval; ++e) {
            std::size_t lo = 0, hi = 0;
            for (std::size_t i = 1; i <= n; ++i) {
                if (vals[i] < vals[lo])
                    lo = i;
                if (vals[i] > vals[hi])
                    hi = i;
            }
            std::size_t nh = lo;
            for (std::size_t i = 0; i <= n; ++i)
                if (i != hi && vals[i] > vals[nh])
                    nh = i;
            if (std::isfinite(vals[hi])
                && std::fabs(vals[hi] - vals[lo]) <= 1e-12 * (1 + std::fabs(vals[lo])))
                break;
            std::vector<double> c(n, 0.0);
            for (std::size_t i = 0; i <= n; ++i)
                if (i != hi)
                    for (std::size_t j = 0; j < n; ++j)
                        c[j] += pts[i][j] / double(n);
            auto along = [&](double t) {
                std::vector<double> p(n);
                for (std::size_t j = 0; j < n; ++j)
                    p[j] = c[j] + t * (pts[hi][j] - c[j]);
                return p;
            };
            std::vector<double> xr = along(-1);
            const double fr = f(xr);
            if (fr < vals[lo]) {
                std::vector<double> xe = along(-2);
                const double fe = f(xe);
                if (fe < fr) {
                    pts[hi] = xe;
                    vals[hi] = fe;
                } else {
                    pts[hi] = xr;
                    vals[hi] = fr;
                }
            } else if (fr < vals[nh]) {
                pts[hi] = xr;
                vals[hi] = fr;
            } else {
                std::vector<double> xc = along(fr < vals[hi] ? -0.5 : 0.5);
                const double fc = f(xc);
                if (fc < std::min(fr, vals[hi])) {
                    pts[hi] = xc;
                    vals[hi] = fc;
                } else {
                    for (std::size_t i = 0; i <= n; ++i)
                        if (i != lo) {
                            for (std::size_t j = 0; j < n; ++j)
                                pts[i][j] = 0.5 * (pts[i][j] + pts[lo][j]);
                            vals[i] = f(pts[i]);
                        }
                }
            }
        }
        for (std::size_t i = 0; i <= n; ++i)
            if (vals[i] < best) {
                best = vals[i];
                bestX = pts[i];
            }
    }
    if (At)
        *At = bestX;
    return best;
}

} // namespace esttest
