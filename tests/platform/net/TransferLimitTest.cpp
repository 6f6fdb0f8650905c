/*
 * Checks that requests sharing a TransferLimit never exceed its number of simultaneous transfers
 * and that waiting ones start in the order they were sent. Each test attaches the limit before
 * Send, then judges the outcome by what the local server recorded or counted. Pumping frames lets
 * requests report their end on the main thread; waiting without frames shows what happens on the
 * worker alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/TransferLimit.h"
#include "tests/platform/net/NetFixture.h"

namespace nettest {
namespace {

using net::TransferLimit;
using net::WebRequest;
using net::WebRequestResult;
using testsupport::RecordedRequest;
using testsupport::Reply;

using TransferLimitTest = NetFixture;

// Waits on this thread alone, running no frame, until `done` holds or 10 s have passed.
bool WaitWithoutFrames(const std::function<bool()>& done) {
    // The steady clock is not moved by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        // Tested after the condition, so done is asked once more after the last sleep before the
        // wait is given up.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Keeps the order of arrival; the query is what tells requests on the same path apart.
std::vector<std::string> Queries(const std::vector<RecordedRequest>& requests) {
    std::vector<std::string> out;
    for (const auto& r : requests) out.push_back(r.query);
    return out;
}

// A route that counts the answers it is giving at once.
struct CountingRoute {
    // Atomic because answers given at once run on different threads.
    std::atomic<int> now{0};
    std::atomic<int> most{0};

    Reply Answer() {
        const int n = ++now;
        int seen = most.load();
        // Raises most to n unless it is already as high. With n = 2 and seen = 1 the exchange
        // stores 2; if another thread stored 2 first, the exchange fails, loads 2 into seen and
        // the loop ends.
        while (n > seen && !most.compare_exchange_weak(seen, n)) {
        }
        // Holds the answer open so that simultaneous requests overlap and are counted together.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        // Must come before the reply is returned: the client may start its next request as soon as
        // the answer arrives, and that one would be counted on top of this.
        --now;
        return Reply::Text("ok");
    }
};

TEST_F(TransferLimitTest, AtMostTheLimitRunAndAllEnd) {
    auto route = std::make_shared<CountingRoute>();
    // The handler keeps its own share of the counter, because the server belongs to the fixture
    // and outlives the locals of this test.
    server.Route("/item", [route](const RecordedRequest&) { return route->Answer(); });
    const auto limit = std::make_shared<TransferLimit>(2);
    std::vector<WebRequest> requests;
    for (int i = 0; i < 6; ++i) {
        requests.push_back(WebRequest::Get(server.Url("/item?" + std::to_string(i))));
        requests.back().SetTransferLimit(limit);
        requests.back().Send();
    }
    ASSERT_TRUE(testsupport::PumpUntil(frames, [&] {
        return std::all_of(requests.begin(), requests.end(),
                           [](const WebRequest& r) { return r.IsDone(); });
    }));
    for (const auto& r : requests) EXPECT_EQ(r.Result(), WebRequestResult::Success) << r.Error();
    // Exactly 2, not just at most 2: a limit that let requests through one by one would fail here.
    EXPECT_EQ(route->most.load(), 2);
}

// The worker starts each next request itself: no main-thread frame runs in between.
TEST_F(TransferLimitTest, QueuedRequestsStartInOrderWithoutAFrame) {
    server.Route("/item", Reply::Text("ok"));
    // With a single slot, the order of arrival at the server is the order in which requests were
    // started.
    const auto limit = std::make_shared<TransferLimit>(1);
    std::vector<WebRequest> requests;
    for (int i = 0; i < 5; ++i) {
        requests.push_back(WebRequest::Get(server.Url("/item?" + std::to_string(i))));
        requests.back().SetTransferLimit(limit);
        requests.back().Send();
    }
    ASSERT_TRUE(WaitWithoutFrames([&] { return server.RequestsFor("/item").size() == 5; }));
    EXPECT_EQ(Queries(server.RequestsFor("/item")),
              (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    // Waiting for the last is enough, since the single slot lets it start only after the others
    // have finished.
    ASSERT_TRUE(testsupport::PumpUntil(frames, [&] { return requests.back().IsDone(); }));
    for (const auto& r : requests) EXPECT_EQ(r.Result(), WebRequestResult::Success) << r.Error();
}

TEST_F(TransferLimitTest, ARequestReleasedWhileQueuedNeverReachesTheServer) {
    auto route = std::make_shared<CountingRoute>();
    server.Route("/item", [route](const RecordedRequest&) { return route->Answer(); });
    const auto limit = std::make_shared<TransferLimit>(1);
    auto first = WebRequest::Get(server.Url("/item?first"));
    auto dropped = WebRequest::Get(server.Url("/item?dropped"));
    auto last = WebRequest::Get(server.Url("/item?last"));
    for (WebRequest* r : {&first, &dropped, &last}) {
        r->SetTransferLimit(limit);
        r->Send();
    }
    // The first request holds the only slot for at least 40 ms, so this one is still queued. Its
    // result is set at once, without a frame.
    dropped.Release();
    EXPECT_EQ(dropped.Result(), WebRequestResult::ConnectionError);
    ASSERT_TRUE(testsupport::PumpUntil(frames, [&] { return first.IsDone() && last.IsDone(); }));
    EXPECT_EQ(first.Result(), WebRequestResult::Success) << first.Error();
    EXPECT_EQ(last.Result(), WebRequestResult::Success) << last.Error();
    // The last request still arrives, so a dropped one does not block the queue behind it.
    EXPECT_EQ(Queries(server.RequestsFor("/item")), (std::vector<std::string>{"first", "last"}));
}

// Requests without a limit, or of another group, are not held back by a full group.
TEST_F(TransferLimitTest, AFullGroupHoldsBackOnlyItsOwn) {
    // 64 chunks at 0.05 s each take about 3 s, long enough to keep the slot taken while the fast
    // requests run.
    Reply slow = Reply::Bytes(64 * 1024);
    slow.chunkSize = 1024;
    slow.chunkDelaySeconds = 0.05;
    server.Route("/slow", slow);
    server.Route("/fast", Reply::Text("ok"));
    const auto full = std::make_shared<TransferLimit>(1);
    auto blocking = WebRequest::Get(server.Url("/slow"));
    auto waiting = WebRequest::Get(server.Url("/fast?waiting"));
    for (WebRequest* r : {&blocking, &waiting}) {
        r->SetTransferLimit(full);
        r->Send();
    }
    auto free = WebRequest::Get(server.Url("/fast?free"));
    auto other = WebRequest::Get(server.Url("/fast?other"));
    // A separate limit with its own free slot, although its number equals that of the full group.
    other.SetTransferLimit(std::make_shared<TransferLimit>(1));
    free.Send();
    other.Send();
    ASSERT_TRUE(testsupport::PumpUntil(frames, [&] { return free.IsDone() && other.IsDone(); }));
    EXPECT_EQ(free.Result(), WebRequestResult::Success) << free.Error();
    EXPECT_EQ(other.Result(), WebRequestResult::Success) << other.Error();
    EXPECT_FALSE(blocking.IsDone());
    EXPECT_FALSE(waiting.IsDone());
    std::vector<std::string> reached = Queries(server.RequestsFor("/fast"));
    std::sort(reached.begin(), reached.end());  // the two run at once
    // The missing "waiting" shows that the queued request never reached the server.
    EXPECT_EQ(reached, (std::vector<std::string>{"free", "other"}));
}

}  // namespace
}  // namespace nettest
