/*
 * Two-component float vector with value semantics: the operators return new vectors, and the
 * compound assignments are written in terms of them. Lengths, distances and interpolation build on
 * those operators and on the clamping and comparison helpers of MathUtil.
 */
#pragma once

#include <cmath>
#include <ostream>

#include "platform/engine/math/MathUtil.h"

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root, which is enough for comparing lengths or testing for zero.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    // The unit vector in the same direction; zero for a (near) zero vector.
    Vector2 Normalized() const {
        const float m = Magnitude();
        // The threshold avoids dividing by a tiny length: {3, 4} gives {0.6, 0.8}, {1e-6, 0} gives
        // {0, 0}.
        return m > math::kEpsilon ? Vector2{x / m, y / m} : Vector2{};
    }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    // Exact comparison, without a tolerance.
    constexpr bool operator==(const Vector2&) const = default;

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    // Multiplies component by component; Dot sums the same products.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // Keeps the result on the segment: t = -1 gives a.
        t = math::Clamp01(t);
        return a + (b - a) * t;
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static bool Approximately(Vector2 a, Vector2 b, float tolerance = math::kEpsilon) {
        // The tolerance is relative above 1: near 1000 the default accepts a difference of about
        // 0.01.
        return math::Approximately(a.x, b.x, tolerance) && math::Approximately(a.y, b.y, tolerance);
    }
};

constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

inline std::ostream& operator<<(std::ostream& os, Vector2 v) {
    return os << '(' << v.x << ", " << v.y << ')';
}

}  // namespace engine
