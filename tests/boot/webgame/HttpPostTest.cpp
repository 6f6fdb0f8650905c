/*
 * Posts to a local HTTP server through WebGameInitor::HttpPost and checks both ends: what the
 * callback and the error log receive, and what the server was sent. The calls return at once and
 * their results are delivered during engine frames, so the tests tick the engine until a callback
 * or a log line appears. Post wraps that wait for the plain cases, while tests about exceptions,
 * threads or a null callback call HttpPost themselves. The last test uses no fixture, since it has
 * to end the engine while a post is still pending.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Exceptions.h"
#include "tests/boot/webgame/WebGameFixture.h"
#include "tests/support/LocalHttpServer.h"

namespace webgame_test {
namespace {

using testsupport::Reply;
using Outcome = std::pair<int, std::string>;

// The content type expected on each post, whether or not there is a body or caller headers.
constexpr const char* kJsonType = "application/json;charset=utf-8";

class HttpPostTest : public WebGameFixture {
protected:
    // Posts and waits for the callback; every callback it got, in order.
    std::vector<Outcome> Post(const std::string& url, const WebGameInitor::HeaderDict* headers,
                              const std::string* body) {
        std::vector<Outcome> outcomes;
        WebGameInitor::HttpPost(url, headers, body, [&outcomes](int code, std::string text) {
            outcomes.emplace_back(code, std::move(text));
        });
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and Post
        // returns a vector. A timeout therefore yields an empty list, which then fails the
        // caller's comparison too.
        EXPECT_TRUE(FramesUntil([&] { return !outcomes.empty(); })) << url;
        // A few more frames, so that a second callback would show itself.
        for (int i = 0; i < 5; ++i) Frame();
        return outcomes;
    }

    // A member of the derived class, so it is destroyed before the engine held by the base
    // fixture.
    testsupport::LocalHttpServer server;
};

TEST_F(HttpPostTest, OutcomesAndErrorLines) {
    Reply notModified = Reply::Status(304);
    Reply moved = Reply::Status(302);
    // The redirect points at the first route, so a followed post ends with that route's 200 and
    // text, and the 302 itself never reaches the callback.
    moved.headers = {{"Location", "/ok"}};
    Reply choices = Reply::Text("pick one", 300);
    server.Route("/ok", Reply::Text("{\"code\":0,\"msg\":\"好\"}"));
    server.Route("/created", Reply::Text("made", 201));
    server.Route("/no-content", Reply::Status(204));
    server.Route("/not-modified", notModified);
    server.Route("/moved", moved);
    server.Route("/choices", choices);
    server.Route("/bad", Reply::Text("{\"error\":\"bad\"}", 400));
    server.Route("/boom", Reply::Text("stack trace", 500));
    // No server listens on this port, so the connection itself fails and there is no status code
    // to report.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort()) + "/x";

    struct Case {
        std::string url;
        Outcome outcome;
        // Empty means that the log must hold no error line at all for this case.
        std::optional<std::string> errorLine;
    };
    // The split between success and failure is not simply 2xx: 304 passes as a success with empty
    // text and no error line, while 300 fails. A failed answer such as /bad yields "Bad Request"
    // from the status line, not the JSON the route sent.
    const std::vector<Case> cases = {
        {server.Url("/ok"), {200, "{\"code\":0,\"msg\":\"好\"}"}, std::nullopt},
        {server.Url("/created"), {201, "made"}, std::nullopt},
        {server.Url("/no-content"), {204, ""}, std::nullopt},
        {server.Url("/not-modified"), {304, ""}, std::nullopt},
        {server.Url("/moved"), {200, "{\"code\":0,\"msg\":\"好\"}"}, std::nullopt},
        // An answer outside the success range passes its status message, never its body.
        {server.Url("/choices"),
         // The test server's own wording of the status line.
         {300, "Multiple Choice"},
         "[错误] [HTTP] POST请求失败：Code=300 URL=" + server.Url("/choices") +
             " Error=Multiple Choice"},
        {server.Url("/bad"),
         {400, "Bad Request"},
         "[错误] [HTTP] POST请求失败：Code=400 URL=" + server.Url("/bad") + " Error=Bad Request"},
        {server.Url("/boom"),
         {500, "Internal Server Error"},
         "[错误] [HTTP] POST请求失败：Code=500 URL=" + server.Url("/boom") +
             " Error=Internal Server Error"},
        // No answer at all: -1, never a status code.
        {refused,
         {-1, "Cannot connect to destination host"},
         "[错误] [HTTP] POST请求异常：url=" + refused +
             " Error=Cannot connect to destination host"},
    };
    const std::string body = "{\"a\":1}";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The console record runs through the whole test, so it is emptied here to leave just this
        // case's lines for Errors().
        capture.Sink().Clear();
        // Comparing with a one-element list checks the number of callbacks as well as the code and
        // text.
        EXPECT_EQ(Post(c.url, nullptr, &body), std::vector<Outcome>{c.outcome});
        EXPECT_EQ(Errors(), c.errorLine ? std::vector<std::string>{*c.errorLine}
                                        : std::vector<std::string>{});
    }
}

TEST_F(HttpPostTest, SendsJsonTypeThenCallerHeadersWithoutReplacing) {
    server.Route("/h", Reply::Text("ok"));
    // X-Token appears twice on purpose: the headers are a sequence of pairs in which repeated
    // names are kept, in order.
    const WebGameInitor::HeaderDict headers = {
        {"X-Token", "abc"}, {"Content-Type", "text/plain"}, {"X-Token", "def"}};
    const std::string body = "{\"event_type\":\"active\",\"名\":\"值\"}";
    ASSERT_EQ(Post(server.Url("/h"), &headers, &body), (std::vector<Outcome>{{200, "ok"}}));

    const auto requests = server.RequestsFor("/h");
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.body, body);
    // The caller's Content-Type is added after the JSON one instead of replacing it, so the server
    // sees both values.
    EXPECT_EQ(r.HeaderValues("Content-Type"), (std::vector<std::string>{kJsonType, "text/plain"}));
    EXPECT_EQ(r.HeaderValues("X-Token"), (std::vector<std::string>{"abc", "def"}));
}

TEST_F(HttpPostTest, EmptyOrNullBodySendsNoBodyButTheJsonType) {
    server.Route("/e", Reply::Text("ok"));
    const std::string empty;
    struct Case {
        const char* name;
        const std::string* body;
    };
    for (const Case& c : {Case{"empty", &empty}, Case{"null", nullptr}}) {
        SCOPED_TRACE(c.name);
        // Both cases use one route and the server keeps its requests, so the count is compared
        // with the one before: 0 to 1 for the empty body, then 1 to 2 for the null one.
        const auto before = server.RequestsFor("/e").size();
        ASSERT_EQ(Post(server.Url("/e"), nullptr, c.body), (std::vector<Outcome>{{200, "ok"}}));
        const auto requests = server.RequestsFor("/e");
        ASSERT_EQ(requests.size(), before + 1);
        const auto& r = requests.back();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.body, "");
        EXPECT_EQ(r.HeaderValues("Content-Type"), std::vector<std::string>{kJsonType});
    }
}

TEST_F(HttpPostTest, AddressThatIsNotAbsoluteRaisesAndSendsNothing) {
    server.Route("/x", Reply::Text("ok"));
    for (const std::string url : {"", "not a url", "/x", "127.0.0.1/x", "http://", "http:// /x"}) {
        SCOPED_TRACE(url);
        bool called = false;
        // The error is raised by the call itself and not reported through the callback, so a
        // caller has to be ready for both ways of failing.
        EXPECT_THROW(WebGameInitor::HttpPost(url, nullptr, nullptr,
                                             [&called](int, std::string) { called = true; }),
                     engine::FormatError);
        // Frames are where callbacks are delivered, so a few of them give a wrongly queued one the
        // chance to appear.
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_FALSE(called);
    }
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(HttpPostTest, CallerHeaderWithALineBreakRaisesAndSendsNothing) {
    server.Route("/x", Reply::Text("ok"));
    // A line break ends a header in HTTP, so this value would otherwise reach the server as two
    // headers, X-Token and X-Injected. The whole post is refused, not just the header.
    const WebGameInitor::HeaderDict headers = {{"X-Token", "abc\r\nX-Injected: 1"}};
    bool called = false;
    EXPECT_THROW(WebGameInitor::HttpPost(server.Url("/x"), &headers, nullptr,
                                         [&called](int, std::string) { called = true; }),
                 engine::ArgumentError);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(called);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpPostTest, NullCallbackStillWritesTheLines) {
    server.Route("/gone", Reply::Status(404));
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort()) + "/x";
    WebGameInitor::HttpPost(server.Url("/gone"), nullptr, nullptr, nullptr);
    WebGameInitor::HttpPost(refused, nullptr, nullptr, nullptr);
    // With no callback to wait for, the two error lines are the sign that both posts have ended.
    ASSERT_TRUE(FramesUntil([&] { return Errors().size() >= 2; }));
    auto lines = Errors();
    // The posts run side by side and may end in either order. Sorting makes the comparison stable:
    // the lines first differ at 失 and 异, and 失 sorts first by its bytes, so the 404 line leads.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[错误] [HTTP] POST请求失败：Code=404 URL=" + server.Url("/gone") +
                             " Error=Not Found",
                         "[错误] [HTTP] POST请求异常：url=" + refused +
                             " Error=Cannot connect to destination host",
                     }));
    EXPECT_EQ(server.RequestsFor("/gone").size(), 1u);
}

TEST_F(HttpPostTest, ReturnsBeforeTheAnswerAndCallsBackOnTheMainThread) {
    server.Route("/ok", Reply::Text("later"));
    std::optional<Outcome> outcome;
    std::thread::id calledOn;
    WebGameInitor::HttpPost(server.Url("/ok"), nullptr, nullptr, [&](int code, std::string text) {
        calledOn = std::this_thread::get_id();
        outcome.emplace(code, std::move(text));
    });
    EXPECT_FALSE(outcome.has_value());  // nothing is delivered outside a frame
    ASSERT_TRUE(FramesUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, Outcome(200, "later"));
    // Frames are ticked on the test's own thread, so equal ids show that the callback ran inside a
    // tick and not on a network thread.
    EXPECT_EQ(calledOn, std::this_thread::get_id());
}

TEST_F(HttpPostTest, FailingCallbackIsWrittenAsAnException) {
    server.Route("/ok", Reply::Text("fine"));
    bool called = false;
    WebGameInitor::HttpPost(server.Url("/ok"), nullptr, nullptr, [&called](int, std::string) {
        called = true;
        throw engine::ArgumentError("callback went wrong");
    });
    ASSERT_TRUE(FramesUntil([&] { return called; }));
    // The flag is set before the throw, so one more frame is run before the log is read.
    Frame();
    const auto exceptions = capture.Sink().Messages(engine::LogKind::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    // A substring is looked for, since the logged line may carry more than the exception's own
    // text.
    EXPECT_NE(exceptions[0].find("callback went wrong"), std::string::npos) << exceptions[0];
}

}  // namespace
}  // namespace webgame_test

namespace webgame_test {
namespace {

// A post still under way when the engine goes: no callback, nothing left running or leaked.
TEST(HttpPostShutdown, PendingPostEndsQuietlyWithTheEngine) {
    // The capture and the server are declared outside the inner block, so they outlive the engine
    // and the log can still be read after it has gone.
    engine::ScopedConsoleCapture capture;
    testsupport::LocalHttpServer server;
    testsupport::Reply slow = testsupport::Reply::Text("late");
    slow.delaySeconds = 20;  // cut short when the server stops
    server.Route("/slow", slow);
    bool called = false;
    {
        testsupport::TempFolder folder;
        engine::Engine engine{testsupport::EngineOptionsIn(folder)};
        WebGameInitor::HttpPost(server.Url("/slow"), nullptr, nullptr,
                                [&called](int, std::string) { called = true; });
        // One frame is run with the post pending. The answer is held back for 20 seconds, so it
        // cannot arrive before the block ends and the engine is destroyed.
        engine.Tick(1.0 / 60);
    }
    EXPECT_FALSE(called);
    EXPECT_TRUE(capture.Sink().Messages(engine::LogKind::Exception).empty());
}

}  // namespace
}  // namespace webgame_test
