/*
 * Judges a path by its bytes alone, without touching the file system, and makes text printable for
 * messages. An empty result means the path will do; otherwise it is a phrase that reads on after
 * the path.
 */
#include "platform/packages/format/PathRules.h"

#include <cstdio>

namespace packages {

std::string RelativePathProblem(std::string_view path) {
    if (path.empty()) return "is empty";
    if (path.front() == '/') return "is absolute";
    // A colon in second place is enough, so "a:b" is refused as well as "C:/x".
    if (path.size() >= 2 && path[1] == ':') return "is absolute";
    // One pass: this runs over every location and entry name of large manifests.
    std::size_t partStart = 0;
    // Runs one step past the end so that the last part is checked too: "a/" ends in an empty part
    // and is refused.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size()) {
            // Where char is signed, bytes from 0x80 up would be negative and be taken for control
            // characters without this cast.
            const auto u = static_cast<unsigned char>(path[i]);
            if (u < 0x20 || u == 0x7F) return "holds a control character";
            if (u == '\\') return "holds a backslash";
            if (u != '/') continue;
        }
        const std::string_view part = path.substr(partStart, i - partStart);
        if (part.empty()) return "has an empty part";
        if (part == "." || part == "..") return "has a '" + std::string(part) + "' part";
        partStart = i + 1;
    }
    return {};
}

std::string Quoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
            out += buffer;
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

}  // namespace packages
