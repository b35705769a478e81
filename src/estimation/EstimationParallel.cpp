#include "estimation/EstimationParallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qel {
namespace {

// Set on a thread while it runs a task: its chunk loops then run on it alone.
thread_local bool InsideTask = false;

// Workers that wait for a batch of chunks; the calling thread takes chunks as well.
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
        if (wanted <= 0) {
            for (int c = 0; c < chunks; ++c)
                body(c);
            return;
        }
        std::unique_lock<std::mutex> runLock(m_runMutex); // one batch at a time
        EnsureWorkers(wanted);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_body = &body;
            m_chunks = chunks;
            m_next.store(0);
            m_active = wanted;
            m_helpers = wanted;
            ++m_generation;
        }
        m_wake.notify_all();
        TakeChunks(body, chunks);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_active == 0; });
        m_body = nullptr;
    }

    ~ChunkPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_workers)
            t.join();
    }

private:
    ChunkPool() { m_threads.store(std::clamp(int(std::thread::hardware_concurrency()), 1, 8)); }

    void EnsureWorkers(int n)
    {
        while (int(m_workers.size()) < n)
            m_workers.emplace_back([this, id = int(m_workers.size())] { WorkerLoop(id); });
    }

    void TakeChunks(const std::function<void(int)>& body, int chunks)
    {
        for (int c = m_next.fetch_add(1); c < chunks; c = m_next.fetch_add(1))
            body(c);
    }

    void WorkerLoop(int id)
    {
        unsigned long long seen = 0;
        for (;;) {
            const std::function<void(int)>* body = nullptr;
            int chunks = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || (m_generation != seen && id < m_helpers); });
                if (m_stop)
                    return;
                seen = m_generation;
                body = m_body;
                chunks = m_chunks;
            }
            TakeChunks(*body, chunks);
            std::lock_guard<std::mutex> lock(m_mutex);
            if (--m_active == 0)
                m_done.notify_one();
        }
    }

    std::atomic<int> m_threads { 1 };
    std::mutex m_runMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::vector<std::thread> m_workers;
    const std::function<void(int)>* m_body = nullptr;
    int m_chunks = 0;
    int m_active = 0;
    int m_helpers = 0;
    std::atomic<int> m_next { 0 };
    unsigned long long m_generation = 0;
    bool m_stop = false;
};

} // namespace

void ForEachEstimationChunk(int Count, const std::function<void(int, int, int)>& Body)
{
    if (Count <= 0)
        return;
    const int chunks = (Count + EstimationChunkSize - 1) / EstimationChunkSize;
    if (InsideTask || Count < EstimationParallelPassMin) {
        for (int c = 0; c < chunks; ++c) {
            const int begin = c * EstimationChunkSize;
            Body(c, begin, std::min(Count, begin + EstimationChunkSize));
        }
        return;
    }
    const std::function<void(int)> one = [&](int c) {
        const int begin = c * EstimationChunkSize;
        Body(c, begin, std::min(Count, begin + EstimationChunkSize));
    };
    ChunkPool::Instance().Run(chunks, one);
}

void ForEachEstimationTask(int Count, const std::function<void(int)>& Body)
{
    if (Count <= 0)
        return;
    const std::function<void(int)> task = [&](int t) {
        const bool outer = InsideTask;
        InsideTask = true;
        Body(t);
        InsideTask = outer;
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
