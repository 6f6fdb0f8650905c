/*
 * Makes and resets tweens of a transform's local rotation, in Euler angles. Every kind, whatever
 * its axes, ends in tweening::LocalRotate with a full angle triple; kinds with fewer axes fill the
 * rest from LocalEulerAngles, read inside the lambda. The resets write the triple directly and
 * take no account of m_RotateMode, which is passed only to the tween.
 */
#include "tween/RotationTweens.h"

#include "platform/tweening/TransformTweens.h"
#include "tween/detail/DescriptionSteps.h"

void TweenRotation::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        return tweening::LocalRotate(t, m_To, m_Duration, m_RotateMode);
    });
}

void TweenRotation::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom,
                         [&](engine::Transform& t) { t.SetLocalEulerAngles(m_From); });
}

void TweenRotationX::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        // LocalRotate is given all three angles, so y and z are taken from the current rotation.
        // At (10, 20, 30) with m_To 90 the end is (90, 20, 30).
        const engine::Vector3 c = t.LocalEulerAngles();
        return tweening::LocalRotate(t, {m_To, c.y, c.z}, m_Duration, m_RotateMode);
    });
}

void TweenRotationX::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        // The current angles are read first because SetLocalEulerAngles replaces the whole
        // rotation.
        const engine::Vector3 c = t.LocalEulerAngles();
        t.SetLocalEulerAngles({m_From, c.y, c.z});
    });
}

void TweenRotationY::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalEulerAngles();
        return tweening::LocalRotate(t, {c.x, m_To, c.z}, m_Duration, m_RotateMode);
    });
}

void TweenRotationY::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalEulerAngles();
        t.SetLocalEulerAngles({c.x, m_From, c.z});
    });
}

void TweenRotationZ::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalEulerAngles();
        return tweening::LocalRotate(t, {c.x, c.y, m_To}, m_Duration, m_RotateMode);
    });
}

void TweenRotationZ::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalEulerAngles();
        t.SetLocalEulerAngles({c.x, c.y, m_From});
    });
}

void TweenRotationXY::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalEulerAngles();
        // z is captured when the lambda runs, so a change to the z angle must come before the
        // tween is made for the end value to include it.
        return tweening::LocalRotate(t, {m_To.x, m_To.y, c.z}, m_Duration, m_RotateMode);
    });
}

void TweenRotationXY::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalEulerAngles();
        t.SetLocalEulerAngles({m_From.x, m_From.y, c.z});
    });
}

void TweenRotationXZ::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalEulerAngles();
        // m_To.y is the z angle: (90, 45) at (10, 20, 30) gives (90, 20, 45).
        return tweening::LocalRotate(t, {m_To.x, c.y, m_To.y}, m_Duration, m_RotateMode);
    });
}

void TweenRotationXZ::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalEulerAngles();
        t.SetLocalEulerAngles({m_From.x, c.y, m_From.y});
    });
}

void TweenRotationYZ::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalEulerAngles();
        // m_To.x is the y angle and m_To.y the z angle: (90, 45) at (10, 20, 30) gives (10, 90,
        // 45).
        return tweening::LocalRotate(t, {c.x, m_To.x, m_To.y}, m_Duration, m_RotateMode);
    });
}

void TweenRotationYZ::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalEulerAngles();
        // Mirrors the component order of CreateTween above.
        t.SetLocalEulerAngles({c.x, m_From.x, m_From.y});
    });
}
