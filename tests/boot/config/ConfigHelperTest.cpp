/*
 * Drives the configuration store from text to typed value: lines are parsed into string entries,
 * entries are read back raw or converted, and the application's own keys are looked up through
 * those reads. The store is static, so the fixture empties it around each case, and loops that
 * need a fresh store call Clear() for each row. Failures show in two ways: a typed read gives the
 * default and logs, while the host address throws. The recorded console is thus part of the
 * expected result, and loops that count its lines clear it too.
 */
#include <cstdint>

#include "boot/config/GameConfig.h"
#include "platform/engine/Exceptions.h"
#include "tests/boot/config/ConfigFixture.h"

namespace configtest {
namespace {

// One input line and the whole store expected after it; an empty map means that the line stored
// nothing.
struct LineCase {
    const char* line;
    Entries stored;
};

// WithParamInterface adds the parameter alone, since the fixture already brings the gtest base
// class.
class LineParser : public ConfigFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineParser, StoresWhatTheLineSays) {
    ConfigHelper::SetValue(GetParam().line, true);
    EXPECT_EQ(StoreEntries(), GetParam().stored) << "line: \"" << GetParam().line << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineParser,
    ::testing::Values(LineCase{"a=b", {{"a", "b"}}}, LineCase{"a=b=c", {{"a", "b=c"}}},
                      LineCase{"a==b", {{"a", "=b"}}}, LineCase{"a=", {}}, LineCase{"a==", {}},
                      LineCase{"=a", {}}, LineCase{"a = ", {{"a", ""}}},
                      LineCase{"  key  =  two words  ", {{"key", "two words"}}},
                      LineCase{"a=b#comment", {{"a", "b"}}}, LineCase{"a=b # c=d", {{"a", "b"}}},
                      LineCase{"#a=b", {}}, LineCase{"a=#b", {}},
                      LineCase{"   # only a comment", {}}, LineCase{"", {}},
                      LineCase{"no separator", {}}, LineCase{" =x", {}}, LineCase{"  = y", {}},
                      LineCase{"=a=b", {}}, LineCase{"\tTab\t=\tv\t", {{"Tab", "v"}}},
                      LineCase{"中文键=中文值", {{"中文键", "中文值"}}},
                      LineCase{"Key=CaseKept", {{"Key", "CaseKept"}}},
                      LineCase{"\u3000键\u3000=\u00A0值\u3000", {{"键", "值"}}},
                      LineCase{"a=\u3000#x", {}}, LineCase{"a=\u3000", {{"a", ""}}},
                      LineCase{"\u3000=x", {}}, LineCase{"a=b\u3000c", {{"a", "b\u3000c"}}}));

// With cover false a line fills an absent key but leaves a present one: "second" is dropped, while
// "K" is new and is stored.
TEST_F(ConfigFixture, CoverDecidesWhetherALaterLineWins) {
    ConfigHelper::SetValue("k=first", false);
    ConfigHelper::SetValue("k=second", false);
    EXPECT_EQ(ConfigHelper::GetValue("k", ""), "first");
    ConfigHelper::SetValue("k=third", true);
    EXPECT_EQ(ConfigHelper::GetValue("k", ""), "third");
    ConfigHelper::SetValue("K=other key", false);  // keys are case-sensitive
    EXPECT_EQ(StoreEntries(), (Entries{{"K", "other key"}, {"k", "third"}}));
}

TEST_F(ConfigFixture, KeyValueFormStoresTheValueUnchanged) {
    // This form parses nothing: the outer blanks and the "#", which a line would trim or cut at,
    // come back as written.
    ConfigHelper::SetValue(std::string("k"), std::string("  v # not a comment = x  "));
    ConfigHelper::SetValue("empty", "");
    EXPECT_EQ(ConfigHelper::GetValue("k", "d"), "  v # not a comment = x  ");
    EXPECT_EQ(ConfigHelper::GetValue("empty", "default"), "")
        << "a present empty value is returned";
    EXPECT_EQ(ConfigHelper::GetValue("missing", "default"), "default");
}

TEST_F(ConfigFixture, ConfigTextSplitsAtEveryLineBreakAndSkipsAByteOrderMark) {
    // The byte order mark has a literal of its own because a hex escape takes every hex digit
    // after it and would swallow the "a" of the first key. A lone carriage return, a lone line
    // feed and the pair each end a line. The comment, "g" without a separator and "=h" without a
    // key add nothing, and the last line counts without a closing break.
    ParseConfigText(
        "\xEF\xBB\xBF"
        "a=1\rb=2\nc=3\r\nd=4\n\r\ne=5\n#f=6\ng\n=h\n i = 9 ");
    EXPECT_EQ(StoreEntries(),
              (Entries{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"i", "9"}}));
}

