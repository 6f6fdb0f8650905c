#include "foundation/utility/RegexExtension.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/utility/RegexConst.h"
#include "foundation/utility/detail/PatternCache.h"
#include "platform/engine/Exceptions.h"

namespace {

struct Case {
    std::string_view pattern;
    std::string text;
    bool matches;
};

TEST(RegexExtension, PatternTable) {
    const std::vector<Case> cases = {
        {RegexConst::password, "abc1", true},
        {RegexConst::password, "--x9--", true},  // anywhere in the text
        {RegexConst::password, "1abc", false},
        {RegexConst::password, "abc", false},
        {RegexConst::number, "0123", true},
        {RegexConst::number, "12a", false},
        {RegexConst::number, "١٢٣", false},  // only ASCII digits
        {RegexConst::pwdLen, "123456", true},
        {RegexConst::pwdLen, "123456789012345678", true},
        {RegexConst::pwdLen, "12345", false},
        {RegexConst::pwdLen, "1234567890123456789", false},
        {RegexConst::phone, "13812345678", true},
        {RegexConst::phone, "23812345678", false},
        {RegexConst::phone, "1381234567", false},
        {RegexConst::email, "a.b-c@mail.example.com", true},
        {RegexConst::email, "用户@例子.中国", true},  // word characters are Unicode
        {RegexConst::email, "a@localhost", false},    // needs two dotted parts after the at sign
        {RegexConst::email, "a b@x.y", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RegexExtension::IsRegexMatch(c.text, c.pattern), c.matches)
            << c.pattern << " on " << c.text;
    }
}

TEST(RegexExtension, EmptyOrNoneTextNeverMatches) {
    for (const auto pattern : {RegexConst::password, RegexConst::number, RegexConst::pwdLen,
                               RegexConst::phone, RegexConst::email, RegexConst::json}) {
        EXPECT_FALSE(RegexExtension::IsRegexMatch("", pattern)) << pattern;
        EXPECT_FALSE(RegexExtension::IsRegexMatch(static_cast<const char*>(nullptr), pattern));
    }
    EXPECT_FALSE(RegexExtension::IsJson(""));
    EXPECT_FALSE(RegexExtension::IsJson(static_cast<const char*>(nullptr)));
}

TEST(RegexExtension, BadPatternOrBadText) {
    EXPECT_THROW(RegexExtension::IsRegexMatch("x", "(unclosed"), engine::ArgumentError);
    // Invalid UTF-8 around a match still finds it; the invalid bytes themselves never match.
    EXPECT_TRUE(
        RegexExtension::IsRegexMatch("\xff\xfe"
                                     "a1",
                                     RegexConst::password));
    EXPECT_FALSE(RegexExtension::IsRegexMatch("\xff\xfe", RegexConst::number));
}

TEST(RegexExtension, IsJsonAnswersForTheWholeText) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"1", true},
        {"-1.5e3", true},
        {"true", true},
        {"null", true},
        {"\"s\"", true},
        {"[1,2]", true},
        {" [ \"a\" , true ] ", true},
        {"{\"a\":1}", true},
        {"{\"a\": [1, 2], \"b\": {\"c\": null}}", true},
        {"a1", false},  // contains a number, but is not one
        {"x.y", false},
        {"hello true", false},
        {"abc", false},
        {"{}", false},  // the forms need at least one element
        {"[]", false},
        {"{\"a\":1} tail", false},
        {"1 2", false},
    };
    for (const auto& [text, json] : cases) {
        EXPECT_EQ(RegexExtension::IsJson(text), json) << text;
    }
    // The pattern itself stays as it is, anchors on its outer alternatives only.
    EXPECT_TRUE(RegexExtension::IsRegexMatch("a1", RegexConst::json));
}

TEST(RegexExtension, PathologicalInputEndsAsNotJson) {
    // Lazy groups inside repeated groups backtrack without end on a long array that never closes.
    std::string text = "[";
    for (int i = 0; i < 3000; ++i) text += "[\"a\",{\"b\":[1,\"c\"]}],";
    text += "[";
    EXPECT_FALSE(RegexExtension::IsJson(text));

    std::string objects = "{";
    for (int i = 0; i < 3000; ++i) objects += "\"k\":\"v\" ,";
    EXPECT_FALSE(RegexExtension::IsJson(objects));
}

// Ordinary documents are JSON whatever their length, up to 1 MiB; the step limit only ends texts
// that make the pattern backtrack without end (above).
TEST(RegexExtension, OrdinaryJsonUpToOneMebibyteIsJson) {
    std::string numbers = "[";
    for (int i = 0; i < 3000; ++i) numbers.append(i ? "," : "").append(std::to_string(i % 10));
    numbers += "]";
    std::string members = "{";
    for (int i = 0; i < 2000; ++i)
        members += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    members += "}";
    std::string records = "[";
    while (records.size() < (1u << 20) - 64)
        records += R"({"id": 12345, "name": "abcdef", "tags": [1, 2, 3]}, )";
    records += "1]";
    std::string ones = "[";
    while (ones.size() < (1u << 20) - 2) ones += "1,";
    ones += "1]";
    for (const std::string* text : {&numbers, &members, &records, &ones}) {
        EXPECT_TRUE(RegexExtension::IsJson(*text)) << text->size() << " bytes";
    }
}

// Long texts that never match: the answers stay those of the pattern (the speed is measured in
// bench/utility).
TEST(RegexExtension, LongTextsKeepTheirAnswers) {
    const std::string letters(100000, 'a');
    EXPECT_FALSE(RegexExtension::IsRegexMatch(letters, RegexConst::password));
    EXPECT_TRUE(RegexExtension::IsRegexMatch(letters + "1", RegexConst::password));
    EXPECT_TRUE(RegexExtension::IsRegexMatch(letters + "!b2", RegexConst::password));
    EXPECT_FALSE(RegexExtension::IsRegexMatch(letters + "@", RegexConst::email));
    EXPECT_TRUE(RegexExtension::IsRegexMatch(letters + "@a.b", RegexConst::email));
    EXPECT_FALSE(RegexExtension::IsRegexMatch(std::string(100000, '1') + "x", RegexConst::number));
}

TEST(PatternCache, KeepsTheMostRecentlyUsedUpToItsCapacity) {
    utility::detail::PatternCache<int> cache(3);
    for (int i = 0; i < 3; ++i)
        cache.Add(std::string("p").append(std::to_string(i)), std::make_unique<int>(i));
    ASSERT_NE(cache.Find("p0"), nullptr);  // p0 is now the most recent, p1 the oldest
    cache.Add("p3", std::make_unique<int>(3));
    EXPECT_EQ(cache.Size(), 3u);
    EXPECT_EQ(cache.Find("p1"), nullptr);
    ASSERT_NE(cache.Find("p0"), nullptr);
    EXPECT_EQ(*cache.Find("p0"), 0);
    EXPECT_EQ(*cache.Find("p3"), 3);
    for (int i = 10; i < 1000; ++i)
        cache.Add(std::string("p").append(std::to_string(i)), std::make_unique<int>(i));
    EXPECT_EQ(cache.Size(), 3u);
}

TEST(RegexExtension, ManyDistinctPatternsStillAnswer) {
    for (int i = 0; i < 500; ++i) {
        const std::string digits = std::to_string(i);
        EXPECT_TRUE(RegexExtension::IsRegexMatch("x" + digits + "y", "x" + digits + "y"));
    }
    EXPECT_TRUE(RegexExtension::IsRegexMatch("ab1", RegexConst::password));
}

}  // namespace
