#pragma once

#include <ostream>

#include "platform/engine/math/Vector3.h"

namespace engine {

// A rotation. Euler angles are in degrees and apply in Z-X-Y order: roll about z first, then pitch
// about x, then yaw about y (so Euler(0, 90, 0) turns forward into right).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion Euler(float pitch, float yaw, float roll);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The rotation that looks along `forward` with `up` as near to up as it can be.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());

    // Degrees, each in [0, 360). For a rotation at pitch +-90 the roll is folded into the yaw.
    Vector3 EulerAngles() const;

    Quaternion Normalized() const;
    constexpr Quaternion Conjugate() const { return {-x, -y, -z, w}; }
    // The inverse of a unit quaternion (every rotation made by this type is one).
    Quaternion Inverse() const;

    constexpr Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;
    constexpr bool operator==(const Quaternion&) const = default;

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Degrees between the two rotations.
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    // Same rotation (q and -q count as equal) within `toleranceDegrees`.
    static bool Approximately(Quaternion a, Quaternion b, float toleranceDegrees = 1e-3f);
};

inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace engine
