#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tasks/FailureReporter.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/ManualFrames.h"

namespace tasks::testing {

// Collects what reaches the unhandled-failure reporter, as "what()" texts.
class ReportedFailures {
public:
    ReportedFailures() {
        previous_ = SetUnhandledFailureReporter([this](std::exception_ptr failure) {
            std::string text;
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                text = e.what();
            } catch (...) {
                text = "<unknown>";
            }
            std::lock_guard lock(mutex_);
            texts_.push_back(text);
        });
    }
    ~ReportedFailures() { SetUnhandledFailureReporter(std::move(previous_)); }

    std::vector<std::string> Texts() const {
        std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    FailureReporter previous_;
};

// Counts live instances, so that a test sees a coroutine frame (which holds one) being freed.
struct Alive {
    static inline int count = 0;
    Alive() { ++count; }
    Alive(const Alive&) { ++count; }
    ~Alive() { --count; }
};

// A bare scheduler driven by hand, with this thread as the main thread.
class FramesTest : public ::testing::Test {
protected:
    FramesTest() { SetMainThread(); }
    ~FramesTest() override { ClearMainThread(); }

    ReportedFailures reported;
    ManualFrames frames;
};

}  // namespace tasks::testing
