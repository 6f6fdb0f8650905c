#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/loom/Loom.h"
#include "platform/engine/Console.h"
#include "platform/tasks/MainThread.h"
#include "tests/foundation/loom/LoomFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Only a bound on waiting for worker threads, so that a fault shows as a failure, not a hang.
constexpr auto kHangGuard = std::chrono::seconds(30);

template <class T>
bool Arrives(std::future<T>& f) {
    return f.wait_for(kHangGuard) == std::future_status::ready;
}

// A one-shot signal from a worker. The worker's copy of the setter keeps the shared state alive, so
// the test may end the moment the signal arrives while the worker is still leaving set_value.
class Signal {
public:
    std::function<void()> Setter() const {
        return [state = state_] { state->set_value(); };
    }
    bool Arrived() { return Arrives(signal_); }

private:
    std::shared_ptr<std::promise<void>> state_ = std::make_shared<std::promise<void>>();
    std::future<void> signal_ = state_->get_future();
};

// A worker action that announces its start and then waits until released. Its state is shared with
// the worker, so that the worker may still be on its way out when the test lets go of it; Finish
// waits until it has ended, so that no held action outlives its test.
class HeldAction {
public:
    HeldAction() = default;
    HeldAction(const HeldAction&) = delete;
    HeldAction& operator=(const HeldAction&) = delete;
    // A test that stops early still lets its worker go.
    ~HeldAction() { Release(); }

    Loom::Action Body(std::function<void()> atEnd = {}) {
        return [state = state_, atEnd] {
            state->started.set_value();
            state->released.wait();
            if (atEnd) atEnd();
            state->ended.set_value();
        };
    }
    bool Started() { return Arrives(startedSignal_); }
    void Release() {
        if (!releasedOnce_) state_->release.set_value();
        releasedOnce_ = true;
    }
    bool Finish() {
        Release();
        return Arrives(endedSignal_);
    }

private:
    struct State {
        std::promise<void> started, release, ended;
        std::shared_future<void> released{release.get_future().share()};
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::future<void> startedSignal_ = state_->started.get_future();
    std::future<void> endedSignal_ = state_->ended.get_future();
    bool releasedOnce_ = false;
};

// An ordered record written from several threads.
class EventLog {
public:
    void Add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    Lines Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    mutable std::mutex mutex_;
    Lines events_;
};

using LoomWorkerTest = loom_test::LoomFixture;

TEST_F(LoomWorkerTest, RunsTheActionOnAWorkerThreadAndHandsBackThroughTheQueue) {
    ASSERT_NE(Loom::Current(), nullptr);
    Signal queued;
    std::thread::id workerThread;
    bool workerSawMain = true;
    std::thread* handle = Loom::RunAsync([&, done = queued.Setter()] {
        workerThread = std::this_thread::get_id();
        workerSawMain = tasks::IsMainThread();
        Loom::QueueOnMainThread(
            [this](std::any p) {
                if (tasks::IsMainThread()) log.push_back(std::any_cast<std::string>(p));
            },
            std::string("result"));
        done();
    });
    EXPECT_EQ(handle, nullptr);
    ASSERT_TRUE(queued.Arrived());
    EXPECT_NE(workerThread, std::this_thread::get_id());
    EXPECT_FALSE(workerSawMain);
    Frame();
    EXPECT_EQ(Take(), Lines{"result"});
}

struct WorkerFailureCase {
    const char* name;
    Loom::Action failing;
    const char* line;
};
void PrintTo(const WorkerFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class LoomWorkerFailure : public loom_test::LoomFixture,
                          public ::testing::WithParamInterface<WorkerFailureCase> {};

// With one slot, the next action can only run once the failed one has given its slot back.
TEST_P(LoomWorkerFailure, IsLoggedAndFreesItsSlot) {
    Loom::maxThreads = 1;
    Loom::RunAsync(GetParam().failing);
    Signal ran;
    Loom::RunAsync(ran.Setter());
    ASSERT_TRUE(ran.Arrived());
    EXPECT_EQ(Exceptions(), Lines{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoomWorkerFailure,
    ::testing::Values(WorkerFailureCase{"StandardError",
                                        [] { throw std::runtime_error("worker boom"); },
                                        "std::runtime_error: worker boom"},
                      WorkerFailureCase{"NotAnException", [] { throw 3; }, "unknown exception"},
                      WorkerFailureCase{"EmptyAction", Loom::Action{},
                                        "std::bad_function_call: bad_function_call"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoomWorkerTest, AtTheCapTheCallerWaitsUntilARunningActionEnds) {
    Loom::maxThreads = 2;
    EventLog events;
    HeldAction first, second;
    Loom::RunAsync(first.Body([&] { events.Add("first ended"); }));
    Loom::RunAsync(second.Body([&] { events.Add("second ended"); }));
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(second.Started());

    Signal thirdRan;
    std::atomic<bool> returned{false};
    std::thread caller([&] {
        Loom::RunAsync([&events, done = thirdRan.Setter()] {
            events.Add("third ran");
            done();
        });
        events.Add("caller returned");
        returned = true;
    });
    // However long it is given, a caller at the cap must not get through.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned.load());
    EXPECT_EQ(events.Events(), Lines{});

    first.Release();
    caller.join();
    ASSERT_TRUE(thirdRan.Arrived());
    const Lines got = events.Events();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), "first ended");
    EXPECT_EQ(std::count(got.begin(), got.end(), "second ended"), 0) << "still held";

    EXPECT_TRUE(first.Finish());
    EXPECT_TRUE(second.Finish());
}

TEST_F(LoomWorkerTest, RaisingTheCapLetsAWaitingCallerThrough) {
    Loom::maxThreads = 1;
    HeldAction held;
    Loom::RunAsync(held.Body());
    ASSERT_TRUE(held.Started());

    Signal ran;
    std::thread caller([&] { Loom::RunAsync(ran.Setter()); });
    Loom::maxThreads = 2;
    // The held action is still running: only the raised cap can have let this one start.
    ASSERT_TRUE(ran.Arrived());
    caller.join();
    EXPECT_TRUE(held.Finish());
}

TEST_F(LoomWorkerTest, ManyCallersNeverRunMoreThanTheCapAtOnce) {
    constexpr int kCap = 3;
    constexpr int kCallers = 4;
    constexpr int kEach = 20;
    Loom::maxThreads = kCap;
    ASSERT_NE(Loom::Current(), nullptr);

    std::atomic<int> running{0};
    std::atomic<int> most{0};
    // Shared with the workers: the last one may still be leaving count_down when the wait returns.
    auto done = std::make_shared<std::latch>(kCallers * kEach);
    std::vector<int> handedBack;
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&, c] {
            for (int i = 0; i < kEach; ++i) {
                Loom::RunAsync([&running, &most, &handedBack, done, id = c * kEach + i] {
                    const int now = ++running;
                    int seen = most.load();
                    while (now > seen && !most.compare_exchange_weak(seen, now)) {
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    --running;
                    Loom::QueueOnMainThread(
                        [&](std::any p) { handedBack.push_back(std::any_cast<int>(p)); }, id);
                    done->count_down();
                });
            }
        });
    }
    for (std::thread& c : callers) c.join();
    done->wait();
    EXPECT_LE(most.load(), kCap);
    EXPECT_GE(most.load(), 1);
    Frame();
    std::sort(handedBack.begin(), handedBack.end());
    std::vector<int> expected;
    for (int i = 0; i < kCallers * kEach; ++i) expected.push_back(i);
    EXPECT_EQ(handedBack, expected);
}

}  // namespace
