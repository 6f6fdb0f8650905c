#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/tasks/Cancellation.h"
#include "platform/tasks/TaskCore.h"

namespace tasks {

template <typename T = void>
class Task;

namespace detail {

template <typename T>
class TaskPromise final : public PromiseBase {
public:
    Task<T> get_return_object() noexcept;

    template <typename U>
    requires std::constructible_from<T, U&&>
    void return_value(U&& value) { value_.emplace(std::forward<U>(value)); }

    T& Value() {
        RethrowIfFailed();
        return *value_;
    }

private:
    std::optional<T> value_;
};

template <>
class TaskPromise<void> final : public PromiseBase {
public:
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void Value() const { RethrowIfFailed(); }
};

template <typename T>
struct ConstRef {
    using Type = const T&;
};
template <>
struct ConstRef<void> {
    using Type = void;
};

}  // namespace detail

// An asynchronous operation as a C++20 coroutine. It starts at once and runs on the calling thread
// until it first has to wait; every continuation afterwards runs on the main thread. It ends with a
// value, a failure (the exception, rethrown by co_await and Result()), or a cancellation (a
// CancelledError, which does not count as a fault).
//
// Move-only. Dropping the last Task of an unfinished coroutine lets it run on to its end
// unobserved; a coroutine that can never continue (its awaited operation was dropped) is then
// freed. An empty Task (default-made or moved from) is neither done nor awaitable.
template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using ValueType = T;

    Task() noexcept = default;
    Task(Task&& other) noexcept : promise_(std::exchange(other.promise_, nullptr)) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            promise_ = std::exchange(other.promise_, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool IsValid() const noexcept { return promise_ != nullptr; }
    explicit operator bool() const noexcept { return IsValid(); }

    bool IsDone() const noexcept { return promise_ && promise_->IsDone(); }
    bool IsSucceeded() const noexcept { return IsDone() && !promise_->Exception(); }
    bool IsFaulted() const noexcept { return promise_ && promise_->IsFaulted(); }
    bool IsCancelled() const noexcept { return promise_ && promise_->IsCancelled(); }
    // The failure or cancellation of a done task; null otherwise.
    std::exception_ptr Exception() const noexcept {
        return promise_ ? promise_->Exception() : std::exception_ptr{};
    }

    // The value of a done task; rethrows its failure. std::logic_error while it still runs.
    std::add_lvalue_reference_t<T> Result() {
        RequireDone();
        return promise_->Value();
    }
    typename detail::ConstRef<T>::Type Result() const {
        RequireDone();
        return promise_->Value();
    }

    // `co_await task` yields a reference into this task; `co_await std::move(task)` yields the
    // value and lets go of the finished coroutine as soon as the awaiting one continues.
    auto operator co_await() & { return Awaiter<false>(*this); }
    auto operator co_await() && { return Awaiter<true>(std::move(*this)); }

    // Gives up ownership, leaving this task empty: the coroutine runs to its end and `onEnd` is
    // called with null on success or the failure (cancellation included). See tasks::Detach.
    void Detach(std::function<void(std::exception_ptr)> onEnd = {}) && {
        if (!promise_) throw std::logic_error("tasks: detaching an empty task");
        promise_->SetOnEnd(std::move(onEnd));
        Reset();
    }

private:
    friend class detail::TaskPromise<T>;
    explicit Task(promise_type& promise) noexcept : promise_(&promise) {}

    void Reset() noexcept {
        if (promise_) std::exchange(promise_, nullptr)->ReleaseRef();
    }
    void RequireDone() const {
        if (!promise_) throw std::logic_error("tasks: the task is empty");
        if (!promise_->IsDone()) throw std::logic_error("tasks: the task has not finished");
    }

    template <bool Owning>
    class Awaiter {
    public:
        using Holder = std::conditional_t<Owning, Task, Task&>;
        explicit Awaiter(Holder task) : task_(std::forward<Holder>(task)) {
            if (!task_.promise_) throw std::logic_error("tasks: awaiting an empty task");
        }
        bool await_ready() const noexcept { return task_.promise_->IsDone(); }
        template <std::derived_from<detail::PromiseBase> P>
        bool await_suspend(std::coroutine_handle<P> awaiting) {
            return task_.promise_->SetAwaiter(awaiting.promise());
        }
        decltype(auto) await_resume() {
            if constexpr (std::is_void_v<T>) {
                task_.promise_->Value();
            } else if constexpr (Owning) {
                return T(std::move(task_.promise_->Value()));
            } else {
                return static_cast<T&>(task_.promise_->Value());
            }
        }

    private:
        Holder task_;
    };

    promise_type* promise_ = nullptr;
};

namespace detail {
template <typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    SetHandle(std::coroutine_handle<TaskPromise>::from_promise(*this));
    return Task<T>(*this);
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    SetHandle(std::coroutine_handle<TaskPromise>::from_promise(*this));
    return Task<void>(*this);
}
}  // namespace detail

// Lets `task` run to its end after its last owner is gone. `onEnd` gets null on success, else the
// failure or cancellation; it runs on the thread that completed the task, or at once when the task
// has already finished. A failure thrown by `onEnd` goes to the unhandled-failure reporter.
template <typename T>
void Detach(Task<T>&& task, std::function<void(std::exception_ptr)> onEnd = {}) {
    std::move(task).Detach(std::move(onEnd));
}

// Tasks that are finished from the start.
inline Task<void> CompletedTask() {
    co_return;
}

template <typename T>
Task<std::decay_t<T>> FromResult(T value) {
    co_return std::move(value);
}

template <typename T = void>
Task<T> FromException(std::exception_ptr failure) {
    co_await std::suspend_never{};  // makes this a coroutine, so the failure is stored, not thrown
    if (!failure) throw std::invalid_argument("tasks: a failed task needs an exception");
    std::rethrow_exception(std::move(failure));
}

template <typename T = void>
Task<T> CancelledTask() {
    return FromException<T>(std::make_exception_ptr(CancelledError()));
}

}  // namespace tasks
