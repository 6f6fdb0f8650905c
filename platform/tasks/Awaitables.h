#pragma once

#include <concepts>
#include <coroutine>
#include <memory>

#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Scheduler.h"
#include "platform/tasks/TaskCore.h"

namespace tasks {

namespace detail {

// Needs a running scheduler; throws std::logic_error naming `what` when there is none, so that a
// coroutine fails loudly instead of waiting forever.
Scheduler& RequireScheduler(const char* what);

class NextFrameAwaiter {
public:
    explicit NextFrameAwaiter(Scheduler& scheduler) noexcept : scheduler_(&scheduler) {}
    bool await_ready() const noexcept { return false; }
    template <std::derived_from<PromiseBase> P>
    void await_suspend(std::coroutine_handle<P> handle) {
        Suspend(handle.promise());
    }
    void await_resume() const noexcept {}

private:
    void Suspend(PromiseBase& promise);
    Scheduler* scheduler_;
};

struct DelayState;

class DelayAwaiter {
public:
    DelayAwaiter(Scheduler& scheduler, double seconds, TimeKind kind, CancellationToken token)
        : scheduler_(&scheduler), seconds_(seconds), kind_(kind), token_(std::move(token)) {}
    bool await_ready() const noexcept { return token_.IsCancellationRequested(); }
    template <std::derived_from<PromiseBase> P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        return Suspend(handle.promise());
    }
    void await_resume() const;  // throws CancelledError when cancelled first

private:
    bool Suspend(PromiseBase& promise);
    Scheduler* scheduler_;
    double seconds_;
    TimeKind kind_;
    CancellationToken token_;
    std::shared_ptr<DelayState> state_;
    CancellationRegistration registration_;
};

class MainThreadAwaiter {
public:
    explicit MainThreadAwaiter(Scheduler* scheduler) noexcept : scheduler_(scheduler) {}
    bool await_ready() const noexcept { return scheduler_ == nullptr; }
    template <std::derived_from<PromiseBase> P>
    void await_suspend(std::coroutine_handle<P> handle) {
        Suspend(handle.promise());
    }
    void await_resume() const noexcept {}

private:
    void Suspend(PromiseBase& promise);
    Scheduler* scheduler_;  // null: already on the main thread
};

}  // namespace detail

// Continues at the start of the next frame (never within the current one).
detail::NextFrameAwaiter NextFrame();

// Continues at the first frame whose clock of `kind` has passed now + seconds; zero or less waits
// for the next frame. Scaled time follows the game's time scale, so a scale of 0 holds a scaled
// delay. Ends with CancelledError when `token` is cancelled first (also when it already was).
detail::DelayAwaiter Delay(double seconds, TimeKind kind = TimeKind::Scaled,
                           CancellationToken token = {});

// Continues on the main thread: at once when already there, else through the scheduler's posted
// work.
detail::MainThreadAwaiter SwitchToMainThread();

}  // namespace tasks
