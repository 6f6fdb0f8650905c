#pragma once

#include <exception>
#include <functional>

namespace tasks {

// Where failures go that nobody can catch any more: work that threw inside the scheduler, a
// detached task's end callback that threw. The tasks library sits below the engine console, so the
// engine installs a reporter that writes to the console; until then failures go to stderr.
using FailureReporter = std::function<void(std::exception_ptr failure)>;

// Any thread. Returns the previous reporter; an empty function restores the stderr default.
FailureReporter SetUnhandledFailureReporter(FailureReporter reporter);

// Any thread. Never throws: a reporter that throws is ignored.
void ReportUnhandledFailure(std::exception_ptr failure) noexcept;

}  // namespace tasks
