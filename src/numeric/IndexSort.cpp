#include "numeric/IndexSort.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

template <typename Key> bool IsNotNaN(Key k)
{
    return k == k;
}

// True when the partition would exchange nothing at any depth: no key is below an earlier one.
template <typename Key> bool PartitionLeavesUnchanged(const Key* key, int L, int R)
{
    bool haveMaximum = false;
    Key maximum {};
    for (int j = L; j <= R; ++j) {
        const Key k = key[j];
        if (haveMaximum && k < maximum)
            return false;
        if (IsNotNaN(k) && (!haveMaximum || maximum < k)) {
            maximum = k;
            haveMaximum = true;
        }
    }
    return true;
}

// Keys in ascending order with NaN last, a strict weak order for the fallback sort.
template <typename Key> bool KeyBefore(Key a, Key b)
{
    if (!IsNotNaN(a))
        return false;
    return !IsNotNaN(b) || a < b;
}

// The O(n log n) end of a range the partition has spent its budget on: equal keys keep their order.
template <typename Key> void StableSortRange(int L, int R, int* index, Key* key)
{
    std::vector<std::pair<Key, int>> pairs;
    pairs.reserve(static_cast<std::size_t>(R - L + 1));
    for (int j = L; j <= R; ++j)
        pairs.emplace_back(key[j], index[j]);
    std::stable_sort(
        pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return KeyBefore(a.first, b.first); });
    for (std::size_t j = 0; j < pairs.size(); ++j) {
        key[L + static_cast<int>(j)] = pairs[j].first;
        index[L + static_cast<int>(j)] = pairs[j].second;
    }
}

// Keys the partition may scan before it finishes a range with the stable sort: every sort of up
// to about 10000 keys, and any sort that does not defeat the first-key pivot, keeps the
// partition's order throughout.
long long PartitionBudget(int Length)
{
    int log2 = 0;
    while ((Length >> (log2 + 1)) > 0)
        ++log2;
    return std::max<long long>(32LL * Length * (log2 + 1), 100000000LL);
}

template <typename Key> void PartitionSort(int L, int R, int* index, Key* key, long long& budget)
{
    while (L < R) {
        if (PartitionLeavesUnchanged(key, L, R))
            return;
        const long long cost = 2LL * (R - L + 1);
        if (budget < cost) {
            StableSortRange(L, R, index, key);
            return;
        }
        budget -= cost;
        const Key pivot = key[L];
        int i = L;
        for (int j = L + 1; j <= R; ++j) {
            if (key[j] < pivot) {
                ++i;
                std::swap(key[i], key[j]);
                std::swap(index[i], index[j]);
            }
        }
        std::swap(key[L], key[i]);
        std::swap(index[L], index[i]);
        // The two parts are independent: recurse into the smaller, loop on the larger.
        if (i - L < R - i) {
            PartitionSort(L, i - 1, index, key, budget);
            L = i + 1;
        } else {
            PartitionSort(i + 1, R, index, key, budget);
            R = i - 1;
        }
    }
}

template <typename Key> void PartitionSort(int L, int R, int* index, Key* key)
{
    long long budget = PartitionBudget(R - L + 1);
    PartitionSort(L, R, index, key, budget);
}

template <typename Key> bool ClampRange(int& L, int& R, std::span<int> index, std::span<Key> key)
{
    const auto size = static_cast<long long>(std::min(index.size(), key.size()));
    if (L < 0)
        L = 0;
    if (R >= size)
        R = static_cast<int>(size - 1);
    return L < R;
}

template <typename Key> void PartitionSortRange(int L, int R, std::span<int> index, std::span<Key> key)
{
    if (ClampRange(L, R, index, key))
        PartitionSort(L, R, index.data(), key.data());
}

// With all keys distinct every correct sort gives the partition's result, so an O(n log n) sort
// serves; equal keys (or NaN) keep the partition, whose order for them is part of the result.
template <typename Key> void SortIndex(int L, int R, std::span<int> index, std::span<Key> key)
{
    if (!ClampRange(L, R, index, key))
        return;
    Key* keys = key.data();
    int* indices = index.data();
    if (PartitionLeavesUnchanged(keys, L, R))
        return;
    if (std::any_of(keys + L, keys + R + 1, [](Key k) { return !IsNotNaN(k); })) {
        PartitionSort(L, R, indices, keys);
        return;
    }
    std::vector<std::pair<Key, int>> pairs;
    pairs.reserve(static_cast<std::size_t>(R - L + 1));
    for (int j = L; j <= R; ++j)
        pairs.emplace_back(keys[j], indices[j]);
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t j = 1; j < pairs.size(); ++j) {
        if (!(pairs[j - 1].first < pairs[j].first)) {
            PartitionSort(L, R, indices, keys);
            return;
        }
    }
    for (std::size_t j = 0; j < pairs.size(); ++j) {
        keys[L + static_cast<int>(j)] = pairs[j].first;
        indices[L + static_cast<int>(j)] = pairs[j].second;
    }
}

} // namespace

void SortIndexByInteger(int L, int R, std::span<int> index, std::span<int> key)
{
    SortIndex(L, R, index, key);
}

void SortIndexByValue(int L, int R, std::span<int> index, std::span<double> key)
{
    SortIndex(L, R, index, key);
}

namespace qel {

void PartitionSortIndexByInteger(int L, int R, std::span<int> index, std::span<int> key)
{
    PartitionSortRange(L, R, index, key);
}

void PartitionSortIndexByValue(int L, int R, std::span<int> index, std::span<double> key)
{
    PartitionSortRange(L, R, index, key);
}

} // namespace qel
