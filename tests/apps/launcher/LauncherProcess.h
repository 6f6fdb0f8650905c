#pragma once

// Runs the launcher executable as a child process and captures what it tells its user; shared by
// every suite that drives the launcher from outside (options, console, boot runs).

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace launchertest {

struct LauncherRun {
    int exitCode = -1;  // the exit status, or 128 + the signal that ended it
    bool timedOut = false;
    std::string out;
    std::string err;
};

struct LauncherInvocation {
    std::vector<std::string> args;
    // Set (or, with no value, unset) in the child's environment; everything else is inherited.
    std::map<std::string, std::optional<std::string>> env;
    // Standard input: this text, then end of input. None: /dev/null.
    std::optional<std::string> input;
    // Standard input on a pseudo-terminal instead, where `input` is typed; it stays open (no end
    // of input) until the launcher has ended.
    bool inOnTerminal = false;
    // Standard error on a pseudo-terminal instead of a pipe (its line ends arrive as CR LF).
    bool errOnTerminal = false;
    std::chrono::seconds timeout{60};
};

// The launcher built beside the tests.
std::filesystem::path LauncherPath();

LauncherRun RunLauncher(const LauncherInvocation& invocation);

}  // namespace launchertest
