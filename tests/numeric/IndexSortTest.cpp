/*
 * Checks the sorts that order a key array and carry an index array along with it. The order of
 * equal keys is part of the contract: it must match a particular first-element partition, which is
 * not a stable order. ReferenceSort reproduces that partition, and most random tests run it on
 * copies of the same data and compare the index arrays entry by entry. Other tests compare the
 * public sorts with the qel partition versions, or check order and pairing alone on inputs that
 * would nest a plain recursion very deeply. The random generators have fixed seeds, so a failing
 * trial can be repeated.
 */
#include "numeric/IndexSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

// The partition exactly as written, plainly recursive: the reference for the order of equal keys.
template <typename Key> void ReferenceSort(int L, int R, std::vector<int>& index, std::vector<Key>& key)
{
    // Ends the recursion for ranges of one entry and for the empty ranges that arise when the
    // pivot ends up at an edge.
    if (L >= R)
        return;
    // The first key is the pivot. On keys already in order this splits off one entry at a time, so
    // the recursion gets as deep as the range is long.
    const Key pivot = key[L];
    int i = L;
    for (int j = L + 1; j <= R; ++j) {
        // The comparison must stay strict. Keys equal to the pivot remain on its right, and NaN,
        // which compares false with everything, is not moved by this test either; <= would give
        // another order of ties.
        if (key[j] < pivot) {
            ++i;
            std::swap(key[i], key[j]);
            std::swap(index[i], index[j]);
        }
    }
    // Position i holds the last key smaller than the pivot, so this swap puts the pivot in its
    // final place. For keys 2 1 2 1 the loop leaves 2 1 1 2 with indices 1 2 4 3, and swapping
    // positions 0 and 2 gives 1 1 2 2 with 4 2 1 3.
    std::swap(key[L], key[i]);
    std::swap(index[L], index[i]);
    ReferenceSort(L, i - 1, index, key);
    ReferenceSort(i + 1, R, index, key);
}

// The indices count from 1, so the entry belonging to index k is found at k - 1 in the original
// array.
std::vector<int> OneBased(int n)
{
    std::vector<int> index(static_cast<std::size_t>(n));
    std::iota(index.begin(), index.end(), 1);
    return index;
}

TEST(IndexSort, WorkedExamplesKeepThePartitionOrderOfEqualKeys)
{
    std::vector<double> key { 2, 1, 2, 1 };
    std::vector<int> index = OneBased(4);
    SortIndexByValue(0, 3, index, key);
    EXPECT_EQ(key, (std::vector<double> { 1, 1, 2, 2 }));
    // A stable sort would give 2 4 1 3 here, so this line fails if the partition is replaced by
    // one.
    EXPECT_EQ(index, (std::vector<int> { 4, 2, 1, 3 }));

    key = { 5, 3, 5, 3, 4 };
    index = OneBased(5);
    SortIndexByValue(0, 4, index, key);
    EXPECT_EQ(key, (std::vector<double> { 3, 3, 4, 5, 5 }));
    EXPECT_EQ(index, (std::vector<int> { 4, 2, 5, 1, 3 }));

    std::vector<int> intKey { 5, 3, 5, 3, 4 };
    index = OneBased(5);
    SortIndexByInteger(0, 4, index, intKey);
    EXPECT_EQ(intKey, (std::vector<int> { 3, 3, 4, 5, 5 }));
    EXPECT_EQ(index, (std::vector<int> { 4, 2, 5, 1, 3 }));
}

TEST(IndexSort, SortsOnlyBetweenLAndRAndCutsTheRangeToTheArrays)
{
    std::vector<int> key { 9, 4, 3, 2, 0 };
    std::vector<int> index = OneBased(5);
    // Positions 0 and 4 hold 9 and 0, which are out of order on purpose: they would move if the
    // bounds were ignored.
    SortIndexByInteger(1, 3, index, key);
    EXPECT_EQ(key, (std::vector<int> { 9, 2, 3, 4, 0 }));
    EXPECT_EQ(index, (std::vector<int> { 1, 4, 3, 2, 5 }));

    // The range is cut to 0 .. 4, so the whole array is sorted this time.
    SortIndexByInteger(-5, 99, index, key); // no access outside the arrays
    EXPECT_EQ(key, (std::vector<int> { 0, 2, 3, 4, 9 }));
    EXPECT_EQ(index, (std::vector<int> { 5, 4, 3, 2, 1 }));

    SortIndexByInteger(3, 3, index, key); // one entry and empty ranges change nothing
    SortIndexByInteger(4, 2, index, key);
    EXPECT_EQ(index, (std::vector<int> { 5, 4, 3, 2, 1 }));
}

