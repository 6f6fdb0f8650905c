/*
 * Builds tweens that move, rotate, scale or shake a transform. Position and scale tweens go
 * through Make, which wraps a getter and a setter in a ValueTween; rotations and shakes register
 * their own core types directly. The single-axis versions reuse Make with a float and touch one
 * component of the vector. All the paths end in detail::Register, whose core is wrapped in the
 * Tween handle given back to the caller.
 */
#include "platform/tweening/TransformTweens.h"

#include "platform/tweening/detail/Factory.h"
#include "platform/tweening/detail/RotationTween.h"
#include "platform/tweening/detail/ShakeTween.h"
#include "platform/tweening/detail/ValueTween.h"

namespace tweening {

using engine::Transform;
using engine::Vector3;

namespace {

// T is named by the callers because it sets what the tween interpolates: float for one axis,
// Vector3 for a whole property. `get` and `set` take a live Transform and need no null check of
// their own, as the wrappers below make it.
template <class T, class Get, class Set>
Tween Make(const TransformRef& transform, Get get, Set set, T endValue, float duration,
           bool snapping) {
    // The accessors hold their own handle: a write never reaches a destroyed transform.
    auto core = detail::Register<detail::ValueTween<T>>(
        transform, true,
        [transform, get]() -> T {
            const Transform* t = transform.Get();
            // A destroyed transform reads as a value-initialized T, so the getter can still be
            // called after the target is gone.
            return t ? get(*t) : T{};
        },
        [transform, set](T v) {
            if (Transform* t = transform.Get()) set(*t, v);
        },
        endValue, duration);
    // Register can return null, so the core is tested before use; the handle is then built from
    // that null.
    if (core) core->SetRounding(snapping);
    return Tween(core);
}

// One component of a vector property: reads and writes that component alone.
template <int Axis>
float& Component(Vector3& v) {
    if constexpr (Axis == 0) return v.x;
    if constexpr (Axis == 1) return v.y;
    return v.z;
}

// The axis is a template argument, so Component picks the member at compile time, while `local` is
// an ordinary value copied into both lambdas, which outlive this call.
template <int Axis>
Tween MoveAxis(const TransformRef& transform, float endValue, float duration, bool snapping,
               bool local) {
    auto get = [local](const Transform& t) {
        Vector3 v = local ? t.LocalPosition() : t.Position();
        return Component<Axis>(v);
    };
    auto set = [local](Transform& t, float value) {
        // The vector is read again on each write and only one component replaced. MoveX and MoveY
        // can therefore run together on one transform: each writes back the other's latest value.
        // Storing the vector when the tween is made would undo the other's progress.
        Vector3 v = local ? t.LocalPosition() : t.Position();
        Component<Axis>(v) = value;
        if (local)
            t.SetLocalPosition(v);
        else
            t.SetPosition(v);
    };
    return Make<float>(transform, get, set, endValue, duration, snapping);
}

// Works as MoveAxis does, but there is only a local scale to address and rounding is fixed to off.
template <int Axis>
Tween ScaleAxis(const TransformRef& transform, float endValue, float duration) {
    auto get = [](const Transform& t) {
        Vector3 v = t.LocalScale();
        return Component<Axis>(v);
    };
    auto set = [](Transform& t, float value) {
        Vector3 v = t.LocalScale();
        Component<Axis>(v) = value;
        t.SetLocalScale(v);
    };
    return Make<float>(transform, get, set, endValue, duration, false);
}

Tween Shake(const TransformRef& transform, detail::ShakeKind kind, float duration,
            const detail::ShakeOptions& options) {
    // An empty transform gives an empty handle without a report, and this is tested before the
    // engine is looked for.
    if (!transform) return Tween();
    TweenManager* manager = TweenManager::Current();
    // The manager is needed here, before Register runs, because its random source is one of the
    // arguments below; without this test manager->Random() would go through a null pointer.
    if (manager == nullptr) {
        detail::ReportNoEngine();
        return Tween();
    }
    return Tween(detail::Register<detail::ShakeTween>(transform, true, transform, kind, duration,
                                                      options, manager->Random()));
}

}  // namespace

// Writes all three components on each update, so unlike the axis versions it overwrites what
// another position tween did to the same transform.
Tween Move(TransformRef transform, Vector3 endValue, float duration, bool snapping) {
    return Make<Vector3>(
        transform, [](const Transform& t) { return t.Position(); },
        [](Transform& t, Vector3 v) { t.SetPosition(v); }, endValue, duration, snapping);
}
Tween MoveX(TransformRef transform, float endValue, float duration, bool snapping) {
    return MoveAxis<0>(transform, endValue, duration, snapping, false);
}
Tween MoveY(TransformRef transform, float endValue, float duration, bool snapping) {
    return MoveAxis<1>(transform, endValue, duration, snapping, false);
}
Tween MoveZ(TransformRef transform, float endValue, float duration, bool snapping) {
    return MoveAxis<2>(transform, endValue, duration, snapping, false);
}

Tween LocalMove(TransformRef transform, Vector3 endValue, float duration, bool snapping) {
    return Make<Vector3>(
        transform, [](const Transform& t) { return t.LocalPosition(); },
        [](Transform& t, Vector3 v) { t.SetLocalPosition(v); }, endValue, duration, snapping);
}
Tween LocalMoveX(TransformRef transform, float endValue, float duration, bool snapping) {
    return MoveAxis<0>(transform, endValue, duration, snapping, true);
}
Tween LocalMoveY(TransformRef transform, float endValue, float duration, bool snapping) {
    return MoveAxis<1>(transform, endValue, duration, snapping, true);
}
Tween LocalMoveZ(TransformRef transform, float endValue, float duration, bool snapping) {
    return MoveAxis<2>(transform, endValue, duration, snapping, true);
}

// The bool after the second `transform` is the only difference from LocalRotate: true here, false
// there.
Tween Rotate(TransformRef transform, Vector3 endEuler, float duration, RotateMode mode) {
    return Tween(detail::Register<detail::RotationTween>(transform, true, transform, true, endEuler,
                                                         mode, duration));
}
Tween LocalRotate(TransformRef transform, Vector3 endEuler, float duration, RotateMode mode) {
    return Tween(detail::Register<detail::RotationTween>(transform, true, transform, false,
                                                         endEuler, mode, duration));
}

// The trailing index names the component that carries the angle: 0 for x, 1 for y, 2 for z. It
// must agree with the slot filled in the Vector3, whose other two angles are placeholders of 0.
Tween LocalRotateX(TransformRef transform, float endDegrees, float duration, RotateMode mode) {
    return Tween(detail::Register<detail::RotationTween>(
        transform, true, transform, false, Vector3{endDegrees, 0, 0}, mode, duration, 0));
}
Tween LocalRotateY(TransformRef transform, float endDegrees, float duration, RotateMode mode) {
    return Tween(detail::Register<detail::RotationTween>(
        transform, true, transform, false, Vector3{0, endDegrees, 0}, mode, duration, 1));
}
Tween LocalRotateZ(TransformRef transform, float endDegrees, float duration, RotateMode mode) {
    return Tween(detail::Register<detail::RotationTween>(
        transform, true, transform, false, Vector3{0, 0, endDegrees}, mode, duration, 2));
}

Tween Scale(TransformRef transform, Vector3 endValue, float duration) {
    return Make<Vector3>(
        transform, [](const Transform& t) { return t.LocalScale(); },
        [](Transform& t, Vector3 v) { t.SetLocalScale(v); }, endValue, duration, false);
}
Tween Scale(TransformRef transform, float uniformEndValue, float duration) {
    // The Vector3 argument selects the overload above, so this does not call itself. An end value
    // of 2 becomes (2, 2, 2).
    return Scale(std::move(transform), Vector3{uniformEndValue, uniformEndValue, uniformEndValue},
                 duration);
}
Tween ScaleX(TransformRef transform, float endValue, float duration) {
    return ScaleAxis<0>(transform, endValue, duration);
}
Tween ScaleY(TransformRef transform, float endValue, float duration) {
    return ScaleAxis<1>(transform, endValue, duration);
}
Tween ScaleZ(TransformRef transform, float endValue, float duration) {
    return ScaleAxis<2>(transform, endValue, duration);
}

Tween ShakePosition(TransformRef transform, float duration, float strength, int vibrato,
                    float randomness, bool snapping, bool fadeOut) {
    // One strength is spread over the three axes, 0.5 becoming (0.5, 0.5, 0.5), and the Vector3
    // overload does the rest.
    return ShakePosition(std::move(transform), duration, Vector3{strength, strength, strength},
                         vibrato, randomness, snapping, fadeOut);
}
Tween ShakePosition(TransformRef transform, float duration, Vector3 strength, int vibrato,
                    float randomness, bool snapping, bool fadeOut) {
    // The braces fill ShakeOptions by position. The last two are both bools, snapping then
    // fadeOut, so swapping them would still compile.
    return Shake(transform, detail::ShakeKind::Position, duration,
                 {strength, vibrato, randomness, snapping, fadeOut});
}
Tween ShakeRotation(TransformRef transform, float duration, float strength, int vibrato,
                    float randomness, bool fadeOut) {
    return ShakeRotation(std::move(transform), duration, Vector3{strength, strength, strength},
                         vibrato, randomness, fadeOut);
}
Tween ShakeRotation(TransformRef transform, float duration, Vector3 strength, int vibrato,
                    float randomness, bool fadeOut) {
    // Snapping is not offered for rotation, so its slot is filled with false to keep fadeOut in
    // the right place.
    return Shake(transform, detail::ShakeKind::Rotation, duration,
                 {strength, vibrato, randomness, false, fadeOut});
}
Tween ShakeScale(TransformRef transform, float duration, float strength, int vibrato,
                 float randomness, bool fadeOut) {
    return ShakeScale(std::move(transform), duration, Vector3{strength, strength, strength},
                      vibrato, randomness, fadeOut);
}
Tween ShakeScale(TransformRef transform, float duration, Vector3 strength, int vibrato,
                 float randomness, bool fadeOut) {
    // Differs from ShakeRotation only in the kind passed on, which selects the property to shake.
    return Shake(transform, detail::ShakeKind::Scale, duration,
                 {strength, vibrato, randomness, false, fadeOut});
}

}  // namespace tweening
