#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCore.h"

namespace tasks {

namespace detail {

template <typename T>
struct CompletionValue {
    std::optional<T> value;
};
template <>
struct CompletionValue<void> {};

template <typename T>
class CompletionState {
public:
    bool IsDone() const {
        std::lock_guard lock(mutex_);
        return done_;
    }

    template <typename... Args>
    bool TryComplete(std::exception_ptr failure, Args&&... value) {
        std::vector<Resumer> waiters;
        {
            std::lock_guard lock(mutex_);
            if (done_) return false;
            if constexpr (!std::is_void_v<T>) {
                if (!failure) result_.value.emplace(std::forward<Args>(value)...);
            }
            failure_ = std::move(failure);
            done_ = true;
            waiters.swap(waiters_);
        }
        for (auto& waiter : waiters) waiter.Resume();
        return true;
    }

    // The source's last handle is gone without completing: the waiting coroutines can never go on.
    void Abandon() {
        std::vector<Resumer> waiters;
        {
            std::lock_guard lock(mutex_);
            waiters.swap(waiters_);
        }
    }

    // False when already completed (the awaiter then does not suspend).
    bool AddWaiter(PromiseBase& promise) {
        std::lock_guard lock(mutex_);
        if (done_) return false;
        waiters_.emplace_back(promise);
        return true;
    }

    // Main thread, once done.
    T Get() const {
        if (failure_) std::rethrow_exception(failure_);
        if constexpr (!std::is_void_v<T>) return *result_.value;
    }

private:
    mutable std::mutex mutex_;
    bool done_ = false;
    std::exception_ptr failure_;
    CompletionValue<T> result_;
    std::vector<Resumer> waiters_;
};

template <typename T>
class CompletionAwaiter {
public:
    explicit CompletionAwaiter(std::shared_ptr<CompletionState<T>> state)
        : state_(std::move(state)) {}
    bool await_ready() const { return state_->IsDone(); }
    template <std::derived_from<PromiseBase> P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        return state_->AddWaiter(handle.promise());
    }
    T await_resume() const { return state_->Get(); }

private:
    std::shared_ptr<CompletionState<T>> state_;
};

// Keeps the state's waiters while some CompletionSource copy lives.
template <typename T>
struct CompletionHandle {
    std::shared_ptr<CompletionState<T>> state = std::make_shared<CompletionState<T>>();
    CompletionHandle() = default;
    CompletionHandle(const CompletionHandle&) = delete;
    CompletionHandle& operator=(const CompletionHandle&) = delete;
    ~CompletionHandle() { state->Abandon(); }
};

}  // namespace detail

// A task completed by a callback rather than by a coroutine. Copies share one completion, so a copy
// can be captured by the callback; the first Set wins. Any thread may complete it: the awaiting
// coroutines resume on the main thread. When every copy is gone without completing, the tasks that
// wait on it can never finish and are freed with their last owner.
// Each awaiting coroutine receives a copy of the value, so a value type must be copyable.
template <typename T = void>
class CompletionSource {
public:
    CompletionSource() : handle_(std::make_shared<detail::CompletionHandle<T>>()) {}

    // A new task for each call; all of them end with the same outcome.
    Task<T> GetTask() const { return Await(handle_->state); }

    bool IsDone() const { return handle_->state->IsDone(); }

    template <typename... Args>
    requires(std::is_void_v<T>
                 ? sizeof...(Args) == 0
                 : std::constructible_from<T, Args&&...>) bool TrySetResult(Args&&... value) {
        return handle_->state->TryComplete(nullptr, std::forward<Args>(value)...);
    }
    bool TrySetException(std::exception_ptr failure) {
        if (!failure) throw std::invalid_argument("tasks: completing with a null exception");
        return handle_->state->TryComplete(std::move(failure));
    }
    template <typename E>
    requires std::derived_from<std::decay_t<E>, std::exception>
    bool TrySetException(E&& failure) {
        return TrySetException(std::make_exception_ptr(std::forward<E>(failure)));
    }
    bool TrySetCancelled() { return TrySetException(std::make_exception_ptr(CancelledError())); }

    // As the Try forms, but completing twice is a std::logic_error.
    template <typename... Args>
    void SetResult(Args&&... value) {
        Require(TrySetResult(std::forward<Args>(value)...));
    }
    template <typename E>
    void SetException(E&& failure) {
        Require(TrySetException(std::forward<E>(failure)));
    }
    void SetCancelled() { Require(TrySetCancelled()); }

private:
    static Task<T> Await(std::shared_ptr<detail::CompletionState<T>> state) {
        co_return co_await detail::CompletionAwaiter<T>(std::move(state));
    }
    static void Require(bool completed) {
        if (!completed) throw std::logic_error("tasks: the completion source is already completed");
    }

    std::shared_ptr<detail::CompletionHandle<T>> handle_;
};

}  // namespace tasks
