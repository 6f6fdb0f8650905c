/*
 * Checks which lines the logger writes at each level and their exact text: tag, colours, frame and
 * stack tail. The logger keeps its state in static members, so the fixture resets it before and
 * after its tests through a derived class that can reach the protected ones, and captures console
 * output in a sink. Tests that want editor mark-up reset again with the flag on before they
 * initialize, because tags are built during the reset and the reset also switches the logger off.
 * Small functions that cannot be inlined give the stack tails known first lines.
 */
#include "foundation/logger/Debuger.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "foundation/logger/DebugerExtension.h"
#include "platform/engine/Console.h"
#include "platform/engine/Exceptions.h"

using DebugExtension::DebugerExtension;

namespace logger_test {

// Puts the logger back into its first-use state around every test.
class DebugerState : public Debuger {
public:
    // Leaves the logger switched off, so a test that expects output must call Initialize
    // afterwards.
    static void Reset(bool inEditor) {
        DebugerExtension::OverrideInEditor(inEditor);
        IsOpenTrack = false;
        TRACK_COLOR = "FF0000";
        NORMAL_COLOR = "CCFFFF";
        WARNING_COLOR = "FFCC00";
        ERROR_COLOR = "FF99CC";
        FATAL_COLOR = "FF0000";
        level = Level::Log;
        isActive = false;
        isAppendLine = false;
        // Comes after the editor override because tags take their mark-up from the flag at the
        // moment they are built.
        BuildTags();
    }
    static bool Active() { return isActive; }
};

// Named frames, so that the tail's first line is known.
struct LoggingSite {
    // Two things keep Emit on the stack while Log runs: it may not be inlined, and another call
    // follows Log, so the compiler cannot turn the logging call into a jump that drops this frame.
    [[gnu::noinline]] static void Emit(const std::string& message) {
        Debuger::Log(message);
        logger::detail::KeepFrame();
    }
    [[gnu::noinline]] static void EmitFatal(const std::string& message) {
        Debuger::LogFatal(message);
        logger::detail::KeepFrame();
    }
    // The tail is stored first so that LogInfo is not the last call here, for the same reason as
    // in Emit.
    [[gnu::noinline]] static std::string AskInfo() {
        std::string tail = Debuger::LogInfo();
        logger::detail::KeepFrame();
        return tail;
    }
    // Adds one more known frame above AskInfo, since LogInfo starts its tail at its caller's
    // caller.
    [[gnu::noinline]] static std::string CallerOfAskInfo() {
        std::string tail = AskInfo();
        logger::detail::KeepFrame();
        return tail;
    }
};

class DebugerTest : public ::testing::Test {
protected:
    void SetUp() override { DebugerState::Reset(false); }
    void TearDown() override {
        DebugerState::Reset(false);
        // Reset leaves an override of false behind; clearing it gives later tests the engine's own
        // answer again.
        DebugerExtension::OverrideInEditor(std::nullopt);
    }

    // Writes one line of each level.
    static void WriteAllLevels() {
        Debuger::Log("p");
        Debuger::LogWarning("w");
        Debuger::LogError("e");
        Debuger::LogFatal("f");
    }

