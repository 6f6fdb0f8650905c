#pragma once

#include <string_view>

// Regular-expression checks over UTF-8 texts (PCRE2: lazy quantifiers, named groups; \d, \w and \s
// are Unicode classes). The 64 patterns used last are kept compiled per thread. Matching runs
// compiled to machine code with a step limit, so that no text stalls the calling thread.
class RegexExtension {
public:
    RegexExtension() = delete;

    // Whether `regex` matches anywhere in `str`; false for an empty text. A match that runs past
    // the backtracking limits, or a text that is not valid UTF-8, counts as no match. Throws
    // engine::ArgumentError for a pattern that does not compile.
    static bool IsRegexMatch(std::string_view str, std::string_view regex);
    static bool IsRegexMatch(const char* str, std::string_view regex);

    // Whether the whole of `str` is what RegexConst::json describes. The pattern alone would accept
    // any text that merely contains a digit, a point or a literal word ("a1", "hello true"), so it
    // is matched from the first to the last character.
    static bool IsJson(std::string_view str);
    static bool IsJson(const char* str);
};
