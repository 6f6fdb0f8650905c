#include "foundation/format/CompositeFormat.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Exceptions.h"

namespace format {
namespace {

struct Point {
    int x = 0;
    int y = 0;
    std::string ToString() const {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
};

struct Streamed {};
std::ostream& operator<<(std::ostream& os, const Streamed&) {
    return os << "streamed";
}

enum class Color { Red = 2 };

TEST(CompositeFormat, ItemsAlignmentAndEscapes) {
    struct Case {
        std::string format;
        std::vector<FormatArg> args;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"{0}", {7}, "7"},
        {"{1}{0}", {"a", "b"}, "ba"},
        {"{0}{0}", {"x"}, "xx"},
        {"[{0,5}]", {42}, "[   42]"},
        {"[{0,-5}]", {42}, "[42   ]"},
        {"[{0,2}]", {12345}, "[12345]"},         // never truncated
        {"[{0 , -6 :F1}]", {2.25}, "[2.3   ]"},  // blanks around the alignment
        {"[{0,4}]", {"测试"}, "[  测试]"},       // aligned by code points
        {"{{0}}", {1}, "{0}"},
        {"{{{0}}}", {1}, "{1}"},
        {"a}}b{{c", {}, "a}b{c"},
        {"{0:f2}", {1.125}, "1.13"},
        {"{0:N0} 项", {1234567}, "1,234,567 项"},
        {"{0}", {Point{1, 2}}, "(1, 2)"},
        {"{0}", {Streamed{}}, "streamed"},
        {"{0}", {Color::Red}, "2"},
        {"<{0}>", {nullptr}, "<>"},
        {"无参数", {}, "无参数"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatComposite(c.format, c.args), c.expected) << c.format;
    }
}

TEST(CompositeFormat, VariadicFormReadsNaturally) {
    const std::string sign = "加载";
    const std::int64_t ms = 25;
    EXPECT_EQ(Format("{0} 测试时间为 {1} ms", sign, ms), "加载 测试时间为 25 ms");
    EXPECT_EQ(Format("{0}|{1}|{2}|{3}", true, 1.5f, 'c', std::string_view("sv")), "True|1.5|c|sv");
    EXPECT_EQ(Format("plain"), "plain");
}

TEST(CompositeFormat, MalformedTextsAndMissingArgumentsAreErrors) {
    const std::vector<std::string> formats = {
        "{1}",            // index beyond the single argument
        "{0",             // unterminated
        "{",              // lone opening brace
        "}",              // lone closing brace
        "a } b",          // unmatched closing brace in the middle
        "{x}",            // no index
        "{-1}",           // no index
        "{ 0}",           // a blank before the index
        "{0,}",           // no alignment width
        "{0,x}",          // bad alignment
        "{0:a{b}",        // brace inside a format string
        "{0;}",           // stray character
        "{0,2000000}",    // absurd width
        "{99999999999}",  // absurd index
    };
    for (const auto& f : formats) {
        EXPECT_THROW(Format(f, 1), engine::FormatError) << f;
    }
}

TEST(CompositeFormat, Utf8TextPassesThroughByteForByte) {
    const std::string text = "前缀 \xF0\x9F\x98\x80 «{0}» 后缀 ✓";
    EXPECT_EQ(Format(text, "值"), "前缀 \xF0\x9F\x98\x80 «值» 后缀 ✓");
}

}  // namespace
}  // namespace format