TEST(IndexSort, DistinctKeysGiveTheSameResultOnBothPaths)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> values(-1e6, 1e6);
    for (int trial = 0; trial < 20; ++trial) {
        // Sizes run from 1 to 4751, so very short and fairly long ranges are both covered.
        const int n = 1 + trial * 250;
        std::vector<double> key(static_cast<std::size_t>(n));
        for (double& k : key)
            k = values(random);
        std::vector<double> fastKey = key;
        std::vector<double> partitionKey = key;
        std::vector<int> fastIndex = OneBased(n);
        std::vector<int> partitionIndex = OneBased(n);
        SortIndexByValue(0, n - 1, fastIndex, fastKey);
        qel::PartitionSortIndexByValue(0, n - 1, partitionIndex, partitionKey);
        ASSERT_EQ(fastKey, partitionKey) << n;
        // Without equal keys only one arrangement of the indices is correct, so the two routines
        // have to agree whatever way they take.
        ASSERT_EQ(fastIndex, partitionIndex) << n;
        ASSERT_TRUE(std::is_sorted(fastKey.begin(), fastKey.end()));
        for (int j = 0; j < n; ++j) // every index stays with its key
            ASSERT_EQ(fastKey[j], key[fastIndex[j] - 1]);

        std::vector<int> intKey(static_cast<std::size_t>(n));
        // Consecutive values are distinct by construction, and starting below zero brings in
        // negative keys: for n = 251 they run from -125 to 125.
        std::iota(intKey.begin(), intKey.end(), -n / 2);
        std::shuffle(intKey.begin(), intKey.end(), random);
        std::vector<int> partitionIntKey = intKey;
        fastIndex = OneBased(n);
        partitionIndex = OneBased(n);
        SortIndexByInteger(0, n - 1, fastIndex, intKey);
        qel::PartitionSortIndexByInteger(0, n - 1, partitionIndex, partitionIntKey);
        ASSERT_EQ(intKey, partitionIntKey);
        ASSERT_EQ(fastIndex, partitionIndex);
    }
}

TEST(IndexSort, EqualKeysAndNaNFollowThePartitionExactly)
{
    std::mt19937 random(11);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 1 + trial % 60;
        // Only 2 to 8 different values for up to 60 entries, so most trials are full of ties.
        std::uniform_int_distribution<int> small(0, 1 + trial % 7);
        std::vector<double> key(static_cast<std::size_t>(n));
        for (double& k : key)
            k = small(random);
        if (trial % 5 == 0)
            key[static_cast<std::size_t>(trial % n)] = std::nan("");
        if (trial % 3 == 0) // partly ordered runs, as files often are
            std::sort(key.begin(), key.begin() + n / 2);
        std::vector<double> expectedKey = key;
        std::vector<int> expectedIndex = OneBased(n);
        ReferenceSort(0, n - 1, expectedIndex, expectedKey);
        std::vector<int> index = OneBased(n);
        SortIndexByValue(0, n - 1, index, key);
        // Only the indices are compared for the double keys, because NaN is not equal to itself
        // and would make a comparison of equal key arrays fail. The integer keys below have no
        // such value and are compared as well.
        ASSERT_EQ(index, expectedIndex) << "trial " << trial;

        std::vector<int> intKey(static_cast<std::size_t>(n));
        for (int& k : intKey)
            k = small(random);
        std::vector<int> expectedIntKey = intKey;
        expectedIndex = OneBased(n);
        ReferenceSort(0, n - 1, expectedIndex, expectedIntKey);
        index = OneBased(n);
        SortIndexByInteger(0, n - 1, index, intKey);
        ASSERT_EQ(intKey, expectedIntKey);
        ASSERT_EQ(index, expectedIndex) << "trial " << trial;
    }
}

