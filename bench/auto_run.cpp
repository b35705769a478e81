// The unattended run over a folder of replicate files: a stored protocol estimating the flexible
// function with both further functions, saving and exporting each file, the log written; and the
// same with the six plot files (CV, SD and variance as bitmaps and metafiles).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "automation/gui/QELAutoProgressForm.h"
#include "settings/DisplaySchemes.h"
#include "settings/ProcGlobals.h"
#include "settings/ProtocolText.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

// 20 sets of 5 replicates across the rows, SD 0.03 U + 0.05 with a little noise.
QByteArray InputFile(std::mt19937& random)
{
    // The distribution is standard normal and scaled by the SD at use, so one object serves all 20
    // levels. The generator comes in by reference, so successive files continue one random
    // sequence and differ from each other.
    std::normal_distribution<double> z(0, 1);
    QByteArray bytes;
    for (int s = 0; s < 20; ++s) {
        // Levels grow by a constant ratio: set 0 has mean 0.5 and SD 0.065, set 19 has mean about
        // 150 and SD about 4.5.
        const double u = 0.5 * std::pow(1.35, s);
        const double sd = 0.03 * u + 0.05;
        for (int r = 0; r < 5; ++r) {
            char value[32];
            // The comma goes before each value but the first, so a row has five fields and no
            // trailing separator. It must agree with the protocol's Separator.
            std::snprintf(value, sizeof value, r ? ",%.6f" : "%.6f", u + z(random) * sd);
            bytes += value;
        }
        bytes += "\r\n";
    }
    return bytes;
}

// A temporary program folder with its input files and the setup that points to them. The directory
// is deleted with this object, so the object must outlive the runs made in it.
struct RunFolder {
    QTemporaryDir dir;
    QString program, in, out;
    TAutoRunSetup setup;

    RunFolder(int files, const QString& outputs, const QString& graphs)
    {
        // The trailing slash lets folder and file names be appended directly.
        program = dir.path() + u'/';
        QDir(program).mkdir(QStringLiteral("in"));
        QDir(program).mkdir(QStringLiteral("out"));
        in = program + QStringLiteral("in");
        out = program + QStringLiteral("out");
        TAutoDataProtocol p;
        // Defaults come first; filling them in after the assignments below could overwrite the
        // benchmark's own choices.
        SetDataProtocolDefaults(program, p);
        p.DataType = QStringLiteral("TSH");
        p.FileType = QStringLiteral("D");
        p.Orientation = QStringLiteral("A");
        p.Separator = QStringLiteral(",");
        p.EstimateFlexible = true;
        p.EstimateE3 = true;
        p.EstimateE4 = true;
        p.OutputSpecs = outputs;
        p.GraphSpecs = graphs;
        p.VLocation = p.XLocation = p.BLocation = p.MLocation = out;
        // ProtocolNames and ProtocolTexts are matching lists, here of one entry. The same name
        // serves as PointerName and as the start of the input file names.
        setup.ProtocolNames = QStringList { QStringLiteral("Bench") };
        setup.ProtocolTexts = QStringList { DataProtocolToStr(p) };
        setup.PointerName = QStringLiteral("Bench");
        setup.Pointer.TargetDir = in;
        setup.History.WriteHist = true;
        setup.ProgramFolder = program;
        // A fixed seed gives the same file contents in each benchmark run.
        std::mt19937 random(20250605);
        for (int i = 0; i < files; ++i) {
            const QString path = in + QStringLiteral("/Bench^^^^file%1.txt").arg(i, 4, 10, QLatin1Char('0'));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(InputFile(random));
            char stamp[32];
            // The stamp fills exactly 20 characters, 5 digits, the point and 14 decimals, and the
            // path follows without a separator. It rises by 1/86400 per file, so the inputs have
            // distinct, ascending stamps.
            std::snprintf(stamp, sizeof stamp, "%20.14f", 45000.0 + i / 86400.0);
            setup.Inputs << QString::fromLatin1(stamp) + path;
        }
    }

    void Run()
    {
        // Only the log is cleared here; on a first run there is none and remove just returns
        // false.
        QFile::remove(program + QStringLiteral("QELAuto.Log"));
        TQELAutoProgress run(nullptr, setup);
        run.FormActivate();
    }
};

void Measure(benchmark::State& state, int files, const QString& outputs, const QString& graphs)
{
    // Display parameters and screen size are shared state, so they are set before a run is
    // constructed. Writing the input files stays outside the timed loop.
    SetPDispDesignDefaults(ProtDisplayParams);
    TQELAutoProgress::ScreenSizeOverride = QSize(1024, 768);
    RunFolder folder(files, outputs, graphs);
    QElapsedTimer clock;
    qint64 elapsed = 0;
    for (auto _ : state) {
        clock.start();
        folder.Run();
        elapsed += clock.elapsed();
    }
    state.counters["files"] = files;
    // The mean over files and iterations: 5000 ms for one iteration over 200 files gives 25, which
    // makes runs with different file counts comparable.
    state.counters["ms_per_file"] = double(elapsed) / (double(files) * double(state.iterations()));
}

void BM_AutoRunSaveExport(benchmark::State& state)
{
    Measure(state, int(state.range(0)), QStringLiteral("VE"), QString());
}

void BM_AutoRunSixPlots(benchmark::State& state)
{
    // Differs from the run without plots only in the output and graph texts, so the gap in
    // ms_per_file shows what the plots cost.
    Measure(state, int(state.range(0)), QStringLiteral("VEBM"), QStringLiteral("CSV"));
}

} // namespace

// Wall time is used because CPU time would leave out waiting for the disk. One iteration keeps the
// library from repeating a run over hundreds of files.
BENCHMARK(BM_AutoRunSaveExport)->Arg(200)->Arg(1000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_AutoRunSixPlots)->Arg(50)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    return qelbench::RunQtBenchmarks<QApplication>(argc, argv);
}
