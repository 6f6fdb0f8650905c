#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <thread>

#include "boot/web/HttpUtility.h"
#include "boot/web/WebRequestResultExtensions.h"
#include "platform/engine/Console.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/ManualFrames.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Pump.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::Reply;
using Outcome = std::pair<bool, std::string>;

constexpr const char* kUserAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; SV1; .NET CLR 1.1.4322; .NET CLR "
    "2.0.50727)";

class HttpUtilityTest : public ::testing::Test {
protected:
    HttpUtilityTest() { tasks::SetMainThread(); }
    ~HttpUtilityTest() override { tasks::ClearMainThread(); }

    Outcome Get(const std::string& url, int timeout) {
        auto task = HttpUtility::GetAsync(url, timeout);
        EXPECT_TRUE(testsupport::PumpUntil(frames, [&] { return task.IsDone(); })) << url;
        return task.IsDone() ? task.Result() : Outcome{};
    }

    std::vector<std::string> Errors() const {
        return capture.Sink().Messages(engine::LogKind::Error);
    }

    tasks::ManualFrames frames;
    testsupport::LocalHttpServer server;
    engine::ScopedConsoleCapture capture;
};

TEST_F(HttpUtilityTest, OutcomesAndConsoleLines) {
    Reply slow = Reply::Text("late");
    slow.delaySeconds = 20;  // cut short when the server stops
    server.Route("/ok", Reply::Text("hello 世界"));
    server.Route("/empty", Reply::Status(200));
    server.Route("/missing", Reply::Text("no such page", 404));
    server.Route("/missing-empty", Reply::Status(404));
    server.Route("/blank-500", Reply::Text(" \r\n\t", 500));
    server.Route("/boom", Reply::Text("stack here", 500));
    server.Route("/slow", slow);
    const auto refused =
        "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort()) + "/c.txt";

    struct Case {
        std::string url;
        int timeout;
        Outcome outcome;
        std::optional<std::string> errorLine;
    };
    const std::vector<Case> cases = {
        {server.Url("/ok"), 2, {true, "hello 世界"}, std::nullopt},
        {server.Url("/empty"), 2, {true, ""}, std::nullopt},
        {server.Url("/missing"),
         2,
         {false, ""},
         "HTTP/1.1 404 Not Found\nno such page地址: " + server.Url("/missing")},
        {server.Url("/missing-empty"),
         2,
         {false, ""},
         "HTTP/1.1 404 Not Found地址: " + server.Url("/missing-empty")},
        {server.Url("/blank-500"),
         2,
         {false, ""},
         "HTTP/1.1 500 Internal Server Error地址: " + server.Url("/blank-500")},
        {server.Url("/boom"),
         2,
         {false, ""},
         "HTTP/1.1 500 Internal Server Error\nstack here地址: " + server.Url("/boom")},
        {refused, 2, {false, ""}, "Cannot connect to destination host地址: " + refused},
        {server.Url("/slow"), 1, {false, ""}, "Request timeout地址: " + server.Url("/slow")},
    };
    for (const auto& c : cases) {
        capture.Sink().Clear();
        EXPECT_EQ(Get(c.url, c.timeout), c.outcome) << c.url;
        const auto expected =
            c.errorLine ? std::vector<std::string>{*c.errorLine} : std::vector<std::string>{};
        EXPECT_EQ(Errors(), expected) << c.url;
        EXPECT_EQ(capture.Sink().Count(), expected.size()) << c.url << ": nothing else is written";
    }
}

