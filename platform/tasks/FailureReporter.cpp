/*
 * Keeps one process-wide reporter behind a mutex and passes each non-null failure to it, or to
 * stderr while none is installed.
 */
#include "platform/tasks/FailureReporter.h"

#include <cstdio>
#include <mutex>
#include <typeinfo>
#include <utility>

namespace tasks {
namespace {

std::mutex g_mutex;
FailureReporter g_reporter;

void WriteToStderr(std::exception_ptr failure) {
    try {
        // Rethrowing gives access to the exception's type and message; the pointer must not be
        // null here.
        std::rethrow_exception(std::move(failure));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Unhandled task failure: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Unhandled task failure of a type that is not a std::exception\n");
    }
}

}  // namespace

FailureReporter SetUnhandledFailureReporter(FailureReporter reporter) {
    std::lock_guard lock(g_mutex);
    return std::exchange(g_reporter, std::move(reporter));
}

void ReportUnhandledFailure(std::exception_ptr failure) noexcept {
    if (!failure) return;
    FailureReporter reporter;
    {
        std::lock_guard lock(g_mutex);
        // Copied so the call runs outside the lock: a reporter that installs another would
        // otherwise deadlock.
        reporter = g_reporter;
    }
    try {
        if (reporter) {
            reporter(failure);
        } else {
            WriteToStderr(failure);
        }
    } catch (...) {
        // A reporter that fails has nowhere left to report to.
    }
}

}  // namespace tasks
