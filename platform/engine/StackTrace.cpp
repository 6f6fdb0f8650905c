#define BOOST_STACKTRACE_USE_BACKTRACE
#include "platform/engine/StackTrace.h"

#include <boost/stacktrace.hpp>
#include <cstdint>

namespace engine {

std::vector<StackFrame> CaptureStack(std::size_t skip) {
    // +1 for this function itself.
    const boost::stacktrace::stacktrace trace(skip + 1, static_cast<std::size_t>(-1));
    std::vector<StackFrame> frames;
    frames.reserve(trace.size());
    for (const auto& captured : trace) {
        // Captured addresses are return addresses, which belong to the line after the call; one byte
        // back is inside the call instruction itself.
        const auto address = reinterpret_cast<std::uintptr_t>(captured.address());
        const boost::stacktrace::frame frame(
            reinterpret_cast<boost::stacktrace::frame::native_frame_ptr_t>(address - 1));
        StackFrame out;
        out.function = frame.name();
        out.file = frame.source_file();
        out.line = frame.source_line();
        frames.push_back(std::move(out));
    }
    return frames;
}

std::string FormatStack(const std::vector<StackFrame>& frames) {
    std::string text;
    for (const auto& frame : frames) {
        text += frame.function.empty() ? std::string("??") : frame.function;
        if (!frame.file.empty()) {
            text += " (at " + frame.file + ":" + std::to_string(frame.line) + ")";
        }
        text += '\n';
    }
    return text;
}

std::string CurrentStackText(std::size_t skip) { return FormatStack(CaptureStack(skip + 1)); }

}  // namespace engine
