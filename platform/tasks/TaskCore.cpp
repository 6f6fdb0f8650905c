#include "platform/tasks/TaskCore.h"

#include <deque>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/tasks/Cancellation.h"
#include "platform/tasks/FailureReporter.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/Scheduler.h"

namespace tasks::detail {
namespace {

// Deep enough for ordinary nesting, shallow enough for small thread stacks and sanitizer frames.
constexpr int kMaxResumeDepth = 32;

thread_local int t_resumeDepth = 0;
thread_local std::deque<std::coroutine_handle<>> t_deferred;

}  // namespace

void ResumeHere(std::coroutine_handle<> handle) noexcept {
    if (t_resumeDepth >= kMaxResumeDepth) {
        t_deferred.push_back(handle);
        return;
    }
    ++t_resumeDepth;
    handle.resume();
    if (t_resumeDepth == 1) {
        while (!t_deferred.empty()) {
            const auto next = t_deferred.front();
            t_deferred.pop_front();
            next.resume();
        }
    }
    --t_resumeDepth;
}

void Resumer::Resume() noexcept {
    PromiseBase* const promise = std::exchange(promise_, nullptr);
    if (!promise) return;
    if (!IsMainThread()) {
        auto pending = std::make_shared<Resumer>(*promise);
        try {
            if (Scheduler::PostToCurrent([pending] { pending->Resume(); })) return;
            // The main thread's scheduler is gone (the engine is shutting down or down): nothing
            // can run the continuation where it belongs, and running it on this thread would race
            // the main thread's teardown. The coroutine is abandoned like the scheduler's own
            // pending work; `pending` lets it go when it leaves this scope.
            return;
        } catch (...) {
            // Out of memory while posting: resuming here beats losing the coroutine.
            pending->Release();
        }
    }
    ResumeHere(promise->Handle());
}

void Resumer::Abandon() noexcept {
    if (PromiseBase* const promise = std::exchange(promise_, nullptr)) promise->Abandon();
}

void PromiseBase::unhandled_exception() noexcept {
    exception_ = std::current_exception();
    cancelled_ = IsCancellation(exception_);
}

bool PromiseBase::SetAwaiter(PromiseBase& awaiter) {
    std::lock_guard lock(mutex_);
    if (done_.load(std::memory_order_relaxed)) return false;
    if (awaiter_ || onEnd_) throw std::logic_error("tasks: a task can be awaited or detached once");
    awaiter_ = Resumer(awaiter);
    return true;
}

void PromiseBase::SetOnEnd(std::function<void(std::exception_ptr)> onEnd) {
    {
        std::lock_guard lock(mutex_);
        if (!done_.load(std::memory_order_relaxed)) {
            if (awaiter_ || onEnd_) {
                throw std::logic_error("tasks: a task can be awaited or detached once");
            }
            onEnd_ = std::move(onEnd);
            return;
        }
    }
    if (onEnd) onEnd(exception_);
}

void PromiseBase::ReleaseRef() noexcept {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) self_.destroy();
}

void PromiseBase::Finish() noexcept {
    Resumer awaiter;
    std::function<void(std::exception_ptr)> onEnd;
    {
        std::lock_guard lock(mutex_);
        done_.store(true, std::memory_order_release);
        awaiter = std::move(awaiter_);
        onEnd = std::move(onEnd_);
    }
    if (awaiter) {
        awaiter.Resume();
    } else if (onEnd) {
        try {
            onEnd(exception_);
        } catch (...) {
            ReportUnhandledFailure(std::current_exception());
        }
    }
    onEnd = nullptr;
    ReleaseRef();  // may free this frame: nothing touches it afterwards
}

void PromiseBase::Abandon() noexcept {
    Resumer awaiter;
    std::function<void(std::exception_ptr)> onEnd;
    {
        std::lock_guard lock(mutex_);
        awaiter = std::move(awaiter_);
        onEnd = std::move(onEnd_);
    }
    // Whatever waited on this coroutine can never continue either; releasing it may free frames
    // that own this one, which is why this coroutine's own reference goes last.
    awaiter = Resumer{};
    onEnd = nullptr;
    ReleaseRef();
}

}  // namespace tasks::detail
