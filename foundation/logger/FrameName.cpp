#include "foundation/logger/FrameName.h"

namespace DebugExtension {
namespace {

bool Opens(char c) {
    return c == '(' || c == '<' || c == '[' || c == '{';
}
bool Closes(char c) {
    return c == ')' || c == '>' || c == ']' || c == '}';
}

// "operator<", "operator->" and friends hold brackets that do not pair; hide them from the scan.
std::string MaskOperators(std::string_view text) {
    std::string masked(text);
    std::size_t at = 0;
    while ((at = masked.find("operator", at)) != std::string::npos) {
        std::size_t i = at + 8;
        // "operator()" and "operator[]" pair up on their own.
        if (i + 1 < masked.size() && ((masked[i] == '(' && masked[i + 1] == ')') ||
                                      (masked[i] == '[' && masked[i + 1] == ']'))) {
            masked[i] = masked[i + 1] = '_';
            at = i + 2;
            continue;
        }
        while (i < masked.size() &&
               (masked[i] == '<' || masked[i] == '>' || masked[i] == '-' || masked[i] == '=')) {
            masked[i] = '_';
            ++i;
        }
        at = i;
    }
    return masked;
}

// "[abi:cxx11]" marks a library ABI revision in mangled names; it is not part of the name.
std::string WithoutAbiTags(std::string_view text) {
    std::string out(text);
    std::size_t at = 0;
    while ((at = out.find("[abi:", at)) != std::string::npos) {
        const std::size_t end = out.find(']', at);
        if (end == std::string::npos) break;
        out.erase(at, end + 1 - at);
    }
    return out;
}

}  // namespace

FrameName SplitFunctionName(std::string_view text) {
    const std::string function = WithoutAbiTags(text);
    const std::string masked = MaskOperators(function);
    std::string_view name(function);
    std::string_view scan(masked);

    // Drop trailing qualifiers and the parameter list: find the '(' that pairs with the last ')'.
    const std::size_t close = scan.rfind(')');
    if (close != std::string_view::npos) {
        int depth = 0;
        std::size_t i = close + 1;
        while (i > 0) {
            --i;
            if (Closes(scan[i])) ++depth;
            if (Opens(scan[i])) --depth;
            if (depth == 0) break;
        }
        if (depth == 0) {
            name = name.substr(0, i);
            scan = scan.substr(0, i);
        }
    }

    // Drop a return type: everything up to the last blank outside brackets.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < scan.size(); ++i) {
        if (Opens(scan[i])) ++depth;
        if (Closes(scan[i]) && depth > 0) --depth;
        if (depth == 0 && scan[i] == ' ') start = i + 1;
    }
    name = name.substr(start);
    scan = scan.substr(start);

    // The last "::" outside brackets separates the scope from the method.
    depth = 0;
    std::size_t split = std::string_view::npos;
    for (std::size_t i = 0; i + 1 < scan.size(); ++i) {
        if (Opens(scan[i])) ++depth;
        if (Closes(scan[i]) && depth > 0) --depth;
        if (depth == 0 && scan[i] == ':' && scan[i + 1] == ':') {
            split = i;
            ++i;
        }
    }
    if (split == std::string_view::npos) return FrameName{{}, std::string(name)};
    return FrameName{std::string(name.substr(0, split)), std::string(name.substr(split + 2))};
}

}  // namespace DebugExtension
