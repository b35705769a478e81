/*
 * Times undo and redo on a grid of 100,000 sets with two replicates, without a data window. A
 * small host owns the grid and hands it to the undo commands, which may read it or replace it. The
 * benchmarks share one host, built on first use, so those that change the document bring it back
 * and clear the redo list before they end. One covers a single typed value, one a full snapshot
 * with its read-back, and one a transposition.
 */
#include "BenchSupport.h"
#include "editing/EditingHost.h"
#include "editing/UndoEngine.h"
#include "editing/UndoSnapshots.h"
#include "grid/GridFontMetrics.h"
#include "grid/QELDataGrids.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int Sets = 100000;
constexpr int Replicates = 2;

const qel::FixedGridFontMetrics& Metrics()
{
    // Static because the grids keep a pointer to it; it has to outlive them.
    static const qel::FixedGridFontMetrics metrics(7, 8, 15);
    return metrics;
}

// The data window without a window: the document alone.
class DocumentHost : public qel::EditingHost {
public:
    DocumentHost()
    {
        Document = std::make_unique<TQELDataGrid>();
        TQELDataGrid& g = *Document;
        g.Metrics = &Metrics();
        g.SetMinActiveCols(1);
        g.SetMinActiveRows(1);
        // The cell limit is set before the grid grows; 100,000 x 2 values stay well under it.
        g.SetMaxActiveCells(600000);
        g.SetColCount(2);
        g.SetRowCount(Replicates + 1);
        // Counts include row and column 0, so the values lie in columns 1 to 100,000 and rows 1 to
        // 2.
        g.SetColCount(Sets + 1);
        g.SetNewGrid(0);
        std::mt19937 random(5);
        std::uniform_real_distribution<double> value(0.001, 9999.0);
        for (int c = 1; c <= Sets; ++c)
            for (int r = 1; r <= Replicates; ++r)
                g.SetCells(c, r, QString::number(value(random), 'f', 4));
    }
    TQELDataGrid* Grid() override { return Document.get(); }
    // Takes ownership and destroys the former grid, so references to that grid end here.
    void ReplaceGrid(std::unique_ptr<TQELDataGrid> grid) override { Document = std::move(grid); }
    std::unique_ptr<TQELDataGrid> Document;
};

DocumentHost& Host()
{
    static DocumentHost host;
    return host;
}

// Undo and Redo of one typed value.
void BM_UndoRedoValue(benchmark::State& state)
{
    DocumentHost& host = Host();
    TQELDataGrid& g = *host.Document;
    g.Current = TGridCoord { Sets / 2, 1 };
    g.EditorCell = g.Current;
    // These steps stand in for typing: the cell is made current and its old value kept before the
    // edit.
    g.CurrentValue = g.Cells(Sets / 2, 1);
    // The undo entry is recorded before SetCells, while the cell still holds its old value.
    g.UpdateUndo(QStringLiteral("V"));
    g.SetCells(Sets / 2, 1, QStringLiteral("1.5"));
    g.EditorCell = TGridCoord { -1, -1 };
    for (auto _ : state) {
        // Undo followed by redo ends in the state it began with, so the iterations do equal work.
        qel::UndoCommand(host);
        qel::RedoCommand(host);
    }
    // The last redo left the typed value in place; this takes it back, and clearing the redo list
    // leaves nothing over for the next benchmark.
    qel::UndoCommand(host);
    g.RedoStrings.clear();
    state.counters["cells"] = double(Sets) * Replicates;
}
BENCHMARK(BM_UndoRedoValue)->Unit(benchmark::kMillisecond);

// A full snapshot into a slot and its read-back.
void BM_FullSnapshotAndReadBack(benchmark::State& state)
{
    DocumentHost& host = Host();
    for (auto _ : state) {
        qel::GridStream(*host.Document, 0, 0, 0, 0);
        TQELDataGrid back;
        back.Metrics = &Metrics();
        back.SetMinActiveCols(1);
        back.SetMinActiveRows(1);
        ReadMS(UndoSlot, back);
        // Frees the slot in each iteration, so the next snapshot starts with it empty.
        FreeMS(UndoSlot);
        benchmark::DoNotOptimize(back.Cells(Sets, Replicates));
    }
}
BENCHMARK(BM_FullSnapshotAndReadBack)->Unit(benchmark::kMillisecond);

// Undo of a transposition (the transposition itself is outside the timing).
void BM_UndoTransposition(benchmark::State& state)
{
    DocumentHost& host = Host();
    for (auto _ : state) {
        // Undo uses up the transposition, so a new one is made each time with the clock stopped.
        state.PauseTiming();
        qel::TransposeCommand(host);
        state.ResumeTiming();
        qel::UndoCommand(host);
        // Read through the host again, since undoing may have replaced the grid.
        benchmark::DoNotOptimize(host.Document->Cells(1, 1));
    }
    host.Document->RedoStrings.clear();
}
BENCHMARK(BM_UndoTransposition)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qelbench::RunQtBenchmarks<QGuiApplication>(argc, argv, true);
}