// Whole texts are read with later lines winning, even when the spacing around the sign differs.
TEST_F(ConfigFixture, ConfigTextLinesOverwriteEarlierOnes) {
    ParseConfigText(
        "HostServerIP=http://first.test/ # the old one\nHostServerIP = http://second.test/\n");
    EXPECT_EQ(ConfigHelper::GetValue("HostServerIP", ""), "http://second.test/");
}

// Here found is what the read returns and value is what it writes out. The reads pass true as
// default, so rows that fail expect true.
struct BoolCase {
    std::string text;
    bool found;
    bool value;
};

TEST_F(ConfigFixture, BooleanReads) {
    // The words are accepted in any of these cases and with outer blanks, but the digits must
    // stand alone: " FALSE" converts while " 1" does not.
    const std::vector<BoolCase> cases = {
        {"1", true, true},       {"0", true, false},   {"true", true, true}, {"True ", true, true},
        {" FALSE", true, false}, {"yes", false, true}, {" 1", false, true},  {"2", false, true},
    };
    for (const auto& c : cases) {
        ConfigHelper::Clear();
        capture.Sink().Clear();
        ConfigHelper::SetValue("flag", c.text);
        // Starts as the opposite of the expected result, so a read that leaves the variable
        // untouched is caught, on failure as well.
        bool value = !c.value;
        EXPECT_EQ(ConfigHelper::GetValue<bool>("flag", value, true, true), c.found) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        const auto fatal = Lines(engine::LogKind::Exception);
        if (c.found) {
            EXPECT_TRUE(fatal.empty()) << c.text;
        } else {
            ASSERT_EQ(fatal.size(), 1u) << c.text;
            const auto head = "[严重错误] 配置解析错误：" + c.text + "\nengine::FormatError: \"" +
                              c.text + "\" is not a valid boolean";
            // Only the start of the line is compared: the prefix, the offending text and the
            // error's type and message.
            EXPECT_TRUE(fatal[0].starts_with(head)) << fatal[0];
        }
    }
}

TEST_F(ConfigFixture, IntegerReads) {
    struct Case {
        std::string text;
        bool found;
        int value;
        std::string why;
    };
    // The range is checked at both ends: -2147483648 still fits, 2147483648 is one too many and
    // gets a message of its own. Outer blanks and a plus sign are accepted; a fraction, a hex form
    // or a blank after the sign is not. Failing rows expect the default, 5.
    const std::vector<Case> cases = {
        {"42", true, 42, ""},
        {" -17 ", true, -17, ""},
        {"+8", true, 8, ""},
        {"-2147483648", true, -2147483648, ""},
        {"2147483648", false, 5, "\"2147483648\" is out of the range of 32-bit integer"},
        {"3.5", false, 5, "\"3.5\" is not a valid 32-bit integer"},
        {"0x10", false, 5, "\"0x10\" is not a valid 32-bit integer"},
        {"- 1", false, 5, "\"- 1\" is not a valid 32-bit integer"},
    };
    for (const auto& c : cases) {
        ConfigHelper::Clear();
        capture.Sink().Clear();
        ConfigHelper::SetValue("n", c.text);
        EXPECT_EQ(ConfigHelper::GetInteger("n", 5), c.value) << c.text;
        const auto fatal = Lines(engine::LogKind::Exception);
        if (c.found) {
            EXPECT_TRUE(fatal.empty()) << c.text;
        } else {
            ASSERT_EQ(fatal.size(), 1u) << c.text;
            EXPECT_TRUE(fatal[0].starts_with("[严重错误] 配置解析错误：" + c.text +
                                             "\nengine::FormatError: " + c.why))
                << fatal[0];
        }
    }
}

// A typed read treats a present but empty value as missing, whereas the raw GetValue() returns it
// as it is. Each read passes a different default, so a value left over from the read before would
// show.
TEST_F(ConfigFixture, MissingOrEmptyKeyGivesTheDefaultAndWarnsOnlyWithErrorlog) {
    ConfigHelper::SetValue("empty", "");
    int value = 0;
    EXPECT_FALSE(ConfigHelper::GetValue<int>("absent", value, 3, true));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(ConfigHelper::GetValue<int>("empty", value, 4, true));
    EXPECT_EQ(value, 4);
    EXPECT_FALSE(ConfigHelper::GetValue<int>("absent", value, 6, false));
    EXPECT_EQ(value, 6);
    EXPECT_EQ(ConfigHelper::GetBoolean("absent", true), true);
    // Three warnings for four reads: the third read passed false and stays quiet, and the last
    // line comes from GetBoolean(), which warns without being asked.
    EXPECT_EQ(Lines(engine::LogKind::Warning),
              (std::vector<std::string>{"[本地配置] 不存在的配置 key=absent",
                                        "[本地配置] 不存在的配置 key=empty",
                                        "[本地配置] 不存在的配置 key=absent"}));
}