// Larger sorts keep the partition's order of equal keys as well: values of one or two decimals
// repeat in a set or a combined listing, and partly ordered files nest the partition deeply.
TEST(IndexSort, LargeSortsWithEqualKeysFollowThePartitionExactly)
{
    std::mt19937 random(5);
    const struct {
        const char* name;
        int n;
        int distinct;
        bool partlyOrdered;
        int trials;
    } rows[] = {
        { "1000 values of 200", 1000, 200, false, 10 },
        { "5000 values of 50", 5000, 50, false, 5 },
        { "20000 values of 200", 20000, 200, false, 3 },
        { "100000 values of 1000", 100000, 1000, false, 1 },
        { "3000 values rising with noise", 3000, 300, true, 3 },
    };
    for (const auto& r : rows)
        for (int trial = 0; trial < r.trials; ++trial) {
            SCOPED_TRACE(testing::Message() << r.name << ", trial " << trial);
            std::uniform_int_distribution<int> pick(0, r.distinct - 1);
            std::vector<double> key(static_cast<std::size_t>(r.n));
            // For the rising case the first term grows from 0 to 299, one step per ten entries,
            // and the noise adds 0 to 4, so neighbours are only roughly in order. Dividing by 10
            // gives keys with one decimal that repeat often.
            for (int j = 0; j < r.n; ++j)
                key[static_cast<std::size_t>(j)]
                    = (r.partlyOrdered ? j * r.distinct / r.n + pick(random) % 5 : pick(random)) / 10.0;
            std::vector<double> expectedKey = key;
            std::vector<int> expectedIndex = OneBased(r.n);
            // The reference recurses, so its depth depends on the data; the random keys and the
            // noise keep it from going one level per entry.
            ReferenceSort(0, r.n - 1, expectedIndex, expectedKey);
            std::vector<int> index = OneBased(r.n);
            SortIndexByValue(0, r.n - 1, index, key);
            ASSERT_EQ(key, expectedKey);
            ASSERT_EQ(index, expectedIndex);
        }
}

TEST(IndexSort, HundredThousandKeysInOrderAreSorted)
{
    // With a first-element pivot, keys in order take one nesting level each, so a plain recursion
    // would go 100000 levels deep and could exhaust the stack.
    const int n = 100000;
    std::vector<double> ascending(n);
    std::iota(ascending.begin(), ascending.end(), 0.0);
    std::vector<int> index = OneBased(n);
    SortIndexByValue(0, n - 1, index, ascending);
    EXPECT_EQ(index, OneBased(n));

    std::vector<double> withTies(n); // ascending with equal neighbours
    // Integer division gives runs of ten equal keys. No key is smaller than a pivot to its left,
    // so the partition swaps nothing and the indices must stay 1 to n.
    for (int j = 0; j < n; ++j)
        withTies[j] = j / 10;
    SortIndexByValue(0, n - 1, index, withTies);
    EXPECT_EQ(index, OneBased(n));

    std::vector<double> descending(n);
    for (int j = 0; j < n; ++j)
        descending[j] = n - j;
    // The index array is reused without a reset: the two sorts before it left it at 1 to n, which
    // the expectations above confirm.
    SortIndexByValue(0, n - 1, index, descending);
    // The largest key stood first, so its index 1 ends up last, and index n comes to the front.
    EXPECT_EQ(index.front(), n);
    EXPECT_EQ(index.back(), 1);
    EXPECT_TRUE(std::is_sorted(descending.begin(), descending.end()));
}

// Descending keys with ties nest the partition deeper than 2*log2(n): the rest is still sorted
// and every index stays with its key, for both key kinds alike.
TEST(IndexSort, DescendingKeysWithTiesAreSortedWithTheirIndices)
{
    for (const int n : { 65, 1000, 600000 }) {
        SCOPED_TRACE(n);
        std::vector<double> key(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j)
            key[static_cast<std::size_t>(j)] = (n - j) / 3; // runs of three equal keys
        const std::vector<double> original = key;
        std::vector<int> index = OneBased(n);
        SortIndexByValue(0, n - 1, index, key);
        ASSERT_TRUE(std::is_sorted(key.begin(), key.end()));
        // Looks up each sorted key through its index in the untouched copy, which proves that key
        // and index moved together.
        for (int j = 0; j < n; ++j)
            ASSERT_EQ(key[static_cast<std::size_t>(j)], original[static_cast<std::size_t>(index[j] - 1)])
                << j;
        // Sorting a copy of the indices must give 1 to n again. The pairing check alone would not
        // notice an index that occurs twice in place of another with an equal key.
        std::vector<int> sortedIndex = index;
        std::sort(sortedIndex.begin(), sortedIndex.end());
        ASSERT_EQ(sortedIndex, OneBased(n));

        std::vector<int> intKey(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j)
            intKey[static_cast<std::size_t>(j)] = (n - j) / 3;
        std::vector<int> intIndex = OneBased(n);
        SortIndexByInteger(0, n - 1, intIndex, intKey);
        ASSERT_TRUE(std::is_sorted(intKey.begin(), intKey.end()));
        // The order of ties is not compared with the reference here, but integer and double keys
        // of the same values must lead to the same one.
        ASSERT_EQ(intIndex, index);
    }
}

} // namespace
