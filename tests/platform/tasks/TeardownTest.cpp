// What happens to waiting coroutines when the scheduler that would resume them goes away, and when
// other threads finish work while it does.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/tasks/Awaitables.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/ManualFrames.h"
#include "platform/tasks/Task.h"
#include "tests/platform/tasks/TaskTestSupport.h"

namespace tasks {
namespace {

using testing::Alive;

// The scheduler of each case lives in a ManualFrames the test destroys while work still waits.
class SchedulerTeardownTest : public ::testing::Test {
protected:
    SchedulerTeardownTest() { SetMainThread(); }
    ~SchedulerTeardownTest() override { ClearMainThread(); }
    testing::ReportedFailures reported;
};

Task<void> WaitDelay(double seconds, TimeKind kind, CancellationToken token,
                     std::shared_ptr<int> resumed) {
    Alive alive;
    co_await Delay(seconds, kind, std::move(token));
    ++*resumed;
}

Task<void> WaitFrame(std::shared_ptr<int> resumed) {
    Alive alive;
    co_await NextFrame();
    ++*resumed;
}

TEST_F(SchedulerTeardownTest, CoroutinesWaitingOnADestroyedSchedulerAreFreedWithTheirOwners) {
    struct Case {
        const char* name;
        bool keepOwner;  // the Task outlives the scheduler, else it is dropped before
        bool cancellable;
    };
    const Case cases[] = {
        {"scaled delay, owner dropped first", false, false},
        {"scaled delay, owner kept", true, false},
        {"cancellable delay, owner dropped first", false, true},
        {"cancellable delay, owner kept", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto resumed = std::make_shared<int>(0);
        CancellationSource cancel;
        std::optional<Task<void>> owner;
        {
            ManualFrames frames;
            owner.emplace(WaitDelay(60.0, TimeKind::Scaled,
                                    c.cancellable ? cancel.Token() : CancellationToken{}, resumed));
            Task<void> frameWaiter = WaitFrame(resumed);
            frames.Step(0.5);
            EXPECT_EQ(*resumed, 1);  // the frame waiter went on
            EXPECT_EQ(Alive::count, 1);
            if (!c.keepOwner) owner.reset();
        }
        if (c.keepOwner) {
            EXPECT_FALSE(owner->IsDone());
            owner.reset();
        }
        EXPECT_EQ(Alive::count, 0);
        cancel.Cancel();  // nothing left to resume
        EXPECT_EQ(*resumed, 1);
    }
    EXPECT_TRUE(reported.Texts().empty());
}

Task<void> WaitSource(Task<int> inner, std::shared_ptr<std::atomic<int>> resumedOn,
                      std::shared_ptr<std::atomic<bool>> ranOffMain) {
    Alive alive;
    (void)co_await std::move(inner);
    if (!IsMainThread()) ranOffMain->store(true);
    resumedOn->fetch_add(1);
}

TEST_F(SchedulerTeardownTest, AWorkerCompletingAfterTheSchedulerIsGoneDoesNotRunTheCoroutine) {
    auto resumed = std::make_shared<std::atomic<int>>(0);
    auto offMain = std::make_shared<std::atomic<bool>>(false);
    CompletionSource<int> source;
    std::optional<Task<void>> owner;
    {
        ManualFrames frames;
        owner.emplace(WaitSource(source.GetTask(), resumed, offMain));
        frames.Step();
    }
    std::thread worker([source]() mutable { source.SetResult(7); });
    worker.join();
    // There is no main thread loop left to continue on: the coroutine must not run on the worker.
    EXPECT_FALSE(offMain->load());
    EXPECT_EQ(resumed->load(), 0);
    EXPECT_FALSE(owner->IsDone());
    owner.reset();
    EXPECT_EQ(Alive::count, 0);
}

TEST_F(SchedulerTeardownTest,
       WorkersCompletingWhileTheSchedulerIsDestroyedNeverRunOffTheMainThread) {
    // Each round races worker completions against the scheduler's destruction; whichever wins,
    // a continuation runs on the main thread or not at all, and every frame is freed.
    for (int round = 0; round < 50; ++round) {
        auto resumed = std::make_shared<std::atomic<int>>(0);
        auto offMain = std::make_shared<std::atomic<bool>>(false);
        std::vector<CompletionSource<int>> sources(8);
        std::vector<std::thread> workers;
        {
            auto frames = std::make_unique<ManualFrames>();
            std::vector<Task<void>> waiting;
            for (auto& s : sources) waiting.push_back(WaitSource(s.GetTask(), resumed, offMain));
            std::atomic<bool> go{false};
            for (auto& s : sources)
                workers.emplace_back([s, &go]() mutable {
                    while (!go.load()) std::this_thread::yield();
                    s.SetResult(1);
                });
            go.store(true);
            frames->Step();
            frames.reset();
            for (auto& w : workers) w.join();
        }
        EXPECT_FALSE(offMain->load());
        sources.clear();
        EXPECT_EQ(Alive::count, 0);
    }
}

}  // namespace
}  // namespace tasks
