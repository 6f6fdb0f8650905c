/*
 * Checks how boot settings are built from parsed JSON and how the current settings are shared
 * across the process. FromJson either returns a filled object, with defaults for absent fields, or
 * throws a FormatError whose text names the field at fault. Enumeration fields are held to the
 * 32-bit integer range but not to their named members. The last cases feed it very deep and very
 * long values to pin down the exact, shortened error text. The shared pointer is process state, so
 * the test that sets it also clears it.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "boot/settings/BootConfig.h"
#include "platform/engine/Exceptions.h"
#include "tests/support/HostileJson.h"

namespace {

// Every field gets a value that can be told from a default where it matters, and the key "Unknown"
// must be passed over without an error. An empty object then shows the defaults.
TEST(BootConfig, ReadsItsFieldsFromJsonAndKeepsDefaultsForMissingOnes) {
    const auto config = BootConfig::FromJson(nlohmann::json::parse(R"({
        "HostServerIP": "http://files.test/", "PlayMode": 2, "AutoLogin": true, "IsDebug": true,
        "simulationType": 2, "LoginType": 3, "LanguageType": 1, "SaveMode": 1, "Unknown": "ignored"})"));
    EXPECT_EQ(config.HostServerIP, "http://files.test/");
    EXPECT_EQ(config.PlayMode, PlayModeType::HostPlay);
    EXPECT_TRUE(config.AutoLogin);
    EXPECT_TRUE(config.IsDebug);
    EXPECT_EQ(config.simulationType, BootConfig::SimulationType::模拟Android);
    EXPECT_EQ(config.LoginType, LoginType::FACEBOOK);
    EXPECT_EQ(config.LanguageType, LanguageType::LT_English);
    EXPECT_EQ(config.SaveMode, DataSaveMode::Files);

    const auto defaults = BootConfig::FromJson(nlohmann::json::object());
    EXPECT_EQ(defaults.HostServerIP, "");
    EXPECT_EQ(defaults.PlayMode, PlayModeType::Offline);
    EXPECT_EQ(defaults.simulationType, BootConfig::SimulationType::不模拟);
}

TEST(BootConfig, WrongTypesAreFormatErrorsNamingTheField) {
    // 4294967297 is 2^32 + 1: cut down to 32 bits it would become 1, a valid save mode, so it must
    // be refused before any narrowing. -2147483649 is one below the smallest 32-bit integer, and
    // 2.5 must not be rounded to a play mode.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"PlayMode": "HostPlay"})", "PlayMode"},    {R"({"HostServerIP": 5})", "HostServerIP"},
        {R"({"AutoLogin": "yes"})", "AutoLogin"},       {R"({"PlayMode": 2.5})", "PlayMode"},
        {R"({"LanguageType": true})", "LanguageType"},  {R"({"SaveMode": 4294967297})", "SaveMode"},
        {R"({"LoginType": -2147483649})", "LoginType"},
    };
    for (const auto& [text, field] : cases) {
        try {
            (void)BootConfig::FromJson(nlohmann::json::parse(text));
            // Reached only when FromJson accepts the text. An exception of another type leaves the
            // loop and fails the test too.
            ADD_FAILURE() << text;
        } catch (const engine::FormatError& error) {
            // Searching for the name inside its quotation marks ties the message to the field
            // itself.
            EXPECT_NE(std::string(error.what()).find("\"" + field + "\""), std::string::npos)
                << error.what();
        }
    }
    // A document that isn't an object is refused as a whole, with no field to blame.
    EXPECT_THROW((void)BootConfig::FromJson(nlohmann::json::array()), engine::FormatError);
    // The 32-bit range itself is accepted (no member check: the language has none either).
    const auto edges = BootConfig::FromJson(
        nlohmann::json::parse(R"({"simulationType": 2147483647, "LoginType": -2147483648})"));
    // Both sides are compared in 64 bits, so the two limits can be written and checked without
    // narrowing.
    EXPECT_EQ(static_cast<std::int64_t>(edges.simulationType), 2147483647);
    EXPECT_EQ(static_cast<std::int64_t>(edges.LoginType), -2147483648LL);
}

// The null check at the start relies on earlier tests having cleared the shared pointer, and the
// reset at the end does the same for later ones.
TEST(BootConfig, CurrentSettingsAreProcessWide) {
    EXPECT_EQ(CurrentBootConfig(), nullptr);
    auto config = std::make_shared<BootConfig>();
    config->SetHostServerIP("http://a.test/");
    SetCurrentBootConfig(config);
    EXPECT_EQ(CurrentBootConfig()->HostServerIP, "http://a.test/");
    SetCurrentBootConfig(nullptr);
    EXPECT_EQ(CurrentBootConfig(), nullptr);
}

}  // namespace

namespace {

// Hostile values: refused before anything prints them, and an error line quotes only a prefix.
TEST(BootConfig, DeepOrLongValuesGiveShortFormatErrors) {
    // The depth limit is reported without naming a field or quoting the value.
    EXPECT_EQ(testsupport::FormatErrorOf(
                  [] { (void)BootConfig::FromJson(testsupport::DeeplyNested("PlayMode")); }),
              "BootConfig: the JSON nests deeper than 512 levels");
    // The quoted part is the first 80 characters of the list, from the bracket to the 9 of 29,
    // followed by three dots. The length of the message therefore doesn't grow with the input.
    EXPECT_EQ(
        testsupport::FormatErrorOf(
            [] { (void)BootConfig::FromJson(testsupport::LongList("HostServerIP")); }),
        "BootConfig: field \"HostServerIP\" has the wrong type: "
        "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29...");
}

}  // namespace
