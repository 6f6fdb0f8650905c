// The launcher's terminal pieces over real files standing in for the streams: option reading,
// the live progress line between other output, the console's formats and the log file.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "apps/launcher/ConsoleSinks.h"
#include "apps/launcher/LauncherOptions.h"
#include "apps/launcher/StartupScreenPresenter.h"
#include "apps/launcher/Terminal.h"
#include "tests/support/TempFolder.h"

namespace {

using launcher::Terminal;
using launcher::TerminalStreams;

// Stands in for a process stream: a temporary file that the C library deletes once it is closed.
// The smart pointer owns the handle, so closing happens when the test's `Streams` goes away.
struct File {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file{std::tmpfile()};
    // Flushes first so that text still in the stdio buffer is counted, then reads from the start
    // in chunks until `fread` returns 0. The final seek puts the position back at the end, so
    // later writes append, and it is also the repositioning C demands between reading and writing
    // one stream.
    std::string Text() const {
        std::fflush(file.get());
        std::rewind(file.get());
        std::string text;
        char chunk[512];
        while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get()))
            text.append(chunk, n);
        std::fseek(file.get(), 0, SEEK_END);
        return text;
    }
};

// Owns both files while `Make` hands out bare pointers to them, so it has to outlive the
// `Terminal` built from it; the tests declare it first for that reason.
struct Streams {
    File out;
    File err;
    TerminalStreams Make(bool terminal) const {
        TerminalStreams s;
        s.out = out.file.get();
        s.err = err.file.get();
        s.outIsTerminal = terminal;
        s.errIsTerminal = terminal;
        return s;
    }
};

