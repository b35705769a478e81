#include "estimation/EstimationParallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qel {
namespace {

// Set on a thread while it runs a task: its chunk loops then run on it alone.
thread_local bool InsideTask = false;

// Workers that wait for a batch of chunks; the calling thread takes chunks as well and the batch
// is over when every chunk is done, so a worker that the system does not run in time holds
// nothing up. A chunk's failure, on whichever thread, ends the batch: the chunks not yet begun are
// passed over, and once every chunk is done or passed over (no thread is in the body any more)
// the first failure goes on to the caller. Between batches a worker spins a short while before it
// sleeps, so the passes of one fit, which come microseconds apart, find it awake; a worker that
// the batches do not need (they have fewer chunks than threads) goes to sleep after that while
// and is woken only when needed.
class ChunkPool {
public:
    static ChunkPool& Instance()
    {
        static ChunkPool pool;
        return pool;
    }

    int Threads() const { return m_threads.load(); }
    void SetThreads(int n) { m_threads.store(std::clamp(n, 1, 64)); }

    void Run(int chunks, const std::function<void(int)>& body)
    {
        const int wanted = std::min(Threads(), chunks) - 1;
        if (wanted <= 0 || chunks > 0xffff) {
            for (int c = 0; c < chunks; ++c)
                body(c);
            return;
        }
        std::unique_lock<std::mutex> runLock(m_runMutex); // one batch at a time
        EnsureWorkers(wanted);
        const unsigned long long batch = (m_claim.load() >> 32) + 1;
        m_body = &body;
        m_done.store(0, std::memory_order_relaxed);
        {
            // Under the lock, so that a worker about to sleep sees the new batch.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_helpers.store(wanted, std::memory_order_relaxed);
            m_claim.store(batch << 32 | unsigned(chunks) << 16, std::memory_order_release);
        }
        const unsigned long long needed = wanted >= 64 ? ~0ULL : (1ULL << wanted) - 1;
        if (m_sleeping.load() & needed)
            m_wake.notify_all();
        TakeChunks(batch);
        auto finished = [&] { return m_done.load(std::memory_order_acquire) == chunks; };
        if (!SpinUntil(finished)) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_finished.wait(lock, finished);
        }
        m_body = nullptr;
        if (m_failed.load(std::memory_order_acquire)) {
            std::exception_ptr failure;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                failure = std::exchange(m_failure, nullptr);
            }
            m_failed.store(false, std::memory_order_relaxed);
            std::rethrow_exception(failure);
        }
    }

    ~ChunkPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop.store(true);
        }
        m_wake.notify_all();
        for (auto& t : m_workers)
            t.join();
    }

