// A pass shared out over threads that fails: the failure of a chunk, on a helper thread or on the
// calling one, reaches the caller once no thread runs the pass's body any more, and a failed task
// leaves its thread no longer marked as a task's.
#include "estimation/EstimationParallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// Sixteen chunks of 1,024 sets.
constexpr int SplitCount = 16 * 1024;

// Yields until Ready() holds, a bounded number of times; whether it held.
template <typename Ready> bool YieldUntil(Ready ready)
{
    for (long i = 0; i < 50'000'000; ++i) {
        if (ready())
            return true;
        std::this_thread::yield();
    }
    return ready();
}

// Counts a body as running for its scope, failed or not.
struct Running {
    explicit Running(std::atomic<int>& n)
        : n(n)
    {
        ++n;
    }
    ~Running() { --n; }
    std::atomic<int>& n;
};

class ChunkPoolFailure : public ::testing::Test {
protected:
    void SetUp() override { qel::SetEstimationThreadCount(4); }
    void TearDown() override { qel::SetEstimationThreadCount(saved); }

    const int saved = qel::EstimationThreadCount();
    const std::thread::id caller = std::this_thread::get_id();
    // Bodies running now, and whether a helper thread ran one.
    std::atomic<int> running { 0 };
    std::atomic<bool> helperRan { false };
};

TEST_F(ChunkPoolFailure, AHelpersFailureReachesTheCaller)
{
    ASSERT_EQ(qel::EstimationChunkCount(SplitCount), 16);
    std::atomic<bool> thrown { false };
    bool waited = true;
    const auto body = [&](int, int, int) {
        const Running inside(running);
        if (std::this_thread::get_id() != caller) {
            helperRan = true;
            if (!thrown.exchange(true))
                throw std::runtime_error("helper chunk failed");
            return;
        }
        // The calling thread leaves the chunks to the helpers until one has failed.
        if (!YieldUntil([&] { return thrown.load(); }))
            waited = false;
    };
    try {
        qel::ForEachEstimationChunkSplit(SplitCount, body);
        ADD_FAILURE() << "the helper's failure did not reach the caller";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "helper chunk failed");
        EXPECT_EQ(running.load(), 0) << "a chunk still runs after the pass has ended";
    }
    EXPECT_TRUE(waited && helperRan) << "no helper thread took a chunk";
    // The pool goes on with the next pass.
    std::atomic<int> done { 0 };
    qel::ForEachEstimationChunkSplit(SplitCount, [&](int, int, int) { ++done; });
    EXPECT_EQ(done.load(), 16);
}

TEST_F(ChunkPoolFailure, TheCallersFailureWaitsForTheHelpers)
{
    std::atomic<bool> helperInside { false }, callerThrew { false };
    bool waited = true;
    const auto body = [&](int, int, int) {
        const Running inside(running);
        if (std::this_thread::get_id() == caller) {
            if (!YieldUntil([&] { return helperInside.load(); }))
                waited = false;
            callerThrew = true;
            throw std::runtime_error("calling thread's chunk failed");
        }
        // A helper's chunk is still running when the caller fails, and ends after it.
        helperInside = true;
        if (!YieldUntil([&] { return callerThrew.load(); }))
            waited = false;
        for (int i = 0; i < 1000; ++i)
            std::this_thread::yield();
    };
    try {
        qel::ForEachEstimationChunkSplit(SplitCount, body);
        ADD_FAILURE() << "the caller's failure was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "calling thread's chunk failed");
        EXPECT_EQ(running.load(), 0) << "the pass ended while a helper still ran its body";
    }
    EXPECT_TRUE(waited) << "no helper thread took a chunk";
}

TEST_F(ChunkPoolFailure, AFailedTaskLeavesItsThreadNoTasksAnyMore)
{
    // One thread: the tasks run on the calling thread.
    qel::SetEstimationThreadCount(1);
    EXPECT_THROW(qel::ForEachEstimationTask(2, [](int) { throw std::runtime_error("task failed"); }),
        std::runtime_error);
    qel::SetEstimationThreadCount(4);
    EXPECT_TRUE(qel::EstimationChunksSplit(qel::EstimationParallelPassMin))
        << "the calling thread still counts as running a task";
    // A task that fails on the threads: the others' threads are not left marked either.
    EXPECT_THROW(qel::ForEachEstimationTask(8,
                     [](int t) {
                         if (t == 5)
                             throw std::runtime_error("task failed");
                     }),
        std::runtime_error);
    EXPECT_TRUE(qel::EstimationChunksSplit(qel::EstimationParallelPassMin));
}

} // namespace
