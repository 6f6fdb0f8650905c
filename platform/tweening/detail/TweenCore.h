#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/tweening/AnimationCurve.h"
#include "platform/tweening/Ease.h"
#include "platform/tweening/TweenSettings.h"

namespace tweening {
class TweenManager;
}

namespace tweening::detail {

using Callback = std::function<void()>;

// The state machine every tween and sequence shares: delay, loops, direction, play / pause, easing,
// callbacks and death. Kinds supply the start-up (reading start values) and the write for a point
// of the cycle.
//
// Playhead: the index of the current cycle and the time inside it. A tween that is complete sits at
// the end of its last cycle. Callbacks may do anything, including killing or restarting this tween;
// every step checks after each callback whether it was interrupted and, if so, stops there.
class TweenCore : public std::enable_shared_from_this<TweenCore> {
private:
    // The playhead and state flags come first: with the settings below they are what a frame
    // touches, so a running tween costs few cache lines.
    bool killed_ = false;
    bool playing_ = true;
    bool backwards_ = false;
    bool complete_ = false;
    bool nested_ = false;
    bool delayDone_ = false;
    bool startFired_ = false;
    bool inUpdate_ = false;
    bool hasEaseFunction_ = false;  // an easing function is set
    bool hasOnUpdate_ = false;      // an onUpdate is set
    UpdateType updateType_ = UpdateType::Normal;
    int loop_ = 0;        // index of the current cycle
    double cycle_ = 0.0;  // time inside it
    double delayElapsed_ = 0.0;
    // Bumped by every control operation, so a step can tell that a callback took over.
    std::uint64_t generation_ = 0;

protected:
    double duration_;
    bool startedUp_ = false;

public:
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // ---- settings ----
    // Read by every frame's step, so kept beside the playhead at the front of the object.
    float delay = 0.0f;
    Ease ease = Ease::Unset;
    EaseParams easeParams;
    int loops = 1;  // -1 endless
    LoopType loopType = LoopType::Restart;
    float timeScale = 1.0f;
    bool unscaled = false;
    bool autoKill = true;
    bool hasTarget = false;
    // Settings and callbacks that a frame seldom reads, kept apart from the above so that a
    // running tween occupies few cache lines.
    struct Extras {
        std::shared_ptr<const AnimationCurve> curve;  // used when ease is InternalCustom
        // The object this tween animates, for KillTarget and for the dead-target rule; empty
        // when none.
        engine::Ref<engine::Object> target;
        Callback onStart, onPlay, onPause, onStepComplete, onComplete, onKill, onRewind;

    private:
        // Set through SetEaseFunction / SetOnUpdate, which keep the flags a frame tests instead.
        std::function<float(float)> easeFunction;  // used when set, before everything else
        Callback onUpdate;
        // The manager that lists this tween at the top level; none once it has left (killed or
        // nested), so a tween never calls back into a manager that has gone.
        friend class TweenCore;
        friend class tweening::TweenManager;
        TweenManager* manager = nullptr;
        std::uint64_t serial = 0;  // creation order within the manager
        unsigned char listed = 0;  // bit per update type: in that type's list
    };
    Extras& Extra() { return *extras_; }
    const Extras& Extra() const { return *extras_; }

    // The easing function used before everything else; an empty one leaves the ease kind to it.
    void SetEaseFunction(std::function<float(float)> easeFunction) {
        extras_->easeFunction = std::move(easeFunction);
        hasEaseFunction_ = static_cast<bool>(extras_->easeFunction);
    }
    void SetOnUpdate(Callback onUpdate) {
        extras_->onUpdate = std::move(onUpdate);
        hasOnUpdate_ = static_cast<bool>(extras_->onUpdate);
    }

    // When the manager advances it. A change of a top-level tween moves it to that type's pass.
    UpdateType GetUpdateType() const { return updateType_; }
    void SetUpdateType(UpdateType type);

private:
    const std::unique_ptr<Extras> extras_ = std::make_unique<Extras>();

public:
    // ---- queries ----
    bool Killed() const { return killed_; }
    bool Playing() const { return !killed_ && playing_; }
    bool Complete() const { return complete_; }
    bool Backwards() const { return backwards_; }
    bool Nested() const { return nested_; }
    // Length of one cycle; <= 0 completes at once.
    double CycleDuration() const { return duration_; }
    // All cycles (infinity for endless loops), without the delay.
    double FullDuration() const;
    double Elapsed(bool includeLoops) const;
    int CompletedCycles() const {
        if (!complete_) return loop_;
        return EffectiveLoops() < 0 ? loop_ + 1 : EffectiveLoops();
    }
    double ElapsedDelay() const { return delayElapsed_; }
    bool TargetLost() const { return hasTarget && !extras_->target; }
    // Kills the tween when its target has gone; whether it did.
    bool KillIfTargetLost() {
        if (!TargetLost()) return false;
        Kill(false);
        return true;
    }
    // Whether `id` is this tween's target or, for a sequence, that of a tween inside it.
    virtual bool HasTarget(engine::Object::InstanceId id) const;
    virtual bool IsSequence() const { return false; }

    // ---- value options; ignored by kinds they mean nothing to and once started ----
    virtual void SetRelative(bool /*relative*/) {}
    virtual void SetRounding(bool /*snap*/) {}
    // Starts at the given value and ends at the current one; writes the start value at once.
    virtual void MakeFrom(bool /*relative*/) {}

