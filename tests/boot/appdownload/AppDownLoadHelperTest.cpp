// The application package download against a real HTTP server on 127.0.0.1, into a temporary
// persistent data folder, with the frames pumped by hand (an engine holds the folder); and the
// hand-over of the saved file to the platform code through a recording bridge.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boot/appdownload/AppDownLoadHelper.h"
#include "platform/device/AppCodeBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/tasks/ManualFrames.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Pump.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Reply;

// Everything the download tells its caller, in order.
struct Event {
    // `progress` has meaning for Progress events, `ok` and `text` for State events; the other
    // fields keep their defaults.
    enum Kind { Start, Progress, State } kind;
    float progress = 0;
    bool ok = false;
    std::string text;
};

// Appends to the same list as the start and result callbacks, which is what lets `ExpectOrder`
// check the order across all three. It keeps a reference, so the list must outlive it.
class RecordingProgress final : public ProgressSink {
public:
    explicit RecordingProgress(std::vector<Event>& events) : events_(events) {}
    void Report(float value) override { events_.push_back({Event::Progress, value, false, {}}); }

private:
    std::vector<Event>& events_;
};

// Each test gets its own server, temporary folder and engine. `Download` drives one operation to
// its end and leaves its callbacks in `events`; tests that run several downloads clear that list
// between them.
class AppDownloadTest : public ::testing::Test {
protected:
    // Runs a download with every callback recording into `events`, to its end.
    tasks::Task<void> Download(const std::string& url, tasks::CancellationSource source = {}) {
        auto task = AppDownLoadHelper::DownloadApp(
            url,
            [this] {
                events.push_back({Event::Start, 0, false, {}});
            },
            &progress,
            [this](bool ok, std::string text) {
                events.push_back({Event::State, 0, ok, std::move(text)});
            },
            std::move(source));
        // Nothing advances the task but these pumped frames. If it does not finish in time, the
        // expectation fails and the unfinished task is still returned, so callers check its state
        // themselves.
        EXPECT_TRUE(testsupport::PumpUntil(frames, [&] { return task.IsDone(); })) << url;
        return task;
    }

    // Returns copies, so a test can index the result without touching the recorded list.
    std::vector<Event> Of(Event::Kind kind) const {
        std::vector<Event> picked;
        for (const Event& e : events)
            if (e.kind == kind) picked.push_back(e);
        return picked;
    }

    // The events run start, then progress only, then one result at the very end.
    void ExpectOrder() const {
        // A failed assertion leaves this helper but not the calling test, which goes on with its
        // own checks.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front().kind, Event::Start);
        EXPECT_EQ(events.back().kind, Event::State);
        // Covers the events strictly between first and last. Writing `i + 1 < size` avoids the
        // unsigned wrap that `size - 1` would give on an empty list.
        for (std::size_t i = 1; i + 1 < events.size(); ++i)
            EXPECT_EQ(events[i].kind, Event::Progress) << "event " << i;
        float last = 0;
        for (const Event& e : Of(Event::Progress)) {
            // Equal values in a row are accepted; a step backwards is not.
            EXPECT_GE(e.progress, last);
            EXPECT_LE(e.progress, 1.0f);
            last = e.progress;
        }
    }

    // The error the operation ended with, which must be of type Error; "" when it is not.
    template <class Error>
    static std::string Raised(const tasks::Task<void>& task) {
        if (!task.IsFaulted()) {
            // The fatal assertion macros need a function returning void, so this one records the
            // failure and returns an empty string.
            ADD_FAILURE() << "the operation did not end with an error";
            return {};
        }
        try {
            // Rethrowing lets the catch clauses sort the error by type; a class derived from
            // `Error` matches as well.
            std::rethrow_exception(task.Exception());
        } catch (const Error& error) {
            return error.what();
        } catch (const std::exception& other) {
            ADD_FAILURE() << "another error: " << other.what();
        }
        return {};
    }

    tasks::ManualFrames frames;
    testsupport::LocalHttpServer server;
    testsupport::TempFolder folder;
    // Just a path at this point: the folder is not created here, and the first download of a test
    // may have to make it.
    const fs::path data = folder / "persistent";
    // After the frames, which drive the download's tasks; the engine holds the data folder.
    engine::Engine engine{[this] {
        auto options = testsupport::EngineOptionsIn(folder);
        options.persistentDataFolder = data;
        return options;
    }()};
    std::vector<Event> events;
    // Declared after `events`, whose reference it takes.
    RecordingProgress progress{events};
};