    // As a fixture member it exists before SetUp and until after TearDown, so it captures whatever
    // the test body logs.
    engine::ScopedConsoleCapture capture;
};

// The first line of a tail, and whether every line has the "<type>: <method>()(at :<n>)" layout.
std::vector<std::string> TailLines(const std::string& tail) {
    // Splits at CR LF and always returns at least one entry: "a\r\nb" gives two lines and an empty
    // tail gives one empty line. Callers can therefore index the first line without checking.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = tail.find("\r\n", start);
        lines.push_back(tail.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

void ExpectTailLayout(const std::string& tail) {
    // The expression is anchored at both ends and wants at least one digit, so an empty line or
    // leftover mark-up after the number fails. Being static, it is compiled once.
    static const std::regex layout(R"(^[^\r\n]*: [^\r\n]*\(\)\(at :[0-9]+\)$)");
    for (const auto& line : TailLines(tail)) {
        EXPECT_TRUE(std::regex_match(line, layout)) << "[" << line << "]";
    }
}

// The level is a floor: plain lines need 0 or less, warnings at most 1, errors at most 2. Fatal
// lines pass at any level tried, even 9, and only the inactive logger holds them back.
TEST_F(DebugerTest, LevelsTable) {
    struct Row {
        bool active;
        int level;
        bool plain, warning, error, fatal;
    };
    const std::vector<Row> rows = {
        {false, 0, false, false, false, false}, {true, -1, true, true, true, true},
        {true, 0, true, true, true, true},      {true, 1, false, true, true, true},
        {true, 2, false, false, true, true},    {true, 3, false, false, false, true},
        {true, 9, false, false, false, true},
    };
    for (const auto& row : rows) {
        // Cleared for each row, because the total count below must cover this row alone.
        capture.Sink().Clear();
        Debuger::Initialize(row.active, row.level, false);
        WriteAllLevels();
        const auto tag =
            "active " + std::to_string(row.active) + " level " + std::to_string(row.level);
        EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Plain),
                  row.plain ? std::vector<std::string>{"[提示] p"} : std::vector<std::string>{})
            << tag;
        EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Warning),
                  row.warning ? std::vector<std::string>{"[警告] w"} : std::vector<std::string>{})
            << tag;
        EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Error),
                  row.error ? std::vector<std::string>{"[错误] e"} : std::vector<std::string>{})
            << tag;
        const auto fatal = capture.Sink().Messages(engine::LogKind::Exception);
        // Stops the test on a wrong size, since the first entry is indexed next. Fatal text is
        // compared by its start because a stack tail follows the line break.
        ASSERT_EQ(fatal.size(), row.fatal ? 1u : 0u) << tag;
        if (row.fatal) {
            EXPECT_EQ(fatal[0].rfind("[严重错误] f\n", 0), 0u) << fatal[0];
        }
        // The total rules out extra entries of a kind not checked above.
        EXPECT_EQ(capture.Sink().Count(),
                  fatal.size() + (row.plain ? 1 : 0) + (row.warning ? 1 : 0) + (row.error ? 1 : 0));
    }
}

TEST_F(DebugerTest, SilentBeforeInitializeAndAfterSwitchingOff) {
    WriteAllLevels();
    EXPECT_EQ(capture.Sink().Count(), 0u);

    // Switching on and off with nothing logged in between also shows that Initialize writes no
    // line of its own.
    Debuger::Initialize(true, 0, false);
    Debuger::Initialize(false, 0, false);
    WriteAllLevels();
    EXPECT_EQ(capture.Sink().Count(), 0u);
}

// A leading text with further arguments is a composite format, while a text alone is kept as it
// stands, braces included. When the first argument is not text, the values are joined without a
// separator and empty ones add nothing: 1, null and 'a' give "1a".
TEST_F(DebugerTest, MessageForms) {
    Debuger::Initialize(true, 0, false);
    struct Case {
        std::function<void()> call;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {[] { Debuger::Log("a {0} b {{x}}"); },
         "[提示] a {0} b {{x}}"},  // no arguments: as it stands
        {[] { Debuger::Log("{0}+{1}={2:f1}", 1, 2, 3.0); }, "[提示] 1+2=3.0"},
        {[] { Debuger::Log(std::string("x{0}"), "y"); }, "[提示] xy"},
        {[] { Debuger::Log(1, nullptr, 'a'); }, "[提示] 1a"},
        {[] { Debuger::Log(format::FormatArg(), 2.5); }, "[提示] 2.5"},
        {[] { Debuger::Log(true, -3); }, "[提示] True-3"},
        {[] { Debuger::Log(); }, "[提示] "},
        {[] { Debuger::Log(static_cast<const char*>(nullptr)); }, "[提示] "},
        {[] { Debuger::Log("中文 {0}", "文本"); }, "[提示] 中文 文本"},
    };
    for (const auto& c : cases) {
        capture.Sink().Clear();
        c.call();
        EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Plain),
                  std::vector<std::string>{c.expected});
    }
}

