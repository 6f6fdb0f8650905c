// The launcher executable seen from outside: its options and exit codes, the version screen on
// standard output, and the engine console on standard error and in the data folder's log file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/apps/launcher/LauncherProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using launchertest::LauncherInvocation;
using launchertest::LauncherRun;
using launchertest::RunLauncher;

const std::filesystem::path kSampleApp = GC_SAMPLE_APP_DIR;

LauncherRun Launch(std::vector<std::string> args) {
    LauncherInvocation invocation;
    invocation.args = std::move(args);
    return RunLauncher(invocation);
}

std::string Describe(const LauncherRun& run) {
    return "exit " + std::to_string(run.exitCode) + "\n--- stdout\n" + run.out + "--- stderr\n" +
           run.err;
}

TEST(LauncherCommandLine, HelpListsTheOptionsAndExitCodes) {
    const LauncherRun run = Launch({"--help"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    for (const char* text : {"--app DIR", "--data DIR", "--frames N", "--seconds S", "--yes",
                             "Exit codes:", "  3  the boot sequence ended before the hand-over"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
    EXPECT_EQ(run.err, "");
}

struct BadArguments {
    std::vector<std::string> args;
    const char* says;
};

class LauncherBadArguments : public ::testing::TestWithParam<BadArguments> {};

TEST_P(LauncherBadArguments, AreAUsageErrorWithOneLineAndAHint) {
    const LauncherRun run = Launch(GetParam().args);
    EXPECT_EQ(run.exitCode, 2) << Describe(run);
    EXPECT_NE(run.err.find(std::string("launcher: ") + GetParam().says), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Try 'launcher --help'."), std::string::npos);
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, LauncherBadArguments,
    ::testing::Values(BadArguments{{"--bogus"}, "unknown option '--bogus'"},
                      BadArguments{{"stray"}, "unexpected argument 'stray'"},
                      BadArguments{{"--app"}, "option '--app' needs a value"},
                      BadArguments{{"--data="}, "option '--data' needs a value"},
                      BadArguments{{"--frames", "0"}, "--frames needs a whole number above 0"},
                      BadArguments{{"--frames", "3x"}, "--frames needs a whole number above 0"},
                      BadArguments{{"--seconds", "-1"}, "--seconds needs a number above 0"},
                      BadArguments{{"--yes=1"}, "option '--yes' takes no value"}));

TEST(LauncherCommandLine, AFolderWithoutResourcesCannotStart) {
    testsupport::TempFolder folder;
    const LauncherRun run = Launch({"--app", (folder / "nothing").string(), "--data",
                                    (folder / "data").string(), "--frames", "1"});
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    EXPECT_NE(run.err.find("launcher: not an application folder (no resources/ in it): "),
              std::string::npos)
        << run.err;
}

// The first frame raises the UI root and starts the boot sequence, which cannot have ended, let
// alone handed over, by the end of that frame.
TEST(LauncherRunning, StopsAtTheFrameLimitBeforeTheHandOver) {
    testsupport::TempFolder folder;
    const std::filesystem::path data = folder / "data";
    const LauncherRun run =
        Launch({"--app", kSampleApp.string(), "--data", data.string(), "--frames", "1"});
    EXPECT_EQ(run.exitCode, 5) << Describe(run);
    EXPECT_NE(run.err.find("launcher: stopped after 1 frame, before the hand-over (exit code 5)"),
              std::string::npos)
        << run.err;
    const std::string log = testsupport::ReadFile(data / "launcher.log");
    EXPECT_NE(log.find("[Launcher] start: application " + kSampleApp.string()), std::string::npos)
        << log;
    EXPECT_NE(log.find("[Launcher] exit 5: stopped after 1 frame"), std::string::npos) << log;
}

// The sample application's sources ship no package "Main" (the build assembles it), so the boot
// sequence shows the version screen, then fails at the package step with a message box whose
// answer, either button, ends the application before any hand-over.
class LauncherFailureBox : public ::testing::Test {
protected:
    LauncherRun Run(LauncherInvocation invocation) {
        invocation.args.insert(invocation.args.end(),
                               {"--app", kSampleApp.string(), "--data", (folder / "data").string(),
                                "--seconds", "30"});
        const LauncherRun run = RunLauncher(invocation);
        EXPECT_EQ(run.exitCode, 4) << Describe(run);
        EXPECT_NE(run.out.find("== version screen ==\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\n+-- "), std::string::npos) << "no box shown\n" << run.out;
        EXPECT_NE(
            run.err.find("launcher: the application was ended before the hand-over (exit code 4)"),
            std::string::npos)
            << run.err;
        return run;
    }
    testsupport::TempFolder folder;
};

TEST_F(LauncherFailureBox, WithoutATerminalItsCancelButtonAnswersAndTheLauncherSaysSo) {
    const LauncherRun run = Run({});
    EXPECT_NE(run.out.find("no terminal on standard input: answering \""), std::string::npos)
        << run.out;
}

TEST_F(LauncherFailureBox, YesAnswersItsOkButton) {
    LauncherInvocation invocation;
    invocation.args = {"--yes"};
    const LauncherRun run = Run(invocation);
    EXPECT_NE(run.out.find("--yes: answering \""), std::string::npos) << run.out;
}

TEST_F(LauncherFailureBox, AtATerminalTheTypedLineAnswersIt) {
    LauncherInvocation invocation;
    invocation.inOnTerminal = true;
    invocation.input = "perhaps\nc\n";
    const LauncherRun run = Run(invocation);
    const std::size_t asked = run.out.find("answer [o]k / [c]ancel: ");
    ASSERT_NE(asked, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("please answer o (\"", asked), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("no terminal on standard input"), std::string::npos) << run.out;
}

// The sample application as the build assembles it: offline, from the version screen to the
// hand-over, whose hot-update code ends the application after a short while.
TEST(LauncherHandOver, TheBuiltSampleRunsOfflineToItsHotUpdateCodesEnd) {
#ifndef GC_BUILT_SAMPLE_APP_DIR
    GTEST_SKIP() << "the build assembles no sample application";
#else
    testsupport::TempFolder folder;
    const LauncherRun run = Launch({"--app", GC_BUILT_SAMPLE_APP_DIR, "--data",
                                    (folder / "data").string(), "--seconds", "60"});
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_NE(run.out.find("== version screen ==\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("+-- "), std::string::npos) << "an offline start asks nothing\n"
                                                       << run.out;
    EXPECT_EQ(run.err.find("launcher: "), std::string::npos) << run.err;
    EXPECT_NE(testsupport::ReadFile(folder / "data" / "launcher.log").find("[Launcher] exit 0\n"),
              std::string::npos);
#endif
}

// An application without its UI root template never starts a boot sequence: only the wall-time
// limit ends the run.
TEST(LauncherRunning, StopsAfterTheGivenWallTime) {
    testsupport::TempFolder folder;
    std::filesystem::create_directories(folder / "app" / "resources");
    const auto start = std::chrono::steady_clock::now();
    const LauncherRun run = Launch({"--app", (folder / "app").string(), "--data",
                                    (folder / "data").string(), "--seconds", "0.3"});
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.exitCode, 5) << Describe(run);
    EXPECT_GE(took, 0.3);
    EXPECT_NE(run.err.find("stopped after 0.3 seconds, before the hand-over"), std::string::npos)
        << run.err;
}

// An application folder without the UI root's template: the engine console's error reaches
// standard error with its kind in front and no colour codes (a pipe is no terminal), and the log
// file with a timestamp, its kind and the stack below it. A second run appends.
TEST(LauncherConsole, EntriesGoToStandardErrorAndTheLogFile) {
    testsupport::TempFolder folder;
    std::filesystem::create_directories(folder / "app" / "resources");
    const std::filesystem::path data = folder / "data";
    LauncherInvocation invocation;
    invocation.args = {"--app", (folder / "app").string(), "--data", data.string(), "--frames",
                       "4"};

    const LauncherRun run = RunLauncher(invocation);
    EXPECT_EQ(run.exitCode, 5) << Describe(run);
    const std::string line = "error: UI template MainPackageRes/Prefabs/UIRoot could not be loaded";
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\033'), std::string::npos) << run.err;

    const std::string log = testsupport::ReadFile(data / "launcher.log");
    const std::size_t at =
        log.find(" [Error] UI template MainPackageRes/Prefabs/UIRoot could not be loaded");
    ASSERT_NE(at, std::string::npos) << log;
    // "YYYY-MM-DD HH:MM:SS.mmm" before it, at the start of its line.
    ASSERT_GE(at, 23u);
    const std::string stamp = log.substr(at - 23, 23);
    EXPECT_TRUE(at == 23 || log[at - 24] == '\n') << log;
    EXPECT_EQ(stamp[4], '-');
    EXPECT_EQ(stamp[10], ' ');
    EXPECT_EQ(stamp[19], '.');
    EXPECT_NE(log.find("\n    ", at), std::string::npos) << "no stack below the entry\n" << log;

    RunLauncher(invocation);
    const std::string twice = testsupport::ReadFile(data / "launcher.log");
    EXPECT_EQ(twice.substr(0, log.size()), log);
    EXPECT_NE(twice.find("[Launcher] start", log.size()), std::string::npos);
}

TEST(LauncherConsole, ColoursOnATerminalUnlessNoColorIsSet) {
    testsupport::TempFolder folder;
    std::filesystem::create_directories(folder / "app" / "resources");
    LauncherInvocation invocation;
    invocation.args = {
        "--app", (folder / "app").string(), "--data", (folder / "data").string(), "--frames", "3"};
    invocation.errOnTerminal = true;
    invocation.env["NO_COLOR"] = std::nullopt;
    const std::string red = "\033[31merror: UI template MainPackageRes/Prefabs/UIRoot";

    const LauncherRun coloured = RunLauncher(invocation);
    EXPECT_EQ(coloured.exitCode, 5) << Describe(coloured);
    EXPECT_NE(coloured.err.find(red), std::string::npos) << coloured.err;

    invocation.env["NO_COLOR"] = "1";
    const LauncherRun plain = RunLauncher(invocation);
    EXPECT_EQ(plain.err.find('\033'), std::string::npos) << plain.err;
    EXPECT_NE(plain.err.find("error: UI template MainPackageRes/Prefabs/UIRoot"), std::string::npos)
        << plain.err;
}

TEST(LauncherConsole, DataFolderDefaultsUnderTheUsersDataHome) {
    testsupport::TempFolder folder;
    LauncherInvocation invocation;
    invocation.args = {"--app", kSampleApp.string(), "--frames", "2"};
    invocation.env["XDG_DATA_HOME"] = (folder / "xdg").string();
    const LauncherRun run = RunLauncher(invocation);
    EXPECT_EQ(run.exitCode, 5) << Describe(run);
    EXPECT_TRUE(std::filesystem::exists(folder / "xdg" / "gameclient" / "launcher.log"));
}

}  // namespace
