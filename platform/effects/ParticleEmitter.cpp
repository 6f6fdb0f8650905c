/*
 * Runs the playback clock of a particle system. With looping off, the default times end it at 0 +
 * 5 + 5 = 10 simulated seconds.
 */
#include "platform/effects/ParticleEmitter.h"

#include "platform/engine/Time.h"

namespace engine {

void ParticleEmitter::Play() {
    playing_ = true;
    time_ = 0.0f;
}

void ParticleEmitter::Stop() {
    playing_ = false;
}

void ParticleEmitter::Start() {
    if (playOnAwake) Play();
}

void ParticleEmitter::Update() {
    if (!playing_) return;
    time_ += static_cast<float>(Time::FrameDelta()) * simulationSpeed;
    if (!looping && time_ >= TotalLength()) playing_ = false;
}

}  // namespace engine
