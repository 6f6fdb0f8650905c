#pragma once

#include <exception>
#include <utility>

#include "platform/tasks/Task.h"

class TaskExtensions {
public:
    TaskExtensions() = delete;

    // Fire-and-forget: lets `task` run to its end without an owner. A task that has already
    // completed or been cancelled is simply dropped. Otherwise a failure other than cancellation is
    // written once to the engine console as an exception entry, on the thread that ends the task;
    // it never reaches the caller. An empty task does nothing.
    template <class T>
    static void Forget(tasks::Task<T>&& task) {
        if (!task.IsValid()) return;
        if (task.IsDone() && !task.IsFaulted()) return;
        tasks::Detach(std::move(task), &ReportFailure);
    }

private:
    // Called once at the task's end: null on success.
    static void ReportFailure(std::exception_ptr failure) noexcept;
};