// Level 2 holds back plain lines, so their bad format string goes unnoticed. Errors and fatal
// lines pass the level and throw while formatting, before anything reaches the console, hence the
// count of 0.
TEST_F(DebugerTest, FormatFailureReachesTheCallerOnlyWhenTheLineWouldBeWritten) {
    Debuger::Initialize(true, 2, false);
    EXPECT_NO_THROW(Debuger::Log("{5}", 1));  // held back by the level: never formatted
    EXPECT_THROW(Debuger::LogError("{5}", 1), engine::FormatError);
    EXPECT_THROW(Debuger::LogFatal("{0", 1), engine::FormatError);
    EXPECT_EQ(capture.Sink().Count(), 0u);
}

// Framing, tracking and a custom colour are all switched on, yet outside the editor only tracking
// shows, as a bare tail after the line break.
TEST_F(DebugerTest, FramingAndTrackingOutsideTheEditorAddNoMarkUp) {
    Debuger::Initialize(true, 0, true);
    Debuger::IsOpenTrack = true;
    Debuger::SetWarningColor("#123456");
    Debuger::LogWarning("msg");
    const auto lines = capture.Sink().Messages(engine::LogKind::Warning);
    ASSERT_EQ(lines.size(), 1u);
    const std::string head = "[警告] msg\n";
    ASSERT_EQ(lines[0].substr(0, head.size()), head);
    // Only the layout is checked, because the frames themselves depend on the build and the test
    // runner.
    ExpectTailLayout(lines[0].substr(head.size()));
}

TEST_F(DebugerTest, FramingEnclosesTagAndMessageWithTheTailOutside) {
    // Must come before Initialize: it rebuilds the tags with mark-up, but it also switches the
    // logger off.
    DebugerState::Reset(true);
    Debuger::Initialize(true, 0, true);
    Debuger::IsOpenTrack = true;
    LoggingSite::Emit("msg");
    const auto lines = capture.Sink().Messages(engine::LogKind::Plain);
    ASSERT_EQ(lines.size(), 1u);
    const std::string head =
        ">-----------<color=#FFFACD>[提示]</color> <color=#CCFFFF>msg</color>------------<\n"
        "<color=#FF0000>";
    ASSERT_EQ(lines[0].substr(0, head.size()), head) << lines[0];
    const std::string tail = lines[0].substr(head.size());
    // The closing colour tag is 8 characters long; stopping here on a shorter tail keeps the
    // subtraction below from wrapping round.
    ASSERT_GE(tail.size(), 8u);
    EXPECT_EQ(tail.substr(tail.size() - 8), "</color>");
    const auto frames = TailLines(tail.substr(0, tail.size() - 8));
    // The tail starts at the function that called Log, with none of the logger's own frames before
    // it.
    EXPECT_EQ(frames[0].rfind("logger_test::LoggingSite: Emit()(at :", 0), 0u) << frames[0];
    ExpectTailLayout(tail.substr(0, tail.size() - 8));
}

TEST_F(DebugerTest, UnframedUntrackedLineIsTagBlankMessage) {
    Debuger::Initialize(true, 0, false);
    Debuger::LogError("x");
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Error),
              std::vector<std::string>{"[错误] x"});
}

