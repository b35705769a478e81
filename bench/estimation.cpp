// Flexible estimation: one Log[LR] pass and whole runs of the two reference data shapes.
#include <cmath>
#include <random>

#include <benchmark/benchmark.h>

#include "estimation/EstimationParallel.h"
#include "estimation/QELEstLibrary.h"

#include "../tests/estimation/EstimationTestData.h"

namespace {

// 0 = the default thread count.
void SetThreads(benchmark::State& state, int threads, int defaultThreads)
{
    const int n = threads == 0 ? defaultThreads : threads;
    qel::SetEstimationThreadCount(n);
    state.counters["threads"] = n;
}

int DefaultThreads()
{
    static const int n = qel::EstimationThreadCount();
    return n;
}

void BM_LogLRPass(benchmark::State& state)
{
    const int defaults = DefaultThreads();
    SetThreads(state, int(state.range(1)), defaults);
    TEstimationSets sets = esttest::ReferenceShape(int(state.range(0)), false);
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
    qel::SetEstimationThreadCount(defaults);
}

// Full flexible estimation; arguments: sets, shape (0 monotone, 1 U-shaped), threads (0 default).
void BM_FlexibleRun(benchmark::State& state)
{
    const int defaults = DefaultThreads();
    SetThreads(state, int(state.range(2)), defaults);
    const TEstimationSets data = esttest::ReferenceShape(int(state.range(0)), state.range(1) != 0);
    qel::EngineCounters counters;
    int model = 0, iterations = 0;
    bool polished = false;
    for (auto _ : state) {
        state.PauseTiming();
        TEstimationSets sets = data;
        TVarFunParams vf;
        std::atomic<int> abort { 0 }, iterCount { 0 };
        qel::FlexibleEngine engine(sets, vf, abort, iterCount);
        state.ResumeTiming();
        engine.EstimateFlexibleVF();
        counters = engine.Counters;
        model = vf.SelModel;
        polished = engine.FourNoteShown;
        iterations = iterCount.load();
    }
    state.counters["likelihood_passes"] = double(counters.LikelihoodPasses);
    state.counters["derivative_passes"] = double(counters.DerivativePasses);
    state.counters["simplex_evaluations"] = double(counters.SimplexEvaluations);
    state.counters["iterations"] = iterations;
    state.counters["model"] = model;
    state.counters["polished"] = polished;
    qel::SetEstimationThreadCount(defaults);
}

} // namespace

BENCHMARK(BM_LogLRPass)
    ->ArgsProduct({ { 1000, 10000, 100000 }, { 1, 0 }, { 0, 1 } })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlexibleRun)
    ->ArgsProduct({ { 1000, 10000, 100000 }, { 0, 1 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
