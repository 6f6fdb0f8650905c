/*
 * RGBA colour value whose arithmetic runs on all four channels, alpha included, so adding or
 * scaling colours changes opacity too. Lerp is built from those operators. Printing goes through
 * the stream operator at the end, and Approximately compares with the tolerance rule of MathUtil.
 */
#pragma once

#include <ostream>

#include "platform/engine/math/MathUtil.h"

namespace engine {

// Linear components, nominally in [0, 1]; nothing clamps them.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    // A warm yellow, so it does not equal {1, 1, 0}.
    static constexpr Color Yellow() { return {1.0f, 0.92f, 0.016f, 1.0f}; }
    static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha scales as well: White() * 0.5f is a half-transparent grey, {0.5, 0.5, 0.5, 0.5}.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Exact float comparison; use Approximately for computed colours.
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color Lerp(Color x, Color y, float t) {
        // Holds the result between x and y: t = 1.5 gives y.
        t = math::Clamp01(t);
        return x + (y - x) * t;
    }
    static bool Approximately(Color x, Color y, float tolerance = math::kEpsilon) {
        // Each channel must match on its own; the tolerance grows with the values once they exceed
        // 1.
        return math::Approximately(x.r, y.r, tolerance) &&
               math::Approximately(x.g, y.g, tolerance) &&
               math::Approximately(x.b, y.b, tolerance) && math::Approximately(x.a, y.a, tolerance);
    }
};

inline std::ostream& operator<<(std::ostream& os, Color c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace engine
