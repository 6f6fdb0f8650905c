/*
 * Drives the awaitables through hand-stepped frames and checks when, and on which thread, a
 * waiting coroutine goes on. A test starts a coroutine, which runs at once up to its first wait,
 * then steps frames or runs posted work and looks at the task's state. Delays are measured against
 * a scaled or an unscaled clock, and cancellation or a thread switch brings the coroutine back to
 * the main thread. The fixture supplies the scheduler; the last test does without one and expects
 * a fault instead of a wait.
 */
#include "platform/tasks/Awaitables.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "platform/tasks/Task.h"
#include "tests/platform/tasks/TaskTestSupport.h"

namespace tasks {
namespace {

using testing::FramesTest;

class AwaitablesTest : public FramesTest {};

// The token is taken by value, so it lives in the coroutine frame and is then moved into the
// delay. The caller's temporary may be gone long before the wait ends.
Task<void> Wait(double seconds, TimeKind kind, CancellationToken token = {}) {
    co_await Delay(seconds, kind, std::move(token));
}

TEST_F(AwaitablesTest, DelayEndsOnTheFirstFrameItsClockReaches) {
    struct Case {
        const char* name;
        TimeKind kind;
        double timeScale;
        int framesToEnd;  // of 0.25 s unscaled; -1 for never (within the frames run)
    };
    const Case cases[] = {
        {"scaled at scale 1", TimeKind::Scaled, 1.0, 4},
        {"scaled at scale 2", TimeKind::Scaled, 2.0, 2},
        {"scaled at scale 0 never ends", TimeKind::Scaled, 0.0, -1},
        {"unscaled ignores scale 0", TimeKind::Unscaled, 0.0, 4},
        {"unscaled ignores scale 2", TimeKind::Unscaled, 2.0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frames.SetTimeScale(c.timeScale);
        // The delay counts from the clock as it stands now, so time run by earlier cases does not
        // shorten it. At scale 2 each 0.25 s step adds 0.5 s of scaled time, so 1.0 s is reached
        // after two frames.
        Task<void> task = Wait(1.0, c.kind);
        int ran = 0;
        // The cap keeps the scale 0 case from looping for ever. Twenty steps are 5 s of unscaled
        // time, well past the 1 s delay.
        while (!task.IsDone() && ran < 20) {
            frames.Step(0.25);
            ++ran;
        }
        if (c.framesToEnd < 0) {
            EXPECT_FALSE(task.IsDone());
        } else {
            EXPECT_TRUE(task.IsSucceeded());
            EXPECT_EQ(ran, c.framesToEnd);
        }
    }
}

TEST_F(AwaitablesTest, AHeldScaledDelayGoesOnWhenTheScaleReturns) {
    frames.SetTimeScale(0.0);
    Task<void> task = Wait(0.5, TimeKind::Scaled);
    // Ten seconds pass unscaled, but at scale 0 the scaled clock gains nothing, so the full 0.5 s
    // is still to wait.
    frames.Steps(10, 1.0);
    EXPECT_FALSE(task.IsDone());
    frames.SetTimeScale(1.0);
    EXPECT_TRUE(frames.RunUntil(task, 2, 0.5));
}

TEST_F(AwaitablesTest, ZeroDelayAndNextFrameNeverEndInTheFrameThatStartedThem) {
    std::vector<std::string> log;
    // The log comes in as a parameter because parameters are kept in the coroutine frame, while
    // captures would live in the lambda object and have to outlive each suspension.
    auto inFrame = [](std::vector<std::string>& out, bool zeroDelay) -> Task<void> {
        out.push_back("before");
        if (zeroDelay) {
            co_await Delay(0.0);
        } else {
            co_await NextFrame();
        }
        out.push_back("after");
    };
    for (bool zeroDelay : {true, false}) {
        log.clear();
        Task<void> task;
        // Starting the coroutine from next-frame work puts its wait inside a running frame. If
        // that wait were served in the same frame, "after" would already be in the log after the
        // first step.
        frames.Frames().NextFrame([&] { task = inFrame(log, zeroDelay); });
        frames.Step();
        EXPECT_EQ(log, std::vector<std::string>{"before"});
        frames.Step();
        EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));
    }
}

TEST_F(AwaitablesTest, CancellingADelayEndsItAsCancelled) {
    struct Case {
        const char* name;
        bool cancelBefore;
        bool fromOtherThread;
    };
    const Case cases[] = {
        {"already cancelled", true, false},
        {"cancelled while waiting", false, false},
        {"cancelled from another thread", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CancellationSource source;
        if (c.cancelBefore) source.Cancel();
        // A delay of 100 s cannot run out in the few frames stepped here, so only the cancellation
        // can end the task.
        Task<void> task = Wait(100.0, TimeKind::Unscaled, source.Token());
        if (!c.cancelBefore) {
            frames.Step();
            EXPECT_FALSE(task.IsDone());
            if (c.fromOtherThread) {
                std::thread([&source] { source.Cancel(); }).join();
                EXPECT_FALSE(task.IsDone());  // resumes on the main thread, at the next frame
                frames.Step();
            } else {
                // Cancelling on the main thread resumes the coroutine within the call, so no frame
                // is stepped before the checks below.
                source.Cancel();
            }
        }
        ASSERT_TRUE(task.IsDone());
        EXPECT_TRUE(task.IsCancelled());
    }
}

TEST_F(AwaitablesTest, ADelayThatEndsFirstIgnoresALaterCancellation) {
    CancellationSource source;
    Task<void> task = Wait(0.1, TimeKind::Unscaled, source.Token());
    ASSERT_TRUE(frames.RunUntil(task, 20));
    source.Cancel();
    EXPECT_TRUE(task.IsSucceeded());
}

TEST_F(AwaitablesTest, SwitchToMainThreadFromAWorkerContinuesOnTheMainThread) {
    const std::thread::id mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    auto hop = [](std::thread::id& out) -> Task<void> {
        co_await SwitchToMainThread();
        out = std::this_thread::get_id();
    };
    Task<void> onMain = hop(ranOn);  // already on the main thread: no suspension
    EXPECT_TRUE(onMain.IsDone());
    EXPECT_EQ(ranOn, mainId);

    // Cleared so that the id left by the first hop cannot satisfy the last check.
    ranOn = {};
    Task<void> fromWorker;
    // The coroutine starts on the worker and suspends at the switch. Joining first makes it safe
    // to read the task here and ensures that its continuation is already posted.
    std::thread([&] { fromWorker = hop(ranOn); }).join();
    EXPECT_FALSE(fromWorker.IsDone());
    frames.Frames().RunPosted();
    EXPECT_TRUE(fromWorker.IsDone());
    EXPECT_EQ(ranOn, mainId);
}

TEST(AwaitablesWithoutScheduler, FailClearlyInsteadOfHanging) {
    // The scheduler of an earlier test must be gone, or the waits below would suspend instead of
    // failing.
    ASSERT_EQ(Scheduler::Current(), nullptr);
    auto nextFrame = []() -> Task<void> { co_await NextFrame(); };
    auto delay = []() -> Task<void> { co_await Delay(1.0, TimeKind::Unscaled); };
    Task<void> results[] = {nextFrame(), delay()};
    for (auto& task : results) {
        ASSERT_TRUE(task.IsFaulted());
        try {
            task.Result();
            ADD_FAILURE() << "no failure";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find("needs a running scheduler"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace tasks
