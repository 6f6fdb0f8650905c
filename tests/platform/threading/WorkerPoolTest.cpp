#include "platform/threading/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Console.h"

namespace {

constexpr auto kHangGuard = std::chrono::seconds(30);

// Work that waits for later work must not wait behind it: each gets a thread when none is free.
TEST(WorkerPool, WorkThatWaitsOnLaterWorkDoesNotDeadlock) {
    constexpr int kChain = 5;
    std::vector<std::promise<void>> gates(kChain + 1);
    std::vector<std::shared_future<void>> opened;
    for (auto& g : gates) opened.push_back(g.get_future().share());
    threading::WorkerPool pool;  // joined before the gates go
    // Item i waits for item i+1; only the last opens the chain.
    for (int i = 0; i < kChain; ++i)
        pool.Post([&, i] {
            opened[i + 1].wait();
            gates[i].set_value();
        });
    pool.Post([&] { gates[kChain].set_value(); });
    ASSERT_EQ(opened[0].wait_for(kHangGuard), std::future_status::ready);
}

TEST(WorkerPool, FailingWorkIsLoggedAndTheThreadServesOn) {
    engine::ScopedConsoleCapture capture;
    std::promise<void> after;
    std::future<void> afterSignal = after.get_future();
    {
        threading::WorkerPool pool;
        pool.Post([] { throw std::logic_error("pool boom"); });
        pool.Post([] { throw 1; });
        pool.Post([&] { after.set_value(); });
        ASSERT_EQ(afterSignal.wait_for(kHangGuard), std::future_status::ready);
    }  // joined: both failures are written by now
    auto lines = capture.Sink().Messages(engine::LogKind::Exception);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines,
              (std::vector<std::string>{"std::logic_error: pool boom", "unknown exception"}));
}

TEST(WorkerPool, DestructionFinishesQueuedWork) {
    std::atomic<int> ran{0};
    {
        threading::WorkerPool pool;
        for (int i = 0; i < 50; ++i) pool.Post([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 50);
}

}  // namespace
