/*
 * Converts configuration text to bool, integers and double, and trims blanks for the line parser.
 * Each Convert overload trims ASCII blanks, requires the whole remaining text to match, and
 * otherwise returns false with a reason quoting the original text. Both integer overloads share
 * one template that differs only by its limits and type name. TrimWhiteSpace also strips Unicode
 * blanks and serves callers that split lines, while Trim serves the conversions here.
 */
#include "boot/config/ValueConversion.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace boot_config::detail {
namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

// The four-iterator form of std::equal also compares lengths. The casts matter because
// std::tolower is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Takes at most one sign, so "+-5" fails the digit test. `value` is written only on success.
template <typename Int>
bool ConvertInteger(std::string_view text, Int& value, std::string& why, const char* typeName) {
    auto digits = Trim(text);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (!allDigits) {
        why = std::string("\"").append(text) + "\" is not a valid " + typeName;
        return false;
    }
    // Parsed as a magnitude so that the most negative value fits.
    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // For int, "-2147483648" has magnitude 2147483648, which equals the negative limit of
    // 2147483647 + 1 and passes, while the same digits without the sign are refused.
    const auto limit = negative ? static_cast<std::uint64_t>(std::numeric_limits<Int>::max()) + 1
                                : static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
    if (error != std::errc() || end != digits.data() + digits.size() || magnitude > limit) {
        why = std::string("\"").append(text) + "\" is out of the range of " + typeName;
        return false;
    }
    // The unsigned subtraction wraps, and the cast turns it into the negative number without
    // negating a signed value that could overflow.
    value = negative ? static_cast<Int>(0 - magnitude) : static_cast<Int>(magnitude);
    return true;
}

// White space beyond ASCII, as UTF-8. BlankAt* give the byte length of a blank at that end, or 0.
constexpr std::string_view kWideBlanks[] = {"\u0085", "\u00A0", "\u1680", "\u2000", "\u2001",
                                            "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
                                            "\u2007", "\u2008", "\u2009", "\u200A", "\u2028",
                                            "\u2029", "\u202F", "\u205F", "\u3000"};

std::size_t BlankAtFront(std::string_view text) {
    if (!text.empty() && kBlanks.find(text.front()) != std::string_view::npos) return 1;
    for (const auto blank : kWideBlanks) {
        if (text.starts_with(blank)) return blank.size();
    }
    return 0;
}

// Each entry starts with a UTF-8 lead byte, so in valid text a match covers a whole character and
// not the tail of another.
std::size_t BlankAtBack(std::string_view text) {
    if (!text.empty() && kBlanks.find(text.back()) != std::string_view::npos) return 1;
    for (const auto blank : kWideBlanks) {
        if (text.ends_with(blank)) return blank.size();
    }
    return 0;
}

}  // namespace

// Strips one character per pass, because blanks differ in byte length: a no-break space followed
// by a space takes off 2 bytes, then 1. The view returned still points into the caller's text.
std::string_view TrimWhiteSpace(std::string_view text) {
    while (const auto n = BlankAtFront(text)) text.remove_prefix(n);
    while (const auto n = BlankAtBack(text)) text.remove_suffix(n);
    return text;
}

// For " 12 " first is 1 and last is 2, so two characters remain. Empty or all-blank text gives an
// empty view.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Accepts just the two words in any letter case; ConfigHelper maps "1" and "0" to them beforehand.
bool Convert(std::string_view text, bool& value, std::string& why) {
    const auto word = Trim(text);
    if (EqualsIgnoringCase(word, "true")) {
        value = true;
        return true;
    }
    if (EqualsIgnoringCase(word, "false")) {
        value = false;
        return true;
    }
    why = std::string("\"").append(text) + "\" is not a valid boolean";
    return false;
}

bool Convert(std::string_view text, int& value, std::string& why) {
    return ConvertInteger(text, value, why, "32-bit integer");
}

bool Convert(std::string_view text, std::int64_t& value, std::string& why) {
    return ConvertInteger(text, value, why, "64-bit integer");
}

bool Convert(std::string_view text, double& value, std::string& why) {
    auto number = Trim(text);
    // std::from_chars does not accept a leading plus sign, so it is dropped here.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                              std::chars_format::general);
    // The end check refuses trailing text: "1.5x" parses as 1.5 but stops before the "x". `value`
    // may already be written then, so callers must ignore it when the result is false.
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) {
        why = std::string("\"").append(text) + "\" is not a valid number";
        return false;
    }
    return true;
}

}  // namespace boot_config::detail
