/*
 * Times a complete regression run, in which data and results pass through global state. Before
 * each pass LoadComparison rebuilds the pairs and their sums, and ResetReg and the cleared
 * counters remove what the last pass left, all with the clock stopped. Counters then report how
 * much work the run did and how many methods produced a region.
 */
#include "regression/RegressionCommand.h"
#include "regression/RegressionState.h"

#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "settings/AnalysisRecords.h"
#include "settings/ProcGlobals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// A method comparison of n pairs with straight-line variance functions for X and Y.
void LoadComparison(int n)
{
    TEstimationSets& e = EstimationSets;
    // The arrays get room for the largest allowed number of sets, not just n, plus one because
    // pairs are counted from 1.
    const auto room = static_cast<std::size_t>(TEstimationSets::MaxSets) + 1;
    e.SetMeans.assign(room, 0.0);
    e.SetVars.assign(room, 0.0);
    e.SetDF.assign(room, 0);
    // Comes before the loop because the sums there are built with += on top of what this call
    // sets.
    InitRegressionParams(RegParams, 0);
    std::mt19937 gen(7);
    std::normal_distribution<double> z(0, 1);
    e.NSets = n;
    // Starting limits beyond any value drawn here, so the first pair replaces all four.
    e.UMin = VMin = 1e300;
    e.UMax = VMax = -1e300;
    TQELRegressionParams& R = RegParams;
    for (int i = 1; i <= n; ++i) {
        // t is the middle of the i-th of n equal slices of 5 to 500: for n = 10000 it runs from
        // 5.02475 to 499.97525.
        const double t = 5 + 495.0 * (i - 0.5) / n;
        const double x = t + std::sqrt(20 + 0.1 * t) * z(gen);
        // The true line has slope 1.05 and intercept 2; X and Y scatter around it with variances
        // 20 + 0.1t and 40 + 0.2t.
        const double y = 1.05 * t + 2 + std::sqrt(40 + 0.2 * t) * z(gen);
        e.SetMeans[static_cast<std::size_t>(i)] = x;
        // In a comparison SetVars holds the Y values, not variances.
        e.SetVars[static_cast<std::size_t>(i)] = y;
        e.UMin = std::min(e.UMin, x);
        e.UMax = std::max(e.UMax, x);
        VMin = std::min(VMin, y);
        VMax = std::max(VMax, y);
        R.SU += x;
        R.SU2 += x * x;
        R.SV += y;
        R.SV2 += y * y;
        R.SUV += x * y;
    }
    // The weighting functions repeat the variances used for the scatter above; a change there has
    // to be made here too.
    R.WXModel = R.WYModel = 1;
    R.WXB1 = 20;
    R.WXB2 = 0.1;
    R.WYB1 = 40;
    R.WYB2 = 0.2;
    R.WXJ = R.WYJ = 1;
    R.WXRepAdj = R.WYRepAdj = 1;
}

// All five methods with their regions on 10,000 pairs, as the regression command runs them.
void FiveMethodsWithRegions(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    long long passes = 0;
    int regions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LoadComparison(n);
        ResetReg();
        qel::RegCounters = {};
        state.ResumeTiming();
        const qel::RegressionRunResult r = qel::RunRegressionFits({ QStringLiteral("Assay"), false, {} });
        benchmark::DoNotOptimize(r);
        passes = qel::RegCounters.PairPasses;
        regions = 0;
        for (int m = 1; m <= 5; ++m)
            regions += qel::RegRegionMissing(m) ? 0 : 1;
    }
    // The counters are cleared in each pass, so these figures describe the last pass and not a
    // total.
    state.counters["pair_passes"] = static_cast<double>(passes);
    state.counters["regions"] = regions;
    state.counters["deming_fit_passes"] = qel::RegCounters.FitPasses[5];
}
BENCHMARK(FiveMethodsWithRegions)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
