/*
 * Shakes a transform by moving it through a fixed list of random offsets. The constructor draws
 * every waypoint up front, Startup stores the value to shake around, and Write adds the
 * interpolated offset to that stored value. Since no random numbers are drawn while playing,
 * seeking back or looping repeats the same path.
 */
#include "platform/tweening/detail/ShakeTween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/MathUtil.h"
#include "platform/engine/math/Quaternion.h"

namespace tweening::detail {

using engine::Vector3;

namespace {

float Uniform(std::mt19937& random, float lo, float hi) {
    // Our own mapping of the raw draw, so a seed gives the same shake with every standard library.
    const double unit = static_cast<double>(random()) / 4294967296.0;
    // The generator gives 32-bit values, so the division puts unit in 0 up to but not including 1;
    // a draw of 2147483648 gives 0.5, the middle of the range.
    return lo + static_cast<float>(unit) * (hi - lo);
}

Vector3 RandomUnit(std::mt19937& random) {
    // An even height together with an even angle round the z axis spreads the directions evenly
    // over the sphere.
    const float z = Uniform(random, -1.0f, 1.0f);
    const float phi = Uniform(random, 0.0f, 2.0f * engine::math::kPi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

// Keeps a direction on the axes that shake at all.
Vector3 OntoAxes(Vector3 d, Vector3 strength) {
    if (strength.x == 0.0f) d.x = 0.0f;
    if (strength.y == 0.0f) d.y = 0.0f;
    if (strength.z == 0.0f) d.z = 0.0f;
    Vector3 n = d.Normalized();
    // Nothing may be left after clearing axes: with strength (0, 5, 0) a direction along x becomes
    // zero, and Up is used instead.
    if (n.SqrMagnitude() == 0.0f) {
        if (strength.x != 0.0f) return Vector3::Right();
        if (strength.y != 0.0f) return Vector3::Up();
        if (strength.z != 0.0f) return Vector3::Forward();
    }
    return n;
}

}  // namespace

std::vector<Vector3> ShakeWaypoints(double duration, const ShakeOptions& options,
                                    std::mt19937& random) {
    // At least two swings, so that one waypoint lies between the zero ends. Vibrato 10 over 1
    // second gives 10 swings and 11 points; vibrato 0 gives 2 swings and 3 points.
    const int swings =
        std::max(2, static_cast<int>(std::lround(std::max(0, options.vibrato) * duration)));
    const float randomness = std::clamp(options.randomness, 0.0f, 180.0f);
    const Vector3 strength{std::fabs(options.strength.x), std::fabs(options.strength.y),
                           std::fabs(options.strength.z)};
    std::vector<Vector3> points(static_cast<std::size_t>(swings) + 1, Vector3::Zero());
    // Returns before any draw, so a shake without strength leaves the random sequence where it
    // was.
    if (strength.SqrMagnitude() == 0.0f) return points;

    Vector3 direction = OntoAxes(RandomUnit(random), strength);
    for (int k = 1; k < swings; ++k) {
        if (k > 1) {
            // The axis is at right angles to the direction, so the angle drawn below is the full
            // tilt away from the exact opposite. A randomness of 0 swings straight back and forth.
            Vector3 axis = Vector3::Cross(direction, RandomUnit(random)).Normalized();
            if (axis.SqrMagnitude() == 0.0f) axis = Vector3::Cross(direction, Vector3::Up());
            const float angle = Uniform(random, -randomness, randomness);
            direction = OntoAxes(engine::Quaternion::AngleAxis(angle, axis) * -direction, strength);
        }
        // With 10 swings the fade gives 0.9 at the first waypoint and 0.1 at the ninth.
        const float amplitude =
            options.fadeOut ? static_cast<float>(swings - k) / static_cast<float>(swings) : 1.0f;
        points[static_cast<std::size_t>(k)] = Vector3::Scale(direction, strength) * amplitude;
    }
    return points;
}

ShakeTween::ShakeTween(engine::Ref<engine::Transform> transform, ShakeKind kind, double duration,
                       const ShakeOptions& options, std::mt19937& random)
    : TweenCore(duration),
      transform_(std::move(transform)),
      kind_(kind),
      snapping_(options.snapping),
      points_(ShakeWaypoints(duration, options, random)) {
    // An even pace, since each waypoint interval is meant to take the same time.
    ease = Ease::Linear;
}

Vector3 ShakeTween::OffsetAt(float fraction) const {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    const float at = f * static_cast<float>(points_.size() - 1);
    // With 11 points, fraction 0.25 gives at = 2.5, halfway between points 2 and 3. At fraction 1
    // the limit holds k at 9, so k + 1 remains a valid index and within becomes 1.
    const auto k = std::min(static_cast<std::size_t>(at), points_.size() - 2);
    const float within = at - static_cast<float>(k);
    return points_[k] + (points_[k + 1] - points_[k]) * within;
}

void ShakeTween::Startup() {
    engine::Transform* t = transform_.Get();
    if (!t) return;
    // Kept as a base because Write adds to it; adding to the current value would pile the offsets
    // up.
    switch (kind_) {
        case ShakeKind::Position:
            startVector_ = t->LocalPosition();
            break;
        case ShakeKind::Rotation:
            startRotation_ = t->LocalRotation();
            break;
        case ShakeKind::Scale:
            startVector_ = t->LocalScale();
            break;
    }
}

void ShakeTween::Write(float eased, int /*loop*/) {
    engine::Transform* t = transform_.Get();
    if (!t || TargetLost()) return;
    Vector3 offset = OffsetAt(eased);
    switch (kind_) {
        case ShakeKind::Position: {
            Vector3 p = startVector_ + offset;
            // The sum is rounded, not the offset: 1.4 plus 0.3 gives 2.
            if (snapping_) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
            t->SetLocalPosition(p);
            return;
        }
        case ShakeKind::Rotation:
            // Multiplying on the right applies the offset about the transform's own axes.
            t->SetLocalRotation(startRotation_ * engine::Quaternion::Euler(offset));
            return;
        case ShakeKind::Scale:
            t->SetLocalScale(startVector_ + offset);
            return;
    }
}

}  // namespace tweening::detail
