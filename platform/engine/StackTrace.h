#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct StackFrame {
    std::string function;  // demangled, namespace-qualified ("ns::Type::Method(args)") or empty
    std::string file;      // source file, empty when unknown
    std::size_t line = 0;  // 0 when unknown
};

// The calling thread's stack, innermost first. `skip` drops that many frames above the caller, so
// CaptureStack(0)[0] is the function that called CaptureStack.
std::vector<StackFrame> CaptureStack(std::size_t skip = 0);

// One line per frame: "function (at file:line)".
std::string FormatStack(const std::vector<StackFrame>& frames);

// FormatStack(CaptureStack(skip)), skipping this helper too.
std::string CurrentStackText(std::size_t skip = 0);

}  // namespace engine
