/*
 * Checks net::WebRequest from the outside, against an HTTP server object that the tests script
 * themselves. A test routes a path to a Reply, builds a request for the server's URL, drives it to
 * its end and compares result, status, error text and body. Run serves the tests that look at the
 * finished request; those that act in mid-transfer call Send and step `frames` through PumpUntil
 * or PumpFor. Completion is delivered by those steps, so a test that stops stepping holds an
 * outcome back on purpose. What the server recorded is the evidence for what was really sent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Exceptions.h"
#include "platform/tasks/Task.h"
#include "tests/platform/net/NetFixture.h"

namespace nettest {
namespace {

using net::WebRequest;
using net::WebRequestResult;
using testsupport::Reply;

// One row of the status table. The name becomes the suffix of the generated test, so it has to be
// unique and made of letters and digits.
struct StatusCase {
    const char* name;
    Reply reply;
    WebRequestResult result;
    long status;
    std::string error;
    std::string body;
    std::string reason;
};

// Joins the server fixture with GoogleTest's parameter interface, which TEST_P needs for GetParam.
// Each row runs on a fresh fixture, so all rows can use the same path.
class StatusTable : public NetFixture, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusTable, OutcomeStatusErrorAndBody) {
    const auto& c = GetParam();
    server.Route("/answer", c.reply);
    auto request = WebRequest::Get(server.Url("/answer"));
    Run(request);
    EXPECT_EQ(request.Result(), c.result);
    EXPECT_EQ(request.StatusCode(), c.status);
    EXPECT_EQ(request.Error(), c.error);
    EXPECT_EQ(request.Text(), c.body);
    EXPECT_EQ(request.ReasonPhrase(), c.reason);
}

// Fixes how a status maps to an outcome. 200 and 201 are successes with an empty error, while 400,
// 404 and 500 are protocol errors whose error text is the whole status line. A protocol error
// still hands over its body: the 404 row with "no such page" expects both the error and that text.
INSTANTIATE_TEST_SUITE_P(
    Statuses, StatusTable,
    ::testing::Values(
        StatusCase{"Ok", Reply::Text("hello"), WebRequestResult::Success, 200, "", "hello", "OK"},
        StatusCase{"OkEmpty", Reply::Status(200), WebRequestResult::Success, 200, "", "", "OK"},
        StatusCase{"Created", Reply::Text("made", 201), WebRequestResult::Success, 201, "", "made",
                   "Created"},
        StatusCase{"NotFoundWithBody", Reply::Text("no such page", 404),
                   WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found", "no such page",
                   "Not Found"},
        StatusCase{"NotFoundEmpty", Reply::Status(404), WebRequestResult::ProtocolError, 404,
                   "HTTP/1.1 404 Not Found", "", "Not Found"},
        StatusCase{"ServerError", Reply::Text("boom", 500), WebRequestResult::ProtocolError, 500,
                   "HTTP/1.1 500 Internal Server Error", "boom", "Internal Server Error"},
        StatusCase{"BadRequest", Reply::Status(400), WebRequestResult::ProtocolError, 400,
                   "HTTP/1.1 400 Bad Request", "", "Bad Request"}),
    [](const auto& info) { return std::string(info.param.name); });

// No route is added here, so the 404 is the server's own answer to a path it does not know.
TEST_F(NetFixture, UnroutedPathIsNotFound) {
    auto request = WebRequest::Get(server.Url("/nowhere"));
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(request.Error(), "HTTP/1.1 404 Not Found");
}

TEST_F(NetFixture, FollowsRedirects) {
    Reply redirect = Reply::Status(302);
    // The target address holds the server's own port, so it can only be built at run time.
    redirect.headers = {{"Location", server.Url("/target")}};
    server.Route("/moved", redirect);
    server.Route("/target", Reply::Text("arrived"));
    auto request = WebRequest::Get(server.Url("/moved"));
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    EXPECT_EQ(request.Text(), "arrived");
    // The status is that of the last answer, 200, and the 302 on the way leaves no trace in the
    // result.
    EXPECT_EQ(request.StatusCode(), 200);
}

// These requests end before any HTTP answer exists, which is why the status has to be 0 and the
// result a connection error, not a protocol error.
TEST_F(NetFixture, ConnectionFailures) {
    struct Case {
        std::string url;
        std::string error;
    };
    // Three different stages fail: a well-formed address where nobody listens, a scheme the client
    // does not speak, and an address with no host. The port is asked for at run time because a
    // fixed one might be in use on the machine.
    const std::vector<Case> cases = {
        {"http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort()) + "/x",
         "Cannot connect to destination host"},
        {"gopher://127.0.0.1/x", "Unsupported protocol"},
        {"http://", "Malformed address"},
    };
    for (const auto& c : cases) {
        auto request = WebRequest::Get(c.url);
        Run(request);
        EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError) << c.url;
        EXPECT_EQ(request.Error(), c.error) << c.url;
        EXPECT_EQ(request.StatusCode(), 0) << c.url;
    }
}

// Here the server stays silent, so the timeout has to fire while the request waits for the first
// byte of the answer.
TEST_F(NetFixture, TimeoutEndsTheRequest) {
    Reply slow = Reply::Text("late");
    slow.delaySeconds = 20;  // the server's stop cuts this short
    server.Route("/slow", slow);
    auto request = WebRequest::Get(server.Url("/slow"));
    request.SetTimeout(1);
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.Error(), "Request timeout");
}

// Unlike the silent server above, this one keeps sending, one byte every half second. A limit that
// started afresh with each arriving byte would let the transfer go on; the limit has to cover the
// transfer as a whole.
TEST_F(NetFixture, TimeoutAlsoCoversASlowBody) {
    Reply trickle = Reply::Bytes(64);
    trickle.chunkSize = 1;
    trickle.chunkDelaySeconds = 0.5;  // 32 s for the whole body
    server.Route("/trickle", trickle);
    auto request = WebRequest::Get(server.Url("/trickle"));
    request.SetTimeout(1);
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.Error(), "Request timeout");
}

// Add appends a value under a name and Set replaces what is there. The two X-Multi values must
// reach the server separately and in the order they were added.
TEST_F(NetFixture, RequestHeadersKeepEveryValueInOrder) {
    server.Route("/h", Reply::Text("ok"));
    auto request = WebRequest::Get(server.Url("/h"));
    request.AddRequestHeader("X-Multi", "first");
    request.AddRequestHeader("X-Multi", "second");
    request.SetRequestHeader("X-Single", "dropped");
    request.SetRequestHeader("x-single", "kept");  // names compare without case
    request.SetRequestHeader("User-Agent", "tester/1.0");
    Run(request);
    const auto received = server.RequestsFor("/h");
    // An assertion that stops the test, since the lines below index the first element.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].HeaderValues("X-Multi"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(received[0].HeaderValues("X-Single"), (std::vector<std::string>{"kept"}));
    // Exactly one value is expected, so the caller's agent must take the place of any default and
    // not stand beside it.
    EXPECT_EQ(received[0].HeaderValues("User-Agent"), (std::vector<std::string>{"tester/1.0"}));
}

TEST_F(NetFixture, ResponseHeadersAndQueryArriveIntact) {
    Reply reply = Reply::Text("ok");
    reply.headers = {{"X-Echo", "a"}, {"X-Echo", "b"}};
    server.Route("/q", reply);
    // The route is registered without the query, so this also shows that the server matches on the
    // path alone and records what follows the question mark separately.
    auto request = WebRequest::Get(server.Url("/q?n=42&x=y"));
    Run(request);
    // The lookup uses lower case on purpose: the server sent X-Echo, and both values must be
    // found, in order.
    EXPECT_EQ(net::HeaderValues(request.ResponseHeaders(), "x-echo"),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(request.ResponseHeader("Content-Type"), "text/plain");
    // A header that did not arrive gives an empty optional, which a caller can tell from a header
    // with an empty value.
    EXPECT_FALSE(request.ResponseHeader("X-Absent").has_value());
    EXPECT_EQ(server.RequestsFor("/q").at(0).query, "n=42&x=y");
}

TEST_F(NetFixture, PostSendsItsBodyAndReportsUploadProgress) {
    // The reply is computed from the recorded request, so the body makes the round trip and one
    // comparison of Text covers both directions.
    server.Route("/post", [](const testsupport::RecordedRequest& r) {
        return Reply::Text("got " + r.body);
    });
    const std::string payload(200000, 'p');
    auto request = WebRequest::Post(server.Url("/post"), payload, "application/json");
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    EXPECT_EQ(request.Text(), "got " + payload);
    const auto received = server.RequestsFor("/post").at(0);
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.Header("Content-Type"), "application/json");
    EXPECT_EQ(received.body, payload);
    const auto progress = request.Progress();
    EXPECT_EQ(progress.uploadedBytes, payload.size());
    // Compared for exact equality: a finished transfer has to report 1.0 itself, not a value
    // rounded close to it.
    EXPECT_EQ(progress.uploadFraction, 1.0);
    EXPECT_EQ(progress.downloadFraction, 1.0);
}

TEST_F(NetFixture, BodyBytesAreRawAndTextDropsAByteOrderMark) {
    // The three mark bytes and nine characters make 12 bytes in Data and 9 in Text. The literal
    // works because k is no hex digit; a text starting with a to f would be swallowed by the \xBF
    // escape before it.
    const std::string withMark = "\xEF\xBB\xBFkey=value";
    server.Route("/bom", Reply::Text(withMark));
    auto request = WebRequest::Get(server.Url("/bom"));
    Run(request);
    ASSERT_EQ(request.Data().size(), withMark.size());
    // Where char is signed this byte reads as -17, so without the cast the comparison with 0xEF
    // would fail.
    EXPECT_EQ(static_cast<unsigned char>(request.Data()[0]), 0xEF);
    EXPECT_EQ(request.Text(), "key=value");
}

TEST_F(NetFixture, ProgressAndCompletionArriveOnTheMainThreadInOrder) {
    // 4096 bytes in pieces of 512 make 8 pieces, spaced so that the body arrives over a stretch of
    // time and progress can be seen midway.
    Reply trickle = Reply::Bytes(4096);
    trickle.chunkSize = 512;
    trickle.chunkDelaySeconds = 0.02;
    server.Route("/t", trickle);
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::uint64_t> seen;
    bool offMain = false;
    bool completed = false;
    bool progressAfterCompletion = false;
    auto request = WebRequest::Get(server.Url("/t"));
    // The callbacks note what they saw in locals captured by reference, and the checks follow
    // after Run. A progress call that finds `completed` already set is one that came too late.
    request.OnProgress([&](const net::TransferProgress& p) {
        offMain = offMain || std::this_thread::get_id() != mainThread;
        progressAfterCompletion = progressAfterCompletion || completed;
        seen.push_back(p.downloadedBytes);
    });
    request.OnComplete([&] {
        offMain = offMain || std::this_thread::get_id() != mainThread;
        completed = true;
    });
    Run(request);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(offMain);
    EXPECT_FALSE(progressAfterCompletion);
    ASSERT_FALSE(seen.empty());
    // Equal neighbours pass, so a repeated report of the same count is allowed; a count that falls
    // is not. The number of reports is left open, since it depends on timing.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(request.Progress().downloadedBytes, 4096u);
    EXPECT_EQ(request.Text(), testsupport::PatternBytes(4096));
}

TEST_F(NetFixture, ManyConcurrentRequestsEachGetTheirOwnAnswer) {
    constexpr int kCount = 64;
    for (int i = 0; i < kCount; ++i) {
        Reply reply = Reply::Text("body " + std::to_string(i));
        reply.delaySeconds = 0.2;  // keeps them overlapping
        server.Route("/n/" + std::to_string(i), reply);
    }
    // All requests are built before the first is sent, so growth of the vector moves none that is
    // already running.
    std::vector<WebRequest> requests;
    for (int i = 0; i < kCount; ++i)
        requests.push_back(WebRequest::Get(server.Url("/n/" + std::to_string(i))));
    for (auto& request : requests) request.Send();
    // Waits for all of them together. The results are read afterwards, by index, so an answer
    // delivered to the wrong request shows up as a wrong number in its body.
    ASSERT_TRUE(testsupport::PumpUntil(frames, [&] {
        return std::all_of(requests.begin(), requests.end(),
                           [](const auto& r) { return r.IsDone(); });
    }));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(requests[i].Result(), WebRequestResult::Success)
            << i << " " << requests[i].Error();
        EXPECT_EQ(requests[i].Text(), "body " + std::to_string(i));
    }
}

TEST_F(NetFixture, ReleaseAbortsARunningRequestAndDropsItsCallbacks) {
    Reply slow = Reply::Text("late");
    slow.delaySeconds = 20;
    server.Route("/slow", slow);
    bool completed = false;
    auto request = WebRequest::Get(server.Url("/slow"));
    request.OnComplete([&] { completed = true; });
    request.Send();
    // Waits until the server has recorded the request, so that the release meets a transfer under
    // way and not one still waiting to start.
    ASSERT_TRUE(
        testsupport::PumpUntil(frames, [&] { return !server.RequestsFor("/slow").empty(); }));
    request.Release();
    // Checked without a frame in between: the release itself has to settle the state and the error
    // text.
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.Error(), "Request aborted");
    // Steps a little longer so that a completion callback still queued would get its chance to run
    // and be noticed.
    testsupport::PumpFor(frames, 0.1);
    EXPECT_FALSE(completed);
    request.Release();  // idempotent
}

// A request whose transfer has ended but whose outcome has not reached the main thread yet is
// released, its state freed, and a new request (very likely at the same address) sent at once: the
// late abort of the first must never hit the second.
TEST_F(NetFixture, ReleasingAFinishedUndeliveredRequestNeverAbortsALaterOne) {
    Reply slow = Reply::Text("late");
    slow.delaySeconds = 20;
    server.Route("/slow", slow);
    server.Route("/fast", Reply::Text("x"));
    auto keeper = WebRequest::Get(server.Url("/slow"));  // keeps the one worker alive throughout
    keeper.Send();
    // The fault this guards against depends on timing and on memory being reused, so the sequence
    // is repeated.
    for (int i = 0; i < 25; ++i) {
        {
            auto finished = WebRequest::Get(server.Url("/fast"));
            finished.Send();
            // Polls progress with sleeps and steps no frame, because a step would deliver the
            // outcome and end the situation under test. The limit is 20000 waits of at least 100
            // microseconds, so at least two seconds.
            for (int wait = 0; wait < 20000 && finished.Progress().downloadFraction < 1.0; ++wait)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            // Leaves time for the transfer to end after its last byte was counted.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            finished.Release();
        }
        frames.Step();  // runs the stale completion, which drops the last hold on the state
        auto next = WebRequest::Get(server.Url("/fast"));
        next.Send();
        ASSERT_TRUE(testsupport::PumpUntil(
            frames, [&] { return next.IsDone(); }, 10))
            << "round " << i << ": the later request was aborted in the first one's place";
        ASSERT_EQ(next.Result(), WebRequestResult::Success) << i << " " << next.Error();
    }
}

// The counterpart to the abort above: once the outcome is delivered, a release must not turn it
// into an aborted request or discard the body.
TEST_F(NetFixture, ReleaseAfterCompletionKeepsTheOutcome) {
    server.Route("/a", Reply::Text("kept"));
    auto request = WebRequest::Get(server.Url("/a"));
    Run(request);
    request.Release();
    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    EXPECT_EQ(request.Text(), "kept");
}

TEST_F(NetFixture, SendingTwiceMakesOneTransferAndASentRequestIsFrozen) {
    server.Route("/once", Reply::Text("x"));
    auto request = WebRequest::Get(server.Url("/once"));
    request.Send();
    request.Send();
    // The request has been sent but no frame was stepped, so changes must be refused from the
    // moment of Send, not from completion.
    EXPECT_THROW(request.SetTimeout(3), engine::Exception);
    EXPECT_THROW(request.AddRequestHeader("A", "b"), engine::Exception);
    ASSERT_TRUE(testsupport::PumpUntil(frames, [&] { return request.IsDone(); }));
    // Gives a second transfer, if one was started, time to reach the server before the requests
    // are counted.
    testsupport::PumpFor(frames, 0.05);
    EXPECT_EQ(server.RequestsFor("/once").size(), 1u);
}

// The address is taken by value so that it lives in the coroutine's frame. The request is a local
// of that frame too and therefore outlives the suspension at co_await, whose value is the
// request's result.
tasks::Task<std::string> FetchText(std::string url) {
    auto request = WebRequest::Get(std::move(url));
    const auto result = co_await request.Send();
    co_return std::string(net::WebRequestResultName(result)) + ":" + std::string(request.Text());
}

TEST_F(NetFixture, AwaitableFromATaskResumesOnTheMainThread) {
    server.Route("/co", Reply::Text("awaited"));
    auto task = FetchText(server.Url("/co"));
    // Nothing awaits this task, so it has to start by itself, stop at the co_await and be resumed
    // by the frames stepped below.
    EXPECT_FALSE(task.IsDone());
    ASSERT_TRUE(testsupport::PumpUntil(frames, [&] { return task.IsDone(); }));
    EXPECT_EQ(task.Result(), "Success:awaited");
}

TEST_F(NetFixture, DetachedTaskAwaitingARequestRunsToItsEnd) {
    server.Route("/d", Reply::Text("x"));
    bool finished = false;
    // The lambda captures nothing and takes its inputs as parameters, because the closure is a
    // temporary that is gone once this statement ends, while parameters are kept in the
    // coroutine's frame. The flag is a reference, so `finished` must outlive the task; it turns
    // true only on success.
    tasks::Detach([](std::string url, bool& flag) -> tasks::Task<void> {
        auto request = WebRequest::Get(std::move(url));
        co_await request.Send();
        flag = request.Result() == WebRequestResult::Success;
    }(server.Url("/d"), finished));
    EXPECT_TRUE(testsupport::PumpUntil(frames, [&] { return finished; }));
}

// A plain TEST without the fixture, so nothing here sets up what a send needs. Building the
// request must still work; sending is what throws.
TEST(WebRequestWithoutScheduler, SendRaises) {
    auto request = WebRequest::Get("http://127.0.0.1:1/");
    EXPECT_THROW(request.Send(), engine::Exception);
}

}  // namespace
}  // namespace nettest
