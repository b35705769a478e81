#pragma once

#include <span>

// Ascending sorts of key[L..R] that apply every exchange to index[L..R] too, so that an index
// stays with its key. Equal keys end in the order of the first-element-pivot partition
// (keys equal to the pivot stay to its right). Only a sort that would cost the partition far more
// than n*log2(n) steps (never one of up to about 10000 keys) finishes its remaining range with a
// sort that keeps equal keys in their order there. Positions outside L..R are not touched, and
// L..R is cut to the arrays. No state: any thread may sort its own arrays.
void SortIndexByInteger(int L, int R, std::span<int> index, std::span<int> key);
void SortIndexByValue(int L, int R, std::span<int> index, std::span<double> key);

namespace qel {

// The partition sort alone, without the shortcut for distinct keys; same results, kept for
// comparison.
void PartitionSortIndexByInteger(int L, int R, std::span<int> index, std::span<int> key);
void PartitionSortIndexByValue(int L, int R, std::span<int> index, std::span<double> key);

} // namespace qel
