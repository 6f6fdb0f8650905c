#pragma once

#include <algorithm>
#include <cmath>

namespace engine::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;
// Tolerance of the approximate comparisons: loose enough to absorb float round-off through a few
// chained rotations and scales, tight enough to tell apart values a user would call different.
inline constexpr float kEpsilon = 1e-5f;

inline bool Approximately(float a, float b, float tolerance = kEpsilon) {
    const float scale = std::max({1.0f, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= tolerance * scale;
}

inline constexpr float Clamp(float value, float lo, float hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}
inline constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

// Clamped: t outside [0, 1] stays at the ends.
inline constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

// value wrapped into [0, length).
inline float Repeat(float value, float length) {
    float r = value - std::floor(value / length) * length;
    // floor can leave r == length for tiny negative inputs through rounding.
    if (r >= length) r = 0.0f;
    return r;
}

// An angle in degrees wrapped into [0, 360).
inline float NormalizeAngle(float degrees) {
    return Repeat(degrees, 360.0f);
}

}  // namespace engine::math