    // ---- control (top-level tweens) ----
    // One frame of this tween's update type; `delta` is already chosen scaled or unscaled. The
    // caller keeps the tween alive throughout (the manager releases tweens only between passes).
    [[gnu::always_inline]] inline void Update(double delta) {
        if (killed_ || nested_ || !playing_ || inUpdate_) return;
        if (KillIfTargetLost()) return;
        delta *= timeScale;
        if (!(delta > 0.0)) delta = 0.0;
        // The usual frame, inline, and the same steps the general path takes for it: started,
        // going forward, staying inside the current cycle, with nothing to fire but onUpdate.
        if (delayDone_ && startedUp_ && startFired_ && !backwards_ && !complete_ &&
            duration_ > 0.0 && delta > 0.0 && delta < (duration_ - cycle_) - Slack(duration_)) {
            inUpdate_ = true;
            const ResetOnExit reset{inUpdate_};
            const std::uint64_t generation = generation_;
            cycle_ += delta;
            ApplyCycle(cycle_, loop_, true);
            if (!Interrupted(generation)) FireUpdate();
            return;
        }
        UpdateGeneral(delta);
    }
    void Play();
    void Pause();
    void TogglePause();
    void PlayForward();
    void PlayBackwards();
    void Restart(bool includeDelay);
    void Rewind(bool includeDelay);
    // Runs to the end with every callback on the way; endless tweens are left as they are.
    void CompleteNow();
    // Jumps to `time` (clamped to the whole length, delay skipped) without callbacks but onUpdate;
    // landing on the end completes it.
    void JumpTo(double time, bool andPlay);
    // Kills this tween: onKill runs once, handles read as dead. `complete` first runs it to the
    // end.
    void Kill(bool complete);
    // Dies without any callback (the manager going away).
    void KillSilently();

    // ---- sequence support ----
    void MarkNested() {
        nested_ = true;
        LeaveManager();
    }
    // Moves a nested tween so that `localTime` has passed since it was placed (its delay included).
    void SeekNested(double localTime, bool fire);
    // Back to the very start without callbacks (values written).
    void ResetNested();
    bool StartedUp() const { return startedUp_; }
    // Reads the start values if that has not happened yet.
    void EnsureStartedUp() {
        if (!startedUp_) StartUpNow();
    }

protected:
    explicit TweenCore(double duration) : duration_(duration) {}

    // Reads the start values; runs once, when the tween first starts (after its delay).
    virtual void Startup() {}
    // Writes the value for time `cycle` in cycle `loop` (cycle in [0, duration]).
    virtual void ApplyCycle(double cycle, int loop, bool fire);
    // Writes the value for an eased fraction of cycle `loop`; the base ApplyCycle calls it.
    virtual void Write(float /*eased*/, int /*loop*/) {}
    // A new cycle begins after crossing a cycle boundary, going forward or backward.
    virtual void BeginCycle(int /*loop*/, bool /*forward*/) {}
    // Killed: sequences kill what they hold.
    virtual void OnKilled(bool /*silently*/) {}

    // The eased fraction for a point of a cycle, with yoyo cycles mirrored.
    float EasedFraction(double cycle, int loop) const {
        double f = duration_ > 0.0 ? cycle / duration_ : (cycle >= 0.0 ? 1.0 : 0.0);
        f = std::clamp(f, 0.0, 1.0);
        if (loopType == LoopType::Yoyo && (loop % 2) == 1) f = 1.0 - f;
        const auto t = static_cast<float>(f);
        if (hasEaseFunction_) return extras_->easeFunction(t);
        if (ease == Ease::InternalCustom && extras_->curve) return extras_->curve->Evaluate(t);
        return Evaluate(ease, t, easeParams);
    }
    int EffectiveLoops() const { return loops < 0 ? -1 : (loops == 0 ? 1 : loops); }
    void Fire(const Callback& callback) {
        if (callback) FireNow(callback);
    }
    void FireUpdate() {
        if (hasOnUpdate_) FireNow(extras_->onUpdate);
    }
    std::uint64_t Generation() const { return generation_; }

    // Round-off (settings arrive as floats, clocks add up doubles) must not leave a step a hair
    // short of a cycle boundary it was meant to reach.
    static double Slack(double duration) { return 1e-6 * std::max(1.0, duration); }

private:
    struct ResetOnExit {
        bool& flag;
        ~ResetOnExit() { flag = false; }
    };

    // Update past its checks, for every frame but the usual one; `delta` is already scaled.
    void UpdateGeneral(double delta);
    // Moves the playhead by `delta` (negative: backwards) with callbacks when `fire`.
    void Advance(double delta, bool fire);
    void AdvanceZeroLength(bool forward, bool fire);
    void ReachedEnd(bool fire);
    void ReachedStart(bool fire);
    void PlaceAt(double time);  // silent absolute move
    void FireStartIfDue(bool fire) {
        if (!startFired_) FireStartNow(fire);
    }
    void FireStartNow(bool fire);
    // onUpdate, then onStepComplete, at the end of a cycle; false when a handler stopped the tween.
    bool FireCycleEnd(std::uint64_t generation) {
        FireUpdate();
        if (Interrupted(generation)) return false;
        Fire(extras_->onStepComplete);
        return !Interrupted(generation);
    }
    void StartUpNow();
    void LeaveManager();
    void FireNow(const Callback& callback);
    bool Interrupted(std::uint64_t generation) const {
        return killed_ || generation != generation_;
    }
};

}  // namespace tweening::detail
