/*
 * Measures JSON nesting without recursion, on parsed values with an explicit stack and on raw text
 * by counting brackets, so the depth is known before a recursive library routine runs.
 * ReadJsonText checks the text before parsing it, while RequireJsonDepth and JsonPreview check
 * values that are already parsed. They share one limit, and nesting exactly at the limit is
 * accepted.
 */
#include "platform/engine/JsonLimits.h"

#include <utility>
#include <vector>

#include "platform/engine/Exceptions.h"

namespace engine {

std::size_t JsonDepth(const nlohmann::json& value, std::size_t limit) {
    std::size_t deepest = 0;
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 1}};
    while (!pending.empty()) {
        const auto [current, depth] = pending.back();
        pending.pop_back();
        // Scalars are skipped before the depth is used: in [[1]] the arrays sit at 1 and 2, the
        // number is queued with 3, and the result is 2.
        if (!current->is_structured()) continue;
        if (depth > limit) return limit + 1;
        if (depth > deepest) deepest = depth;
        for (const nlohmann::json& child : *current) pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

void RequireJsonDepth(const nlohmann::json& value, std::string_view reader) {
    if (JsonDepth(value) > kJsonDepthLimit)
        throw FormatError(std::string(reader).append(": the JSON nests deeper than ") +
                          std::to_string(kJsonDepthLimit) + " levels");
}

std::string JsonPreview(const nlohmann::json& value, std::size_t maxChars) {
    if (JsonDepth(value) > kJsonDepthLimit)
        return std::string("(") + value.type_name() + " nested deeper than " +
               std::to_string(kJsonDepthLimit) + " levels)";
    // With the replace handler, invalid UTF-8 in a string prints as a replacement character
    // instead of making dump throw.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > maxChars) {
        text.resize(maxChars);
        // Never end inside a UTF-8 sequence.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        // The lead byte goes even when its sequence was complete: "é" in quotes cut to 3 bytes
        // loses both bytes of the letter. The limit counts bytes, and the dots come on top of it.
        if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
        text += "...";
    }
    return text;
}

namespace {

// The deepest bracket nesting of a text, counted outside strings, so that the reader never builds
// a value too deep to handle. Stops counting once past `limit`.
std::size_t TextDepth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string, which would make later brackets inside it count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::optional<nlohmann::json> ReadJsonText(std::string_view text, JsonReadProblem& problem) {
    if (TextDepth(text, kJsonDepthLimit) > kJsonDepthLimit) {
        problem.tooDeep = true;
        problem.text = "it nests deeper than " + std::to_string(kJsonDepthLimit) + " levels";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // parse_error and out_of_range (a number beyond a double) alike.
        problem.tooDeep = false;
        problem.text = std::string("not valid JSON (") + e.what() + ")";
        return std::nullopt;
    }
}

}  // namespace engine
