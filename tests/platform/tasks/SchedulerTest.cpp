/*
 * Checks the scheduler by handing it callbacks and running frames with explicit clock readings. A
 * frame runs posted work first, then next-frame work, then the timers that are due on their own
 * clock. Next-frame work and timers queued while a frame runs wait for the following one. Posting
 * is the way in from other threads, and it can name a scheduler by id so that work for a destroyed
 * one is dropped. An exception from one callback is reported and the others still run.
 */
#include "platform/tasks/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/tasks/TaskTestSupport.h"

namespace tasks {
namespace {

using testing::ReportedFailures;

class SchedulerTest : public ::testing::Test {
protected:
    // Declared before the scheduler, so the reporter is installed before the scheduler exists and
    // stays until after it is destroyed.
    ReportedFailures reported;
    Scheduler scheduler;
    std::vector<std::string> log;

    // The name is moved into the callback, so it outlives this call. The log is reached through
    // the fixture pointer.
    std::function<void()> Record(std::string name) {
        return [this, name = std::move(name)] { log.push_back(name); };
    }
};

TEST_F(SchedulerTest, IsCurrentWhileItLivesUnlessAnotherAlreadyIs) {
    EXPECT_EQ(Scheduler::Current(), &scheduler);
    {
        // The second scheduler neither takes over as the current one nor clears it when it is
        // destroyed at the end of this scope.
        Scheduler second;
        EXPECT_EQ(Scheduler::Current(), &scheduler);
    }
    EXPECT_EQ(Scheduler::Current(), &scheduler);
}

TEST(SchedulerLifetime, CurrentIsClearedWhenTheSchedulerGoes) {
    {
        Scheduler scheduler;
        EXPECT_EQ(Scheduler::Current(), &scheduler);
    }
    EXPECT_EQ(Scheduler::Current(), nullptr);
}

TEST(SchedulerLifetime, WorkPostedToAGoneSchedulerNeverReachesTheNextOne) {
    std::uint64_t oldId = 0;
    {
        Scheduler first;
        oldId = first.Id();
    }
    Scheduler next;  // may well sit at the same address as the first
    // An address can be used again, so the id is what tells the two schedulers apart. Work sent to
    // the old id is turned away with false.
    EXPECT_NE(next.Id(), oldId);
    bool ran = false;
    EXPECT_FALSE(Scheduler::PostTo(oldId, [&] { ran = true; }));
    EXPECT_TRUE(Scheduler::PostTo(next.Id(), [] {}));
    next.RunFrame(0.0, 0.0);
    EXPECT_FALSE(ran);
}

TEST_F(SchedulerTest, AFrameRunsPostedThenNextFrameThenDueTimers) {
    // Queued in the reverse of the expected order, so the result can come only from the order of
    // phases within a frame.
    scheduler.After(0.5, TimeKind::Scaled, Record("timer"));
    scheduler.NextFrame(Record("next"));
    scheduler.Post(Record("posted"));
    scheduler.RunFrame(1.0, 1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "next", "timer"}));
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(SchedulerTest, WorkQueuedDuringAFrameWaitsForTheNextOne) {
    scheduler.NextFrame([this] {
        log.push_back("first");
        scheduler.NextFrame(Record("queued by next-frame work"));
        scheduler.After(0.1, TimeKind::Unscaled, Record("timer queued in frame 1"));
    });
    scheduler.Post([this] { scheduler.NextFrame(Record("queued by posted work")); });
    scheduler.RunFrame(0.0, 0.0);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    // Two next-frame callbacks and one timer are left. The timer waits although it was queued
    // before the timers of frame 1 were looked at.
    EXPECT_EQ(scheduler.PendingCount(), 3u);

    log.clear();
    // The unscaled clock moves from 0 to 1.0, past the timer's due time of 0.1.
    scheduler.RunFrame(1.0, 1.0);
    // Posted work ran before the next-frame work in frame 1, so its work was queued first.
    EXPECT_EQ(log, (std::vector<std::string>{"queued by posted work", "queued by next-frame work",
                                             "timer queued in frame 1"}));
}

TEST_F(SchedulerTest, TimersRunInDueOrderWithTiesInQueuingOrder) {
    scheduler.After(0.3, TimeKind::Scaled, Record("c"));
    scheduler.After(0.1, TimeKind::Scaled, Record("a"));
    // The two 0.2 s timers use different clocks, yet the tie is still settled by queuing order.
    // Both clocks then jump to 1.0, which makes four timers due and leaves the one at 5.0 pending.
    scheduler.After(0.2, TimeKind::Unscaled, Record("b1"));
    scheduler.After(0.2, TimeKind::Scaled, Record("b2"));
    scheduler.After(5.0, TimeKind::Scaled, Record("later"));
    scheduler.RunFrame(1.0, 1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b1", "b2", "c"}));
    EXPECT_EQ(scheduler.PendingCount(), 1u);
}

TEST_F(SchedulerTest, TimersFollowTheirOwnClock) {
    struct Case {
        TimeKind kind;
        double scaled;
        double unscaled;
        bool runs;
    };
    const Case cases[] = {
        {TimeKind::Scaled, 0.99, 5.0, false},
        {TimeKind::Scaled, 1.0, 0.0, true},
        {TimeKind::Unscaled, 5.0, 0.99, false},
        {TimeKind::Unscaled, 0.0, 1.0, true},
    };
    for (const Case& c : cases) {
        // The fixture's scheduler remains the current one, so the timer is queued on this object
        // directly.
        Scheduler local;  // fresh clocks at zero
        bool ran = false;
        local.After(1.0, c.kind, [&ran] { ran = true; });
        local.RunFrame(c.scaled, c.unscaled);
        EXPECT_EQ(ran, c.runs) << "kind " << static_cast<int>(c.kind) << " at " << c.scaled << "/"
                               << c.unscaled;
    }
}

TEST_F(SchedulerTest, DelaysCountFromTheClockOfTheLastFrame) {
    // The arguments are absolute clock readings, scaled first, and not the time passed since the
    // last frame.
    scheduler.RunFrame(10.0, 20.0);
    EXPECT_EQ(scheduler.Now(TimeKind::Scaled), 10.0);
    EXPECT_EQ(scheduler.Now(TimeKind::Unscaled), 20.0);
    // Due at 10.0 + 1.0 = 11.0 on the scaled clock. The frame at 10.5 is too early, however far
    // the unscaled clock has gone.
    scheduler.After(1.0, TimeKind::Scaled, Record("scaled"));
    scheduler.RunFrame(10.5, 30.0);
    EXPECT_TRUE(log.empty());
    scheduler.RunFrame(11.0, 30.0);
    EXPECT_EQ(log, std::vector<std::string>{"scaled"});
}

TEST_F(SchedulerTest, ZeroNegativeOrNaNDelaysWaitForTheNextFrame) {
    // NaN compares false with every number, so a due time computed from it without special care
    // would never count as reached.
    for (double seconds : {0.0, -1.0, std::nan("")}) {
        scheduler.RunFrame(0.0, 0.0);
        log.clear();
        scheduler.After(seconds, TimeKind::Scaled, Record("ran"));
        EXPECT_TRUE(log.empty());
        scheduler.RunFrame(0.0, 0.0);  // the clock does not move, the work still runs
        EXPECT_EQ(log, std::vector<std::string>{"ran"}) << seconds;
    }
}

TEST_F(SchedulerTest, FailingWorkIsReportedAndTheRestStillRuns) {
    scheduler.Post([] { throw std::runtime_error("posted failed"); });
    scheduler.Post(Record("posted ok"));
    scheduler.NextFrame([] { throw std::runtime_error("next failed"); });
    // Throws an int, which has no what() text, so the reporter records "<unknown>". The timer due
    // after it must still run.
    scheduler.After(0.1, TimeKind::Scaled, [] { throw 42; });
    scheduler.After(0.2, TimeKind::Scaled, Record("timer ok"));
    EXPECT_NO_THROW(scheduler.RunFrame(1.0, 1.0));
    EXPECT_EQ(log, (std::vector<std::string>{"posted ok", "timer ok"}));
    // Failures are listed in the order of the phases: posted, next-frame, timer.
    EXPECT_EQ(reported.Texts(),
              (std::vector<std::string>{"posted failed", "next failed", "<unknown>"}));
}

TEST_F(SchedulerTest, PostFromOtherThreadsRunsOnTheMainThreadInPostingOrder) {
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<int> order;
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            // The lists need no lock because the worker just queues these callbacks. They run
            // later, on the thread that calls RunPosted.
            scheduler.Post([&order, &ranOn, i] {
                order.push_back(i);
                ranOn.push_back(std::this_thread::get_id());
            });
        }
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    scheduler.RunPosted();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(ranOn[i], mainId);
    }
}

TEST_F(SchedulerTest, RunPostedLeavesFrameWorkAlone) {
    scheduler.NextFrame(Record("next"));
    // Even a zero delay is a timer and waits for a frame; running posted work alone does not
    // release it.
    scheduler.After(0.0, TimeKind::Unscaled, Record("timer"));
    scheduler.Post(Record("posted"));
    scheduler.RunPosted();
    EXPECT_EQ(log, std::vector<std::string>{"posted"});
    EXPECT_EQ(scheduler.PendingCount(), 2u);
}

}  // namespace
}  // namespace tasks
