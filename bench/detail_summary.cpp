// Building the detailed summary's set lines of 100,000 sets and sorting them by mean (file order
// already ascending) and by N (all equal), as the summary window does.
#include "summaries/DetailSumLines.h"

#include <benchmark/benchmark.h>

namespace {

// Fills the summary input by hand, without a grid. Sets count from 1 and entry 0 stays unused,
// hence the n + 1 sizes.
qel::DetailSumInput LargeFile()
{
    constexpr int n = 100000;
    qel::DetailSumInput in;
    in.DecimalPlaces = 2;
    in.MaxSetName = QStringLiteral("Set 100000");
    in.NSets = n;
    in.SetMeans.resize(n + 1);
    in.SetVars.resize(n + 1);
    in.SetDF.resize(n + 1);
    in.SortIndex.resize(n + 1);
    in.SetNames.resize(n + 1);
    for (int k = 1; k <= n; ++k) {
        // Means rise strictly from 1.01 to 1001, so sorting by mean meets data already in order.
        in.SetMeans[std::size_t(k)] = 1.0 + k * 0.01;
        // Variances cycle from 0.05 to 0.146 and so stay below the VMax of 0.2.
        in.SetVars[std::size_t(k)] = 0.05 + (k % 97) * 0.001;
        // Equal in all sets, which makes the sort by N a sort of ties only.
        in.SetDF[std::size_t(k)] = 5;
        in.SortIndex[std::size_t(k)] = k;
        in.SetNames[std::size_t(k)] = QStringLiteral("Set ") + QString::number(k);
    }
    // The last set has the largest mean because the means ascend.
    in.UMax = in.SetMeans[n];
    in.VMax = 0.2;
    in.MaxSetSize = 5;
    in.LastUsedSet = n;
    in.NValidSets = n;
    in.NValidObs = 5.0 * n;
    return in;
}

// The input is built once, untimed; an iteration makes the lines, finds the order and then
// rearranges the lines by it. Criterion 2 sorts by mean, 1 by N.
void BuildAndSort(benchmark::State& state, int criterion)
{
    const qel::DetailSumInput in = LargeFile();
    for (auto _ : state) {
        const qel::DetailSumList list = qel::MakeSetsList(in);
        const std::vector<int> order = qel::SortSetOrder(in, criterion);
        const QStringList sorted = qel::SortedList(list, order, in.Kind, criterion, false);
        benchmark::DoNotOptimize(sorted.size());
    }
}

void BM_DetailSumBuildSortByMean(benchmark::State& state)
{
    BuildAndSort(state, 2);
}
void BM_DetailSumBuildSortByN(benchmark::State& state)
{
    BuildAndSort(state, 1);
}
void BM_DetailSumSortOnlyByMean(benchmark::State& state)
{
    // Times the ordering alone; the difference from the build-and-sort benchmark is the cost of
    // making and rearranging the lines.
    const qel::DetailSumInput in = LargeFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(qel::SortSetOrder(in, 2).data());
}
void BM_DetailSumSortOnlyByN(benchmark::State& state)
{
    const qel::DetailSumInput in = LargeFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(qel::SortSetOrder(in, 1).data());
}

} // namespace

BENCHMARK(BM_DetailSumBuildSortByMean)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailSumBuildSortByN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailSumSortOnlyByMean)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailSumSortOnlyByN)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
