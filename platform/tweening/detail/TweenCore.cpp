/*
 * Runs one tween's clock and its life from start to kill. The position is a loop index plus a time
 * within that loop, and complete_ marks the far end. UpdateGeneral drives a tween by frame deltas
 * and SeekNested drives one inside a sequence by absolute time; both end in Advance or its
 * zero-length counterpart, which write the value and then fire callbacks. Callbacks may call back
 * into the tween, so the control calls raise generation_, and running steps compare it after each
 * callback and stop when it has changed.
 */
#include "platform/tweening/detail/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "platform/engine/Console.h"
#include "platform/tweening/TweenManager.h"

namespace tweening::detail {

double TweenCore::FullDuration() const {
    const int loops = EffectiveLoops();
    // Endless is tested before zero length, so callers must expect infinity even when the duration
    // is 0.
    if (loops < 0) return std::numeric_limits<double>::infinity();
    if (duration_ <= 0.0) return 0.0;
    return duration_ * loops;
}

double TweenCore::Elapsed(bool includeLoops) const {
    if (!includeLoops) return cycle_;
    if (complete_) return FullDuration();
    // With a duration of 2, loop 2 (counted from 0) at 0.5 gives 4.5.
    return duration_ > 0.0 ? loop_ * duration_ + cycle_ : 0.0;
}

bool TweenCore::HasTarget(engine::Object::InstanceId id) const {
    return hasTarget && id != 0 && extras_->target.TargetId() == id;
}

void TweenCore::FireNow(const Callback& callback) {
    // A copy: the callback may replace itself or kill this tween.
    Callback run = callback;
    // An exception ends here as a console line, so a throwing callback cannot break off the step
    // that fired it.
    try {
        run();
    } catch (const std::exception& e) {
        engine::Console::Exception(e);
    } catch (...) {
        engine::Console::Exception("A tween callback threw an exception of unknown type.");
    }
}

void TweenCore::ApplyCycle(double cycle, int loop, bool /*fire*/) {
    Write(EasedFraction(cycle, loop), loop);
}

void TweenCore::StartUpNow() {
    startedUp_ = true;
    Startup();
}

void TweenCore::FireStartNow(bool fire) {
    // Set before the callbacks run, and also in a silent step, which uses up the start without
    // calling them.
    startFired_ = true;
    if (!fire) return;
    Fire(extras_->onPlay);
    Fire(extras_->onStart);
}

void TweenCore::UpdateGeneral(double delta) {
    inUpdate_ = true;
    const ResetOnExit reset{inUpdate_};
    // The delay is waited out only when running forwards. Time beyond it is not lost: with a delay
    // of 1 and two steps of 0.6, the second passes 0.2 on to the tween.
    if (!backwards_ && !delayDone_) {
        delayElapsed_ += delta;
        if (delayElapsed_ < delay - Slack(delay)) return;
        delta = std::max(0.0, delayElapsed_ - delay);
        delayElapsed_ = delay;
        delayDone_ = true;
    }
    const std::uint64_t generation = generation_;
    // Startup comes before the start callbacks, so the start value is read before they can change
    // anything.
    EnsureStartedUp();
    FireStartIfDue(true);
    if (Interrupted(generation)) return;
    Advance(backwards_ ? -delta : delta, true);
}

void TweenCore::Advance(double delta, bool fire) {
    // Handled apart because a cycle without length takes nothing from the step; with endless loops
    // the loop below would never finish.
    if (duration_ <= 0.0) {
        AdvanceZeroLength(delta >= 0.0, fire);
        return;
    }
    const std::uint64_t generation = generation_;
    const double slack = Slack(duration_);
    const int loops = EffectiveLoops();

    // A zero step still writes the current value again.
    if (delta == 0.0) {
        ApplyCycle(cycle_, loop_, fire);
        if (fire && !Interrupted(generation)) FireUpdate();
        return;
    }
    if (delta > 0.0) {
        if (complete_) return;
        double rest = delta;
        // Each pass covers at most one cycle. With a duration of 1, at loop 0 and 0.75, a step of
        // 1.5 finishes loop 0 (1.25 left), finishes loop 1 (0.25 left) and stops in loop 2 at
        // 0.25.
        while (true) {
            const double room = duration_ - cycle_;
            // Stopping within the slack of the end counts as reaching it, so rounding in summed
            // deltas does not cost an extra update.
            if (rest < room - slack) {
                cycle_ += rest;
                ApplyCycle(cycle_, loop_, fire);
                if (fire && !Interrupted(generation)) FireUpdate();
                return;
            }
            rest -= room;
            cycle_ = duration_;
            // The exact end is written even when the step goes further, so a long frame does not
            // skip it.
            ApplyCycle(cycle_, loop_, fire);
            if (Interrupted(generation)) return;
            if (fire) {
                FireUpdate();
                if (Interrupted(generation)) return;
            }
            const bool last = loops >= 0 && loop_ + 1 >= loops;
            if (last) {
                complete_ = true;
                if (fire) {
                    Fire(extras_->onStepComplete);
                    if (Interrupted(generation)) return;
                }
                ReachedEnd(fire);
                return;
            }
            // The position moves on before the callback, which therefore sees the next loop at
            // time 0.
            ++loop_;
            cycle_ = 0.0;
            if (fire) {
                Fire(extras_->onStepComplete);
                if (Interrupted(generation)) return;
            }
            BeginCycle(loop_, true);
            // A step that ends on the boundary stops here and leaves the new cycle's first step to
            // the next update.
            if (Interrupted(generation) || rest <= slack) return;
        }
    }
    // Backwards.
    if (loop_ == 0 && cycle_ <= 0.0) return;
    complete_ = false;
    double rest = -delta;
    // The mirror of the forward loop. With a duration of 1, at loop 1 and 0.25, going back 0.5
    // writes the start of loop 1 and then stops in loop 0 at 0.75.
    while (true) {
        if (rest < cycle_ - slack) {
            cycle_ -= rest;
            ApplyCycle(cycle_, loop_, fire);
            if (fire && !Interrupted(generation)) FireUpdate();
            return;
        }
        rest -= cycle_;
        cycle_ = 0.0;
        ApplyCycle(cycle_, loop_, fire);
        if (Interrupted(generation)) return;
        if (fire && !FireCycleEnd(generation)) return;
        if (loop_ == 0) {
            ReachedStart(fire);
            return;
        }
        --loop_;
        cycle_ = duration_;
        BeginCycle(loop_, false);
        if (Interrupted(generation) || rest <= slack) return;
    }
}

void TweenCore::AdvanceZeroLength(bool forward, bool fire) {
    const std::uint64_t generation = generation_;
    const int loops = EffectiveLoops() < 0 ? 1 : EffectiveLoops();
    if (forward) {
        if (complete_) return;
        // Goes straight to the last loop, so the value is the one a full run would end on; endless
        // loops count as one.
        loop_ = loops - 1;
        cycle_ = 0.0;
        ApplyCycle(0.0, loop_, fire);
        if (Interrupted(generation)) return;
        complete_ = true;
        if (fire && !FireCycleEnd(generation)) return;
        ReachedEnd(fire);
        return;
    }
    if (!complete_) return;
    complete_ = false;
    loop_ = 0;
    // The end of a zero-length tween is written with cycle 0, so a negative cycle stands for the
    // side before it. Rewind and ResetNested do the same.
    ApplyCycle(-1.0, 0, fire);
    if (Interrupted(generation)) return;
    if (fire && !FireCycleEnd(generation)) return;
    ReachedStart(fire);
}

void TweenCore::ReachedEnd(bool fire) {
    // A nested tween is neither stopped nor killed at its end, because its sequence may still move
    // back over it.
    if (nested_) {
        if (fire) Fire(extras_->onComplete);
        return;
    }
    const std::uint64_t generation = generation_;
    // Cleared before onComplete so that the callback can restart the tween; the changed generation
    // then skips the automatic kill.
    playing_ = false;
    if (fire) {
        Fire(extras_->onComplete);
        if (Interrupted(generation)) return;
    }
    if (autoKill) Kill(false);
}

void TweenCore::ReachedStart(bool fire) {
    if (nested_) return;
    playing_ = false;
    if (fire) Fire(extras_->onRewind);
}

void TweenCore::PlaceAt(double time) {
    const int loops = EffectiveLoops();
    if (duration_ <= 0.0) {
        complete_ = true;
        loop_ = (loops < 0 ? 1 : loops) - 1;
        cycle_ = 0.0;
        ApplyCycle(0.0, loop_, false);
        return;
    }
    time = std::max(0.0, time);
    int loop = 0;
    double cycle = 0.0;
    bool complete = false;
    // With a duration of 2 and 3 loops, time 5 is loop 2 at 1. Time 6 must be caught here as the
    // end of loop 2, since dividing would give a loop 3 that does not exist.
    if (loops >= 0 && time >= FullDuration() - Slack(duration_)) {
        loop = loops - 1;
        cycle = duration_;
        complete = true;
    } else {
        // An endless tween sent far ahead: the cycle index must fit an int (converting a larger
        // double is undefined).
        const double cycles = std::min(std::floor(time / duration_),
                                       static_cast<double>(std::numeric_limits<int>::max() - 1));
        loop = static_cast<int>(cycles);
        cycle = std::clamp(time - loop * duration_, 0.0, duration_);
    }
    // Told before the position is applied, so a sequence can first put its nested tweens at the
    // right end of the new cycle.
    if (loop != loop_) BeginCycle(loop, loop > loop_);
    loop_ = loop;
    cycle_ = cycle;
    complete_ = complete;
    ApplyCycle(cycle_, loop_, false);
}

void TweenCore::Play() {
    if (killed_ || playing_) return;
    if (complete_ && !backwards_) return;
    // Raised only after the early returns, so a call that changes nothing does not interrupt a
    // running step.
    ++generation_;
    playing_ = true;
    Fire(extras_->onPlay);
}

void TweenCore::Pause() {
    if (killed_ || !playing_) return;
    ++generation_;
    playing_ = false;
    Fire(extras_->onPause);
}

void TweenCore::TogglePause() {
    if (playing_)
        Pause();
    else
        Play();
}

void TweenCore::PlayForward() {
    if (killed_) return;
    ++generation_;
    // Changing direction interrupts the step in progress even when the tween is already playing.
    backwards_ = false;
    if (complete_ || playing_) return;
    playing_ = true;
    Fire(extras_->onPlay);
}

void TweenCore::PlayBackwards() {
    if (killed_) return;
    ++generation_;
    backwards_ = true;
    // A zero-length tween keeps its cycle at 0 on both sides, so only complete_ tells where it
    // stands.
    const bool atStart = duration_ <= 0.0 ? !complete_ : (loop_ == 0 && cycle_ <= 0.0);
    if (atStart || playing_) return;
    playing_ = true;
    Fire(extras_->onPlay);
}

void TweenCore::Rewind(bool includeDelay) {
    if (killed_) return;
    // Keeps the object alive to the end of this method, since being killed on the way can drop the
    // manager's reference.
    const auto self = shared_from_this();
    if (KillIfTargetLost()) return;
    ++generation_;
    if (startedUp_) {
        if (duration_ <= 0.0) {
            loop_ = 0;
            cycle_ = 0.0;
            ApplyCycle(-1.0, 0, false);
        } else {
            PlaceAt(0.0);
        }
    }
    complete_ = false;
    backwards_ = false;
    playing_ = false;
    delayDone_ = !includeDelay;
    delayElapsed_ = includeDelay ? 0.0 : delay;
    Fire(extras_->onRewind);
}

void TweenCore::Restart(bool includeDelay) {
    if (killed_) return;
    const auto self = shared_from_this();
    Rewind(includeDelay);
    // The onRewind callback may have killed the tween.
    if (killed_) return;
    ++generation_;
    playing_ = true;
    Fire(extras_->onPlay);
}

void TweenCore::CompleteNow() {
    if (killed_ || complete_ || EffectiveLoops() < 0) return;
    const auto self = shared_from_this();
    if (KillIfTargetLost()) return;
    ++generation_;
    // Read after this call's own increment, so only later calls count as interruptions.
    const std::uint64_t generation = generation_;
    delayDone_ = true;
    backwards_ = false;
    EnsureStartedUp();
    FireStartIfDue(true);
    if (Interrupted(generation)) return;
    // Advances through all that is left, so the step callbacks of skipped loops still run: at 1.25
    // of three 1-second loops, the step is 1.75.
    Advance(std::max(0.0, FullDuration() - Elapsed(true)), true);
}

void TweenCore::JumpTo(double time, bool andPlay) {
    if (killed_) return;
    const auto self = shared_from_this();
    if (KillIfTargetLost()) return;
    ++generation_;
    const std::uint64_t generation = generation_;
    delayDone_ = true;
    EnsureStartedUp();
    PlaceAt(time);
    FireUpdate();
    if (Interrupted(generation)) return;
    if (complete_) {
        // Jumping to the end counts as finishing, which can also kill the tween when autoKill is
        // set.
        ReachedEnd(true);
        return;
    }
    if (andPlay)
        Play();
    else
        Pause();
}

void TweenCore::Kill(bool complete) {
    if (killed_) return;
    const auto self = shared_from_this();
    if (complete) {
        CompleteNow();
        // Completing may already have killed it through autoKill or a callback; returning here
        // prevents a second onKill. An endless tween is not completed, only killed.
        if (killed_) return;
    }
    // Marked dead before anyone is told, so a Kill made from a callback below returns at once.
    killed_ = true;
    playing_ = false;
    ++generation_;
    LeaveManager();
    OnKilled(false);
    Fire(extras_->onKill);
}

void TweenCore::KillSilently() {
    if (killed_) return;
    killed_ = true;
    playing_ = false;
    ++generation_;
    LeaveManager();
    OnKilled(true);
}

void TweenCore::LeaveManager() {
    // The pointer is cleared before the call, so the manager hears of the departure once.
    if (TweenManager* manager = std::exchange(extras_->manager, nullptr)) manager->Left(*this);
}

void TweenCore::SetUpdateType(UpdateType type) {
    if (type == updateType_) return;
    updateType_ = type;
    if (extras_->manager != nullptr) extras_->manager->Retyped(*this);
}

void TweenCore::SeekNested(double localTime, bool fire) {
    if (killed_ || TargetLost()) return;
    double time = localTime - delay;
    if (duration_ <= 0.0) {
        if (time >= 0.0) {
            EnsureStartedUp();
            FireStartIfDue(fire);
            AdvanceZeroLength(true, fire);
        } else if (complete_) {
            AdvanceZeroLength(false, fire);
        }
        return;
    }
    if (time < 0.0) {
        // A tween whose time has not come is left untouched, so its start value is not read early.
        // One that has started goes back to its beginning.
        if (!startedUp_) return;
        time = 0.0;
    }
    const bool first = !startedUp_;
    EnsureStartedUp();
    FireStartIfDue(fire);
    if (killed_) return;
    time = std::min(time, FullDuration());
    const double delta = time - Elapsed(true);
    // The first seek goes on even with no distance to cover, so that the start value is written.
    // Later ones stop here, which keeps a finished tween from overwriting the next tween of the
    // same property.
    if (delta == 0.0 && !first) return;
    Advance(delta, fire);
}

void TweenCore::ResetNested() {
    // A tween that never started has written nothing, so there is nothing to put back.
    if (!startedUp_ || killed_) return;
    if (duration_ <= 0.0) {
        complete_ = false;
        loop_ = 0;
        ApplyCycle(-1.0, 0, false);
        return;
    }
    PlaceAt(0.0);
}

}  // namespace tweening::detail
