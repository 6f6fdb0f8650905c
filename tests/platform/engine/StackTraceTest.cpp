/*
 * Checks that the newest captured frame names the function, source file and line from which
 * CaptureStack was called.
 */
#include "platform/engine/StackTrace.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

[[gnu::noinline]] std::vector<StackFrame> CaptureHere(int& line) {
    // The call stands on the very next line, so nothing may come between the two.
    line = __LINE__ + 1;
    auto frames = CaptureStack();
    return frames;
}

TEST(StackTrace, FirstFrameIsTheCallerAtTheLineOfTheCall) {
    int line = 0;
    const auto frames = CaptureHere(line);
    ASSERT_FALSE(frames.empty());
    EXPECT_NE(frames[0].function.find("CaptureHere"), std::string::npos) << frames[0].function;
    EXPECT_NE(frames[0].file.find("StackTraceTest.cpp"), std::string::npos) << frames[0].file;
    EXPECT_EQ(frames[0].line, static_cast<std::size_t>(line));
}

}  // namespace
}  // namespace engine
