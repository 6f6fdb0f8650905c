// Runs in its own program: it needs the logger exactly as the process first sees it, before any
// other test has written a line or rebuilt the tags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/logger/Debuger.h"
#include "foundation/logger/DebugerExtension.h"
#include "platform/engine/Console.h"

using DebugExtension::DebugerExtension;

namespace logger_first_use_test {

// A derived logger, as the hot-update code may write one: it reads and changes the protected state.
struct DerivedLogger : Debuger {
    static std::vector<std::string> Tags() {
        return {TAG_NORMAL, TAG_WARNING, TAG_ERROR, TAG_FATAL};
    }
    static void RecolourTags(const std::string& color) {
        TAG_NORMAL_COLOR = color;
        TAG_WARNING_COLOR = color;
        TAG_ERROR_COLOR = color;
        TAG_FATAL_COLOR = color;
    }
};

TEST(DebugerFirstUse, TagsAreBuiltWhenTheClassIsFirstUsedAndReadTheirColoursOnlyThen) {
    // Finished before any line is written.
    EXPECT_EQ(DerivedLogger::Tags(),
              (std::vector<std::string>{"[提示]", "[警告]", "[错误]", "[严重错误]"}));

    // Later changes to the tag colours or to the editor flag leave the built tags alone; the
    // message colour still follows the flag of the moment.
    DerivedLogger::RecolourTags("00FF00");
    DebugerExtension::OverrideInEditor(true);
    engine::ScopedConsoleCapture capture;
    Debuger::Initialize(true, 0, false);
    Debuger::Log("m");
    Debuger::LogWarning("w");
    Debuger::Initialize(false, 0, false);
    DebugerExtension::OverrideInEditor(std::nullopt);

    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Plain),
              std::vector<std::string>{"[提示] <color=#CCFFFF>m</color>"});
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Warning),
              std::vector<std::string>{"[警告] <color=#FFCC00>w</color>"});
}

}  // namespace logger_first_use_test
