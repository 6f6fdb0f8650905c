/*
 * Checks how ParseJson turns text into a value, whether the text comes from a string, a text asset
 * or a web request. With no text the result is a default value; with text, the JSON reader builds
 * a document and from_json fills Settings from it, so errors from either stage reach the caller.
 * The request test writes files to a temporary folder, fetches them by file address and pumps
 * frames until each request is done before parsing what arrived.
 */
#include "foundation/utility/JsonParseExtension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/FileUrl.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/ManualFrames.h"
#include "tests/support/Pump.h"
#include "tests/support/TempFolder.h"

namespace json_test {

struct Settings {
    std::string name;
    int count = 0;
    std::vector<int> ids;
};
// The JSON library finds this by argument-dependent lookup, so it has to stay in the namespace of
// Settings. A missing name throws out_of_range, while a missing count or ids falls back to 0 or an
// empty list.
void from_json(const nlohmann::json& j, Settings& s) {
    j.at("name").get_to(s.name);
    s.count = j.value("count", 0);
    s.ids = j.value("ids", std::vector<int>{});
}

TEST(JsonParseExtension, NoneOrEmptyTextGivesTheDefault) {
    const Settings fromEmpty = JsonParseExtension::ParseJson<Settings>(std::string_view());
    EXPECT_EQ(fromEmpty.name, "");
    EXPECT_EQ(fromEmpty.count, 0);
    EXPECT_EQ(JsonParseExtension::ParseJson<Settings>(static_cast<const char*>(nullptr)).count, 0);
    EXPECT_EQ(
        JsonParseExtension::ParseJson<Settings>(static_cast<const engine::TextAsset*>(nullptr))
            .count,
        0);
    EXPECT_EQ(JsonParseExtension::ParseJson<int>(""), 0);
}

TEST(JsonParseExtension, ValidTextFromStringAndAsset) {
    const std::string text = R"({"name":"主包","count":3,"ids":[1,2]})";
    const Settings s = JsonParseExtension::ParseJson<Settings>(text);
    EXPECT_EQ(s.name, "主包");
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.ids, (std::vector<int>{1, 2}));

    const engine::TextAsset asset("settings", text);
    EXPECT_EQ(JsonParseExtension::ParseJson<Settings>(asset).name, "主包");
}

TEST(JsonParseExtension, ParserCallbackIsPassedThrough) {
    // Drops the "count" member while reading.
    const JsonParseExtension::Parser skipCount = [](int, nlohmann::json::parse_event_t event,
                                                    nlohmann::json& parsed) {
        // Returning false at the key event discards that member, so from_json finds no count in
        // the text below and falls back to 0 instead of reading 3.
        return !(event == nlohmann::json::parse_event_t::key && parsed == "count");
    };
    const Settings s =
        JsonParseExtension::ParseJson<Settings>(R"({"name":"a","count":3})", skipCount);
    EXPECT_EQ(s.name, "a");
    EXPECT_EQ(s.count, 0);
}

TEST(JsonParseExtension, ReaderErrorsReachTheCaller) {
    // Three stages fail in turn: reading the syntax, finding name in from_json, and converting a
    // JSON string to int.
    EXPECT_THROW(JsonParseExtension::ParseJson<Settings>("{not json"), nlohmann::json::parse_error);
    EXPECT_THROW(JsonParseExtension::ParseJson<Settings>(R"({"count":1})"),
                 nlohmann::json::out_of_range);  // the required member is missing
    EXPECT_THROW(JsonParseExtension::ParseJson<int>(R"("text")"), nlohmann::json::type_error);
}

// The received text of real requests over file addresses.
class JsonFromRequestTest : public ::testing::Test {
protected:
    JsonFromRequestTest() { tasks::SetMainThread(); }
    ~JsonFromRequestTest() override { tasks::ClearMainThread(); }

    net::WebRequest Fetched(const std::string& fileName) {
        net::WebRequest request = net::WebRequest::Get(net::FileUrl(folder / fileName));
        request.Send();
        // EXPECT is used because ASSERT needs a function returning void; a request that is not
        // done in time fails the test but is still returned.
        EXPECT_TRUE(testsupport::PumpUntil(frames, [&] { return request.IsDone(); }));
        return request;
    }

    tasks::ManualFrames frames;
    testsupport::TempFolder folder;
};

TEST_F(JsonFromRequestTest, ReceivedTextOrTheDefault) {
    testsupport::WriteFile(folder / "settings.json", R"({"name":"主包","count":2})");
    testsupport::WriteFile(folder / "empty.json", "");
    struct Row {
        std::string file;  // empty: the request is never sent
        std::string name;
        int count;
    };
    const std::vector<Row> rows = {
        {"settings.json", "主包", 2},
        {"empty.json", "", 0},    // nothing received
        {"missing.json", "", 0},  // failed: no text
        {"", "", 0},
    };
    for (const auto& row : rows) {
        const net::WebRequest request =
            row.file.empty() ? net::WebRequest::Get(net::FileUrl(folder / "x")) : Fetched(row.file);
        // The reference and pointer overloads read the same request and have to agree in each row.
        const Settings fromRef = JsonParseExtension::ParseJson<Settings>(request);
        const Settings fromPointer = JsonParseExtension::ParseJson<Settings>(&request);
        EXPECT_EQ(fromRef.name, row.name) << row.file;
        EXPECT_EQ(fromRef.count, row.count) << row.file;
        EXPECT_EQ(fromPointer.name, row.name) << row.file;
        EXPECT_EQ(fromPointer.count, row.count) << row.file;
    }
    EXPECT_EQ(
        JsonParseExtension::ParseJson<Settings>(static_cast<const net::WebRequest*>(nullptr)).count,
        0);
}

}  // namespace json_test
