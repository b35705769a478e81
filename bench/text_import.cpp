/*
 * Times the import of comma-separated text into a grid document. Each benchmark builds its lines
 * once from a fixed seed, so runs on one platform measure the same data. Import then passes them
 * to the importer with a new host per iteration, and the host keeps the grid it is handed.
 */
#include "BenchSupport.h"
#include "datafiles/ImportHost.h"
#include "datafiles/TextImport.h"
#include "grid/QELDataGrids.h"
#include "platform/FormatSettings.h"

#include <QGuiApplication>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int Sets = 100000;

// The data window without a window; the progress bar's closing pause is kept.
class BenchHost : public qel::ImportHost {
public:
    // The sleep falls inside the timed loop, so it counts in wall time but hardly in CPU time.
    void FinaliseProgressBar(int, unsigned short delay) override { QThread::msleep(delay); }
    void InstallNewGrid(std::unique_ptr<TQELDataGrid> grid) override { Document = std::move(grid); }
    void ReplaceOpenGrid(std::unique_ptr<TQELDataGrid> grid) override { Document = std::move(grid); }
    void SetIncomingGrid(std::unique_ptr<TQELDataGrid>) override { }
    int SnapshotGrid(const TQELDataGrid&) override { return 1; }
    std::unique_ptr<TQELDataGrid> Document;
};

QString Value(std::mt19937& random)
{
    // QString::number ignores the locale: 12.5 always gives "12.500", which leaves the comma free
    // as separator.
    return QString::number(std::uniform_real_distribution<double>(1, 1000)(random), 'f', 3);
}

void Import(benchmark::State& state, const QStringList& source, bool cases)
{
    const qel::ScopedDecimalSeparator point(u'.');
    qel::ImportOptions o;
    o.Separator = QStringLiteral(",");
    o.ExcelFormat = cases;
    for (auto _ : state) {
        // The copy shares its data until changed, so edits by the import cannot reach the next
        // iteration's source.
        QStringList lines = source;
        BenchHost host;
        if (!qel::ImportTextLines(host, qel::TextImportSource::Clipboard, o, lines) || !host.Document)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(host.Document->ColCount());
    }
}

// 100000 sets of 2 replicates across rows (200000 values, the capacity) as a new document.
void BM_ImportAcrossRows(benchmark::State& state)
{
    std::mt19937 random(3);
    QStringList lines;
    for (int s = 0; s < Sets; ++s)
        lines << Value(random) + QLatin1Char(',') + Value(random);
    Import(state, lines, false);
}
BENCHMARK(BM_ImportAcrossRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100000 cases of the Cases and Values layout, two values each.
void BM_ImportCasesAndValues(benchmark::State& state)
{
    std::mt19937 random(4);
    // One heading, then two adjacent lines per case from C0 to C99999: 200001 lines.
    QStringList lines { QStringLiteral("Case,Value") };
    for (int s = 0; s < Sets; ++s)
        for (int k = 0; k < 2; ++k)
            lines << QStringLiteral("C%1,").arg(s) + Value(random);
    Import(state, lines, true);
}
BENCHMARK(BM_ImportCasesAndValues)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return qelbench::RunQtBenchmarks<QGuiApplication>(argc, argv, true);
}
