#include "BenchSupport.h"
#include "platform/gui/QELApplication.h"
#include "../tests/common/AutoFitFixtures.h"
#include "analysis/gui/QELAutoPreviewForm.h"
#include "estimation/EstimationData.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

// The estimate-all preview's screen drawing into a 1280 x 800 image: a CV profile of model 3 with
// its band over N sets with means from 1 to 1000 on a log mean axis.
void BM_AutoPreviewDisplayVF(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    qeltest::FillLogSpacedSets(n, [](int i) { return 1 + 0.3 * std::sin(i * 0.7); });
    qeltest::FillModel3FitWithBand();

    TQELAutoPreview w;
    w.AutoImage->setFixedSize(1280, 800);
    w.resize(1800, 900);
    w.show();
    QApplication::processEvents();
    w.Open(3, QStringLiteral("TSH (mIU/L)"), QStringLiteral("1.0"));
    w.CVRadioButton->setChecked(true);
    if (!w.PrevShowCI || w.AutoImage->size() != QSize(1280, 800))
        state.SkipWithError("the preview is not set up as measured");
    for (auto _ : state) {
        w.DisplayVF();
        benchmark::DoNotOptimize(w.AutoImage->pixmap().cacheKey());
    }
    state.counters["sets"] = n;
}

} // namespace

BENCHMARK(BM_AutoPreviewDisplayVF)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("min", qelbench::Minimum)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return qelbench::RunQtBenchmarks<qel::QELApplication>(argc, argv);
}
