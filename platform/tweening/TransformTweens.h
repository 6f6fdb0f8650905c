#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"
#include "platform/tweening/Tween.h"
#include "platform/tweening/TweenSettings.h"

// Tweens of a transform's placement. Each holds the transform by checked handle and is that
// transform's tween for KillTarget; a missing transform gives an empty handle, and a tween whose
// transform is destroyed dies before it would write again. One-axis kinds write only their axis:
// the other axes keep whatever they hold at each step.
namespace tweening {

using TransformRef = engine::Ref<engine::Transform>;

// World position.
Tween Move(TransformRef transform, engine::Vector3 endValue, float duration, bool snapping = false);
Tween MoveX(TransformRef transform, float endValue, float duration, bool snapping = false);
Tween MoveY(TransformRef transform, float endValue, float duration, bool snapping = false);
Tween MoveZ(TransformRef transform, float endValue, float duration, bool snapping = false);

Tween LocalMove(TransformRef transform, engine::Vector3 endValue, float duration,
                bool snapping = false);
Tween LocalMoveX(TransformRef transform, float endValue, float duration, bool snapping = false);
Tween LocalMoveY(TransformRef transform, float endValue, float duration, bool snapping = false);
Tween LocalMoveZ(TransformRef transform, float endValue, float duration, bool snapping = false);

// Rotations to Euler degrees: of the world rotation, or of the local one.
Tween Rotate(TransformRef transform, engine::Vector3 endEuler, float duration,
             RotateMode mode = RotateMode::Fast);
Tween LocalRotate(TransformRef transform, engine::Vector3 endEuler, float duration,
                  RotateMode mode = RotateMode::Fast);
// One local Euler axis alone, to `endDegrees`; the other angles are those the rotation has when the
// tween starts. In the add modes, a turn by `endDegrees` about that axis.
Tween LocalRotateX(TransformRef transform, float endDegrees, float duration,
                   RotateMode mode = RotateMode::Fast);
Tween LocalRotateY(TransformRef transform, float endDegrees, float duration,
                   RotateMode mode = RotateMode::Fast);
Tween LocalRotateZ(TransformRef transform, float endDegrees, float duration,
                   RotateMode mode = RotateMode::Fast);

// Local scale.
Tween Scale(TransformRef transform, engine::Vector3 endValue, float duration);
Tween Scale(TransformRef transform, float uniformEndValue, float duration);
Tween ScaleX(TransformRef transform, float endValue, float duration);
Tween ScaleY(TransformRef transform, float endValue, float duration);
Tween ScaleZ(TransformRef transform, float endValue, float duration);

// Shakes of the local position, local rotation (degrees) or local scale, about the value they had
// when the shake started, to which they always return. `vibrato`: swings per second; `randomness`:
// how far, in degrees, each swing may turn from the opposite of the last one (0..180); `fadeOut`:
// the amplitude falls linearly to zero over the duration. A float strength bounds the offset's
// length; a vector strength bounds each axis (0 keeps that axis still). Shakes ease Linear unless
// set otherwise; their random source is seeded with SeedRandom.
Tween ShakePosition(TransformRef transform, float duration, float strength = 1.0f, int vibrato = 10,
                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
Tween ShakePosition(TransformRef transform, float duration, engine::Vector3 strength,
                    int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                    bool fadeOut = true);
Tween ShakeRotation(TransformRef transform, float duration, float strength = 90.0f,
                    int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
Tween ShakeRotation(TransformRef transform, float duration, engine::Vector3 strength,
                    int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
Tween ShakeScale(TransformRef transform, float duration, float strength = 1.0f, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true);
Tween ShakeScale(TransformRef transform, float duration, engine::Vector3 strength, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true);

}  // namespace tweening
