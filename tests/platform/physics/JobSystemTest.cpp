#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/engine/Console.h"
#include "platform/physics/JobSystem.h"
#include "tests/platform/physics/WorkerGate.h"

namespace engine {
namespace {

TEST(JobSystem, DefaultHandleIsCompleted) {
    JobHandle none;
    EXPECT_TRUE(none.IsCompleted());
    none.Complete();  // returns at once
}

struct RangeCase {
    int length;
    int batch;
};

class JobRanges : public ::testing::TestWithParam<RangeCase> {};

// Every index runs exactly once, whatever the split, and on worker threads rather than the caller.
TEST_P(JobRanges, EveryIndexRunsOnceOnAWorker) {
    const RangeCase c = GetParam();
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(std::max(c.length, 0)));
    std::atomic<bool> ranOnCaller{false};
    const auto caller = std::this_thread::get_id();
    JobHandle h = JobSystem::Shared().ScheduleRanges(c.length, c.batch, [&](int begin, int end) {
        if (std::this_thread::get_id() == caller) ranOnCaller = true;
        EXPECT_LE(end - begin, std::max(c.batch, 1));
        for (int i = begin; i < end; ++i) runs[static_cast<std::size_t>(i)]++;
    });
    h.Complete();
    EXPECT_TRUE(h.IsCompleted());
    EXPECT_FALSE(ranOnCaller);
    for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "index " << i;
}

INSTANTIATE_TEST_SUITE_P(Splits, JobRanges,
                         ::testing::Values(RangeCase{0, 1}, RangeCase{-3, 4}, RangeCase{1, 1},
                                           RangeCase{10, 0}, RangeCase{10, 3}, RangeCase{10, 10},
                                           RangeCase{10, 64}, RangeCase{1000, 7}));

// A job scheduled after another sees everything the first one wrote, and does not start before it
// has ended even while the first is held back.
TEST(JobSystem, DependentJobStartsAfterItsDependency) {
    std::vector<int> data(256, 0);
    std::atomic<bool> secondStarted{false};
    JobHandle first, second;
    {
        physicstest::WorkerGate gate;
        first = JobSystem::Shared().ScheduleRanges(256, 16, [&](int b, int e) {
            for (int i = b; i < e; ++i) data[static_cast<std::size_t>(i)] = i + 1;
        });
        second = JobSystem::Shared().ScheduleRanges(
            256, 16,
            [&](int b, int e) {
                secondStarted = true;
                for (int i = b; i < e; ++i) data[static_cast<std::size_t>(i)] *= 2;
            },
            first);
        EXPECT_FALSE(first.IsCompleted());
        EXPECT_FALSE(second.IsCompleted());
        EXPECT_FALSE(secondStarted.load());
    }  // opens
    second.Complete();
    EXPECT_TRUE(first.IsCompleted());
    for (int i = 0; i < 256; ++i) EXPECT_EQ(data[static_cast<std::size_t>(i)], 2 * (i + 1));
}

TEST(JobSystem, DependencyAlreadyDoneStartsAtOnce) {
    JobHandle first = JobSystem::Shared().ScheduleRanges(1, 1, [](int, int) {});
    first.Complete();
    std::atomic<int> ran{0};
    JobSystem::Shared()
        .ScheduleRanges(
            3, 1, [&](int, int) { ++ran; }, first)
        .Complete();
    EXPECT_EQ(ran.load(), 3);
}

// A failing piece is reported and still counts as done, so neither the handle nor a job waiting on
// it hangs.
TEST(JobSystem, FailingPieceIsLoggedAndCompletes) {
    ScopedConsoleCapture capture;
    std::atomic<int> others{0};
    JobHandle failing = JobSystem::Shared().ScheduleRanges(4, 1, [&](int b, int) {
        if (b == 2) throw std::runtime_error("piece two broke");
        ++others;
    });
    std::atomic<bool> after{false};
    JobSystem::Shared()
        .ScheduleRanges(
            1, 1, [&](int, int) { after = true; }, failing)
        .Complete();
    EXPECT_TRUE(failing.IsCompleted());
    EXPECT_EQ(others.load(), 3);
    EXPECT_TRUE(after.load());
    const auto lines = capture.Sink().Messages(LogKind::Exception);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("piece two broke"), std::string::npos);
}

struct Counter {
    std::atomic<int>* hits;
    int value = 0;
    void Execute(int index) {
        value += index;  // each piece has its own copy; no race on `value`
        hits->fetch_add(1);
    }
};

TEST(JobSystem, ParallelForRunsExecuteForEveryIndex) {
    std::atomic<int> hits{0};
    ScheduleParallelFor(Counter{&hits}, 500, 0).Complete();
    EXPECT_EQ(hits.load(), 500);
}

}  // namespace
}  // namespace engine
