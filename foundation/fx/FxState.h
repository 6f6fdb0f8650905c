#pragma once

#include <unordered_map>
#include <vector>

#include "platform/effects/ClipAnimation.h"
#include "platform/effects/ParticleEmitter.h"
#include "platform/effects/StateAnimator.h"
#include "platform/effects/TimelinePlayer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

// Sits on the root of a visual effect and answers how long it plays (MaxDuration, -1 for an
// endless effect) and scales its playback speed, putting the speed back when disabled. The length
// is worked out once, at creation (or at the first read before it), and cached.
//
// A timeline player on the effect's own object decides everything: its duration is the length and
// only it is re-speeded. Otherwise the length comes from the particle systems, and speed changes
// reach the animations, animators and the particle systems that the length computation measured.
// Main thread only.
class FxState : public engine::Component {
public:
    // The cached length in seconds, -1 for endless; computed on the first read when nothing has
    // computed it yet.
    float MaxDuration();
    // Recomputes the length and which particle systems take part, caches it and returns it.
    float ParticleSystemLength();

    // Scales playback by `speed`; a speed within 0.001 of 1 changes nothing. Animations and
    // animators compound with earlier calls; particle systems and the timeline are set from their
    // recorded speeds, so only the last call counts for them.
    void SetSpeed(float speed);
    // Animations and animators back to speed 1, particle systems back to their recorded speed. The
    // timeline and Speed stay as they are.
    void OnResetSpeed();

    // The last speed SetSpeed applied.
    float Speed = 1.0f;

protected:
    void OnCreate() override;
    void OnDisabled() override;

private:
    std::vector<engine::Ref<engine::ClipAnimation>> animations;
    std::vector<engine::Ref<engine::StateAnimator>> animators;
    engine::Ref<engine::TimelinePlayer> director;
    std::unordered_map<engine::Ref<engine::ParticleEmitter>, float> particles;
    float maxDuration = -1.0f;
    bool isInit = false;
};
