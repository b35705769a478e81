// The estimate-all run: all eight models one after another (without the pauses between fits)
// on generated sets of the two reference shapes.
#include <benchmark/benchmark.h>

#include "analysis/AutoEstimation.h"
#include "estimation/EstimationData.h"
#include "estimation/QELAutoEstLibrary.h"
#include "grid/QELDataGrids.h"
#include "settings/ProcGlobals.h"

#include "../tests/estimation/EstimationTestData.h"

namespace {

// Arguments: sets, shape (0 monotone, 1 U-shaped).
void BM_EstimateAllRun(benchmark::State& state)
{
    const TEstimationSets data = esttest::ReferenceShape(int(state.range(0)), state.range(1) != 0);
    TQELDataGrid grid;
    grid.FileName = QStringLiteral("Bench.KXD");
    int fitted = 0;
    double iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The run works on the global sets, so each iteration starts from a fresh copy, made with
        // the clock stopped.
        EstimationSets = data;
        qel::StartAutoFitStatus(EstimationSets.NSets, EstimationSets.UMin);
        // Models marked -1 are set to 0 so that none of the eight starts with that mark; other
        // states stay.
        for (int n = 1; n <= 8; ++n)
            if (AutoFitStatus.FitState[n] == -1)
                AutoFitStatus.FitState[n] = 0;
        AutoFitStatus.PowerK = 1.5;
        // Clears a stop request that an earlier run may have left.
        AbortFlag.store(0);
        // Reset per iteration, so the counters describe the last run and not a sum over runs.
        fitted = 0;
        iterations = 0;
        state.ResumeTiming();
        qel::RunAutoEstimation(&grid,
            { {},
                [&](int n) {
                    // Called with the model number n; its result is applied and its iterations are
                    // added to the run's total.
                    qel::ApplyAutoResult(n);
                    ++fitted;
                    iterations += IterCount.load();
                },
                {} });
    }
    state.counters["sets"] = double(state.range(0));
    state.counters["models_fitted"] = fitted;
    state.counters["iterations"] = iterations;
}

} // namespace

BENCHMARK(BM_EstimateAllRun)
    ->ArgsProduct({ { 1000, 10000 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