TEST_F(AppDownloadTest, SavesTheBodyUnderTheAddressesFileName) {
    // Sent as eight chunks with a pause between them, so the body arrives spread over several
    // frames.
    Reply slow = Reply::Bytes(64 * 1024);
    slow.chunkSize = 8 * 1024;
    slow.chunkDelaySeconds = 0.02;
    server.Route("/pkg/game-2.1.apk", slow);
    // This route also answers the request that carries a query, as the second case relies on.
    server.Route("/app.apk", Reply::Text("apk body"));
    server.Route("/empty.apk", Reply::Status(200));

    struct Case {
        const char* label;
        std::string path;  // on the server, query included
        std::string savedAs;
        std::string body;
    };
    // The order matters: the first case needs the data folder to be absent, and its download
    // creates the folder for the rest.
    const std::vector<Case> cases = {
        {"a slow body, into a folder not made yet", "/pkg/game-2.1.apk", "game-2.1.apk",
         testsupport::PatternBytes(64 * 1024)},
        {"the query is part of the name", "/app.apk?v=3&channel=a", "app.apk?v=3&channel=a",
         "apk body"},
        {"an empty body makes an empty file", "/empty.apk", "empty.apk", ""},
        {"an older file of the name is replaced", "/app.apk", "app.apk", "apk body"},
    };
    std::vector<std::string> expectedEntries;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        events.clear();
        // From the second case on, an older file already holds the target name. Its text is longer
        // than the new body, so overwriting without truncating would leave a tail that the content
        // check catches.
        if (fs::exists(data)) testsupport::WriteFile(data / c.savedAs, "an old, longer package");

        const tasks::Task<void> task = Download(server.Url(c.path));

        ASSERT_TRUE(task.IsSucceeded());
        ExpectOrder();
        const fs::path saved = data / c.savedAs;
        ASSERT_EQ(Of(Event::State).size(), 1u);
        EXPECT_TRUE(Of(Event::State)[0].ok);
        EXPECT_EQ(Of(Event::State)[0].text, saved.string());
        EXPECT_EQ(testsupport::ReadFile(saved), c.body);
        // Files from earlier cases stay in the folder, so the expected names build up round by
        // round. The search keeps a name from being listed twice should two cases save under the
        // same one.
        if (std::find(expectedEntries.begin(), expectedEntries.end(), c.savedAs) ==
            expectedEntries.end())
            expectedEntries.push_back(c.savedAs);
        std::sort(expectedEntries.begin(), expectedEntries.end());
        std::vector<std::string> entries;
        for (const auto& entry : fs::directory_iterator(data))
            entries.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, hence the sorting on both sides.
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, expectedEntries) << "a temporary file was left behind";
    }
    // A plain GET, with nothing added.
    EXPECT_EQ(server.RequestsFor("/pkg/game-2.1.apk").at(0).method, "GET");
}

TEST_F(AppDownloadTest, ProgressIsReportedWhileTheBodyTrickles) {
    Reply slow = Reply::Bytes(32 * 1024);
    slow.chunkSize = 4 * 1024;
    slow.chunkDelaySeconds = 0.05;
    server.Route("/slow.apk", slow);
    const tasks::Task<void> task = Download(server.Url("/slow.apk"));
    ASSERT_TRUE(task.IsSucceeded());
    ExpectOrder();
    EXPECT_FALSE(Of(Event::Progress).empty());
    // The first report comes before any of the body is counted, so it is exactly zero.
    EXPECT_EQ(Of(Event::Progress).front().progress, 0.0f);
}

