#pragma once

#include <functional>

namespace qel {

// Set count per chunk of the likelihood passes. Sums are formed per chunk and the chunk sums
// are added in chunk order, so results do not depend on the number of threads.
inline constexpr int EstimationChunkSize = 4096;

// Runs Body(Chunk, Begin, End) for every chunk of EstimationChunkSize items of 0..Count-1 and
// returns when all have run. Chunks may run on several threads; Body must not throw.
void ForEachEstimationChunk(int Count, const std::function<void(int, int, int)>& Body);

// Threads the passes may use (1 = the calling thread only). Default: the machine's cores, at most 8.
int EstimationThreadCount();
void SetEstimationThreadCount(int Count);

} // namespace qel
