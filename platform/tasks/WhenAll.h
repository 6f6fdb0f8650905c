#pragma once

#include <exception>
#include <utility>
#include <vector>

#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"

namespace tasks {

namespace detail {
// Collects how a group of tasks ended: a fault outranks a cancellation, and the first fault in the
// group's order is the one reported.
class GroupOutcome {
public:
    void Add(std::exception_ptr failure) {
        if (!failure) return;
        if (IsCancellation(failure)) {
            cancelled_ = true;
        } else if (!fault_) {
            fault_ = std::move(failure);
        }
    }
    void Rethrow() const {
        if (fault_) std::rethrow_exception(fault_);
        if (cancelled_) throw CancelledError();
    }

private:
    std::exception_ptr fault_;
    bool cancelled_ = false;
};
}  // namespace detail

// Ends when every task has ended (the tasks already run: they started when made). Fails with the
// first fault in vector order when any faulted, else is cancelled when any was cancelled. An empty
// vector gives a finished task.
inline Task<void> WhenAll(std::vector<Task<void>> tasks) {
    detail::GroupOutcome outcome;
    for (auto& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            outcome.Add(std::current_exception());
        }
    }
    outcome.Rethrow();
}

// As above; the values in the order of the tasks.
template <typename T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    detail::GroupOutcome outcome;
    for (auto& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            outcome.Add(std::current_exception());
        }
    }
    outcome.Rethrow();
    std::vector<T> values;
    values.reserve(tasks.size());
    for (auto& task : tasks) values.push_back(std::move(task.Result()));
    co_return values;
}

}  // namespace tasks
