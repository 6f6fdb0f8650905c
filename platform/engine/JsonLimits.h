#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The deepest nesting of arrays and objects that a reader of outside JSON accepts. The JSON
// library copies, compares and prints values recursively, so a deeper value could exhaust the
// stack anywhere it goes.
inline constexpr std::size_t kJsonDepthLimit = 512;

// How deeply `value` nests arrays and objects (a scalar is 0, "[]" is 1). Walked without
// recursion, and only until `limit` is passed: a deeper value answers limit + 1.
std::size_t JsonDepth(const nlohmann::json& value, std::size_t limit = kJsonDepthLimit);

// Throws FormatError("<reader>: the JSON nests deeper than N levels") when `value` nests deeper
// than kJsonDepthLimit: the first step of every reader of a parsed outside document.
void RequireJsonDepth(const nlohmann::json& value, std::string_view reader);

// A short printable form of a value for an error line: at most `maxChars` characters of its JSON
// text, cut with "..."; a value nested deeper than kJsonDepthLimit is described, never printed.
std::string JsonPreview(const nlohmann::json& value, std::size_t maxChars = 80);

// Why a JSON text from outside was not read.
struct JsonReadProblem {
    bool tooDeep = false;  // refused for its nesting before it was parsed
    std::string
        text;  // "not valid JSON (<the reader's reason>)" or "it nests deeper than N levels"
};

// Reads a JSON text from outside without throwing; on failure, nothing, with `problem` set. A
// number beyond the range of a double counts as not valid JSON.
std::optional<nlohmann::json> ReadJsonText(std::string_view text, JsonReadProblem& problem);

}  // namespace engine
