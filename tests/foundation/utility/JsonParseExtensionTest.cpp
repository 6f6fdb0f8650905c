#include "foundation/utility/JsonParseExtension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace json_test {

struct Settings {
    std::string name;
    int count = 0;
    std::vector<int> ids;
};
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
        return !(event == nlohmann::json::parse_event_t::key && parsed == "count");
    };
    const Settings s =
        JsonParseExtension::ParseJson<Settings>(R"({"name":"a","count":3})", skipCount);
    EXPECT_EQ(s.name, "a");
    EXPECT_EQ(s.count, 0);
}

TEST(JsonParseExtension, ReaderErrorsReachTheCaller) {
    EXPECT_THROW(JsonParseExtension::ParseJson<Settings>("{not json"), nlohmann::json::parse_error);
    EXPECT_THROW(JsonParseExtension::ParseJson<Settings>(R"({"count":1})"),
                 nlohmann::json::out_of_range);  // the required member is missing
    EXPECT_THROW(JsonParseExtension::ParseJson<int>(R"("text")"), nlohmann::json::type_error);
}

}  // namespace json_test
