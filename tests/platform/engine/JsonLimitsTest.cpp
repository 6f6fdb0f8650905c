/*
 * Checks the limits on reading and printing JSON: a text nested too deep is refused and reported
 * as such, and a value nested too deep is described instead of printed. Nested builds the deep
 * inputs for both tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/JsonLimits.h"

namespace {

std::string Nested(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

TEST(JsonLimits, ReadsUpToTheDepthLimitAndRefusesBeyondBeforeParsing) {
    struct Case {
        std::string text;
        bool read;
        bool tooDeep;
    };
    const Case cases[] = {
        {Nested(engine::kJsonDepthLimit), true, false},
        {Nested(engine::kJsonDepthLimit + 1), false, true},
        {Nested(100000), false, true},
        // Brackets inside texts are no nesting.
        {"\"" + std::string(100000, '[') + "\"", true, false},
        {R"(["\"[[[", 1])", true, false},
        {R"({"a": 1e400})", false, false},
        {R"({"a": )", false, false},
    };
    for (const Case& c : cases) {
        // The longest texts here have 200000 characters, so only the first 40 go into the trace.
        SCOPED_TRACE(c.text.substr(0, 40));
        engine::JsonReadProblem problem;
        const auto read = engine::ReadJsonText(c.text, problem);
        EXPECT_EQ(read.has_value(), c.read) << problem.text;
        if (c.read) continue;
        // 1e400 overflows a double, so it must come out as invalid JSON and not as too deep.
        EXPECT_EQ(problem.tooDeep, c.tooDeep);
        EXPECT_TRUE(problem.text.starts_with(c.tooDeep ? "it nests deeper than 512 levels"
                                                       : "not valid JSON ("))
            << problem.text;
    }
}

TEST(JsonLimits, PreviewIsAShortPrefixAndNeverPrintsADeepValue) {
    EXPECT_EQ(engine::JsonPreview(nlohmann::json::parse(R"({"a": [1, 2]})")), R"({"a":[1,2]})");
    // The opening quote counts towards the limit: 1 quote + 9 x = 10 bytes, and the dots come on
    // top.
    EXPECT_EQ(engine::JsonPreview(nlohmann::json(std::string(200, 'x')), 10), "\"xxxxxxxxx...");
    // A cut never splits a UTF-8 sequence.
    EXPECT_EQ(engine::JsonPreview(nlohmann::json("\xE4\xBD\xA0\xE4\xBD\xA0"), 5),
              "\"\xE4\xBD\xA0...");
    const auto deep = nlohmann::json::parse(Nested(100000), nullptr, false);
    EXPECT_EQ(engine::JsonPreview(deep), "(array nested deeper than 512 levels)");
    // Counting stops one past the limit, so 100000 levels come back as the limit + 1.
    EXPECT_EQ(engine::JsonDepth(deep), engine::kJsonDepthLimit + 1);
    // The outer array is level 1, the object 2, its array 3 and the empty array inside that 4.
    EXPECT_EQ(engine::JsonDepth(nlohmann::json::parse("[[1], {\"a\": [[]]}]")), 4u);
}

}  // namespace
