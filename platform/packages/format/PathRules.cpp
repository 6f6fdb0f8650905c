#include "platform/packages/format/PathRules.h"

#include <cstdio>

namespace packages {

std::string RelativePathProblem(std::string_view path) {
    if (path.empty()) return "is empty";
    if (path.front() == '/') return "is absolute";
    if (path.size() >= 2 && path[1] == ':') return "is absolute";
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return "holds a control character";
        if (c == '\\') return "holds a backslash";
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty()) return "has an empty part";
        if (part == "." || part == "..") return "has a '" + std::string(part) + "' part";
        start = end + 1;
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
