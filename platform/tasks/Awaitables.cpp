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

    // The timer was discarded without firing (its scheduler is gone). The coroutine can never
    // continue; letting go of the right to resume it breaks the loop frame -> awaiter -> state ->
    // resumer -> frame, so the frame is freed with its last owner instead of leaking.
    void Discard() {
        Resumer dropped;
        {
            std::lock_guard lock(mutex);
            if (fired) return;
            fired = true;
            if (suspending) return;
            dropped = std::move(resumer);
        }
    }
};

// Owned by the scheduled timer work: it discards the delay when the work is destroyed unrun.
struct DelayTimer {
    explicit DelayTimer(std::shared_ptr<DelayState> s) : state(std::move(s)) {}
    DelayTimer(const DelayTimer&) = delete;
    DelayTimer& operator=(const DelayTimer&) = delete;
    ~DelayTimer() { state->Discard(); }
    std::shared_ptr<DelayState> state;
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
            auto timer = std::make_shared<DelayTimer>(state_);
            scheduler_->After(seconds_, kind_, [timer] { timer->state->Fire(false); });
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
        // Not through scheduler_: this runs off the main thread, where the scheduler may be
        // destroyed at any moment.
        if (!Scheduler::PostToCurrent([resumer] { resumer->Resume(); }))
            throw std::logic_error(
                "tasks: SwitchToMainThread needs a running scheduler, and there is none");
    } catch (...) {
        resumer->Release();  // not suspended after all: the exception goes to the coroutine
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
