/*
 * Measures how long a grid view takes to paint its visible part when the document behind it is
 * very large. MakeDocument fills a grid with reproducible random values, and BM_FullRepaint shows
 * a view on it, scrolls to the middle of the sets and then times only the painting into an image.
 * Four cases combine the two document types with the two directions of the sets.
 */
#include "BenchSupport.h"
#include "platform/gui/QELApplication.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELDataGridView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int Sets = 100000;

// A document of 100000 sets: SD (N, Mean, SD per set) or data (two replicates per set), with the
// sets across the columns or, transposed, down the rows.
std::unique_ptr<TQELDataGrid> MakeDocument(TGridTypes type, bool transposed)
{
    auto g = std::make_unique<TQELDataGrid>();
    g->GridType = type;
    g->SetMinActiveCols(1);
    g->SetMinActiveRows(1);
    g->SetMaxActiveCells(600000);
    // The sizes below add one line each way for headings. Value cells come to 3 · 100000 = 300000
    // for SD and 200000 for data, both within the limit of 600000 set above.
    const int perSet = type == gtSD ? 3 : 2;
    if (transposed) {
        g->SetColCount(perSet + 1);
        g->SetRowCount(Sets + 1);
    } else {
        g->SetRowCount(perSet + 1);
        g->SetColCount(Sets + 1);
    }
    g->SetTransposed(transposed);
    g->SetNewGrid(0);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> mean(1.0, 500.0);
    std::uniform_real_distribution<double> cv(0.02, 0.2);
    g->BeginUpdate();
    for (int s = 1; s <= Sets; ++s) {
        const double m = mean(rng);
        QString values[3];
        if (type == gtSD) {
            // N runs through 2 to 10: s = 8 gives 10 and s = 9 gives 2.
            values[0] = QString::number(2 + s % 9);
            values[1] = QString::number(m, 'f', 3);
            // The SD is the mean times a CV of 2 to 20 %.
            values[2] = QString::number(m * cv(rng), 'f', 4);
        } else {
            values[0] = QString::number(m, 'f', 2);
            // The second replicate lies between 8 % below and 10 % above the first, as the factor
            // runs from 0.92 to 1.10.
            values[1] = QString::number(m * (1.0 + cv(rng) - 0.1), 'f', 2);
        }
        // SetCells takes the column first, so the set number moves from the first argument to the
        // second when the sets run down the rows.
        for (int k = 0; k < perSet; ++k) {
            if (transposed)
                g->SetCells(k + 1, s, values[k]);
            else
                g->SetCells(s, k + 1, values[k]);
        }
    }
    g->EndUpdate();
    return g;
}

void BM_FullRepaint(benchmark::State& state, TGridTypes type, bool transposed)
{
    // The view keeps working on this document through a plain pointer. Declared first, the
    // document is destroyed last.
    auto doc = MakeDocument(type, transposed);
    TQELDataGridView view(doc.get());
    view.resize(1000, 600);
    view.show();
    QApplication::processEvents();
    // Make the viewport exactly 1000 x 600.
    const QSize extra = view.size() - view.viewport()->size();
    // The extra is what the view needs around its viewport, such as the frame. Events are
    // processed before it is measured and again after the resize, so that the layout is settled
    // both times.
    view.resize(QSize(1000, 600) + extra);
    QApplication::processEvents();
    view.MoveTopLeft(transposed ? 1 : Sets / 2, transposed ? Sets / 2 : 1);
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        view.PaintInto(painter, image.rect());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    // Visible columns and rows show how much was painted, against the number of cells stored.
    state.counters["cols"] = view.VisibleColCount();
    state.counters["rows"] = view.VisibleRowCount();
    state.counters["cells"] = double(doc->StoredCellCount());
}

} // namespace

BENCHMARK_CAPTURE(BM_FullRepaint, SD_sets_across, gtSD, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullRepaint, SD_sets_down, gtSD, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullRepaint, Data_sets_across, gtData, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullRepaint, Data_sets_down, gtData, true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return qelbench::RunQtBenchmarks<qel::QELApplication>(argc, argv);
}
