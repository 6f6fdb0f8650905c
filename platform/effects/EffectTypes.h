#pragma once

namespace engine {

// Registers "ParticleEmitter", "ClipAnimation", "StateAnimator" and "TimelinePlayer" with their
// fields so that effect templates can carry them. Runs by itself when the program starts; calling
// it again does nothing. True when every type is registered.
//
// Template fields: ParticleEmitter "duration", "looping", "startDelay", "startLifetime",
// "simulationSpeed", "emissionEnabled", "rateOverTime", "playOnAwake"; ClipAnimation "clips"
// (a list of {"name", "length", "wrapMode"}) and "playAutomatically"; StateAnimator "speed" and
// "states" (a list of {"name", "length"}); TimelinePlayer "duration", "tracks" (names) and
// "playOnAwake".
bool RegisterEffectTypes();

}  // namespace engine
