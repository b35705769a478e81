/*
 * Times the writing and reading of a data file at the cell limit, and measures the heap its
 * document occupies. FullDocument builds the grid from a fixed seed, and FullFile keeps the bytes
 * of one such grid for the benchmarks that read. Grids made for reading and for writing get the
 * same limits and metrics through MakeReadingGrid.
 */
#include "BenchSupport.h"
#include "grid/DataGridStream.h"
#include "grid/GridFontMetrics.h"
#include "grid/QELDataGrids.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <random>

namespace {

constexpr int Sets = 600;
constexpr int Replicates = 1000; // 600 x 1000 = 600000 cells

// Grids store the address of this object, so it has to outlive them; as a function static it lasts
// until the program ends.
const qel::FixedGridFontMetrics& Metrics()
{
    static const qel::FixedGridFontMetrics metrics(7, 8, 15);
    return metrics;
}

// Must run before a grid is sized or read into: the 600 · 1000 values need the full limit of
// 600000 cells.
void MakeReadingGrid(TQELDataGrid& g)
{
    g.Metrics = &Metrics();
    g.SetMinActiveCols(1);
    g.SetMinActiveRows(1);
    g.SetMaxActiveCells(600000);
}

// A full data file: every cell filled with a value as typed (up to 16 characters).
std::unique_ptr<TQELDataGrid> FullDocument()
{
    auto g = std::make_unique<TQELDataGrid>();
    MakeReadingGrid(*g);
    g->SetColCount(Sets + 1);
    g->SetRowCount(Replicates + 1);
    g->SetNewGrid(0);
    // The fixed seed makes every call produce the same texts, so the size of FullFile also holds
    // for the document that the write benchmark builds itself.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> value(0.001, 99999.0);
    for (int c = 1; c <= Sets; ++c)
        for (int r = 1; r <= Replicates; ++r)
            g->SetCells(c, r, QString::number(value(random), 'f', 6));
    return g;
}

const QByteArray& FullFile()
{
    // Built at the first call and then kept; the grid it came from is freed at once. Callers that
    // time or measure reading fetch it before their loop, which keeps this work out of the result.
    static const QByteArray bytes = qel::WriteDataGridStream(*FullDocument());
    return bytes;
}

void BM_WriteFullDataFile(benchmark::State& state)
{
    const auto g = FullDocument();
    for (auto _ : state) {
        QByteArray bytes = qel::WriteDataGridStream(*g);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["cells"] = Sets * Replicates;
    state.counters["bytes"] = static_cast<double>(FullFile().size());
}
BENCHMARK(BM_WriteFullDataFile)->Unit(benchmark::kMillisecond);

void BM_ReadFullDataFile(benchmark::State& state)
{
    const QByteArray& bytes = FullFile();
    for (auto _ : state) {
        // The time covers a new grid's construction and destruction as well as the read.
        TQELDataGrid g;
        MakeReadingGrid(g);
        qel::ReadDataGridStream(g, bytes);
        benchmark::DoNotOptimize(g.Cells(Sets, Replicates));
    }
}
BENCHMARK(BM_ReadFullDataFile)->Unit(benchmark::kMillisecond);

// Heap held by one full document as read from its file (every cell a 16-character text).
void BM_FullDocumentMemory(benchmark::State& state)
{
    const QByteArray& bytes = FullFile();
    double megabytes = 0;
    for (auto _ : state) {
        malloc_trim(0);
        // uordblks counts the bytes in allocated blocks, so the difference taken while the grid is
        // still alive is what the grid and its texts hold, not the size of the process.
        const std::size_t before = mallinfo2().uordblks;
        auto g = std::make_unique<TQELDataGrid>();
        MakeReadingGrid(*g);
        qel::ReadDataGridStream(*g, bytes);
        megabytes = static_cast<double>(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(g.get());
    }
    state.counters["MB"] = megabytes;
}
// One pass is enough, since the figure wanted is the counter and not the time.
BENCHMARK(BM_FullDocumentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return qelbench::RunQtBenchmarks<QGuiApplication>(argc, argv);
}
