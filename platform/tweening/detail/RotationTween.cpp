/*
 * Turns a transform from a start to an end rotation, or by an added amount, in local or world
 * space. Startup reads the current rotation as the start, while MakeFrom makes it the end and
 * computes the start; both prepare the fields that Write later combines with the eased fraction.
 * Each write is computed from the stored start, so rounding errors do not build up from frame to
 * frame.
 */
#include "platform/tweening/detail/RotationTween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/MathUtil.h"

namespace tweening::detail {

using engine::Quaternion;
using engine::Vector3;

Quaternion RotationTween::Read() const {
    engine::Transform* t = transform_.Get();
    if (!t) return Quaternion::Identity();
    return world_ ? t->Rotation() : t->LocalRotation();
}

void RotationTween::Put(Quaternion q) {
    engine::Transform* t = transform_.Get();
    if (!t || TargetLost()) return;
    if (world_)
        t->SetRotation(q);
    else
        t->SetLocalRotation(q);
}

void RotationTween::PrepareShortest() {
    const Quaternion end = Quaternion::Euler(endEuler_);
    // This is the turn in the start's own axes, so start_ * turn gives the end, which is the order
    // Write multiplies in.
    Quaternion turn = (start_.Inverse() * end).Normalized();
    // A quaternion and its negation are the same rotation, but a negative w means a turn beyond
    // 180 degrees. A 270 degree turn has w = cos 135 = -0.707; negated, it becomes 90 degrees
    // about the opposite axis.
    if (turn.w < 0.0f) turn = {-turn.x, -turn.y, -turn.z, -turn.w};
    // Rounding can leave w slightly above 1, where acos would return NaN.
    const float w = std::clamp(turn.w, -1.0f, 1.0f);
    turnDegrees_ = 2.0f * std::acos(w) * engine::math::kRadToDeg;
    const float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    // With almost no turn the axis would come from a division by nearly zero; since the angle is
    // then about zero, a fixed axis serves.
    turnAxis_ = s > 1e-6f ? Vector3{turn.x / s, turn.y / s, turn.z / s} : Vector3::Up();
}

Vector3 RotationTween::Absolute(Vector3 current) const {
    switch (axis_) {
        case 0:
            return {value_.x, current.y, current.z};
        case 1:
            return {current.x, value_.y, current.z};
        case 2:
            return {current.x, current.y, value_.z};
        default:
            return value_;
    }
}

void RotationTween::Startup() {
    start_ = Read();
    startEuler_ = start_.EulerAngles();
    endEuler_ = relative_ ? startEuler_ + value_ : Absolute(startEuler_);
    if (mode_ == RotateMode::Fast) PrepareShortest();
}

void RotationTween::MakeFrom(bool relative) {
    // The ends can be swapped only once and only before startup, because afterwards the start has
    // already been taken.
    if (startedUp_ || from_) return;
    from_ = true;
    startedUp_ = true;
    const Quaternion current = Read();
    const Vector3 currentEuler = current.EulerAngles();
    switch (mode_) {
        case RotateMode::FastBeyond360:
            startEuler_ = relative ? currentEuler + value_ : Absolute(currentEuler);
            break;
        case RotateMode::WorldAxisAdd:
        case RotateMode::LocalAxisAdd:
            // Start turned by the value, come back the shortest way.
            startEuler_ = (mode_ == RotateMode::LocalAxisAdd ? current * Quaternion::Euler(value_)
                                                             : Quaternion::Euler(value_) * current)
                              .EulerAngles();
            // From here on this is a turn between two known rotations, so Write must interpolate
            // and not add value_ again.
            mode_ = RotateMode::Fast;
            break;
        case RotateMode::Fast:
            startEuler_ = relative ? currentEuler + value_ : Absolute(currentEuler);
            break;
    }
    start_ = Quaternion::Euler(startEuler_);
    endEuler_ = currentEuler;
    if (mode_ == RotateMode::Fast) PrepareShortest();
    Put(start_);
}

void RotationTween::Write(float eased, int loop) {
    float f = eased;
    // In loop 2 (counted from 0) an eased 0.25 gives f = 2.25, so each loop continues from where
    // the last one ended.
    if (loopType == LoopType::Incremental) f += static_cast<float>(loop);
    switch (mode_) {
        case RotateMode::Fast:
            Put(start_ * Quaternion::AngleAxis(turnDegrees_ * f, turnAxis_));
            return;
        case RotateMode::FastBeyond360:
            // Interpolating the angles themselves keeps whole turns: 0 to 720 goes round twice,
            // where a quaternion would see no turn at all.
            Put(Quaternion::Euler(startEuler_ + (endEuler_ - startEuler_) * f));
            return;
        case RotateMode::LocalAxisAdd:
            Put(start_ * Quaternion::Euler(value_ * f));
            return;
        case RotateMode::WorldAxisAdd: {
            const Quaternion add = Quaternion::Euler(value_ * f);
            if (world_) {
                Put(add * start_);
                return;
            }
            // About world axes, seen from the parent's space.
            engine::Transform* t = transform_.Get();
            engine::Transform* parent = t ? t->Parent() : nullptr;
            const Quaternion p = parent ? parent->Rotation() : Quaternion::Identity();
            // The parent's rotation times this local one equals add * p * start_, which is the
            // start's world rotation turned about world axes.
            Put(p.Inverse() * add * p * start_);
            return;
        }
    }
}

}  // namespace tweening::detail
