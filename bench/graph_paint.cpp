/*
 * Measures the painting of a finished graph, apart from the work of setting it up. The graph is
 * described in global state and its box is sized before the loop; a pass then opens a painter on
 * the same image, draws and closes it. Runs with 50 and 8333 sets per function, 600 and 99996 in
 * all, let the cost of the data points be told from that of the rest.
 */
#include "BenchSupport.h"
#include "../tests/graph/GraphFixtures.h"

#include "graph/GraphState.h"
#include "graph/VFGraph.h"
#include "graph/gui/GraphPainter.h"
#include "settings/GraphTemplateText.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The screen drawing of a 12-function CV profile with bands, data, labels and the ID table into
// a 1920 x 1080 picture; the graph box is the widest that fits the height.
void BM_DrawGraphDisplayPass(benchmark::State& state)
{
    const int setsEach = static_cast<int>(state.range(0));
    TVFGraph::InitializeVFGraph();
    SetDefaultGraphTemplate(WorkingTemplate);
    WorkingTemplate.DataColors = WorkingTemplate.VFColors = WorkingTemplate.CIColors = true;
    graphfixture::SetUpProfiles(12, setsEach);
    ProfileGraphType = GraphType = 3;
    QPLinear = false;
    QPTitle = QStringLiteral("Precision profile");
    QPCVPlotTitle = true;
    GraphXLabel = QStringLiteral("Concentration");
    QPCVData = QPCVCI = QPCVMinorX = QPCVMinorY = true;
    GraphIDKind[3] = 1;
    GraphIDTableOn[3] = true;

    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    int width = 1920, height = 0;
    // The width shrinks in steps of 16 until the height fits. (width + 3) / 7 is a seventh rounded
    // to the nearest whole number, 274 for 1920, and must be the same here and in the drawing
    // arguments, or the height found would not apply.
    for (;; width -= 16) {
        height = qel::GraphHeightFor(&image, (width + 3) / 7, 100, width, qel::GraphOutputKind::Screen);
        if (height <= 1080)
            break;
    }
    const qel::GraphDrawArgs args { image.size(), QRect((1920 - width) / 2, 0, width, height),
        (width + 3) / 7, 100, 4, qel::GraphOutputKind::Screen, false };
    for (auto _ : state) {
        QPainter painter(&image);
        qel::DrawGraph(painter, args);
        // Painting is ended before the pixels are read.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["sets"] = 12.0 * setsEach;
    state.counters["width"] = width;
}

} // namespace

BENCHMARK(BM_DrawGraphDisplayPass)
    ->Arg(50)
    ->Arg(8333)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(50)
    ->ComputeStatistics("min", qelbench::Minimum)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return qelbench::RunQtBenchmarks<QApplication>(argc, argv);
}
