/*
 * Times the drawing of two histogram pictures at 792 x 672 pixels: a histogram of many values and
 * an error plot with several curves. Both benchmarks load default options, fill a grid once,
 * prepare the shared histogram state and point the shared unit at the grid, so that the loop holds
 * only DisplayHistImage. As that state is global, each sets up what it needs itself and does not
 * rely on the other having run.
 */
#include "BenchSupport.h"
#include "grid/QELDataGrids.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/HistOutput.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// One set of N values of a normal-like spread in the first column of a data grid.
void FillGrid(TQELDataGrid& g, int N)
{
    g.GridType = gtData;
    g.DataType = QStringLiteral("TSH");
    g.SetColCount(2);
    g.SetRowCount(N + 1);
    g.SetCells(1, 0, QStringLiteral("Big"));
    // A small linear congruential generator gives the same values in each run; its unsigned
    // arithmetic wraps round by design.
    unsigned x = 12345;
    for (int r = 1; r <= N; ++r) {
        // The sum of four uniform numbers from 0 up to 1 has mean 2 and an SD of about 0.58, so
        // the cells centre on 50 with an SD near 5.8 and stay within 30 to 70. The shift by 8
        // drops the low bits, which are the least random in such a generator, and leaves 24 bits
        // to divide by 2^24.
        double s = 0;
        for (int k = 0; k < 4; ++k) {
            x = x * 1103515245u + 12345u;
            s += double(x >> 8) / double(1u << 24);
        }
        g.SetCells(1, r, QString::number(50 + 10 * (s - 2), 'f', 3));
    }
}

void Options()
{
    for (int t = 1; t <= 16; ++t)
        SetHistErrorDesignDefaults(t, qel::HistTitlesRef(), qel::HistOptionsRef());
    SetDefaultGraphTemplate(WorkingTemplate);
}

// Data preparation (the set read, sorted and counted) and the screen drawing of a histogram of
// 100,000 values.
void BM_HistogramOf100000Values(benchmark::State& state)
{
    Options();
    // Static because the function is called again for each repetition: the 100,000 cells are
    // filled once, and the address given to the shared unit stays valid after the function
    // returns.
    static TQELDataGrid grid;
    static bool filled = false;
    if (!filled) {
        FillGrid(grid, 100000);
        filled = true;
    }
    QTemporaryDir dir;
    qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path());
    qel::HistUnit().Grid = &grid;
    int ppi = 0;
    for (auto _ : state) {
        const QImage image = qel::DisplayHistImage(QSize(792, 672), ppi);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["classes"] = qel::HistBinsUsed() + 1;
}
BENCHMARK(BM_HistogramOf100000Values)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// An error plot of two sources at three means: six curves, nine regions and their overlaps.
void BM_ErrorPlotWithSixCurves(benchmark::State& state)
{
    Options();
    TVarFunParams vf;
    InitVarFunParams(vf);
    // Model 2 takes its three parameters from row 2 of VFPara, so model number and row have to
    // change together.
    vf.DefModel = vf.SelModel = 2;
    vf.VFPara[2][1] = 0.3;
    vf.VFPara[2][2] = 0.03;
    vf.VFPara[2][3] = 2;
    CurrentVF = vf;
    static TQELDataGrid grid;
    static bool filled = false;
    if (!filled) {
        FillGrid(grid, 50);
        filled = true;
    }
    QTemporaryDir dir;
    qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path());
    // The design, means and axis follow PrepareHistogramState, so that they are the values in
    // force when drawing starts.
    qel::HistDesignCodeRef() = 613;
    HistNumMeans = 3;
    // Means are counted from 1: entry 0 is a filler, and the three in use are 20, 45 and 70, all
    // inside the axis from 0 to 90.
    HistSelMeans = { 0, 20, 45, 70, 0, 0 };
    HistXScale = qel::ScaleHistXAxis(0, 90, false);
    qel::HistUnit().Grid = &grid;
    int ppi = 0;
    for (auto _ : state) {
        const QImage image = qel::DisplayHistImage(QSize(792, 672), ppi);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["curves"] = qel::HistUnit().D.NumCurves;
}
BENCHMARK(BM_ErrorPlotWithSixCurves)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return qelbench::RunQtBenchmarks<QApplication>(argc, argv);
}
