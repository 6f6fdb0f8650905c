#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/engine/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "platform/tweening/Sequence.h"
#include "platform/tweening/Tween.h"

// The tweening library: tweens of values over time on the running engine's manager.
//
// Every tween is made playing and is advanced by the engine's frames (or by ManualUpdate for Manual
// tweens). Its start value is read when it starts, after its delay. A duration of zero or less
// makes a tween that completes on its first update after its delay (not at once, so that settings
// and callbacks chained onto it still apply). Without a running engine nothing is made: the handle
// is empty and an error line is written.
namespace tweening {

// Any value through a getter and a setter.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
         float duration);
Tween To(std::function<engine::Vector2()> getter, std::function<void(engine::Vector2)> setter,
         engine::Vector2 endValue, float duration);
Tween To(std::function<engine::Vector3()> getter, std::function<void(engine::Vector3)> setter,
         engine::Vector3 endValue, float duration);
Tween To(std::function<engine::Vector4()> getter, std::function<void(engine::Vector4)> setter,
         engine::Vector4 endValue, float duration);
Tween To(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
         engine::Color endValue, float duration);

// An empty sequence, playing (it starts on its first update once built).
Sequence NewSequence();

// Advances the Manual tweens. A negative unscaled delta means "the same as delta".
void ManualUpdate(float delta, float unscaledDelta = -1.0f);

// Kills every tween of `target` (a sequence counts for the targets of the tweens in it); `complete`
// runs each to its end first. Returns how many were killed.
int KillTarget(const engine::Ref<engine::Object>& target, bool complete = false);
int KillAll(bool complete = false);
// Top-level tweens alive now (0 without an engine).
std::size_t AliveTweenCount();

// Seeds the random source of shakes, for repeatable shakes.
void SeedRandom(std::uint32_t seed);

}  // namespace tweening
