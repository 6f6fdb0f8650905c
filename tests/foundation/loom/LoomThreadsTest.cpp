/*
 * Tests actions queued from other threads: they must run on the main thread, once each and in the
 * order their own thread queued them. Tests that expect delivery call Loom::Current on the main
 * thread first, because a queueing thread does not make the instance and its work would be
 * dropped.
 */
#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/loom/Loom.h"
#include "platform/engine/Console.h"
#include "platform/engine/Object.h"
#include "platform/tasks/MainThread.h"
#include "tests/foundation/loom/LoomFixture.h"

namespace {

using loom_test::kStep;
using Lines = std::vector<std::string>;

constexpr int kThreads = 6;
constexpr int kPerThread = 150;

// Work handed over from other threads while the main thread does or does not run frames.
class LoomFromThreads : public loom_test::LoomFixture {
protected:
    // One list per producer, sized before any thread starts, so an action can index by thread
    // number without growing the outer vector.
    LoomFromThreads() : seen(kThreads) {}

    // Each thread queues 0..kPerThread-1 tagged with its number.
    std::vector<std::thread> StartProducers() {
        std::vector<std::thread> producers;
        for (int t = 0; t < kThreads; ++t) {
            // The thread number is copied, since the loop changes it while earlier threads are
            // still running.
            producers.emplace_back([this, t] {
                for (int i = 0; i < kPerThread; ++i)
                    Loom::QueueOnMainThread(
                        [this](std::any p) {
                            if (!tasks::IsMainThread()) offMainThread = true;
                            const auto [thread, index] = std::any_cast<std::pair<int, int>>(p);
                            seen[static_cast<std::size_t>(thread)].push_back(index);
                        },
                        std::pair<int, int>(t, i));
                // Counted after the thread's last item is queued, so a count of kThreads means
                // that all 900 items have been handed over.
                ++finished;
            });
        }
        return producers;
    }

    // Comparing with 0 to 149 catches lost, repeated and reordered items at once. The order
    // between different threads is left open.
    void ExpectEveryItemOnceInOrder() const {
        std::vector<int> expected;
        for (int i = 0; i < kPerThread; ++i) expected.push_back(i);
        for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], expected) << "thread " << t;
        EXPECT_FALSE(offMainThread);
    }

    std::vector<std::vector<int>> seen;  // main thread only
    bool offMainThread = false;
    std::atomic<int> finished{0};
};

TEST_F(LoomFromThreads, QueuedWorkRunsOnTheMainThreadInEachThreadsOrder) {
    ASSERT_NE(Loom::Current(), nullptr);
    std::vector<std::thread> producers = StartProducers();
    for (std::thread& p : producers) p.join();
    for (const auto& s : seen) EXPECT_TRUE(s.empty()) << "nothing runs before a frame";
    Frame();
    ExpectEveryItemOnceInOrder();
}

TEST_F(LoomFromThreads, FramesRunWhileOtherThreadsKeepQueueing) {
    ASSERT_NE(Loom::Current(), nullptr);
    std::vector<std::thread> producers = StartProducers();
    while (finished.load() < kThreads) Frame(kStep);
    for (std::thread& p : producers) p.join();
    // The last producer may finish after the loop's final frame has already taken its work, so one
    // more frame picks up the rest.
    Frame(kStep);
    ExpectEveryItemOnceInOrder();
}

TEST_F(LoomFromThreads, ADelayFromAnotherThreadCountsFromTheFrameThatTakesIt) {
    ASSERT_NE(Loom::Current(), nullptr);
    bool ranOnMain = false;
    std::thread([&] {
        Loom::QueueOnMainThread(
            [&](std::any p) {
                ranOnMain = tasks::IsMainThread();
                log.push_back(std::any_cast<std::string>(p));
            },
            std::string("late"), 0.25f);
    }).join();
    // The clock stands at 0.25 s here, so the action is due at 0.5 s, which the two frames of
    // 0.125 s reach. Counted from the moment of queueing, it would already run in this frame.
    Frame(0.25);  // takes the hand-over: due a quarter second from now
    EXPECT_EQ(Take(), Lines{});
    Frame(0.125);
    EXPECT_EQ(Take(), Lines{});
    Frame(0.125);
    EXPECT_EQ(Take(), Lines{"late"});
    EXPECT_TRUE(ranOnMain);
}

TEST_F(LoomFromThreads, WithoutAnInstanceAnotherThreadsWorkIsDroppedWithAWarning) {
    const std::string dropped =
        "Loom: there is no Loom to queue the action on (the game is not running, or Loom.Current "
        "was never used on the main thread); the action is dropped.";
    // Joining at once means the warning is logged before the main thread makes or destroys an
    // instance.
    const auto queueFromThread = [this] { std::thread([this] { Queue("lost", 0); }).join(); };
    queueFromThread();  // none made yet
    Loom* loom = Loom::Current();
    engine::Object::DestroyAtOnce(&loom->Owner());
    queueFromThread();  // the one made is gone
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Warning), (Lines{dropped, dropped}));
    // An instance made afterwards must not run the work dropped earlier.
    ASSERT_NE(Loom::Current(), nullptr);
    Frame();
    EXPECT_EQ(Take(), Lines{});
}

}  // namespace
