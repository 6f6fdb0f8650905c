#pragma once

#include <string>
#include <string_view>

namespace DebugExtension {

// The declaring scope and the method of a demangled function text.
struct FrameName {
    std::string type;    // "ns::Type" for "ns::Type::Method(int) const"
    std::string method;  // "Method"
};

// Splits a demangled function text into its qualifying scope and its last name. A return type
// (which the demangler writes for function templates), ABI tags ("[abi:cxx11]"), the parameter list
// and trailing qualifiers are dropped. The text alone cannot tell a namespace from a class, so a
// function in a namespace reports the namespace as its type; a function at global scope, or an
// empty text, has an empty type. Lambdas keep their enclosing function in the type
// ("ns::F()::{lambda()#1}" and "operator()").
FrameName SplitFunctionName(std::string_view function);

}  // namespace DebugExtension
