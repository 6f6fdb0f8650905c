/*
 * Three-component float vector used for points, directions and scales, with the axis constants the
 * rotation code relies on. Operators return new values and the compound forms reuse them.
 * Normalized signals a length too small to divide by with an exact zero vector, which callers can
 * test through SqrMagnitude.
 */
#pragma once

#include <cmath>
#include <ostream>

#include "platform/engine/math/MathUtil.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

// Axes: x right, y up, z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vector2 converts silently where a Vector3 is expected, with z = 0.
    constexpr Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }

    // Drops z, so going through Vector2 and back loses the depth.
    constexpr Vector2 XY() const { return {x, y}; }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // The unit vector in the same direction; zero for a (near) zero vector.
    Vector3 Normalized() const {
        const float m = Magnitude();
        // Lengths up to kEpsilon count as zero, so a very short but valid direction is lost too.
        return m > math::kEpsilon ? Vector3{x / m, y / m, z / m} : Vector3{};
    }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    // Exact comparison; computed vectors are better compared with Approximately.
    constexpr bool operator==(const Vector3&) const = default;

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments negates the result. Cross(Up(), Forward()) is
    // Right(), the order LookRotation uses to find its right axis.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Component by component, for applying a different factor to each axis.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        // Limits t to [0, 1], so the result does not pass either end.
        t = math::Clamp01(t);
        return a + (b - a) * t;
    }
    // Extrapolates outside [0, 1]: from 0 to 10 on an axis, t = 1.5 gives 15.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return a + (b - a) * t;
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static bool Approximately(Vector3 a, Vector3 b, float tolerance = math::kEpsilon) {
        // Tests each axis separately instead of the distance between the points.
        return math::Approximately(a.x, b.x, tolerance) &&
               math::Approximately(a.y, b.y, tolerance) && math::Approximately(a.z, b.z, tolerance);
    }
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace engine
