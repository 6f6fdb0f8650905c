#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace testsupport {

struct ToolResult {
    int exitCode = -1;  // the exit status, or 128 + signal when killed
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` to its end and collects what it wrote.
ToolResult RunTool(const std::string& program, const std::vector<std::string>& arguments);

// A program left running: its stdout can be read line by line; it is killed when still running
// at destruction.
class RunningTool {
public:
    RunningTool(const std::string& program, const std::vector<std::string>& arguments);
    ~RunningTool();
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    // The next line of stdout without its line break; nothing when none came in time.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    void Signal(int signal);
    // Waits for the end; the exit code as in ToolResult, or nothing after `timeout`.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

private:
    ChildProcess child_;
};

}  // namespace testsupport
