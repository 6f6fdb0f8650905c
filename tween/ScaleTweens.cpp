/*
 * Makes and resets tweens of a transform's local scale. The three-axis and one-axis kinds pass
 * m_To straight to the matching tweening function, while the two-axis kinds complete a Vector3
 * with the scale the remaining axis has at creation. The resets write m_From at once and keep the
 * axes their kind does not cover.
 */
#include "tween/ScaleTweens.h"

#include "platform/tweening/TransformTweens.h"
#include "tween/detail/DescriptionSteps.h"

void TweenLocalScale::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        return tweening::Scale(t, m_To, m_Duration);
    });
}

void TweenLocalScale::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom,
                         [&](engine::Transform& t) { t.SetLocalScale(m_From); });
}

void TweenLocalScaleX::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        return tweening::ScaleX(t, m_To, m_Duration);
    });
}

void TweenLocalScaleX::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalScale();
        // Only x is replaced: (1, 2, 3) with m_From 0.5 becomes (0.5, 2, 3).
        t.SetLocalScale({m_From, c.y, c.z});
    });
}

void TweenLocalScaleY::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        return tweening::ScaleY(t, m_To, m_Duration);
    });
}

void TweenLocalScaleY::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalScale();
        t.SetLocalScale({c.x, m_From, c.z});
    });
}

void TweenLocalScaleZ::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        return tweening::ScaleZ(t, m_To, m_Duration);
    });
}

void TweenLocalScaleZ::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalScale();
        t.SetLocalScale({c.x, c.y, m_From});
    });
}

void TweenLocalScaleXY::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalScale();
        // The completed target is put in the To_ member and passed from there. With scale (1, 2,
        // 3) and m_To (4, 5) it is (4, 5, 3), and each creation overwrites the last one.
        To_ = {m_To.x, m_To.y, c.z};
        return tweening::Scale(t, To_, m_Duration);
    });
}

void TweenLocalScaleXY::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalScale();
        t.SetLocalScale({m_From.x, m_From.y, c.z});
    });
}

void TweenLocalScaleXZ::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalScale();
        // m_To.y is the z target, so (4, 5) over (1, 2, 3) gives (4, 2, 5).
        To_ = {m_To.x, c.y, m_To.y};
        return tweening::Scale(t, To_, m_Duration);
    });
}

void TweenLocalScaleXZ::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalScale();
        // m_From follows the same x and z order as m_To.
        t.SetLocalScale({m_From.x, c.y, m_From.y});
    });
}

void TweenLocalScaleYZ::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalScale();
        // Here the target is passed directly with no member in between: (4, 5) over (1, 2, 3)
        // gives (1, 4, 5).
        return tweening::Scale(t, {c.x, m_To.x, m_To.y}, m_Duration);
    });
}

void TweenLocalScaleYZ::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalScale();
        t.SetLocalScale({c.x, m_From.x, m_From.y});
    });
}
