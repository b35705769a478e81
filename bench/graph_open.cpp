// Opening an unlocked graph of 12 data files with 100000 sets in all (5 replicates each): the
// check of every file, the full read of their cells and the graph parameters.
#include "BenchSupport.h"
#include "estimation/EstimationData.h"
#include "estimation/QELEstSummary.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphOpening.h"
#include "graph/GraphState.h"
#include "graph/VFGraph.h"
#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "numeric/VarFunModels.h"
#include "platform/AtomicFile.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// Set counts per file come from dividing TotalSets by Files; the same total is checked after the
// graph has opened.
constexpr int Files = 12;
constexpr int TotalSets = 100000;
constexpr int Replicates = 5;

// The model number is 8, yet the coefficients go into row 1 of VFPara and the three availability
// flags are set at index 1 to match. A change of row has to be made in all four places.
TVarFunParams Model8(double b1, double b2)
{
    TVarFunParams f;
    InitVarFunParams(f);
    f.SelModel = f.DefModel = 8;
    f.NVFAvail = 1;
    f.FitAvail[1] = f.VFAvail[1] = f.CIAvail[1] = true;
    f.VFPara[1][1] = b1;
    f.VFPara[1][2] = b2;
    return f;
}

// Builds one data file in memory and writes it in a single step. Sets run across the columns and
// replicates down the rows, both from 1, which leaves column 0 and row 0 for headings and explains
// the + 1 in both sizes. Needs at least two sets, since the spacing of the means divides by sets -
// 1.
bool WriteFile(const QString& path, int sets, std::mt19937& rng)
{
    TQELDataGrid g;
    g.SetMaxActiveCells(600000);
    g.SetColCount(sets + 1);
    g.SetRowCount(Replicates + 1);
    std::normal_distribution<double> z(0, 1);
    for (int s = 1; s <= sets; ++s) {
        // Means are evenly spaced on a log scale: the first set gets 0.05 · 2000^0 = 0.05 and the
        // last 0.05 · 2000 = 100.
        const double u = 0.05 * std::pow(2000.0, double(s - 1) / (sets - 1));
        // The scatter follows the same function that is stored with the file below: at u = 100 the
        // variance is 0.0004 + 16, an SD of about 4.
        const double sd = std::sqrt(0.0004 + 0.0016 * u * u);
        // Near u = 0.05 the SD is about 0.02, so a draw below -2.5 SD would fall under zero. The
        // floor of 0.0001 is the smallest positive value that four decimals can show, which keeps
        // each cell positive.
        for (int r = 1; r <= Replicates; ++r)
            g.SetCells(s, r, qel::FormatFixed(std::max(0.0001, u + sd * z(rng)), 4));
    }
    g.NValidSets = sets;
    g.NValidObs = double(sets) * Replicates;
    g.DataType = QStringLiteral("TSH mU/L");
    g.DataHeader = QStringLiteral("Benchmark pools");
    g.SetVFEstimated(true);
    g.VFEstDetails = qel::RecordBlockLines(Model8(0.0004, 0.0016));
    // These ranges have to agree with the cells and the function: means from 0.05 to 100, and
    // variances from about 0.0004 to 0.0016 · 100² = 16.
    g.GUMin = 0.05;
    g.GUMax = 100;
    g.GVMin = 0.0004;
    g.GVMax = 16;
    return qel::WriteFileAtomically(path, qel::WriteDataGridStream(g));
}

// Answers the opening code without any user interface. The one piece of state is the open flag:
// GraphOpened sets it, VFGraphClose clears it and GraphIsOpen reports it. The question about
// deleting a graph is answered with no, so the graph file is still wanted by a later pass.
class NoWindows : public qel::GraphOpenHost {
public:
    bool open = false;
    bool GraphIsOpen() override { return open; }
    void VFGraphClose() override { open = false; }
    void UpdateOnGraphClose() override { }
    void SetupProgressBar(const QString&, int, int) override { }
    void UpdateProgressBar() override { }
    void FinaliseProgressBar(int, int) override { }
    void ShowError(const QString&) override { }
    void ShowInformation(const QString&) override { }
    void ShowInvalidFunctions(const QString&) override { }
    bool AskDeleteGraph(const QString&) override { return false; }
    void UpdateHelpControls() override { }
    void UpdateGraphsReopenList(const QString&) override { }
    void GraphOpened() override { open = true; }
    void DisplayGraph() override { }
};

void BM_GetGraphUnlocked(benchmark::State& state)
{
    QTemporaryDir dir;
    std::mt19937 rng(11);
    QStringList files;
    for (int i = 0; i < Files; ++i) {
        // 100000 / 12 is 8333 with 4 left over, so the first four files take 8334 sets and the
        // other eight 8333, which adds up to exactly 100000.
        const int sets = TotalSets / Files + (i < TotalSets % Files ? 1 : 0);
        files << dir.filePath(QStringLiteral("pool%1.KXD").arg(i + 1));
        if (!WriteFile(files.last(), sets, rng)) {
            state.SkipWithError("could not write the data files");
            return;
        }
    }
    TVFGraph::InitializeVFGraph();
    GraphDataType = QStringLiteral("TSH mU/L");
    // WriteGraphFile is handed just a path, so the graph's description has to be in the globals by
    // then. The file list, the header list and the count must agree: entry i of both lists belongs
    // to the same file.
    GraphFunctionIDs = files;
    GraphFunctionHeaders = QStringList(Files, QStringLiteral("Benchmark pools"));
    CurrentGraphFunctions.Count = Files;
    const QString graph = dir.filePath(QStringLiteral("bench.KXG"));
    if (!qel::WriteGraphFile(graph)) {
        state.SkipWithError("could not write the graph");
        return;
    }
    for (auto _ : state) {
        // A new host for each pass starts with no graph open, and the mode is set again so that
        // nothing left by the pass before decides how the graph is opened.
        NoWindows host;
        GraphOpenMode = 1;
        const bool ok = qel::GetGraph(graph, host);
        // A failed or partial opening would be fast and look like a good time, so the result is
        // checked against the full number of sets.
        if (!ok || !GraphDrawable || CurrentGraphFunctions.TotalSets != TotalSets)
            state.SkipWithError("the graph did not open with all its sets");
        benchmark::DoNotOptimize(EstimationSets.SetMeans.data());
    }
    state.counters["sets"] = CurrentGraphFunctions.TotalSets;
}

} // namespace

// Each of the five repetitions runs the whole function again, writing the files anew outside the
// timed loop.
BENCHMARK(BM_GetGraphUnlocked)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return qelbench::RunQtBenchmarks<QApplication>(argc, argv);
}
