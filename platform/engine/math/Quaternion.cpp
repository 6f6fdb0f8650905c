/*
 * Creates, converts and blends rotations held as quaternions. Angles come in and go out in
 * degrees, while the trigonometry runs in radians on half angles. Euler composes three AngleAxis
 * turns and EulerAngles undoes that order through elements of the rotation matrix. Degenerate
 * input, such as a zero axis or a near-zero quaternion, gives the identity instead of a division
 * by zero.
 */
#include "platform/engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.Normalized();
    // Normalized returns exactly zero for a near-zero axis, so the exact comparison is enough.
    if (n.SqrMagnitude() == 0.0f) return Identity();
    // A quaternion stores half the angle: 90 degrees about y gives (0, 0.7071, 0, 0.7071).
    const float half = degrees * math::kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float pitch, float yaw, float roll) {
    // The rightmost factor acts first: roll, then pitch, then yaw. Reordering them would break
    // EulerAngles.
    return AngleAxis(yaw, Vector3::Up()) * AngleAxis(pitch, Vector3::Right()) *
           AngleAxis(roll, Vector3::Forward());
}

Vector3 Quaternion::EulerAngles() const {
    const Quaternion q = Normalized();
    // The needed elements of the rotation matrix R = Ry * Rx * Rz.
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);

    // Round-off can push the value slightly past 1, where asin would return NaN.
    const float sinPitch = std::clamp(-m12, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    // The limit corresponds to a pitch of about 89.74 degrees; beyond it the atan2 arguments are
    // too close to zero to trust.
    if (std::fabs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Gimbal lock: only yaw +- roll is defined; put it all in yaw.
        yaw = std::atan2(-m20, m00);
    }
    pitch *= math::kRadToDeg;
    yaw *= math::kRadToDeg;
    roll *= math::kRadToDeg;
    auto wrap = [](float d) {
        // Negative angles move up by a turn: -90 becomes 270.
        float n = math::NormalizeAngle(d);
        // Values a hair below 360 are round-off of 0.
        if (360.0f - n < 1e-4f) n = 0.0f;
        return n;
    };
    return {wrap(pitch), wrap(yaw), wrap(roll)};
}

Quaternion Quaternion::Normalized() const {
    const float m = std::sqrt(Dot(*this, *this));
    if (m < math::kEpsilon) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::Inverse() const {
    const float n = Dot(*this, *this);
    // n is the squared length, so this cut-off lies at a length of about 0.003, higher than the
    // one in Normalized.
    if (n < math::kEpsilon) return Identity();
    // Dividing by the squared length also inverts a quaternion that is not of unit length.
    return {-x / n, -y / n, -z / n, w / n};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v), with q the vector part.
    const Vector3 q{x, y, z};
    // This short form is a pure rotation only for a unit quaternion; other lengths distort the
    // vector.
    const Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q the same rotation, and the cap keeps acos in its domain.
    const float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return 2.0f * std::acos(d) * math::kRadToDeg;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = math::Clamp01(t);
    // q and -q are the same rotation; flipping b picks the shorter way round.
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = math::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close to parallel, sin(theta) nears zero and the weights below would lose precision, so the
    // blend is linear.
    if (d > 0.9995f) return Lerp(a, b, t);
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // Forward runs along up, so the z axis stands in as the up hint.
    if (r.SqrMagnitude() == 0.0f) r = Vector3::Cross(Vector3::Forward(), f).Normalized();
    // Reached when forward lies along z as well, for example with both arguments on the z axis.
    if (r.SqrMagnitude() == 0.0f) r = Vector3::Right();
    const Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // The branches take the root for the largest suitable component, w, x, y or z, so s, four
    // times that component, is not a tiny divisor.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

bool Quaternion::Approximately(Quaternion a, Quaternion b, float toleranceDegrees) {
    return Angle(a, b) <= toleranceDegrees;
}

}  // namespace engine
