#pragma once

#include <string_view>

#include "platform/engine/TypeName.h"

namespace EventDispatcher::detail {

using engine::Demangle;
using engine::TypeName;

// The bare name of a function or member function given as a template argument, read at compile
// time from the compiler's own signature text ("&ns::Foo<int>::OnValue" -> "OnValue"). Messages use
// it, so a handler needs neither a stored name nor an allocation.
constexpr std::string_view BareFunctionName(std::string_view expression) {
    while (!expression.empty() && (expression.front() == '&' || expression.front() == ' ')) {
        expression.remove_prefix(1);
    }
    while (!expression.empty() && expression.back() == ' ') expression.remove_suffix(1);
    // Template arguments of a member template come last ("Foo::Tm<int>"); they are not part of the
    // name.
    if (!expression.empty() && expression.back() == '>') {
        int depth = 0;
        for (std::size_t i = expression.size(); i-- > 0;) {
            if (expression[i] == '>') ++depth;
            if (expression[i] == '<' && --depth == 0) {
                expression = expression.substr(0, i);
                break;
            }
        }
    }
    // The name follows the last "::" outside angle brackets and parentheses.
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < expression.size(); ++i) {
        const char c = expression[i];
        if (c == '<' || c == '(') ++depth;
        if (c == '>' || c == ')') --depth;
        if (depth == 0 && c == ':' && expression[i + 1] == ':') start = i + 2;
    }
    return expression.substr(start);
}

template <auto Function>
constexpr std::string_view FunctionName() {
    constexpr std::string_view pretty = __PRETTY_FUNCTION__;
    // GCC: "... [with auto Function = &Foo::OnValue]"; Clang: "... [Function = &Foo::OnValue]".
    constexpr std::string_view key = "Function = ";
    constexpr std::size_t at = pretty.find(key);
    static_assert(at != std::string_view::npos, "unexpected compiler signature text");
    constexpr std::string_view rest = pretty.substr(at + key.size());
    constexpr std::string_view expression = rest.substr(0, rest.find_first_of(";]"));
    return BareFunctionName(expression);
}

}  // namespace EventDispatcher::detail
