/*
 * Measures how long an effect plays and rescales its playback. ParticleSystemLength caches the
 * length and records the simulation speed of the emitters it counts; SetSpeed and OnResetSpeed
 * later work from that record. OnCreate measures only if no read of the length came first, then
 * gathers the animations and animators, so a speed set before it reaches neither.
 */
#include "foundation/fx/FxState.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/resources/Fields.h"

namespace {

// Effect templates carry the component; it has no fields of its own.
const bool kRegistered = engine::RegisterComponentType<FxState>("FxState");

constexpr float kSpeedTolerance = 0.001f;

template <class T>
std::vector<engine::Ref<T>> Handles(const std::vector<T*>& found) {
    return {found.begin(), found.end()};
}

}  // namespace

float FxState::MaxDuration() {
    if (!isInit) ParticleSystemLength();
    return maxDuration;
}

float FxState::ParticleSystemLength() {
    float length = 0.0f;
    // Starting afresh, the map takes the speeds the emitters have at this call as the ones to
    // scale from and return to.
    particles.clear();
    isInit = true;

    director = GetComponent<engine::TimelinePlayer>();
    // Returning here leaves the map empty, so a timeline effect has no emitters to rescale.
    if (director) {
        maxDuration = static_cast<float>(director->duration);
        return maxDuration;
    }

    std::vector<engine::ParticleEmitter*> walk;
    if (auto* own = GetComponent<engine::ParticleEmitter>()) walk.push_back(own);
    for (engine::ParticleEmitter* ps : FindComponentsInTree<engine::ParticleEmitter>(true))
        walk.push_back(ps);

    for (engine::ParticleEmitter* ps : walk) {
        if (!ps->emissionEnabled) continue;
        if (ps->looping) {
            length = -1.0f;
            break;
        }
        // Delay 0.5, duration 2 and lifetime 1 give 2.5; with a rate of zero or less the duration
        // drops out and they give 1.5.
        const float emitting = ps->rateOverTime <= 0.0f ? ps->startLifetime
                                                        : std::max(ps->duration, ps->startLifetime);
        length = std::max(length, ps->startDelay + emitting);
        // An emitter met twice in the walk keeps its first entry.
        particles.try_emplace(engine::Ref<engine::ParticleEmitter>(ps), ps->simulationSpeed);
    }

    maxDuration = length;
    return maxDuration;
}

// After calls with 2 and then 3, an animator that began at 1 runs at 6, while an emitter recorded
// at 1 runs at 3.
void FxState::SetSpeed(float speed) {
    if (std::fabs(speed - 1.0f) < kSpeedTolerance) return;
    if (engine::TimelinePlayer* timeline = director.Get()) {
        for (std::size_t i = 0; i < timeline->RootPlayableCount(); ++i)
            timeline->RootPlayable(i).speed = speed;
    } else {
        for (const auto& animation : animations)
            if (animation)
                for (engine::AnimationState& state : animation->States()) state.speed *= speed;
        for (const auto& animator : animators)
            if (animator) animator->speed *= speed;
        for (const auto& [ps, recorded] : particles)
            if (ps) ps->simulationSpeed = recorded * speed;
    }
    Speed = speed;
}

void FxState::OnResetSpeed() {
    for (const auto& animation : animations)
        if (animation)
            for (engine::AnimationState& state : animation->States()) state.speed = 1.0f;
    for (const auto& animator : animators)
        if (animator) animator->speed = 1.0f;
    for (const auto& [ps, recorded] : particles)
        if (ps) ps->simulationSpeed = recorded;
}

void FxState::OnCreate() {
    if (!isInit) ParticleSystemLength();
    animations = Handles(FindComponentsInTree<engine::ClipAnimation>(true));
    animators = Handles(FindComponentsInTree<engine::StateAnimator>(true));
}

void FxState::OnDisabled() {
    OnResetSpeed();
}
