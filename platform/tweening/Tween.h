#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/tweening/AnimationCurve.h"
#include "platform/tweening/Ease.h"
#include "platform/tweening/TweenSettings.h"

namespace tweening {

namespace detail {
class TweenCore;
}

using TweenCallback = std::function<void()>;

// A handle to a tween (or, through Sequence, a sequence). Cheap to copy; copies refer to the same
// tween. Every operation is safe on an empty or dead handle: queries read as "not alive, not
// playing, zero", settings and controls do nothing. A tween dies when killed, when it completes
// with its automatic kill on (the default), when its target is destroyed, or with its engine.
//
// Defaults: plays at once, no delay, ease Unset (eases as OutQuad; sequences Linear), one cycle,
// speed 1, each frame on the scaled clock, killed when complete. Loops, relative and From count
// only when set before the tween starts (after its delay); the other settings and the callbacks may
// change at any time.
//
// Callbacks (each setter replaces the earlier one of its kind):
//   OnPlay          when it begins to play (first start after the delay) and on each resume
//   OnStart         once, when it first starts after its delay (before the first write)
//   OnUpdate        after each write
//   OnStepComplete  at the end of each cycle, and when a backward play reaches the start
//   OnComplete      when the last cycle ends going forward
//   OnPause         when Pause (or TogglePause) stops it
//   OnRewind        on Rewind / Restart, and when a backward play reaches the start
//   OnKill          once, when it dies (not when its engine shuts down)
// Order at the end of a step: OnUpdate, OnStepComplete, OnComplete, OnKill.
//
// A tween placed in a sequence belongs to it: its own controls do nothing, its callbacks still run.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core);

    // ---- queries ----
    bool IsAlive() const;
    explicit operator bool() const { return IsAlive(); }
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsBackwards() const;
    bool IsNested() const;
    bool IsSequence() const;
    // Seconds played, without the delay; of all cycles, or of the current one.
    float Elapsed(bool includeLoops = true) const;
    // One cycle, or all cycles (infinity when endless); without the delay.
    float Duration(bool includeLoops = true) const;
    int CompletedCycles() const;
    float Delay() const;
    int Loops() const;
    LoopType GetLoopType() const;
    Ease GetEasing() const;
    float TimeScale() const;
    UpdateType GetUpdateType() const;
    bool IgnoresTimeScale() const;
    bool KillsOnEnd() const;

    friend bool operator==(const Tween& a, const Tween& b) { return a.Same(b); }

    // ---- settings (each returns this handle, for chaining) ----
    Tween& SetDelay(float seconds);
    Tween& SetEasing(Ease ease, EaseParams params = {});
    // Eases by the curve's value at the elapsed fraction of the cycle (ease kind InternalCustom).
    Tween& SetEasing(AnimationCurve curve);
    Tween& SetEasing(std::function<float(float)> easeFunction);
    // 0 counts as 1; -1 (or any negative) is endless.
    Tween& SetCycles(int loops, LoopType type = LoopType::Restart);
    // A multiplier of this tween's clock (negative counts as zero).
    Tween& SetTimeScale(float factor);
    Tween& SetUpdateMode(UpdateType type, bool independentOfTimeScale = false);
    // Follows the unscaled clock when true, so the game's time scale does not touch it.
    Tween& SetUpdateMode(bool independentOfTimeScale);
    Tween& SetKillOnEnd(bool autoKill = true);
    // The end value is added to the start value read when the tween starts.
    Tween& SetRelative(bool relative = true);
    Tween& SetRounding(bool snapping = true);
    // The object this tween is for (KillTarget, and death with it). Tweens of engine objects made
    // by this library have their target set already.
    Tween& SetTarget(engine::Ref<engine::Object> target);
    // Swaps the ends: the tween starts at the value it was given (added to the current one when
    // `relative`) and goes to the current value. The start value is written at once. Only before
    // the tween has started.
    Tween& From(bool relative = false);

    Tween& OnPlay(TweenCallback callback);
    Tween& OnStart(TweenCallback callback);
    Tween& OnUpdate(TweenCallback callback);
    Tween& OnStepComplete(TweenCallback callback);
    Tween& OnComplete(TweenCallback callback);
    Tween& OnPause(TweenCallback callback);
    Tween& OnRewind(TweenCallback callback);
    Tween& OnKill(TweenCallback callback);

    // ---- control ----
    // Resumes a paused tween (a tween complete at its end stays there).
    void Play();
    void Pause();
    void TogglePause();
    void PlayForward();
    void PlayBackwards();
    // From the start again; `includeDelay` waits out the delay once more.
    void Restart(bool includeDelay = true);
    // Back to the start values and paused.
    void Rewind(bool includeDelay = true);
    // Straight to the end, with the callbacks on the way; endless tweens are left as they are.
    void Complete();
    // Jumps to `seconds` of the whole length (delay skipped), writing the values; runs OnUpdate
    // and, when it lands on the end, OnComplete (and the automatic kill). Paused unless `andPlay`.
    void JumpTo(float seconds, bool andPlay = false);
    // `complete` runs it to its end first (OnComplete), then OnKill.
    void Kill(bool complete = false);

protected:
    // The tween when it is alive; null otherwise.
    std::shared_ptr<detail::TweenCore> Alive() const;
    // The tween when it is alive and not inside a sequence.
    std::shared_ptr<detail::TweenCore> Controllable() const;

private:
    friend class Sequence;
    bool Same(const Tween& other) const;

    std::weak_ptr<detail::TweenCore> core_;
};

}  // namespace tweening
