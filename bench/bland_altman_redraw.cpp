#include "BenchSupport.h"

#include "blandaltman/BAStatistics.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "grid/QELDataGrids.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

// A regression grid of n method-comparison pairs whose scatter grows with the level.
std::unique_ptr<TQELDataGrid> PairGrid(int n)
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

// A redraw of the Bland-Altman window (raw differences with the confidence bands, labels and
// values) with every pair drawn, at the window size of a 1024 x 768 screen.
void WindowRedraw(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto g = PairGrid(n);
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

} // namespace

int main(int argc, char** argv)
{
    return qelbench::RunQtBenchmarks<QApplication>(argc, argv, true);
}