TEST_F(AppDownloadTest, EveryFailedDownloadReportsTheErrorTextAndWritesNothing) {
    server.Route("/missing.apk", Reply::Text("not here", 404));
    server.Route("/broken.apk", Reply::Text("broken", 500));
    struct Case {
        const char* label;
        std::string url;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"not found", server.Url("/missing.apk"), "版本异常：HTTP/1.1 404 Not Found"},
        {"server error", server.Url("/broken.apk"), "版本异常：HTTP/1.1 500 Internal Server Error"},
        {"refused",
         "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort()) +
             "/missing.apk",
         "版本异常：Cannot connect to destination host"},
    };
    fs::create_directories(data);
    // Older packages sit under both names the cases would save to, the refused one included, so an
    // unwanted write or delete shows up in their contents.
    testsupport::WriteFile(data / "missing.apk", "the package from before");
    testsupport::WriteFile(data / "broken.apk", "the package from before");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        events.clear();

        const tasks::Task<void> task = Download(c.url);

        // A failed transfer is an ordinary outcome here: the task succeeds, and the failure
        // travels through the result callback as false plus the text.
        ASSERT_TRUE(task.IsSucceeded());
        ExpectOrder();
        ASSERT_EQ(Of(Event::State).size(), 1u);
        EXPECT_FALSE(Of(Event::State)[0].ok);
        EXPECT_EQ(Of(Event::State)[0].text, c.text);
        EXPECT_EQ(testsupport::ReadFile(data / "missing.apk"), "the package from before");
        EXPECT_EQ(testsupport::ReadFile(data / "broken.apk"), "the package from before");
        std::vector<std::string> entries;
        for (const auto& entry : fs::directory_iterator(data))
            entries.push_back(entry.path().filename().string());
        std::sort(entries.begin(), entries.end());
        // Exactly the two planted files remain, so no partial download is left beside them.
        EXPECT_EQ(entries, (std::vector<std::string>{"broken.apk", "missing.apk"}));
    }
}

TEST_F(AppDownloadTest, EveryCallbackMayBeMissingAndTheWaitStillGoesFrameByFrame) {
    Reply late = Reply::Text("late body");
    // Holds the reply back long enough for the two checks below to find the task still waiting.
    late.delaySeconds = 0.2;
    server.Route("/late.apk", late);
    auto task = AppDownLoadHelper::DownloadApp(server.Url("/late.apk"), nullptr, nullptr, nullptr,
                                               tasks::CancellationSource());
    // The call must return before the reply is in, and a single frame must not block until it
    // arrives.
    EXPECT_FALSE(task.IsDone());
    frames.Step();
    EXPECT_FALSE(task.IsDone());
    ASSERT_TRUE(testsupport::PumpUntil(frames, [&] { return task.IsDone(); }));
    EXPECT_TRUE(task.IsSucceeded());
    // With no callbacks to look at, the saved file is the proof that the download ran through.
    EXPECT_EQ(testsupport::ReadFile(data / "late.apk"), "late body");
}

TEST_F(AppDownloadTest, CancellingTheSourceDoesNotStopTheDownload) {
    Reply late = Reply::Text("still here");
    late.delaySeconds = 0.1;
    server.Route("/late.apk", late);
    tasks::CancellationSource source;
    auto task = AppDownLoadHelper::DownloadApp(
        server.Url("/late.apk"), nullptr, nullptr,
        [this](bool ok, std::string text) {
            events.push_back({Event::State, 0, ok, text});
        },
        source);
    // The reply is still being held back at this moment, so the cancel falls in the middle of the
    // operation.
    source.Cancel();
    ASSERT_TRUE(testsupport::PumpUntil(frames, [&] { return task.IsDone(); }));
    EXPECT_TRUE(task.IsSucceeded());
    // Start and progress were passed as null, so the result is the one event to expect.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].ok);
    EXPECT_EQ(testsupport::ReadFile(data / "late.apk"), "still here");
}