private:
    ChunkPool() { m_threads.store(std::clamp(int(std::thread::hardware_concurrency()), 1, 8)); }

    // Spins until Ready() holds or the spin time is over; returns Ready().
    template <typename Ready> static bool SpinUntil(Ready ready)
    {
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + std::chrono::microseconds(SpinMicroseconds);
        for (int round = 0;; ++round) {
            for (int i = 0; i < 64; ++i) {
                if (ready())
                    return true;
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
            }
            if (Clock::now() >= until)
                return ready();
            // On a busy machine the spinning gives way to threads that have work.
            if (round >= 4)
                std::this_thread::yield();
        }
    }

    void EnsureWorkers(int n)
    {
        while (int(m_workers.size()) < n)
            m_workers.emplace_back(
                [this, id = int(m_workers.size()), seen = m_claim.load() >> 32] { WorkerLoop(id, seen); });
    }

    // Claims and runs chunks of the batch until none is left. The claim word holds the batch
    // number (high 32 bits), its chunk count and the next chunk (16 bits each), so a claim made
    // late for a batch that is over fails.
    void TakeChunks(unsigned long long batch)
    {
        for (;;) {
            unsigned long long word = m_claim.load(std::memory_order_acquire);
            int c = 0;
            do {
                const int chunks = int(word >> 16 & 0xffff);
                c = int(word & 0xffff);
                if (word >> 32 != batch || c >= chunks)
                    return;
            } while (!m_claim.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel));
            if (!m_failed.load(std::memory_order_acquire)) {
                try {
                    (*m_body)(c);
                } catch (...) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    if (!m_failure)
                        m_failure = std::current_exception();
                    m_failed.store(true, std::memory_order_release);
                }
            }
            if (m_done.fetch_add(1, std::memory_order_acq_rel) + 1 == int(word >> 16 & 0xffff)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_finished.notify_one();
            }
        }
    }

    // Seen: the batch number when the worker was made (before the batch that needs it).
    void WorkerLoop(int id, unsigned long long seen)
    {
        for (;;) {
            // A new batch that this worker helps with.
            auto fresh = [&] {
                return m_stop.load()
                    || ((m_claim.load(std::memory_order_acquire) >> 32) != seen
                        && id < m_helpers.load(std::memory_order_relaxed));
            };
            if (!SpinUntil(fresh)) {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_sleeping.fetch_or(1ULL << id);
                m_wake.wait(lock, fresh);
                m_sleeping.fetch_and(~(1ULL << id));
            }
            if (m_stop.load())
                return;
            seen = m_claim.load(std::memory_order_acquire) >> 32;
            if (id < m_helpers.load(std::memory_order_relaxed))
                TakeChunks(seen);
        }
    }

    static constexpr int SpinMicroseconds = 100;

    std::atomic<int> m_threads { 1 };
    std::mutex m_runMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_finished;
    std::vector<std::thread> m_workers;
    const std::function<void(int)>* m_body = nullptr;
    std::atomic<unsigned long long> m_claim { 0 };
    std::atomic<int> m_done { 0 };
    std::atomic<int> m_helpers { 0 };
    std::atomic<unsigned long long> m_sleeping { 0 }; // bit per sleeping worker
    std::atomic<bool> m_stop { false };
    // The batch's first failure (under m_mutex); Failed once there is one.
    std::exception_ptr m_failure;
    std::atomic<bool> m_failed { false };
};

} // namespace

namespace {

void RunChunks(int Count, const std::function<void(int, int, int)>& Body, bool Split)
{
    if (Count <= 0)
        return;
    const int size = EstimationChunkSize(Count);
    const int chunks = EstimationChunkCount(Count);
    if (!Split) {
        for (int c = 0; c < chunks; ++c) {
            const int begin = c * size;
            Body(c, begin, std::min(Count, begin + size));
        }
        return;
    }
    const std::function<void(int)> one = [&](int c) {
        const int begin = c * size;
        Body(c, begin, std::min(Count, begin + size));
    };
    ChunkPool::Instance().Run(chunks, one);
}

} // namespace

int EstimationChunkSize(int Count)
{
    if (Count < EstimationParallelPassMin)
        return EstimationChunkMax;
    const int sixteenth = ((Count + 15) / 16 + 7) / 8 * 8; // whole blocks of eight sets
    return std::clamp(sixteenth, 512, 1024);
}

int EstimationChunkCount(int Count)
{
    if (Count <= 0)
        return 0;
    const int size = EstimationChunkSize(Count);
    return (Count + size - 1) / size;
}

bool EstimationChunksSplit(int Count)
{
    return !InsideTask && Count >= EstimationParallelPassMin && EstimationThreadCount() > 1;
}

void ForEachEstimationChunk(int Count, const std::function<void(int, int, int)>& Body)
{
    RunChunks(Count, Body, EstimationChunksSplit(Count));
}

void ForEachEstimationChunkSplit(int Count, const std::function<void(int, int, int)>& Body)
{
    RunChunks(Count, Body, !InsideTask);
}

void ForEachEstimationTask(int Count, const std::function<void(int)>& Body)
{
    if (Count <= 0)
        return;
    const std::function<void(int)> task = [&](int t) {
        // Put back also when the task fails.
        struct Inside {
            bool outer = InsideTask;
            Inside() { InsideTask = true; }
            ~Inside() { InsideTask = outer; }
        } inside;
        Body(t);
    };
    if (InsideTask) {
        for (int t = 0; t < Count; ++t)
            task(t);
        return;
    }
    ChunkPool::Instance().Run(Count, task);
}

int EstimationThreadCount()
{
    return ChunkPool::Instance().Threads();
}

void SetEstimationThreadCount(int Count)
{
    ChunkPool::Instance().SetThreads(Count);
}

} // namespace qel
