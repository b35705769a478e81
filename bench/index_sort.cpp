/*
 * Times two routines that sort a list of item numbers by their keys, on keys in different starting
 * orders. MakeKeys lays out the keys, SortKeys runs one of the two routines on fresh copies, and
 * two thin wrappers give each routine its own name in the results. Comparing ordered, tied and
 * random keys shows how far the time depends on the order of the input.
 */
#include "numeric/IndexSort.h"

#include <benchmark/benchmark.h>

#include <numeric>
#include <random>
#include <vector>

namespace {

enum class Layout { Ascending, Descending, DescendingWithTies, RandomDistinct, RandomWithTies };

std::vector<double> MakeKeys(Layout layout, int n)
{
    std::vector<double> keys(static_cast<std::size_t>(n));
    // With a fixed seed both routines meet the same random keys.
    std::mt19937 random(42);
    switch (layout) {
    case Layout::Ascending:
        std::iota(keys.begin(), keys.end(), 0.0);
        break;
    case Layout::Descending:
        for (int j = 0; j < n; ++j)
            keys[static_cast<std::size_t>(j)] = n - j;
        break;
    case Layout::DescendingWithTies: // runs of three equal keys, as in a combined listing
        // Integer division makes the ties: for n = 7 the keys are 2, 2, 1, 1, 1, 0, 0, so the
        // first and last runs can be shorter than three.
        for (int j = 0; j < n; ++j)
            keys[static_cast<std::size_t>(j)] = (n - j) / 3;
        break;
    case Layout::RandomDistinct:
        std::iota(keys.begin(), keys.end(), 0.0);
        // Shuffling 0 to n - 1 gives a random order in which no key occurs twice.
        std::shuffle(keys.begin(), keys.end(), random);
        break;
    case Layout::RandomWithTies: {
        // Both ends are included, so 100000 keys draw from 10001 values and each value turns up
        // about ten times.
        std::uniform_int_distribution<int> values(0, n / 10);
        for (double& k : keys)
            k = values(random);
        break;
    }
    }
    return keys;
}

// The routine is chosen at compile time, so no test for it falls into the timed part.
template <bool Partition> void SortKeys(benchmark::State& state, Layout layout)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> keys = MakeKeys(layout, n);
    std::vector<int> start(static_cast<std::size_t>(n));
    // Items are numbered from 1, although the positions passed to the sort run from 0 to n - 1.
    std::iota(start.begin(), start.end(), 1);
    for (auto _ : state) {
        // The sort works in place, so each pass needs unsorted copies; without them every pass
        // after the first would time keys already in order. Copying is kept off the clock.
        state.PauseTiming();
        std::vector<double> key = keys;
        std::vector<int> index = start;
        state.ResumeTiming();
        if constexpr (Partition)
            qel::PartitionSortIndexByValue(0, n - 1, index, key);
        else
            SortIndexByValue(0, n - 1, index, key);
        benchmark::DoNotOptimize(index.data());
    }
    state.SetComplexityN(n);
}

void SortIndex(benchmark::State& state, Layout layout)
{
    SortKeys<false>(state, layout);
}

void PartitionOnly(benchmark::State& state, Layout layout)
{
    SortKeys<true>(state, layout);
}

} // namespace

BENCHMARK_CAPTURE(SortIndex, Ascending, Layout::Ascending)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortIndex, Descending, Layout::Descending)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortIndex, DescendingWithTies, Layout::DescendingWithTies)
    ->Arg(100000)
    ->Arg(600000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortIndex, RandomDistinct, Layout::RandomDistinct)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortIndex, RandomWithTies, Layout::RandomWithTies)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
// The partition alone on keys that need no shortcut.
BENCHMARK_CAPTURE(PartitionOnly, RandomDistinct, Layout::RandomDistinct)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
// Uses 20000 keys, a fifth of the SortIndex case with the same layout, so the two times cannot be
// compared directly.
BENCHMARK_CAPTURE(PartitionOnly, Descending, Layout::Descending)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