// An address that names no file, or a folder that cannot hold one, ends the operation with the
// error before anything is asked of the server; no callback runs and nothing is written.
TEST_F(AppDownloadTest, AnUnusableTargetIsRaisedBeforeAnythingIsSent) {
    // Both addresses would get a good reply if asked, so a missing page cannot be what makes these
    // cases fail.
    server.Route("/", Reply::Text("index"));
    server.Route("/..", Reply::Text("parent"));
    // A plain file in the place of a parent folder: creating `a-file/data` beneath it has to fail.
    testsupport::WriteFile(folder / "a-file", "x");
    struct Case {
        const char* label;
        std::string url;
        fs::path persistent;
        bool argumentError;  // else a plain engine error or a file-system error
    };
    const std::vector<Case> cases = {
        {"ends in a slash", server.Url("/"), data, true},
        {"names the folder's parent", server.Url("/.."), data, true},
        {"names the folder itself", server.Url("/."), data, true},
        {"no persistent folder", server.Url("/app.apk"), "", false},
        {"a relative persistent folder", server.Url("/app.apk"), "relative/data", false},
        {"the folder cannot be made", server.Url("/app.apk"), folder / "a-file" / "data", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        events.clear();
        // The engine is already running, so the folder is swapped in its live state, and the real
        // one is put back after the loop.
        engine::Application::State().persistentDataFolder = c.persistent;

        const tasks::Task<void> task = Download(c.url);

        // The three bad addresses must raise an argument error; for the bad folders any error will
        // do.
        if (c.argumentError) {
            EXPECT_FALSE(Raised<engine::ArgumentError>(task).empty());
        } else {
            EXPECT_TRUE(task.IsFaulted());
        }
        // Not even the start callback has run, so the target is checked ahead of it.
        EXPECT_TRUE(events.empty());
        // The server's list is not cleared between cases, so this covers the earlier ones too.
        EXPECT_TRUE(server.Requests().empty());
    }
    engine::Application::State().persistentDataFolder = data;
    // The data folder is absent as well: the rejected addresses did not cause it to be created.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"a-file"});
    // A relative folder would have appeared under the test's working directory, outside the
    // temporary folder, so it is looked for separately.
    EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(AppDownloadTest, AFileThatCannotBeSavedIsRaisedWithoutAResult) {
    server.Route("/app.apk", Reply::Text("apk body"));
    // The inner folder keeps `app.apk` from being empty, so it can be neither replaced by a file
    // nor removed as an empty folder.
    fs::create_directories(data / "app.apk" / "inside");  // a folder stands where the file goes

    const tasks::Task<void> task = Download(server.Url("/app.apk"));

    // Unlike a failed transfer, a failed save faults the task. Start has run by then, but the
    // result callback is not called.
    EXPECT_EQ(Raised<engine::Exception>(task),
              "Cannot save downloaded file: \"" + (data / "app.apk").string() + "\"");
    EXPECT_TRUE(Of(Event::State).empty());
    EXPECT_EQ(events.front().kind, Event::Start);
    EXPECT_TRUE(fs::is_directory(data / "app.apk" / "inside"));
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(data))
        entries.push_back(entry.path().filename().string());
    // Just the blocking folder is left, so whatever the download wrote on the way has been cleaned
    // up.
    EXPECT_EQ(entries, std::vector<std::string>{"app.apk"});
}

TEST(AppInstallTest, TheBridgeIsAskedWithThePathAndItsAnswerReturned) {
    // Both answers are tried, so a fixed return value could not pass.
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        // Shared ownership lets the test keep its own handle to read the calls after handing the
        // bridge to the scope.
        auto bridge = std::make_shared<device::RecordingAppCodeBridge>(answer);
        device::ScopedAppCodeBridge scope(bridge);
        EXPECT_EQ(AppDownLoadHelper::InstallApp("/data/app.apk"), answer);
        // Comparing the whole list also proves that the bridge was asked exactly once.
        EXPECT_EQ(bridge->Calls(),
                  (std::vector<device::BridgeCall>{
                      {"com.example.install.Install", "InstallApk", "/data/app.apk"}}));
    }
}

TEST(AppInstallTest, BridgeFailuresReachTheCaller) {
    auto bridge = std::make_shared<device::RecordingAppCodeBridge>();
    bridge->FailWith("no such method");
    {
        // The block ends the scope and takes the failing bridge out, so the call further down
        // meets the default one.
        device::ScopedAppCodeBridge scope(bridge);
        EXPECT_THROW(AppDownLoadHelper::InstallApp("/data/app.apk"), device::BridgeError);
    }
    // This machine has no platform code: the default bridge says so and raises.
    engine::ScopedConsoleCapture capture;
    EXPECT_THROW(AppDownLoadHelper::InstallApp("/data/app.apk"), device::BridgeError);
    // The default bridge must do both: log this single warning and throw.
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Warning),
              std::vector<std::string>{device::UnavailableBridgeMessage(
                  "com.example.install.Install", "InstallApk", "/data/app.apk")});
}

}  // namespace
