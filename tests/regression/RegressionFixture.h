#pragma once

#include "regression/RegressionState.h"

#include "analysis/QELExtraction.h"
#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "numeric/Distributions.h"
#include "settings/AnalysisRecords.h"
#include "settings/ProcGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace regtest {

// The pairs as the extraction leaves them: X in SetMeans, Y in SetVars, the extremes and the raw
// sums of RegParams; the weighting functions are cleared and the settings reset.
inline void LoadPairs(const std::vector<double>& x, const std::vector<double>& y)
{
    TEstimationSets& e = EstimationSets;
    const std::size_t room = static_cast<std::size_t>(TEstimationSets::MaxSets) + 1;
    e.SetMeans.assign(room, 0.0);
    e.SetVars.assign(room, 0.0);
    e.SetDF.assign(room, 0);
    InitRegressionParams(RegParams, 0);
    ResetReg();
    const int n = static_cast<int>(x.size());
    e.NSets = n;
    e.UMin = *std::min_element(x.begin(), x.end());
    e.UMax = *std::max_element(x.begin(), x.end());
    VMin = *std::min_element(y.begin(), y.end());
    VMax = *std::max_element(y.begin(), y.end());
    for (int i = 1; i <= n; ++i) {
        const double xi = x[static_cast<std::size_t>(i - 1)], yi = y[static_cast<std::size_t>(i - 1)];
        e.SetMeans[static_cast<std::size_t>(i)] = xi;
        e.SetVars[static_cast<std::size_t>(i)] = yi;
        RegParams.SU += xi;
        RegParams.SU2 += xi * xi;
        RegParams.SV += yi;
        RegParams.SV2 += yi * yi;
        RegParams.SUV += xi * yi;
    }
}

// The F values the command puts in place before the first region.
inline void SetFValues(int n)
{
    const double p[] = { 0.1, 0.05, 0.01 };
    for (int L = 1; L <= 3; ++L)
        RegCRFValues[L] = FQuantile(2, n - 2, p[L - 1]);
}

// Assigns the X (Which 1) or Y (Which 2) weighting function.
inline void SetFunction(int Which, int Model, double B1, double B2, double J = 1, int RepAdj = 1)
{
    TQELRegressionParams& R = RegParams;
    if (Which == 1) {
        R.WXModel = Model;
        R.WXB1 = B1;
        R.WXB2 = B2;
        R.WXJ = J;
        R.WXRepAdj = RepAdj;
    } else {
        R.WYModel = Model;
        R.WYB1 = B1;
        R.WYB2 = B2;
        R.WYJ = J;
        R.WYRepAdj = RepAdj;
    }
}

inline double X(int i)
{
    return EstimationSets.SetMeans[static_cast<std::size_t>(i)];
}

inline double Y(int i)
{
    return EstimationSets.SetVars[static_cast<std::size_t>(i)];
}

inline double At(const std::vector<double>& v, int i)
{
    return v[static_cast<std::size_t>(i)];
}

// Pairs of a method comparison: true values t spread over Lo..Hi, X = t + error, Y = Slope·t +
// Intercept + error, errors with the SDs sdX(t), sdY(t); seeded, so the same on every run.
template <typename SdX, typename SdY>
void MakeComparison(int n, double Lo, double Hi, double Slope, double Intercept, SdX sdX, SdY sdY,
    unsigned seed, std::vector<double>& x, std::vector<double>& y)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> z(0, 1);
    x.clear();
    y.clear();
    for (int i = 0; i < n; ++i) {
        const double t = Lo + (Hi - Lo) * (i + 0.5) / n;
        x.push_back(t + sdX(t) * z(gen));
        y.push_back(Slope * t + Intercept + sdY(Slope * t + Intercept) * z(gen));
    }
}

// The 30 pairs of the method comparison the window tests open (seed 5): slope 1.02, intercept
// 0.5, SDs 0.2 + 4 % in X and 0.2 + 5 % in Y.
inline void LoadWindowComparison()
{
    std::vector<double> x, y;
    MakeComparison(
        30, 1, 100, 1.02, 0.5, [](double t) { return 0.2 + 0.04 * t; },
        [](double t) { return 0.2 + 0.05 * t; }, 5, x, y);
    LoadPairs(x, y);
}

// The effective-variance chi-square of the line (a, b) with the final Deming weights.
inline double DemingChiSquare(double a, double b)
{
    double chi = 0;
    for (int i = 1; i <= EstimationSets.NSets; ++i) {
        const double r = Y(i) - a - b * X(i);
        chi += r * r / (1 / At(RegWork2, i) + b * b / At(RegWork1, i));
    }
    return chi;
}

inline double Relative(double a, double b)
{
    return std::fabs(a - b) / std::max(std::fabs(b), 1e-300);
}

} // namespace regtest
