/*
 * Runs short shell scripts as real child processes and checks what ChildProcess reports about
 * them. Most tests go through Shell, which hands a script to "sh -c" together with the stream and
 * environment choices under test. The scripts either end by themselves or sleep for 30 seconds,
 * far past the short timeouts, so the waiting, killing and reaping paths meet a child that is
 * surely still alive.
 */
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>

#include "tests/support/TempFolder.h"

namespace testsupport {
namespace {

using namespace std::chrono_literals;

ChildProcess Shell(const std::string& script, ChildOptions options = {}) {
    return ChildProcess({"sh", "-c", script}, std::move(options));
}

TEST(ChildProcess, ReportsTheExitStatusOrTheSignalThatEndedIt) {
    struct Case {
        const char* script;
        int code;
    };
    // A child ended by a signal is reported as 128 plus the signal number, so SIGTERM (15) gives
    // 143.
    for (const Case& c :
         {Case{"exit 0", 0}, Case{"exit 3", 3}, Case{"kill -TERM $$", 128 + SIGTERM}}) {
        SCOPED_TRACE(c.script);
        ChildProcess child = Shell(c.script);
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.Wait(), c.code);
        EXPECT_EQ(child.Wait(), c.code) << "a second wait answers the same";
    }
}

TEST(ChildProcess, AProgramThatIsNotThereDoesNotStart) {
    ChildProcess child({"/nonexistent/program"}, {.out = ChildStream::Piped()});
    EXPECT_FALSE(child.Started());
    EXPECT_EQ(child.Out(), -1);
    EXPECT_EQ(child.Wait(), -1);
}

TEST(ChildProcess, PipesInputThroughAndCollectsBothOutputs) {
    ChildProcess child = Shell(
        "cat; echo problem >&2",
        {.in = ChildStream::Piped(), .out = ChildStream::Piped(), .err = ChildStream::Piped()});
    child.Write("typed text");
    // cat reads until its input ends, so without this close it would keep running and Collect
    // would use up its 10 seconds.
    child.CloseIn();
    const ChildOutput output = child.Collect(10s);
    EXPECT_FALSE(output.timedOut);
    EXPECT_EQ(output.out, "typed text");
    EXPECT_EQ(output.err, "problem\n");
    EXPECT_EQ(child.Wait(), 0);
}

TEST(ChildProcess, ChangesOnlyTheNamedVariablesOfItsEnvironment) {
    ::setenv("GC_CHILD_KEPT", "kept", 1);
    ::setenv("GC_CHILD_REMOVED", "present", 1);
    // The form ${NAME-unset} prints "unset" only for a variable that does not exist; one that was
    // merely emptied would print nothing and fail the comparison.
    ChildProcess child =
        Shell("echo \"$GC_CHILD_KEPT ${GC_CHILD_REMOVED-unset} $GC_CHILD_ADDED\"",
              {.out = ChildStream::Piped(),
               .environment = {{"GC_CHILD_REMOVED", std::nullopt}, {"GC_CHILD_ADDED", "added"}}});
    EXPECT_EQ(child.ReadLine(10s), "kept unset added");
    ::unsetenv("GC_CHILD_KEPT");
    ::unsetenv("GC_CHILD_REMOVED");
}

TEST(ChildProcess, WritesToAFileItEmptiesFirstAndReadsNothingFromTheNullDevice) {
    TempFolder folder;
    WriteFile(folder / "out.txt", "old contents that are longer");
    // The old text is longer than "new\n", so a file that was not emptied would still show its
    // tail.
    ChildProcess child = Shell("cat; echo new", {.in = ChildStream::Null(),
                                                 .out = ChildStream::ToFile(folder / "out.txt")});
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(ReadFile(folder / "out.txt"), "new\n");
}

TEST(ChildProcess, ReadsLinesAsTheyComeAndWaitsNoLongerThanAsked) {
    // exec puts sleep in the shell's place under the same process id, so SIGKILL hits the sleeper
    // itself and the pipe has no second holder.
    ChildProcess child =
        Shell("echo first; echo second; exec sleep 30", {.out = ChildStream::Piped()});
    EXPECT_EQ(child.ReadLine(10s), "first");
    EXPECT_EQ(child.ReadLine(10s), "second");
    EXPECT_EQ(child.ReadLine(50ms), std::nullopt);
    EXPECT_EQ(child.Poll(), std::nullopt);
    EXPECT_EQ(child.Wait(50ms), std::nullopt);
    child.Signal(SIGKILL);
    EXPECT_EQ(child.Wait(10s), 128 + SIGKILL);
}

TEST(ChildProcess, AChildStillRunningAtDestructionIsKilledAndReaped) {
    pid_t pid = 0;
    {
        ChildProcess child = Shell("exec sleep 30");
        ASSERT_TRUE(child.Started());
        pid = child.Pid();
    }
    // Reaped: the process id names no child of ours any more.
    EXPECT_EQ(::kill(pid, 0), -1);
}

}  // namespace
}  // namespace testsupport
