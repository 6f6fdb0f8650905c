#include "platform/tasks/Awaitables.h"

#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/tasks/MainThread.h"

namespace tasks {
namespace detail {

Scheduler& RequireScheduler(const char* what) {
    Scheduler* const scheduler = Scheduler::Current();
    if (!scheduler) {
        throw std::logic_error(std::string("tasks: ") + what +
                               " needs a running scheduler, and there is none");
    }
    return *scheduler;
}

void NextFrameAwaiter::Suspend(PromiseBase& promise) {
    auto resumer = std::make_shared<Resumer>(promise);
    try {
        scheduler_->NextFrame([resumer] { resumer->Resume(); });
    } catch (...) {
        resumer->Release();  // not suspended after all: the exception goes to the coroutine
        throw;
    }
}

// Shared by the timer and the cancellation callback; whichever comes first resumes the coroutine.
struct DelayState {
    std::mutex mutex;
    Resumer resumer;
    bool suspending = true;  // await_suspend is still running: it resumes by not suspending
    bool fired = false;
    bool cancelled = false;

    void Fire(bool byCancellation) {
        Resumer toResume;
        {
            std::lock_guard lock(mutex);
            if (fired) return;
            fired = true;
            cancelled = byCancellation;
            if (suspending) return;
            toResume = std::move(resumer);
        }
        toResume.Resume();
    }
};

bool DelayAwaiter::Suspend(PromiseBase& promise) {
    state_ = std::make_shared<DelayState>();
    state_->resumer = Resumer(promise);
    try {
        if (token_.CanBeCancelled()) {
            registration_ = token_.Register([weak = std::weak_ptr<DelayState>(state_)] {
                if (const auto state = weak.lock()) state->Fire(true);
            });
        }
        bool firedAlready = false;
        {
            std::lock_guard lock(state_->mutex);
            firedAlready = state_->fired;
        }
        // The timer owns the state; a cancelled delay leaves only an empty timer behind.
        if (!firedAlready) {
            scheduler_->After(seconds_, kind_, [state = state_] { state->Fire(false); });
        }
    } catch (...) {
        state_->resumer.Release();
        throw;
    }
    std::lock_guard lock(state_->mutex);
    state_->suspending = false;
    if (state_->fired) {
        state_->resumer.Release();
        return false;
    }
    return true;
}

void DelayAwaiter::await_resume() const {
    if (!state_ || state_->cancelled) throw CancelledError();
}

void MainThreadAwaiter::Suspend(PromiseBase& promise) {
    auto resumer = std::make_shared<Resumer>(promise);
    try {
        scheduler_->Post([resumer] { resumer->Resume(); });
    } catch (...) {
        resumer->Release();
        throw;
    }
}

}  // namespace detail

detail::NextFrameAwaiter NextFrame() {
    return detail::NextFrameAwaiter(detail::RequireScheduler("NextFrame"));
}

detail::DelayAwaiter Delay(double seconds, TimeKind kind, CancellationToken token) {
    return detail::DelayAwaiter(detail::RequireScheduler("Delay"), seconds, kind, std::move(token));
}

detail::MainThreadAwaiter SwitchToMainThread() {
    if (IsMainThread()) return detail::MainThreadAwaiter(nullptr);
    return detail::MainThreadAwaiter(&detail::RequireScheduler("SwitchToMainThread"));
}

}  // namespace tasks
