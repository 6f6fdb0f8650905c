/*
 * Four-component float vector, mainly the homogeneous form that Matrix4x4 multiplies. It is built
 * from a Vector3 plus w and goes back through XYZ. Length, dot product and interpolation treat w
 * like the other components.
 */
#pragma once

#include <cmath>
#include <ostream>

#include "platform/engine/math/MathUtil.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Defaults to 0, so a default vector is all zero and not a homogeneous point.
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // With w = 1 a matrix applies its translation; with w = 0 it does not.
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    // Drops w without dividing by it; MultiplyPoint does the perspective division itself.
    constexpr Vector3 XYZ() const { return {x, y, z}; }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    Vector4 Normalized() const {
        const float m = Magnitude();
        // Returns zero for lengths up to kEpsilon, avoiding a division by a tiny number.
        return m > math::kEpsilon ? Vector4{x / m, y / m, z / m, w / m} : Vector4{};
    }

    constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    constexpr bool operator==(const Vector4&) const = default;

    static constexpr float Dot(Vector4 a, Vector4 b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
        // The clamped t applies to w as well.
        t = math::Clamp01(t);
        return a + (b - a) * t;
    }
    static bool Approximately(Vector4 a, Vector4 b, float tolerance = math::kEpsilon) {
        return math::Approximately(a.x, b.x, tolerance) &&
               math::Approximately(a.y, b.y, tolerance) &&
               math::Approximately(a.z, b.z, tolerance) && math::Approximately(a.w, b.w, tolerance);
    }
};

inline std::ostream& operator<<(std::ostream& os, Vector4 v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

}  // namespace engine