// Level 3 with framing on and tracking off is the setting that would show a frame or lose the tail
// if fatal lines followed the ordinary rules. The message "boom {0}" has no arguments, so its
// braces stay.
TEST_F(DebugerTest, FatalAlwaysCarriesTheTailAndIsNeverFramed) {
    for (const bool inEditor : {false, true}) {
        DebugerState::Reset(inEditor);
        capture.Sink().Clear();
        Debuger::Initialize(true, 3, true);  // framing on, tracking off
        LoggingSite::EmitFatal("boom {0}");
        const auto entries = capture.Sink().Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].kind, engine::LogKind::Exception);
        const std::string head =
            inEditor
                ? "<color=#FF0000><b>[严重错误]</b></color> <color=#FF0000><b>boom {0}</b></color>"
                  "\n<color=#FF0000>"
                : "[严重错误] boom {0}\n";
        ASSERT_EQ(entries[0].message.substr(0, head.size()), head) << entries[0].message;
        std::string tail = entries[0].message.substr(head.size());
        // Inside the editor the tail ends with the 8 characters of the closing colour tag, which
        // would break the layout check.
        if (inEditor) tail = tail.substr(0, tail.size() - 8);
        EXPECT_EQ(TailLines(tail)[0].rfind("logger_test::LoggingSite: EmitFatal()(at :", 0), 0u)
            << tail;
        ExpectTailLayout(tail);
        // The entry also carries a stack of its own, apart from the tail in the message, and it
        // must name the logging function too.
        EXPECT_NE(entries[0].stack.find("EmitFatal"), std::string::npos) << entries[0].stack;
    }
}

// The calls run from CallerOfAskInfo through AskInfo to LogInfo, and the tail opens with
// CallerOfAskInfo.
TEST_F(DebugerTest, LogInfoStartsAtTheCallersCaller) {
    const std::string tail = LoggingSite::CallerOfAskInfo();
    EXPECT_EQ(TailLines(tail)[0].rfind("logger_test::LoggingSite: CallerOfAskInfo()(at :", 0), 0u)
        << tail;
    ExpectTailLayout(tail);
    EXPECT_EQ(tail.find(": AskInfo()"), std::string::npos) << tail;  // LogInfo's caller is skipped
}

// The colour set here applies to the message alone: the tag keeps FF33CC in both lines. A leading
// hash is not doubled in the mark-up.
TEST_F(DebugerTest, ColourWithOrWithoutHashGivesTheSameMarkUp) {
    DebugerState::Reset(true);
    Debuger::Initialize(true, 0, false);
    Debuger::SetErrorColor("#ABCDEF");
    Debuger::LogError("a");
    Debuger::SetErrorColor("ABCDEF");
    Debuger::LogError("a");
    const auto lines = capture.Sink().Messages(engine::LogKind::Error);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "<color=#FF33CC>[错误]</color> <color=#ABCDEF>a</color>");
    EXPECT_EQ(lines[1], lines[0]);
}

TEST_F(DebugerTest, TagsFollowTheEditorFlagTheyWereBuiltWith) {
    // Tags are fixed when built: switching the flag later changes message mark-up, not the tags.
    Debuger::Initialize(true, 0, false);
    // SetUp built the tags with the flag off, so the tag stays bare while the message is coloured
    // by the flag as it is now.
    DebugerExtension::OverrideInEditor(true);
    Debuger::Log("m");
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Plain),
              std::vector<std::string>{"[提示] <color=#CCFFFF>m</color>"});
}

// Runs without the fixture, so it sets the editor flag itself for each case and must clear the
// override at the end, or later tests would inherit it.
TEST(DebugerExtension, MarkUpOnlyInsideTheEditor) {
    struct Case {
        bool inEditor;
        std::string bold, color, colorWithHash, line;
    };
    const std::vector<Case> cases = {
        {false, "s", "s", "s", "s"},
        {true, "<b>s</b>", "<color=#00FF00>s</color>", "<color=#00FF00>s</color>",
         ">-----------s------------<"},
    };
    for (const auto& c : cases) {
        DebugerExtension::OverrideInEditor(c.inEditor);
        EXPECT_EQ(DebugerExtension::Bold("s"), c.bold);
        EXPECT_EQ(DebugerExtension::AppendColor("s", "00FF00"), c.color);
        EXPECT_EQ(DebugerExtension::AppendColor("s", "#00FF00"), c.colorWithHash);
        EXPECT_EQ(DebugerExtension::AppendLine("s"), c.line);
    }
    DebugerExtension::OverrideInEditor(std::nullopt);
    EXPECT_FALSE(DebugerExtension::InEditor());  // this engine never runs inside an editor
}

}  // namespace logger_test
