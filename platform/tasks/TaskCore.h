#pragma once

// The machinery shared by every coroutine type of this library: the reference-counted promise base
// and the Resumer that awaitables hold while a coroutine waits on them. User code needs Task.h
// only; awaitable writers need Resumer.

#include <atomic>
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <mutex>
#include <utility>

namespace tasks::detail {

class PromiseBase;

// The right to resume one suspended coroutine, exactly once. Whoever holds it decides when the
// coroutine continues; the continuation always runs on the main thread (posted there from other
// threads). Dropping it unused means the coroutine can never continue: it is then freed as soon as
// nothing owns it, and whatever waited on it is released the same way, so nothing leaks.
class Resumer {
public:
    Resumer() = default;
    explicit Resumer(PromiseBase& promise) noexcept : promise_(&promise) {}
    Resumer(Resumer&& other) noexcept : promise_(std::exchange(other.promise_, nullptr)) {}
    Resumer& operator=(Resumer&& other) noexcept;
    Resumer(const Resumer&) = delete;
    Resumer& operator=(const Resumer&) = delete;
    ~Resumer() { Abandon(); }

    explicit operator bool() const noexcept { return promise_ != nullptr; }

    // Any thread. Resumes at once on the main thread, else posts to the current scheduler. Off the
    // main thread with no scheduler left (the engine is gone), the coroutine is abandoned instead:
    // it never continues, and is freed with its last owner. With no main thread set at all, every
    // thread counts as the main thread.
    void Resume() noexcept;

    // Gives the right back without resuming: for an awaitable that decided not to suspend after
    // all.
    void Release() noexcept { promise_ = nullptr; }

private:
    void Abandon() noexcept;
    PromiseBase* promise_ = nullptr;
};

// Resumes `handle` on this thread. Continuations that complete synchronously inside each other are
// queued once the nesting gets deep and run by the outermost call, so long chains do not exhaust
// the stack.
void ResumeHere(std::coroutine_handle<> handle) noexcept;

class PromiseBase {
public:
    PromiseBase() = default;
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;

    bool IsDone() const noexcept { return done_.load(std::memory_order_acquire); }
    bool IsCancelled() const noexcept { return IsDone() && cancelled_; }
    bool IsFaulted() const noexcept { return IsDone() && exception_ && !cancelled_; }
    std::exception_ptr Exception() const noexcept {
        return IsDone() ? exception_ : std::exception_ptr{};
    }
    void RethrowIfFailed() const {
        if (exception_) std::rethrow_exception(exception_);
    }

    void unhandled_exception() noexcept;

    // Registers the coroutine that awaits this one. False when this one has finished meanwhile (the
    // awaiter then does not suspend). Throws std::logic_error when another already waits.
    bool SetAwaiter(PromiseBase& awaiter);

    // Registers the end callback of a detached task. Runs it at once when already done.
    void SetOnEnd(std::function<void(std::exception_ptr)> onEnd);

    // Owners: the Task object and the coroutine's own execution (held by a Resumer while it waits).
    void AddRef() noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
    void ReleaseRef() noexcept;

    std::coroutine_handle<> Handle() const noexcept { return self_; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <std::derived_from<PromiseBase> P>
        void await_suspend(std::coroutine_handle<P> handle) noexcept {
            handle.promise().Finish();
        }
        void await_resume() const noexcept {}
    };
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }

protected:
    void SetHandle(std::coroutine_handle<> self) noexcept { self_ = self; }

private:
    friend class Resumer;
    void Finish() noexcept;
    void Abandon() noexcept;

    std::coroutine_handle<> self_;
    std::atomic<int> refs_{2};
    std::atomic<bool> done_{false};
    bool cancelled_ = false;
    std::exception_ptr exception_;

    std::mutex mutex_;  // guards the continuation against completion on another thread
    Resumer awaiter_;
    std::function<void(std::exception_ptr)> onEnd_;
};

inline Resumer& Resumer::operator=(Resumer&& other) noexcept {
    if (this != &other) {
        Abandon();
        promise_ = std::exchange(other.promise_, nullptr);
    }
    return *this;
}

}  // namespace tasks::detail
