/*
 * Runs command line tools as child processes, either to their end or left running under the test's
 * control. RunTool gathers both output streams and then the exit code, while RunningTool forwards
 * its calls to the ChildProcess it owns. Both build the argument list the same way, with the
 * program first.
 */
#include "tests/tools/ToolProcess.h"

#include <utility>

namespace testsupport {
namespace {

std::vector<std::string> CommandLine(const std::string& program,
                                     const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

}  // namespace

ToolResult RunTool(const std::string& program, const std::vector<std::string>& arguments) {
    ChildProcess child(CommandLine(program, arguments),
                       {.out = ChildStream::Piped(), .err = ChildStream::Piped()});
    // Output is collected before waiting for the exit, because a tool that fills a pipe nobody
    // reads would block and never end.
    ChildOutput output = child.Collect(std::chrono::seconds(60));
    ToolResult result;
    result.out = std::move(output.out);
    result.err = std::move(output.err);
    result.exitCode = child.Wait();
    return result;
}

RunningTool::RunningTool(const std::string& program, const std::vector<std::string>& arguments)
    : child_(CommandLine(program, arguments), {.out = ChildStream::Piped()}) {}

RunningTool::~RunningTool() = default;

std::optional<std::string> RunningTool::ReadLine(std::chrono::milliseconds timeout) {
    return child_.ReadLine(timeout);
}

void RunningTool::Signal(int signal) {
    child_.Signal(signal);
}

std::optional<int> RunningTool::Wait(std::chrono::milliseconds timeout) {
    return child_.Wait(timeout);
}

}  // namespace testsupport
