#include "BenchSupport.h"
#include "platform/gui/QELApplication.h"

#include "blandaltman/BAAutoVFData.h"
#include "blandaltman/BAPlotGeometry.h"
#include "blandaltman/BAState.h"
#include "blandaltman/BAStatistics.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"

#include "analysis/QELExtraction.h"
#include "estimation/EstimationData.h"
#include "estimation/QELBAEstLibrary.h"
#include "estimation/QELBAEstSimpleLibrary.h"
#include "grid/QELDataGrids.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

namespace {

// A regression grid of n method-comparison pairs whose scatter grows with the level.
std::unique_ptr<TQELDataGrid> ComparisonGrid(int n)
{
    auto g = std::make_unique<TQELDataGrid>();
    g->GridType = gtReg;
    g->SetMinActiveCols(1);
    g->SetMinActiveRows(1);
    g->SetColCount(3);
    g->SetRowCount(n + 1);
    std::mt19937 gen(11);
    std::normal_distribution<double> z(0, 1);
    for (int i = 1; i <= n; ++i) {
        const double t = 5 + 495.0 * (i - 0.5) / n;
        g->SetCells(1, i, QString::number(t + std::sqrt(4 + 0.01 * t * t) * z(gen), 'f', 3));
        g->SetCells(2, i, QString::number(1.02 * t + std::sqrt(4 + 0.01 * t * t) * z(gen), 'f', 3));
    }
    g->NValidSets = n;
    return g;
}

// Fixed text measures: the geometry's cost, not the fonts'.
class Measure : public qel::GraphTextMeasure {
public:
    int TextWidth(qel::GraphFont, const QString& text) const override
    {
        return 7 * static_cast<int>(text.size());
    }
    int TextHeight(qel::GraphFont, const QString&) const override { return 14; }
    int InternalLeading(qel::GraphFont) const override { return 2; }
};

// The command's statistics on 10,000 pairs: extraction, raw and percentage statistics, the
// normalisation by a variance function, each with its Breusch-Pagan statistic.
void StatisticsOfPairs(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto g = ComparisonGrid(n);
    for (auto _ : state) {
        InitBlandAltman(BlandAltmanState);
        BlandAltmanState.MModel = 8;
        BlandAltmanState.MB1 = 4;
        BlandAltmanState.MB2 = 0.01;
        const qel::BAComputationResult r = qel::RunBlandAltmanComputation(*g);
        benchmark::DoNotOptimize(r);
    }
    state.counters["pairs"] = EstimationSets.NSets;
}
BENCHMARK(StatisticsOfPairs)->Arg(10000)->Unit(benchmark::kMillisecond);

// The Breusch-Pagan statistic of one candidate function over 10,000 pairs.
void CandidateBreuschPagan(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto g = ComparisonGrid(n);
    GetQELBlandAltmanData(*g);
    const qel::BAPairArrays pairs { n, BAMeans.data(), BADiffs.data(), BAPercentDiffs.data(),
        BACentredDiffs.data() };
    for (auto _ : state) {
        const double bp = qel::BAFitBreuschPagan([](double u) { return 4 + 0.01 * u * u; }, pairs);
        benchmark::DoNotOptimize(bp);
    }
}
BENCHMARK(CandidateBreuschPagan)->Arg(10000)->Unit(benchmark::kMillisecond);

// The plot geometry of the back-transformed view with its curves, bands and visible pairs.
void PlotGeometry(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto g = ComparisonGrid(n);
    InitBlandAltman(BlandAltmanState);
    BlandAltmanState.MModel = 8;
    BlandAltmanState.MB1 = 4;
    BlandAltmanState.MB2 = 0.01;
    qel::RunBlandAltmanComputation(*g);
    TGraphTemplate T;
    SetDefaultGraphTemplate(T);
    Measure m;
    std::size_t visible = 0;
    for (auto _ : state) {
        qel::BAPlotGeometry geo(BlandAltmanState, T);
        geo.Pairs = n;
        geo.Means = BAMeans.data();
        geo.Diffs = BADiffs.data();
        geo.Shift = BAShift;
        geo.MinPositiveMean = BAMinPositiveMean;
        geo.S.BABackTransform = true;
        geo.LayoutAt(m, 100, 700, 0, 0);
        for (int i = 1; i <= 3; ++i)
            geo.GetBTSD(i);
        const auto bands = geo.BandPolygons();
        benchmark::DoNotOptimize(qel::BandOverlaps(bands));
        visible = geo.VisiblePairPixels().size();
    }
    state.counters["visible"] = static_cast<double>(visible);
}
BENCHMARK(PlotGeometry)->Arg(10000)->Unit(benchmark::kMillisecond);

// A fresh auto-estimation record over the pairs as duplicates or in 10 groups, with its data
// prepared; false when the preparation failed and the benchmark is stopped.
bool PrepareAutoRun(benchmark::State& state, const TQELDataGrid& g, bool grouped)
{
    InitBlandAltmanAutoVF(BlandAltmanAutoVF);
    BlandAltmanAutoVF.Grouped = grouped;
    BlandAltmanAutoVF.GroupNum = 10;
    AbortFlag = 0;
    if (GetQELBAAutoVFData(g))
        return true;
    state.SkipWithError("data preparation failed");
    return false;
}

// Fits candidate function f: 1 to 3 by the linear unit, 4 to 6 by the power unit.
void FitCandidate(int f)
{
    if (f <= 3)
        EstimateBALinearModel(f);
    else
        EstimateBAPowerModel(f);
}

// One Commence of the auto-estimation: the arrangement prepared, then functions 1 to 6 fitted
// and recorded, over the pairs as duplicates (range 0) or in 10 groups (range 1).
void CommenceEveryFunction(benchmark::State& state)
{
    const int n = 10000;
    const bool grouped = state.range(0) == 1;
    auto g = ComparisonGrid(n);
    GetQELBlandAltmanData(*g);
    for (auto _ : state) {
        if (!PrepareAutoRun(state, *g, grouped))
            return;
        for (int f = 1; f <= 6; ++f)
            FitCandidate(f);
        benchmark::DoNotOptimize(BlandAltmanAutoVF.VFModel[grouped ? 12 : 6]);
    }
    for (int f = 1; f <= 6; ++f) {
        const int k = qel::BACandidateEntry(f, grouped);
        state.counters["model" + std::to_string(f)] = BlandAltmanAutoVF.VFModel[k];
        state.counters["diag" + std::to_string(f)] = BlandAltmanAutoVF.VFDiagnostic[k];
    }
}
BENCHMARK(CommenceEveryFunction)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A redraw of the Bland-Altman window (raw differences with the confidence bands, labels and
// values) with every pair drawn, at the window size of a 1024 x 768 screen.
void WindowRedraw(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto g = ComparisonGrid(n);
    SetDefaultGraphTemplate(WorkingTemplate);
    InitBlandAltman(BlandAltmanState);
    const qel::BAComputationResult r = qel::RunBlandAltmanComputation(*g);
    if (!r.OpenWindow) {
        state.SkipWithError("the pairs were refused");
        return;
    }
    TQELBlandAltman window(nullptr, g.get());
    window.resize(1002, 662);
    window.show();
    QApplication::processEvents();
    window.SetTag(1);
    for (auto _ : state) {
        window.DisplayBA();
        benchmark::DoNotOptimize(window.Picture().constBits());
    }
    state.counters["pairs"] = window.Geometry().Pairs;
    state.counters["width"] = window.Picture().width();
    state.counters["height"] = window.Picture().height();
}
BENCHMARK(WindowRedraw)->Arg(10000)->Unit(benchmark::kMillisecond);

// The time from Cancel to the end of function f's fit on 10,000 pairs (range 1: 0 raw, 1 in 10
// groups), Cancel pressed once the fit has begun iterating; the functions before f are fitted
// first, as in a run.
void CancelDuringFit(benchmark::State& state)
{
    const int n = 10000, f = static_cast<int>(state.range(0));
    const bool grouped = state.range(1) == 1;
    auto g = ComparisonGrid(n);
    GetQELBlandAltmanData(*g);
    for (auto _ : state) {
        if (!PrepareAutoRun(state, *g, grouped))
            return;
        for (int k = 1; k < f; ++k)
            FitCandidate(k);
        IterCount = 0;
        std::atomic<bool> done { false };
        std::thread worker([&] {
            FitCandidate(f);
            done = true;
        });
        while (IterCount.load() < 1 && !done.load())
            std::this_thread::yield();
        const auto pressed = std::chrono::steady_clock::now();
        AbortFlag = 1;
        worker.join();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count());
    }
    AbortFlag = 0;
}
BENCHMARK(CancelDuringFit)
    ->ArgsProduct({ { 1, 2, 3, 4, 5, 6 }, { 0, 1 } })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return qelbench::RunQtBenchmarks<qel::QELApplication>(argc, argv, true);
}
