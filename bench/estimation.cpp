// Flexible estimation: one Log[LR] pass and whole runs for named data shapes.
#include <cmath>
#include <random>

#include <benchmark/benchmark.h>

#include "estimation/EstimationParallel.h"
#include "estimation/QELEstLibrary.h"

namespace {

// Replicate variances S2 = V * chi2(df) / df from a fixed-seed generator.
TEstimationSets MakeSets(int n, bool uShaped, unsigned seed = 7)
{
    std::mt19937_64 rng(seed);
    TEstimationSets s;
    s.Resize(n);
    for (int i = 1; i <= n; ++i) {
        const double t = double(i - 1) / std::max(1, n - 1);
        double U, V;
        if (uShaped) {
            // 40 % of the sets on the falling branch below the turning point at U = 4.
            U = t < 0.4 ? 1 + 2.5 * t / 0.4 : 4.5 + 95.5 * (t - 0.4) / 0.6;
            V = 8.001 - 4 * U + 0.5 * U * U;
        } else {
            U = std::pow(100.0, t);
            V = std::pow(0.5 + 0.05 * U, 1.7);
        }
        // The falling branch has 50 df, so the least variance there (the floor) stays near V.
        const int df = uShaped && U < 4 ? 50 : 4;
        std::chi_squared_distribution<double> chi(df);
        s.SetMeans[std::size_t(i)] = U;
        s.SetVars[std::size_t(i)] = V * chi(rng) / df;
        s.SetDF[std::size_t(i)] = df;
    }
    s.UpdateRange();
    return s;
}

void SetThreads(benchmark::State& state, int threads)
{
    qel::SetEstimationThreadCount(threads);
    state.counters["threads"] = threads;
}

void BM_LogLRPass(benchmark::State& state)
{
    SetThreads(state, int(state.range(1)));
    TEstimationSets sets = MakeSets(int(state.range(0)), false);
    TVarFunParams vf;
    std::atomic<int> abort { 0 }, iterations { 0 };
    qel::FlexibleEngine engine(sets, vf, abort, iterations);
    engine.BuildSetTerms();
    engine.FitModel = 2;
    engine.PowerForm = 0;
    engine.WorkPar[1] = 0.5;
    engine.WorkPar[2] = 0.05;
    engine.WorkPar[3] = state.range(2) ? 1.7 : 2; // non-integral or integral exponent
    for (auto _ : state) {
        engine.ComputeWorkLogLR();
        benchmark::DoNotOptimize(engine.WorkLogLR);
    }
    state.counters["sets"] = double(state.range(0));
}

void BM_FlexibleRun(benchmark::State& state)
{
    SetThreads(state, int(state.range(2)));
    const TEstimationSets data = MakeSets(int(state.range(0)), state.range(1) != 0);
    qel::EngineCounters counters;
    int model = 0;
    bool polished = false;
    for (auto _ : state) {
        state.PauseTiming();
        TEstimationSets sets = data;
        TVarFunParams vf;
        std::atomic<int> abort { 0 }, iterations { 0 };
        qel::FlexibleEngine engine(sets, vf, abort, iterations);
        state.ResumeTiming();
        engine.EstimateFlexibleVF();
        counters = engine.Counters;
        model = vf.SelModel;
        polished = engine.FourNoteShown;
    }
    state.counters["likelihood_passes"] = double(counters.LikelihoodPasses);
    state.counters["derivative_passes"] = double(counters.DerivativePasses);
    state.counters["simplex_evaluations"] = double(counters.SimplexEvaluations);
    state.counters["model"] = model;
    state.counters["polished"] = polished;
}

} // namespace

BENCHMARK(BM_LogLRPass)->ArgsProduct({ { 100000 }, { 1, 2, 4, 8 }, { 0, 1 } })->Unit(benchmark::kMicrosecond);
// Shapes: 0 monotone standard-function data, 1 U-shaped data that reach the four-parameter stage.
BENCHMARK(BM_FlexibleRun)
    ->ArgsProduct({ { 1000, 10000, 100000 }, { 0, 1 }, { 1, 4 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
