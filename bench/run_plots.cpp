/*
 * Times the step that turns the results of one processed file into plot files on disk. The
 * function fills a protocol saying what to write and where, a set of made-up results and the plot
 * settings, and only then starts the loop around RunFileOutputs. Plots go to a temporary folder
 * that is removed when the function ends, and a logging hook counts the records made on the way.
 */
#include "BenchSupport.h"
#include "automation/gui/RunOutputs.h"
#include "quickplot/QuickPlotSettings.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The output step of one processed file of 20 sets: CV, SD and variance plots as bitmaps and
// metafiles (six files, Word's default size), with data, bands, titles and labels.
void BM_RunFileOutputsSixPlots(benchmark::State& state)
{
    QTemporaryDir dir;
    SetDefaultGraphTemplate(WorkingTemplate);
    qel::TRunFileOutputs file;
    TAutoDataProtocol& p = file.Protocol;
    p.SaveName = QStringLiteral("bench.KXD");
    p.OutputSpecs = QStringLiteral("VEBM");
    p.GraphSpecs = QStringLiteral("CSV");
    p.BLocation = p.MLocation = dir.path();
    p.XScale = QStringLiteral("Def");
    p.YNumTicks = 5;
    p.YTickIncr = 4;
    p.CVData = p.SDData = p.VarData = true;
    p.CVLabelX = p.SDLabelX = p.VarLabelX = 0.5;
    p.CVLabelY = p.SDLabelY = p.VarLabelY = 0.9;
    // A reference into file, so the results filled in below are part of what RunFileOutputs
    // receives.
    qel::QuickPlotSource& d = file.Results;
    // As the model is 8, its two coefficients sit in row 1 of VFPara.
    d.VF.SelModel = d.VF.DefModel = 8;
    d.VF.VFPara[1][1] = 0.04;
    d.VF.VFPara[1][2] = 0.0009;
    d.VF.Covar[1] = 1e-4;
    d.VF.Covar[2] = 0;
    d.VF.Covar[3] = 1e-8;
    d.NSets = 20;
    // Sets are counted from 1, so 20 sets need 21 entries.
    d.SetMeans.assign(21, 0);
    d.SetVars.assign(21, 0);
    for (int i = 1; i <= 20; ++i) {
        const double u = i * 50.0;
        d.SetMeans[i] = u;
        // The variances lie on the function, moved 20 % up for odd sets and 20 % down for even
        // ones, so the points scatter on both sides of the curve. Set 1 has u = 50 and 2.29 · 1.2
        // = 2.748.
        d.SetVars[i] = (0.04 + 0.0009 * u * u) * (i % 2 ? 1.2 : 0.8);
    }
    d.UMin = d.ValueLimit = 50;
    d.UMax = 1000;
    d.VMin = d.SetVars[1];
    d.VMax = d.SetVars[20];
    // The function's value at the lowest mean: 2500 is 50², which gives 2.29. It has to follow any
    // change of the coefficients or of UMin.
    d.MinPredVar = 0.04 + 0.0009 * 2500;
    d.SumR = 80;
    qel::TQPSettings s = qel::DefaultQPSettings();
    s.QPTitle = QStringLiteral("Run plot");
    s.QPCVPlotTitle = s.QPSDPlotTitle = s.QPVarPlotTitle = true;
    s.QPCVLabel = s.QPSDLabel = s.QPVarLabel = QStringLiteral("n = @");
    s.QPCVPlotLabel = s.QPSDPlotLabel = s.QPVarPlotLabel = true;
    s.QPCVData = s.QPSDData = s.QPVarData = true;
    s.QPCVCI = s.QPSDCI = s.QPVarCI = true;
    // The settings are not an argument of RunFileOutputs; they are put into the store before the
    // first pass.
    qel::WriteStoredQPSettings(s);
    const qel::TRunOutputSettings settings;
    int records = 0;
    qel::TRunOutputHooks hooks;
    // The hook keeps a reference to records, which therefore has to live as long as the hooks. The
    // text of each record is dropped.
    hooks.Log = [&](const QString&) { ++records; };
    for (auto _ : state)
        benchmark::DoNotOptimize(qel::RunFileOutputs(file, settings, hooks));
    // Divided by the number of passes, so the figure stays the same if the iteration count
    // changes.
    state.counters["records"] = records / static_cast<double>(state.iterations());
}

} // namespace

// Each of the ten repetitions times a single pass with its own new folder, so no plot file from an
// earlier repetition is overwritten.
BENCHMARK(BM_RunFileOutputsSixPlots)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ComputeStatistics("min", qelbench::Minimum)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return qelbench::RunQtBenchmarks<QApplication>(argc, argv);
}