TEST_F(HttpUtilityTest, DefaultTimeoutOfGetAsyncIsTwoSeconds) {
    Reply slow = Reply::Text("late");
    slow.delaySeconds = 20;
    server.Route("/slow", slow);
    auto task = HttpUtility::GetAsync(server.Url("/slow"));
    ASSERT_TRUE(testsupport::PumpUntil(frames, [&] { return task.IsDone(); }));
    EXPECT_EQ(task.Result(), (Outcome{false, ""}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Request timeout地址: " + server.Url("/slow")});
}

TEST_F(HttpUtilityTest, EveryFormSendsTheExactUserAgent) {
    server.Route("/a", Reply::Text("a"));
    server.Route("/b", Reply::Text("b"));
    auto first = HttpUtility::GetAsync(server.Url("/a?v=1"));
    bool called = false;
    auto second =
        HttpUtility::HttpGetAsync(server.Url("/b"), [&](bool, std::string) { called = true; });
    HttpUtility::HttpGet(server.Url("/missing"), [](bool, std::string) {});
    ASSERT_TRUE(testsupport::PumpUntil(frames, [&] {
        return first.IsDone() && second.IsDone() && server.Requests().size() == 3;
    }));
    for (const auto& request : server.Requests()) {
        EXPECT_EQ(request.method, "GET") << request.path;
        EXPECT_EQ(request.HeaderValues("User-Agent"), std::vector<std::string>{kUserAgent})
            << request.path;
    }
    EXPECT_TRUE(called);
    ASSERT_TRUE(testsupport::PumpUntil(frames, [&] { return Errors().size() == 1; }));
}

TEST_F(HttpUtilityTest, CallbackFormsCallOnceOnTheMainThreadWithTheSamePair) {
    server.Route("/ok", Reply::Text("payload"));
    server.Route("/bad", Reply::Status(500));
    const auto mainThread = std::this_thread::get_id();
    struct Seen {
        int calls = 0;
        Outcome outcome;
        bool onMain = true;
    };
    Seen ok, bad, fired;
    auto record = [mainThread](Seen& seen) {
        return [&seen, mainThread](bool success, std::string text) {
            ++seen.calls;
            seen.outcome = {success, std::move(text)};
            seen.onMain = seen.onMain && std::this_thread::get_id() == mainThread;
        };
    };
    auto okTask = HttpUtility::HttpGetAsync(server.Url("/ok"), record(ok));
    auto badTask = HttpUtility::HttpGetAsync(server.Url("/bad"), record(bad), 5);
    HttpUtility::HttpGet(server.Url("/ok"), record(fired));
    EXPECT_EQ(fired.calls, 0) << "HttpGet returns before the answer";
    ASSERT_TRUE(testsupport::PumpUntil(
        frames, [&] { return okTask.IsDone() && badTask.IsDone() && fired.calls; }));
    testsupport::PumpFor(frames, 0.05);
    EXPECT_EQ(ok.calls, 1);
    EXPECT_EQ(ok.outcome, (Outcome{true, "payload"}));
    EXPECT_EQ(bad.calls, 1);
    EXPECT_EQ(bad.outcome, (Outcome{false, ""}));
    EXPECT_EQ(fired.calls, 1);
    EXPECT_EQ(fired.outcome, (Outcome{true, "payload"}));
    EXPECT_TRUE(ok.onMain && bad.onMain && fired.onMain);
}

TEST_F(HttpUtilityTest, AFailingCallbackOfHttpGetIsLoggedNotRaised) {
    server.Route("/ok", Reply::Text("x"));
    HttpUtility::HttpGet(server.Url("/ok"),
                         [](bool, std::string) { throw std::runtime_error("callback broke"); });
    ASSERT_TRUE(testsupport::PumpUntil(
        frames, [&] { return capture.Sink().Count(engine::LogKind::Exception) > 0; }));
    const auto entries = capture.Sink().Messages(engine::LogKind::Exception);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("callback broke"), std::string::npos) << entries[0];
}

TEST_F(HttpUtilityTest, NullCallbackIsRefusedWithoutARequest) {
    auto task = HttpUtility::HttpGetAsync(server.Url("/x"), nullptr);
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(Errors(), std::vector<std::string>{"HttpGetAsync: a callback is required地址: " +
                                                 server.Url("/x")});
    testsupport::PumpFor(frames, 0.05);
    EXPECT_TRUE(server.Requests().empty());
}

// A fire-and-forget GET still waiting when its scheduler goes away must be freed with it (the
// sanitizer run's leak check sees a coroutine or a request left behind) and never call back.
TEST(HttpUtilityTeardown, AGetInFlightWhenTheSchedulerGoesIsFreedWithoutACallback) {
    engine::ScopedConsoleCapture capture;
    testsupport::LocalHttpServer server;
    Reply slow = Reply::Text("late");
    slow.delaySeconds = 20;  // cut short when the server stops
    server.Route("/slow", slow);
    bool called = false;
    tasks::SetMainThread();
    {
        tasks::ManualFrames frames;
        HttpUtility::HttpGet(server.Url("/slow"), [&](bool, std::string) { called = true; }, 30);
        frames.Step(0.1);
    }
    tasks::ClearMainThread();
    EXPECT_FALSE(called);
}

TEST(HttpUtilityWithoutScheduler, AFailureBeforeSendingIsLoggedAndYieldsFalse) {
    engine::ScopedConsoleCapture capture;
    auto task = HttpUtility::GetAsync("http://127.0.0.1:1/config.txt");
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), (Outcome{false, ""}));
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Error),
              std::vector<std::string>{"no main-thread scheduler to deliver the web request to: "
                                       "http://127.0.0.1:1/config.txt地址: "
                                       "http://127.0.0.1:1/config.txt"});
}

class IsErrorTest : public HttpUtilityTest {};

TEST_F(IsErrorTest, OnlyFailedOutcomesAreErrors) {
    testsupport::TempFolder folder;
    server.Route("/ok", Reply::Text("x"));
    server.Route("/gone", Reply::Status(410));
    auto unsent = net::WebRequest::Get(server.Url("/ok"));
    EXPECT_FALSE(WebRequestResultExtensions::IsError(unsent)) << "in progress";

    auto running = net::WebRequest::Get(server.Url("/ok"));
    running.Send();
    EXPECT_FALSE(WebRequestResultExtensions::IsError(running)) << "in progress";

    struct Case {
        std::string url;
        std::filesystem::path file;
        net::WebRequestResult result;
        bool error;
    };
    const std::vector<Case> cases = {
        {server.Url("/ok"), {}, net::WebRequestResult::Success, false},
        {server.Url("/gone"), {}, net::WebRequestResult::ProtocolError, true},
        {"http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort()),
         {},
         net::WebRequestResult::ConnectionError,
         true},
        {server.Url("/ok"), folder / "missing-folder" / "f",
         net::WebRequestResult::DataProcessingError, true},
    };
    for (const auto& c : cases) {
        auto request = net::WebRequest::Get(c.url);
        if (!c.file.empty()) request.SetDownloadFile(c.file);
        request.Send();
        ASSERT_TRUE(testsupport::PumpUntil(frames, [&] { return request.IsDone(); }));
        EXPECT_EQ(request.Result(), c.result) << c.url;
        EXPECT_EQ(WebRequestResultExtensions::IsError(request), c.error) << c.url;
    }
}

}  // namespace
