#pragma once

#include "platform/engine/Component.h"

namespace engine {

// A particle system as data: how long it emits, whether it loops, when its first particle leaves
// and how long particles live, how fast its simulation runs. Particles themselves are not
// simulated; the playback clock is, so that callers can tell when a one-shot system is over.
class ParticleEmitter : public Component {
public:
    float duration = 5.0f;  // seconds of emission per cycle
    bool looping = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float simulationSpeed = 1.0f;  // multiplies the game's time
    bool emissionEnabled = true;
    float rateOverTime = 10.0f;  // particles per second; 0 or less emits only bursts
    bool playOnAwake = true;

    // Starts from the beginning.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Simulated seconds since Play.
    float PlaybackTime() const { return time_; }
    // Seconds until the last particle of a one-shot system has died.
    float TotalLength() const { return startDelay + duration + startLifetime; }

protected:
    void Start() override;
    void Update() override;

private:
    bool playing_ = false;
    float time_ = 0.0f;
};

}  // namespace engine
