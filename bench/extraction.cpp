/*
 * Times the extraction of estimation data from grids of 100,000 sets or pairs. A builder fills a
 * grid with repeatable random text values, as replicates or as SD data and in either direction.
 * The extraction then parses that text into the global EstimationSets, from which the reported
 * counts are read. Building the grid is not timed. The program has its own startup, which refuses
 * arguments the benchmark library does not know.
 */
#include "analysis/QELExtraction.h"
#include "analysis/QELSubdivision.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "platform/FormatSettings.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int Sets = 100000;

// A data file of 100000 sets: two replicates each (the 200000 values a document can hold), or
// the SD file of the same sets; sets as columns or rows.
std::unique_ptr<TQELDataGrid> LargeDocument(TGridTypes type, bool transposed)
{
    auto g = std::make_unique<TQELDataGrid>();
    g->GridType = type;
    g->SetTransposed(transposed);
    g->SetMinActiveCols(1);
    g->SetMinActiveRows(1);
    // Room for the larger layout: 3 positions x 100,000 sets for an SD grid.
    g->SetMaxActiveCells(300000);
    // An SD set takes three cells, N, mean and SD; a data set takes its two replicates.
    const int positions = type == gtSD ? 3 : 2;
    // The sets run along the rows when transposed and along the columns otherwise. The extra row
    // and column are for index 0, as values start at 1.
    if (transposed) {
        g->SetColCount(positions + 1);
        g->SetRowCount(Sets + 1);
    } else {
        g->SetRowCount(positions + 1);
        g->SetColCount(Sets + 1);
    }
    // The fixed seed makes the same grid for the same arguments.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> level(0.5, 5000.0);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int s = 1; s <= Sets; ++s) {
        const double u = level(rng);
        for (int p = 1; p <= positions; ++p) {
            double x = u + 0.05 * u * noise(rng);
            // For u = 200 an SD set reads 5, 200 and 10. Three decimals keep the smallest SD,
            // 0.025 at u = 0.5, from rounding to zero.
            if (type == gtSD)
                x = p == 1 ? 5 : p == 2 ? u : 0.05 * u;
            const QString text = QString::number(x, 'f', 3);
            if (transposed)
                g->SetCells(p, s, text);
            else
                g->SetCells(s, p, text);
        }
    }
    return g;
}

void BM_GetQELData(benchmark::State& state)
{
    // QString::number writes a point whatever the locale, so the separator is set to match for as
    // long as this benchmark runs.
    qel::ScopedDecimalSeparator separator(QLatin1Char('.'));
    const auto type = state.range(0) == 0 ? gtData : gtSD;
    auto g = LargeDocument(type, state.range(1) != 0);
    const int mode = static_cast<int>(state.range(2));
    int steps = 0;
    for (auto _ : state) {
        // The callback only counts, so the time includes the progress calls but no display work.
        if (!GetQELData(*g, mode, 1, [&steps](int) { ++steps; }))
            state.SkipWithError("extraction failed");
        benchmark::DoNotOptimize(EstimationSets.NSets);
    }
    // Read from the global result of the last extraction.
    state.counters["sets"] = EstimationSets.NSets;
}
// Args: 0 data / 1 SD grid, transposed, mode.
BENCHMARK(BM_GetQELData)
    ->Args({ 0, 0, 1 })
    ->Args({ 0, 1, 1 })
    ->Args({ 0, 0, 3 })
    ->Args({ 1, 0, 1 })
    ->Args({ 0, 0, 4 })
    ->Unit(benchmark::kMillisecond);

void BM_GetQELRegData(benchmark::State& state)
{
    qel::ScopedDecimalSeparator separator(QLatin1Char('.'));
    // 100000 X, Y pairs as rows: the shape of the transposed two-replicate file.
    auto g = LargeDocument(gtData, true);
    // Retyped after filling: the two replicate columns now serve as X and Y, and with the
    // transposed mark cleared the rows are read as pairs.
    g->GridType = gtReg;
    g->SetTransposed(false);
    for (auto _ : state) {
        if (!GetQELRegData(*g, 1))
            state.SkipWithError("extraction failed");
        benchmark::DoNotOptimize(EstimationSets.NSets);
    }
    state.counters["pairs"] = EstimationSets.NSets;
}
BENCHMARK(BM_GetQELRegData)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Used only when no platform is set, so a caller can still choose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the arguments it knows; any left over end the program with 1 before
    // a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
