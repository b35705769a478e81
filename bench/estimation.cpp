// Flexible estimation: one Log[LR] pass and whole runs of the two reference data shapes.
#include <cmath>
#include <functional>
#include <vector>
#include <random>

#include <benchmark/benchmark.h>

#include "estimation/EstimationParallel.h"
#include "estimation/EstimationPasses.h"
#include "estimation/QELEstLibrary.h"

#include "../tests/estimation/EstimationTestData.h"

namespace {

// 0 = the default thread count.
void SetThreads(benchmark::State& state, int threads, int defaultThreads)
{
    const int n = threads == 0 ? defaultThreads : threads;
    qel::SetEstimationThreadCount(n);
    // Reports the count actually asked for, so an argument of 0 shows as the default number and
    // not as 0.
    state.counters["threads"] = n;
}

// Remembers the thread count found at the first call. That call must come before SetThreads
// changes the count, which is why the benchmarks using both ask for the default first and put it
// back at the end.
int DefaultThreads()
{
    static const int n = qel::EstimationThreadCount();
    return n;
}

// Arguments: sets, threads (0 default), exponent (0 integral, 1 non-integral).
void BM_LogLRPass(benchmark::State& state)
{
    const int defaults = DefaultThreads();
    SetThreads(state, int(state.range(1)), defaults);
    TEstimationSets sets = esttest::ReferenceShape(int(state.range(0)), false);
    TVarFunParams vf;
    std::atomic<int> abort { 0 }, iterations { 0 };
    qel::FlexibleEngine engine(sets, vf, abort, iterations);
    // The per-set terms are prepared once before the loop, so only the pass itself is timed.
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
    // The thread count is global; without this the next benchmark would inherit it.
    qel::SetEstimationThreadCount(defaults);
}

// One four-parameter pass over the sets, on the calling thread or split over the default threads;
// arguments: sets, split (0 or 1), pass (0 Log[LR], 1 derivatives). Where split beats unsplit is
// where the passes go to the threads.
void BM_PassSplit(benchmark::State& state)
{
    const int n = int(state.range(0));
    const bool split = state.range(1) != 0;
    const TEstimationSets sets = esttest::ReferenceShape(n, true);
    std::vector<double> U, S2, DF, LnU, LnS2;
    for (int i = 1; i <= n; ++i) {
        // The sets count from 1 and the pass arrays from 0: set i goes to entry i - 1. The
        // logarithms below need positive means and variances.
        U.push_back(sets.SetMeans[std::size_t(i)]);
        S2.push_back(sets.SetVars[std::size_t(i)]);
        DF.push_back(sets.SetDF[std::size_t(i)]);
        LnU.push_back(std::log(U.back()));
        LnS2.push_back(std::log(S2.back()));
    }
    // Holds plain pointers into the vectors, which must not grow or go away from here on.
    const qel::pass::SetArrays arrays { U.data(), S2.data(), DF.data(), LnU.data(), LnS2.data() };
    const qel::pass::ModelSpec spec { 4, 0, { 0, 0.16, -0.08, 0.01, 2.2 }, 4 };
    const int chunks = qel::EstimationChunkCount(n);
    const int size = qel::EstimationChunkSize(n);
    // One slot per chunk, so threads working on different chunks never write to the same element.
    // Adding up the slots is not part of the timing.
    std::vector<double> partial(static_cast<std::size_t>(chunks));
    std::vector<qel::pass::DerivativeSums> sums(static_cast<std::size_t>(chunks));
    // Both passes go through the same std::function type, so they bear the same call cost. The
    // explicit conversions are needed because the two lambdas have different types.
    const std::function<void(int, int, int)> body = state.range(2) == 0
        ? std::function<void(int, int, int)>(
            [&](int c, int b, int e) { partial[std::size_t(c)] = qel::pass::LogLRChunk(arrays, spec, b, e); })
        : std::function<void(int, int, int)>([&](int c, int b, int e) {
              qel::pass::DerivativeChunk(arrays, spec, b, e, sums[std::size_t(c)]);
          });
    for (auto _ : state) {
        // Both branches use the same chunks, so the comparison shows the effect of the threads and
        // not of another division. Chunks are half-open and the last is cut at n: with n 1000 and
        // size 300 they would be 0-300, 300-600, 600-900 and 900-1000.
        if (split)
            qel::ForEachEstimationChunkSplit(n, body);
        else
            for (int c = 0; c < chunks; ++c)
                body(c, c * size, std::min(n, (c + 1) * size));
        benchmark::DoNotOptimize(partial.data());
        benchmark::DoNotOptimize(sums.data());
    }
    state.counters["threads"] = qel::EstimationThreadCount();
}

// Full flexible estimation; arguments: sets, shape (0 monotone, 1 U-shaped, 2 the 60 sets of the
// four-parameter ridge, whatever the count), threads (0 default).
// Time is wall time, CPU the whole process's CPU time.
void BM_FlexibleRun(benchmark::State& state)
{
    const int defaults = DefaultThreads();
    SetThreads(state, int(state.range(2)), defaults);
    const TEstimationSets data = state.range(1) == 2
        ? esttest::RidgeShape()
        : esttest::ReferenceShape(int(state.range(0)), state.range(1) != 0);
    qel::EngineCounters counters;
    int model = 0, iterations = 0;
    bool polished = false;
    for (auto _ : state) {
        state.PauseTiming();
        // The engine works on references to these objects, so they are made anew for each run and
        // declared before it. The clock is stopped meanwhile.
        TEstimationSets sets = data;
        TVarFunParams vf;
        std::atomic<int> abort { 0 }, iterCount { 0 };
        qel::FlexibleEngine engine(sets, vf, abort, iterCount);
        state.ResumeTiming();
        engine.EstimateFlexibleVF();
        // Copied out here because the engine and its results go out of scope with the iteration.
        counters = engine.Counters;
        model = vf.SelModel;
        polished = engine.FourNoteShown;
        iterations = iterCount.load();
    }
    // These counters describe the last run, not a sum over iterations.
    state.counters["likelihood_passes"] = double(counters.LikelihoodPasses);
    state.counters["derivative_passes"] = double(counters.DerivativePasses);
    state.counters["stopped_passes"] = double(counters.StoppedPasses);
    state.counters["simplex_evaluations"] = double(counters.SimplexEvaluations);
    state.counters["iterations"] = iterations;
    state.counters["model"] = model;
    state.counters["polished"] = polished;
    qel::SetEstimationThreadCount(defaults);
}

} // namespace

// 3 sizes x 2 thread settings x 2 exponents make 12 cases; the thread values are one thread and
// the default.
BENCHMARK(BM_LogLRPass)
    ->ArgsProduct({ { 1000, 10000, 100000 }, { 1, 0 }, { 0, 1 } })
    ->Unit(benchmark::kMicrosecond);
// The sizes lie closer together at the low end, to show where splitting begins to pay.
BENCHMARK(BM_PassSplit)
    ->ArgsProduct({ { 1000, 2000, 3000, 4000, 6000, 8000, 12000, 16000, 32000, 64000 }, { 0, 1 }, { 0, 1 } })
    ->Unit(benchmark::kMicrosecond);
// Each repetition is a single run, and only the statistics over the three repetitions are
// reported.
BENCHMARK(BM_FlexibleRun)
    ->ArgsProduct({ { 1000, 10000, 100000 }, { 0, 1 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
// The 60 is only a label here, since shape 2 ignores the set count. One thread is measured first,
// then the default.
BENCHMARK(BM_FlexibleRun)
    ->ArgsProduct({ { 60 }, { 2 }, { 1, 0 } })
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
