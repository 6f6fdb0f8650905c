/*
 * Forwards each call on a handle to the shared core, after turning the weak reference into a
 * strong one that lasts for the call. Queries and settings go through Alive, which refuses expired
 * and killed cores; playback controls go through Controllable, which also refuses cores nested in
 * a sequence. The handle keeps no state besides that reference, so a change made through one copy
 * shows in the others. Setters return the same handle even when they changed nothing, so a chain
 * on a dead tween runs through harmlessly.
 */
#include "platform/tweening/Tween.h"

#include <algorithm>
#include <limits>

#include "platform/tweening/detail/TweenCore.h"

namespace tweening {

// Only a weak reference is kept: the tween lives as long as some other owner, such as the
// manager's list, holds it.
Tween::Tween(std::shared_ptr<detail::TweenCore> core) : core_(core) {}

std::shared_ptr<detail::TweenCore> Tween::Alive() const {
    auto core = core_.lock();
    // A successful lock is not enough: a tween killed during a pass stays in the manager's list
    // until the pass ends, so its core can still be locked while already dead.
    if (!core || core->Killed()) return nullptr;
    return core;
}

std::shared_ptr<detail::TweenCore> Tween::Controllable() const {
    auto core = Alive();
    if (!core || core->Nested()) return nullptr;
    return core;
}

bool Tween::Same(const Tween& other) const {
    // Compares ownership rather than locked pointers, so two handles to one tween stay equal after
    // it has died. Two empty handles are equal too, but a dead handle differs from an empty one.
    return !core_.owner_before(other.core_) && !other.core_.owner_before(core_);
}

bool Tween::IsAlive() const {
    return Alive() != nullptr;
}
bool Tween::IsPlaying() const {
    auto c = Alive();
    return c && c->Playing();
}
bool Tween::IsComplete() const {
    auto c = Alive();
    return c && c->Complete();
}
bool Tween::IsBackwards() const {
    auto c = Alive();
    return c && c->Backwards();
}
bool Tween::IsNested() const {
    auto c = Alive();
    return c && c->Nested();
}
bool Tween::IsSequence() const {
    auto c = Alive();
    return c && c->IsSequence();
}
float Tween::Elapsed(bool includeLoops) const {
    auto c = Alive();
    return c ? static_cast<float>(c->Elapsed(includeLoops)) : 0.0f;
}
float Tween::Duration(bool includeLoops) const {
    auto c = Alive();
    if (!c) return 0.0f;
    // A negative cycle length reads as zero; the full duration below is passed on unclamped.
    if (!includeLoops) return static_cast<float>(std::max(0.0, c->CycleDuration()));
    return static_cast<float>(c->FullDuration());
}
int Tween::CompletedCycles() const {
    auto c = Alive();
    return c ? c->CompletedCycles() : 0;
}
float Tween::Delay() const {
    auto c = Alive();
    return c ? c->delay : 0.0f;
}
int Tween::Loops() const {
    auto c = Alive();
    return c ? c->loops : 0;
}
LoopType Tween::GetLoopType() const {
    auto c = Alive();
    return c ? c->loopType : LoopType::Restart;
}
Ease Tween::GetEasing() const {
    auto c = Alive();
    return c ? c->ease : Ease::Unset;
}
float Tween::TimeScale() const {
    auto c = Alive();
    // Zero is also a valid speed of a live tween, so only IsAlive tells the two apart.
    return c ? c->timeScale : 0.0f;
}
UpdateType Tween::GetUpdateType() const {
    auto c = Alive();
    return c ? c->GetUpdateType() : UpdateType::Normal;
}
bool Tween::IgnoresTimeScale() const {
    auto c = Alive();
    return c && c->unscaled;
}
bool Tween::KillsOnEnd() const {
    auto c = Alive();
    return c && c->autoKill;
}

// Settings. Nested tweens take settings until their sequence starts (it reads them then).

Tween& Tween::SetDelay(float seconds) {
    if (auto c = Alive()) c->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetEasing(Ease ease, EaseParams params) {
    if (auto c = Alive()) {
        c->ease = ease;
        c->easeParams = params;
        c->SetEaseFunction(nullptr);
    }
    return *this;
}
Tween& Tween::SetEasing(AnimationCurve curve) {
    if (auto c = Alive()) {
        c->ease = Ease::InternalCustom;
        c->Extra().curve = std::make_shared<const AnimationCurve>(std::move(curve));
        // Passing null replaces a function set earlier through the other overload, so the curve is
        // what counts.
        c->SetEaseFunction(nullptr);
    }
    return *this;
}
Tween& Tween::SetEasing(std::function<float(float)> easeFunction) {
    if (auto c = Alive()) c->SetEaseFunction(std::move(easeFunction));
    return *this;
}
Tween& Tween::SetCycles(int loops, LoopType type) {
    // Once the tween has started, both the count and the loop type are left as they were.
    if (auto c = Alive(); c && !c->StartedUp()) {
        // For example, -5 becomes -1 (endless), 0 becomes 1 and 3 stays 3.
        c->loops = loops < 0 ? -1 : std::max(1, loops);
        // A tween inside a sequence cannot be endless, so -1 turns into a single cycle here.
        if (c->Nested() && c->loops < 0) c->loops = 1;
        c->loopType = type;
    }
    return *this;
}
Tween& Tween::SetTimeScale(float factor) {
    if (auto c = Alive()) c->timeScale = std::max(0.0f, factor);
    return *this;
}
Tween& Tween::SetUpdateMode(UpdateType type, bool independentOfTimeScale) {
    if (auto c = Alive()) {
        // The type goes through a method because the manager keeps one list per type and has to be
        // told of a move. Leaving out the second argument also puts the tween back on the scaled
        // clock.
        c->SetUpdateType(type);
        c->unscaled = independentOfTimeScale;
    }
    return *this;
}
Tween& Tween::SetUpdateMode(bool independentOfTimeScale) {
    if (auto c = Alive()) c->unscaled = independentOfTimeScale;
    return *this;
}
Tween& Tween::SetKillOnEnd(bool autoKill) {
    if (auto c = Alive()) c->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    if (auto c = Alive()) c->SetRelative(relative);
    return *this;
}
Tween& Tween::SetRounding(bool snapping) {
    if (auto c = Alive()) c->SetRounding(snapping);
    return *this;
}
Tween& Tween::SetTarget(engine::Ref<engine::Object> target) {
    if (auto c = Alive()) {
        // The id must be read before the move on the next line. An id of 0 means no target, so
        // passing an empty reference clears the flag.
        c->hasTarget = target.TargetId() != 0;
        c->Extra().target = std::move(target);
    }
    return *this;
}
Tween& Tween::From(bool relative) {
    if (auto c = Alive()) c->MakeFrom(relative);
    return *this;
}

// `field` is pasted after `c->`, so it can be a call chain such as Extra().onPlay. An empty
// callback removes the earlier one.
#define GC_TWEEN_CALLBACK_SETTER(Name, field)                 \
    Tween& Tween::Name(TweenCallback callback) {              \
        if (auto c = Alive()) c->field = std::move(callback); \
        return *this;                                         \
    }
GC_TWEEN_CALLBACK_SETTER(OnPlay, Extra().onPlay)
GC_TWEEN_CALLBACK_SETTER(OnStart, Extra().onStart)
GC_TWEEN_CALLBACK_SETTER(OnStepComplete, Extra().onStepComplete)
GC_TWEEN_CALLBACK_SETTER(OnComplete, Extra().onComplete)
GC_TWEEN_CALLBACK_SETTER(OnPause, Extra().onPause)
GC_TWEEN_CALLBACK_SETTER(OnRewind, Extra().onRewind)
GC_TWEEN_CALLBACK_SETTER(OnKill, Extra().onKill)
#undef GC_TWEEN_CALLBACK_SETTER

Tween& Tween::OnUpdate(TweenCallback callback) {
    if (auto c = Alive()) c->SetOnUpdate(std::move(callback));
    return *this;
}

void Tween::Play() {
    if (auto c = Controllable()) c->Play();
}
void Tween::Pause() {
    if (auto c = Controllable()) c->Pause();
}
void Tween::TogglePause() {
    if (auto c = Controllable()) c->TogglePause();
}
void Tween::PlayForward() {
    if (auto c = Controllable()) c->PlayForward();
}
void Tween::PlayBackwards() {
    if (auto c = Controllable()) c->PlayBackwards();
}
void Tween::Restart(bool includeDelay) {
    if (auto c = Controllable()) c->Restart(includeDelay);
}
void Tween::Rewind(bool includeDelay) {
    if (auto c = Controllable()) c->Rewind(includeDelay);
}
void Tween::Complete() {
    if (auto c = Controllable()) c->CompleteNow();
}
void Tween::JumpTo(float seconds, bool andPlay) {
    if (auto c = Controllable()) c->JumpTo(seconds, andPlay);
}
void Tween::Kill(bool complete) {
    // The local strong reference keeps the core valid until Kill returns, even if a callback it
    // runs makes the manager drop the tween.
    if (auto c = Controllable()) c->Kill(complete);
}

}  // namespace tweening
