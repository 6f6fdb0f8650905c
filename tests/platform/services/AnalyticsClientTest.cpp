/*
 * Checks the two analytics clients and the process-wide choice of the current one. The file client
 * turns each call into one JSON line appended to its file, which the tests read back and parse;
 * the recording client keeps its calls in memory for comparison. The current client is shared
 * state: a scoped or explicitly set client takes over, and with none set a default file client
 * writes into the running engine's persistent data folder. Tests that replace the current client
 * must put it back, or later ones would log to the wrong place.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/services/AnalyticsClient.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace {

using services::AnalyticsParameter;
using services::FileAnalyticsClient;
using services::RecordingAnalyticsClient;

// Each line has to be a complete JSON value by itself. A broken or blank line makes parse throw,
// which fails the calling test.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::istringstream in(testsupport::ReadFile(file));
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(FileAnalyticsClient, AppendsOneJsonLinePerCallInOrder) {
    testsupport::TempFolder folder;
    // The "nested" folder does not exist yet, so the client has to create it.
    const auto file = folder / "nested" / "analytics.jsonl";
    {
        FileAnalyticsClient client(file);
        client.LogEvent("plain");
        // The names are deliberately not in alphabetical order. Parameters are written as a list
        // of name and value objects, which keeps the caller's order; as keys of one JSON object
        // they would come back sorted.
        const std::vector<AnalyticsParameter> parameters = {{"z", "1"}, {"a", "two words"}};
        client.LogEvent("with", parameters);
        // Passing an empty list is not the same as passing none: this line gets "parameters": [],
        // while "plain" has no such key.
        client.LogEvent("empty", std::span<const AnalyticsParameter>());
        client.SetUserId("123456789012");
        client.SetUserProperty("playerName", "玩家\"一\"");
    }
    FileAnalyticsClient(file).LogEvent("appended later");  // a new client appends, never truncates

    const auto lines = ReadLines(file);
    const std::vector<nlohmann::json> expected = {
        {{"call", "event"}, {"name", "plain"}},
        {{"call", "event"},
         {"name", "with"},
         {"parameters",
          {{{"name", "z"}, {"value", "1"}}, {{"name", "a"}, {"value", "two words"}}}}},
        {{"call", "event"}, {"name", "empty"}, {"parameters", nlohmann::json::array()}},
        {{"call", "user_id"}, {"value", "123456789012"}},
        {{"call", "user_property"}, {"name", "playerName"}, {"value", "玩家\"一\""}},
        {{"call", "event"}, {"name", "appended later"}},
    };
    EXPECT_EQ(lines, expected);
}

TEST(FileAnalyticsClient, InvalidUtf8IsReplacedNotRefused) {
    testsupport::TempFolder folder;
    FileAnalyticsClient client(folder / "a.jsonl");
    // 0xFF can never occur in UTF-8, and by default nlohmann::json throws when asked to write such
    // a string. The expected bytes EF BF BD are the replacement character U+FFFD.
    client.LogEvent("bad\xFFname");
    const auto lines = ReadLines(folder / "a.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "bad\xEF\xBF\xBDname");
}

TEST(FileAnalyticsClient, UnwritableFileWarnsAndCarriesOn) {
    testsupport::TempFolder folder;
    // A regular file in the place of the parent folder makes the path unusable whatever the user's
    // permissions are.
    testsupport::WriteFile(folder / "blocker", "a file where a folder should be");
    engine::ScopedConsoleCapture capture;
    FileAnalyticsClient client(folder / "blocker" / "a.jsonl");
    EXPECT_NO_THROW(client.LogEvent("lost"));
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Warning),
              std::vector<std::string>{"Analytics: cannot write to " +
                                       (folder / "blocker" / "a.jsonl").string()});
}

TEST(CurrentAnalyticsClient, ScopedClientIsCurrentThenThePreviousReturns) {
    auto outer = std::make_shared<RecordingAnalyticsClient>();
    auto inner = std::make_shared<RecordingAnalyticsClient>();
    {
        services::ScopedAnalyticsClient useOuter(outer);
        services::CurrentAnalyticsClient()->LogEvent("one");
        {
            services::ScopedAnalyticsClient useInner(inner);
            // The inner scope hides the outer client, so this call must reach inner alone; the
            // next one, after the scope ends, goes to outer again.
            services::CurrentAnalyticsClient()->SetUserId("7");
        }
        services::CurrentAnalyticsClient()->SetUserProperty("k", "v");
    }
    using Kind = RecordingAnalyticsClient::CallKind;
    // A recorded call holds kind, name, value and parameters. An event leaves the value empty, and
    // a user id leaves the name empty.
    EXPECT_EQ(outer->Calls(),
              (std::vector<RecordingAnalyticsClient::Call>{{Kind::Event, "one", "", {}},
                                                           {Kind::UserProperty, "k", "v", {}}}));
    EXPECT_EQ(inner->Calls(),
              (std::vector<RecordingAnalyticsClient::Call>{{Kind::UserId, "", "7", {}}}));
    EXPECT_EQ(
        dynamic_cast<FileAnalyticsClient*>(services::CurrentAnalyticsClient().get()) != nullptr,
        true)
        << "with nothing set the default file client is current";
}

TEST(CurrentAnalyticsClient, DefaultWritesJsonLinesInThePersistentDataFolder) {
    testsupport::TempFolder folder;
    engine::EngineOptions options = testsupport::EngineOptionsIn(folder);
    options.persistentDataFolder = folder / "persistent";
    engine::Engine running(options);
    services::CurrentAnalyticsClient()->LogEvent("event_app_launch");
    services::CurrentAnalyticsClient()->SetUserId("42");
    EXPECT_EQ(ReadLines(folder / "persistent" / "analytics.jsonl"),
              (std::vector<nlohmann::json>{{{"call", "event"}, {"name", "event_app_launch"}},
                                           {{"call", "user_id"}, {"value", "42"}}}));
}

// A caller keeps the client it was given, whatever happens to the current one meanwhile: a
// replaced client, or a default that moved on to a new persistent data folder.
TEST(CurrentAnalyticsClient, AClientInUseOutlivesItsReplacement) {
    auto recording = std::make_shared<RecordingAnalyticsClient>();
    std::weak_ptr<RecordingAnalyticsClient> watch = recording;
    // The pointer is moved in so that the test keeps no strong reference; watch can then tell
    // whether anybody else still holds the client.
    services::SetCurrentAnalyticsClient(std::move(recording));
    auto held = services::CurrentAnalyticsClient();
    services::SetCurrentAnalyticsClient(nullptr);  // drops the setter's hold
    // With the setter's share gone, held is what keeps the client alive, and a call through it
    // must still be recorded.
    ASSERT_FALSE(watch.expired());
    held->LogEvent("after replacement");
    using Kind = RecordingAnalyticsClient::CallKind;
    EXPECT_EQ(
        watch.lock()->Calls(),
        (std::vector<RecordingAnalyticsClient::Call>{{Kind::Event, "after replacement", "", {}}}));

    testsupport::TempFolder folder;
    engine::Engine running(testsupport::EngineOptionsIn(folder));
    running.App().persistentDataFolder = folder / "first";
    // This client is fetched while the folder is "first" and stays bound to it. The calls below
    // are made in reverse order, and each file must end up with its own line and nothing from the
    // other.
    auto first = services::CurrentAnalyticsClient();
    running.App().persistentDataFolder = folder / "second";
    services::CurrentAnalyticsClient()->LogEvent("second");
    first->LogEvent("first");
    EXPECT_EQ(ReadLines(folder / "first" / "analytics.jsonl"),
              (std::vector<nlohmann::json>{{{"call", "event"}, {"name", "first"}}}));
    EXPECT_EQ(ReadLines(folder / "second" / "analytics.jsonl"),
              (std::vector<nlohmann::json>{{{"call", "event"}, {"name", "second"}}}));
}

}  // namespace