// The second read has to give its own default, 2, and not the 1 of the first. Each attempt logs
// its failure, hence two lines.
TEST_F(ConfigFixture, FailedConversionIsNotCachedAndIsTriedAgain) {
    ConfigHelper::SetValue("n", "many");
    EXPECT_EQ(ConfigHelper::GetInteger("n", 1), 1);
    EXPECT_EQ(ConfigHelper::GetInteger("n", 2), 2);
    EXPECT_EQ(Lines(engine::LogKind::Exception).size(), 2u);
}

TEST_F(ConfigFixture, TypedReadsAreCachedUntilTheKeyIsWritten) {
    ConfigHelper::SetValue("Verini=20230101", true);
    EXPECT_EQ(ConfigHelper::GetVerini(), 20230101);
    // Written with the key-and-value form: the next typed read sees it.
    ConfigHelper::SetValue(std::string("Verini"), std::string("20240202"));
    EXPECT_EQ(ConfigHelper::GetVerini(), 20240202);
    EXPECT_EQ(ConfigHelper::GetValue("Verini", ""), "20240202");
    // Written with a line: the same.
    ConfigHelper::SetValue("Verini=20250303", true);
    EXPECT_EQ(ConfigHelper::GetVerini(), 20250303);
    // A line that does not replace the value leaves the cached one valid.
    ConfigHelper::SetValue("Verini=1", false);
    EXPECT_EQ(ConfigHelper::GetVerini(), 20250303);
    // Clear() has to drop the cached readings along with the entries, or the next read would still
    // give 20250303. The default given in their place must not stick either: writing the key
    // brings 7.
    ConfigHelper::Clear();
    EXPECT_EQ(ConfigHelper::GetVerini(), ConfigHelper::DefaultVerini);
    ConfigHelper::SetValue("Verini=7", true);
    EXPECT_EQ(ConfigHelper::GetVerini(), 7);
}

// Readings have to be kept apart by type as well as by key. With a single slot for "five", the int
// read first would stand where the double read expects its own type.
TEST_F(ConfigFixture, OneKeyReadAsSeveralTypesKeepsEachReading) {
    ConfigHelper::SetValue("five", "5");
    int asInt = 0;
    double asDouble = 0;
    std::int64_t asLong = 0;
    bool asBool = true;
    EXPECT_TRUE(ConfigHelper::GetValue<int>("five", asInt, 0, true));
    EXPECT_NO_THROW(EXPECT_TRUE(ConfigHelper::GetValue<double>("five", asDouble, 0.0, true)));
    EXPECT_TRUE(ConfigHelper::GetValue<std::int64_t>("five", asLong, 0, true));
    // "5" is no boolean, so this read fails without throwing. asBool starts as true, so the
    // default false must really have been written.
    EXPECT_NO_THROW(EXPECT_FALSE(ConfigHelper::GetValue<bool>("five", asBool, false, true)));
    EXPECT_EQ(asInt, 5);
    EXPECT_EQ(asDouble, 5.0);
    EXPECT_EQ(asLong, 5);
    EXPECT_FALSE(asBool);
    EXPECT_TRUE(ConfigHelper::GetValue<int>("five", asInt, 0, true))
        << "the int reading is still cached";
}

