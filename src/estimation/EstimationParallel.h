#pragma once

#include <functional>

namespace qel {

// Passes over fewer sets than this run on the calling thread. Measured with bench_estimation's
// BM_PassSplit on 8 cores at low load: one split four-parameter pass over 8,000 sets took 23 us
// against 42 us unsplit (derivatives 40 against 58); below two chunks there is nothing to split.
inline constexpr int EstimationParallelPassMin = 8192;

// Set count per chunk of a pass over Count sets. Sums are formed per chunk and the chunk sums are
// added in chunk order; the chunks depend on Count alone, so results do not depend on the number
// of threads. Passes that are split get at least 16 chunks of 512 to 1,024 sets, so that 8 threads
// share a pass over 10,000 or 100,000 sets evenly; shorter passes keep chunks of 4,096.
inline constexpr int EstimationChunkMax = 4096;
int EstimationChunkSize(int Count);
// Chunks of a pass over Count sets (0 for none).
int EstimationChunkCount(int Count);

// Runs Body(Chunk, Begin, End) for every chunk of EstimationChunkSize items of 0..Count-1 and
// returns when all have run. Chunks may run on several threads. When Body fails on any of them,
// the chunks not yet begun are left out, and once no thread runs Body any more the first failure
// goes on to the caller.
void ForEachEstimationChunk(int Count, const std::function<void(int, int, int)>& Body);

// Whether ForEachEstimationChunk(Count, ...) would share the chunks out over threads; when not,
// they run in chunk order on the calling thread.
bool EstimationChunksSplit(int Count);

// ForEachEstimationChunk on the threads whatever Count is (for measuring where splitting pays).
void ForEachEstimationChunkSplit(int Count, const std::function<void(int, int, int)>& Body);

// Runs Body(Task) for Task = 0..Count-1, each task on one thread, and returns when all have
// run. Chunk loops inside a task stay on the task's thread. A failing task ends the run as a
// failing chunk does; the thread is a task's no longer once the task is over, failed or not.
void ForEachEstimationTask(int Count, const std::function<void(int)>& Body);

// Threads the passes may use (1 = the calling thread only). Default: the machine's cores, at most 8.
int EstimationThreadCount();
void SetEstimationThreadCount(int Count);

} // namespace qel