TEST(LauncherOptionsReading, ValuesInEitherFormAndTheFlags) {
    // A value may follow `=` or come as the next argument. The space in `/a b` must survive, since
    // the arguments arrive already split.
    const auto parsed = launcher::ParseOptions(
        {"--app=/a b", "--data", "/d", "--frames", "7", "--seconds=1.5", "-y"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.appFolder, "/a b");
    EXPECT_EQ(parsed.options.dataFolder, "/d");
    EXPECT_EQ(parsed.options.frames, 7);
    EXPECT_EQ(parsed.options.seconds, 1.5);
    EXPECT_TRUE(parsed.options.yes);
    EXPECT_FALSE(parsed.options.help);
}

TEST(LauncherOptionsReading, DefaultAppFolderIsTheBuiltSampleNextToTheLauncher) {
    testsupport::TempFolder folder;
    const auto exe = folder / "build" / "apps" / "launcher" / "launcher";
    std::filesystem::create_directories(folder / "cwd" / "samples" / "app" / "resources");
    // With no sample in the build tree yet, the one under the working directory is found.
    EXPECT_EQ(launcher::DefaultAppFolder(exe, folder / "cwd"), folder / "cwd" / "samples" / "app");
    // Once both samples exist, the built one wins. It is located from the launcher's path alone:
    // `exe` itself is not created here.
    std::filesystem::create_directories(folder / "build" / "samples" / "app" / "resources");
    EXPECT_EQ(launcher::DefaultAppFolder(exe, folder / "cwd"),
              folder / "build" / "samples" / "app");
    EXPECT_EQ(launcher::DefaultAppFolder({}, folder / "elsewhere"), std::filesystem::path());
}

TEST(LauncherTerminal, OffATerminalTheLiveLineIsPlainLines) {
    Streams streams;
    Terminal terminal(streams.Make(false));
    terminal.Live("[--] 0%");
    terminal.Line("status");
    terminal.Live("[##] 100%");
    terminal.EndLive();
    terminal.Error("warning: w");
    // Each live text gets its own line end as it is written, so `EndLive` has nothing left to add.
    EXPECT_EQ(streams.out.Text(), "[--] 0%\nstatus\n[##] 100%\n");
    EXPECT_EQ(streams.err.Text(), "warning: w\n");
}

TEST(LauncherTerminal, OnATerminalTheLiveLineIsRedrawnBelowOtherOutput) {
    Streams streams;
    Terminal terminal(streams.Make(true));
    terminal.Live("A");
    terminal.Live("B");
    terminal.Line("status");
    terminal.Error("error: e");
    terminal.EndLive();
    terminal.Line("after");
    const std::string clear = "\r\033[K";
    // Traced: A is drawn, cleared for B, and B is cleared for the status line and drawn again
    // below it. The error goes to the other stream, yet it still clears and redraws B here,
    // because both streams share one screen. `EndLive` then adds the line end that keeps "after"
    // off the bar.
    EXPECT_EQ(streams.out.Text(), "A" + clear + "B" + clear + "status\nB" + clear + "B\nafter\n");
    EXPECT_EQ(streams.err.Text(), "error: e\n");
}

TEST(LauncherTerminal, APromptKeepsItsLineAndComesBackBelowLaterLines) {
    Streams streams;
    Terminal terminal(streams.Make(true));
    terminal.Prompt("answer: ");
    terminal.Live("bar");  // held back while the question waits
    terminal.Line("status");
    terminal.EndPrompt(true);  // the user's Enter ended the line
    // The status line first ends the prompt's line instead of clearing it, then the prompt is
    // written again. `EndPrompt(true)` adds no line end, and the held-back bar appears at that
    // point.
    EXPECT_EQ(streams.out.Text(), "answer: \nstatus\nanswer: bar");
}

TEST(LauncherConsoleFormat, KindPrefixesAndColours) {
    struct Case {
        engine::LogKind kind;
        const char* plain;
        const char* coloured;
    };
    // The stack text shows up for an exception alone, and outside the colour. The reset code comes
    // before the line end, so the colour does not run into the next line.
    for (const Case& c : {
             Case{engine::LogKind::Plain, "m\n", "m\n"},
             Case{engine::LogKind::Warning, "warning: m\n", "\033[33mwarning: m\033[0m\n"},
             Case{engine::LogKind::Error, "error: m\n", "\033[31merror: m\033[0m\n"},
             Case{engine::LogKind::Exception, "exception: m\nat here\n",
                  "\033[31mexception: m\033[0m\nat here\n"},
         }) {
        engine::LogEntry entry{c.kind, "m", "at here", {}};
        EXPECT_EQ(launcher::TerminalConsoleSink::Format(entry, false), c.plain);
        EXPECT_EQ(launcher::TerminalConsoleSink::Format(entry, true), c.coloured);
    }
}

TEST(LauncherConsoleFormat, ColoursOnlyOnATerminalWithoutNoColor) {
    // The test's own standard error is whatever ctest gives it; only NO_COLOR is under control.
    ::setenv("NO_COLOR", "1", 1);
    EXPECT_FALSE(TerminalStreams::Process().errColours);
    ::unsetenv("NO_COLOR");
    // Compared with the terminal flag instead of a fixed value, so the check holds both in a shell
    // and under a redirected run.
    EXPECT_EQ(TerminalStreams::Process().errColours, TerminalStreams::Process().errIsTerminal);
}

TEST(LauncherLogFile, AppendsEntriesWithTimeKindAndIndentedRest) {
    testsupport::TempFolder folder;
    const auto path = folder / "launcher.log";
    testsupport::WriteFile(path, "earlier\n");
    {
        // The inner block closes the sink before the file is read back.
        launcher::LogFileSink sink(path);
        ASSERT_TRUE(sink.Opened());
        sink.Write({engine::LogKind::Plain, "plain", "plain stack", {}});
        // The message's second line and both stack lines are expected indented by four spaces, and
        // the stack's trailing line end must not produce an empty entry.
        sink.Write({engine::LogKind::Warning, "two\nlines", "frame 1\nframe 2\n", {}});
        sink.Note("exit 0");
    }
    const std::string text = testsupport::ReadFile(path);
    ASSERT_EQ(text.substr(0, 8), "earlier\n");
    std::istringstream lines(text.substr(8));
    std::string line;
    std::vector<std::string> rest;
    while (std::getline(lines, line)) rest.push_back(line);
    // One line for the plain entry, whose stack is left out, four for the warning and one for the
    // note.
    ASSERT_EQ(rest.size(), 6u) << text;
    // The first 23 characters depend on the time of the run, so the comparison starts after them.
    EXPECT_EQ(rest[0].substr(23), " [Log] plain");
    EXPECT_EQ(rest[1].substr(23), " [Warning] two");
    EXPECT_EQ(rest[2], "    lines");
    EXPECT_EQ(rest[3], "    frame 1");
    EXPECT_EQ(rest[4], "    frame 2");
    EXPECT_EQ(rest[5].substr(23), " [Launcher] exit 0");
}

TEST(LauncherLogFile, AFolderThatCannotHoldItIsReported) {
    testsupport::TempFolder folder;
    launcher::LogFileSink sink(folder / "missing" / "launcher.log");
    EXPECT_FALSE(sink.Opened());
    // Writing to a sink that did not open must be harmless; the test passes if this returns
    // without throwing.
    sink.Write({engine::LogKind::Error, "dropped", "", {}});
}

TEST(LauncherProgress, BarFilesAndSizes) {
    using launcher::StartupScreenPresenter;
    // 3145728 of 10485760 bytes is 30%, which fills 3 of the 10 cells.
    EXPECT_EQ(StartupScreenPresenter::ProgressText(10, 3, 10485760, 3145728, 10),
              "[###-------] 30%  3/10 files  3.00MB/10.00MB");
    // Empty files only: the count fills the bar.
    EXPECT_EQ(StartupScreenPresenter::ProgressText(4, 2, 0, 0, 10),
              "[#####-----] 50%  2/4 files  0.00B/0.00B");
    // With no files and no bytes there is nothing to divide by, and the result is an empty bar at
    // 0%.
    EXPECT_EQ(StartupScreenPresenter::ProgressText(0, 0, 0, 0, 4),
              "[----] 0%  0/0 files  0.00B/0.00B");
    // More reported than announced stays a full bar.
    EXPECT_EQ(StartupScreenPresenter::ProgressText(1, 1, 100, 150, 4),
              "[####] 100%  1/1 files  150.00B/100.00B");
}

}  // namespace