// Android, IOS and Windows put a prefix before the key; the other platforms listed, editors
// included, use it plain. The four stored values are spelled differently, so the raw read shows
// which entry was taken.
TEST_F(ConfigFixture, PlatformKeys) {
    using P = engine::AppPlatform;
    const std::vector<std::pair<P, std::string>> cases = {
        {P::Android, "AndroidReview"}, {P::IOS, "IOSReview"},      {P::Windows, "PCReview"},
        {P::WindowsEditor, "Review"},  {P::Linux, "Review"},       {P::MacOS, "Review"},
        {P::WebGL, "Review"},          {P::MacOSEditor, "Review"}, {P::LinuxEditor, "Review"},
    };
    ConfigHelper::SetValue("AndroidReview", "1");
    ConfigHelper::SetValue("IOSReview", "true");
    ConfigHelper::SetValue("PCReview", "0");
    ConfigHelper::SetValue("Review", "False");
    const Entries expectedValue = {
        {"AndroidReview", "1"}, {"IOSReview", "true"}, {"PCReview", "0"}, {"Review", "False"}};
    for (const auto& [platform, key] : cases) {
        engine::Application::SetPlatform(platform);
        EXPECT_EQ(ConfigHelper::GetKeyByPlatform("Review"), key)
            << engine::AppPlatformName(platform);
        EXPECT_EQ(ConfigHelper::GetValueByPlatform("Review"), expectedValue.at(key));
        // Of the four entries, "1" and "true" read as true, "0" and "False" as false.
        EXPECT_EQ(ConfigHelper::GetBooleanByPlatform("Review", false),
                  key == "AndroidReview" || key == "IOSReview");
    }
    engine::Application::SetPlatform(P::Android);
    ConfigHelper::SetValue("AndroidLevel", "12");
    EXPECT_EQ(ConfigHelper::GetIntegerByPlatform("Level", 0), 12);
    EXPECT_EQ(ConfigHelper::GetBooleanByPlatform("Missing", true), true);
    // The warning names the key with its prefix. "Level" gave none, since it was found as
    // "AndroidLevel".
    EXPECT_EQ(Lines(engine::LogKind::Warning),
              std::vector<std::string>{"[本地配置] 不存在的配置 key=AndroidMissing"});
}

// Linux has no prefix of its own, so the answer cannot come from the current platform's key: a
// true value for either phone platform is enough.
TEST_F(ConfigFixture, ReviewChecksBothPlatformsEverywhere) {
    engine::Application::SetPlatform(engine::AppPlatform::Linux);
    EXPECT_FALSE(ConfigHelper::IsReview());
    ConfigHelper::SetValue("AndroidReview", "1");
    EXPECT_TRUE(ConfigHelper::IsReview());
    // Android is switched off again, so that the IOS entry alone can give the next true.
    ConfigHelper::SetValue("AndroidReview", "0");
    ConfigHelper::SetValue("IOSReview", "True");
    EXPECT_TRUE(ConfigHelper::IsReview());
}

// The built-in address answers while the key is absent. A stored one is returned as written,
// without the slash that GetHostServerIP() would add.
TEST_F(ConfigFixture, ChecktimeUrlIsTheRawValueOrTheSetting) {
    EXPECT_EQ(ConfigHelper::GetChecktimeUrl(), ConfigHelper::DefaultChecktimeUrl);
    EXPECT_TRUE(ConfigHelper::DefaultChecktimeUrl.ends_with("/checktime"));
    ConfigHelper::SetValue("ChecktimeUrl", "http://127.0.0.1:9/checktime");
    EXPECT_EQ(ConfigHelper::GetChecktimeUrl(), "http://127.0.0.1:9/checktime");
}

TEST_F(ConfigFixture, HostServerIP) {
    struct Case {
        // An absent optional leaves the key out and "" stores an empty value; both fall back to
        // the boot settings' address.
        std::optional<std::string> stored;
        std::string boot;
        std::string expected;  // empty: a format error
    };
    const std::vector<Case> cases = {
        {"http://files.test/game", "http://boot.test/", "http://files.test/game/"},
        {"http://files.test/game/", "", "http://files.test/game/"},
        {"https://127.0.0.1:8080", "", "https://127.0.0.1:8080/"},
        {"http://[::1]:81/a", "", "http://[::1]:81/a/"},
        {"", "http://boot.test/res", "http://boot.test/res/"},
        {std::nullopt, "http://boot.test/", "http://boot.test/"},
        {"files.test/game", "http://boot.test/", ""},
        {"http://", "", ""},
        {"http://has blank/", "", ""},
        {"://x/", "", ""},
        {"1http://x/", "", ""},
        {"http://host:port/", "", ""},
        {std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        ConfigHelper::Clear();
        if (c.stored) ConfigHelper::SetValue("HostServerIP", *c.stored);
        auto boot = std::make_shared<BootConfig>();
        boot->SetHostServerIP(c.boot);
        SetCurrentBootConfig(boot);
        const auto label = c.stored.value_or("<missing>") + " / " + c.boot;
        if (c.expected.empty()) {
            EXPECT_THROW(ConfigHelper::GetHostServerIP(), engine::FormatError) << label;
        } else {
            EXPECT_EQ(ConfigHelper::GetHostServerIP(), c.expected) << label;
        }
    }
    // A missing key with no settings object ends in the same format error as an empty address in
    // both places.
    SetCurrentBootConfig(nullptr);
    ConfigHelper::Clear();
    EXPECT_THROW(ConfigHelper::GetHostServerIP(), engine::FormatError) << "no boot settings loaded";
}

}  // namespace
}  // namespace configtest
