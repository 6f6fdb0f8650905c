/*
 * Makes the three shake tweens from the description's fields; there is no ResetTween here, as a
 * shake has no start value to write back.
 */
#include "tween/ShakeTweens.h"

#include "platform/tweening/TransformTweens.h"
#include "tween/detail/DescriptionSteps.h"

void TweenShakePosition::CreateTween() {
    tween::detail::Create(*this, m_Transform, [&](engine::Transform& t) {
        // ShakePosition takes one more flag before m_FadeOut than the rotation and scale calls, so
        // the argument lists are not interchangeable.
        return tweening::ShakePosition(t, m_Duration, m_Strength, m_Vibrota, m_Randomness, false,
                                       m_FadeOut);
    });
}

void TweenShakeRotation::CreateTween() {
    tween::detail::Create(*this, m_Transform, [&](engine::Transform& t) {
        return tweening::ShakeRotation(t, m_Duration, m_Strength, m_Vibrota, m_Randomness,
                                       m_FadeOut);
    });
}

void TweenShakeScale::CreateTween() {
    tween::detail::Create(*this, m_Transform, [&](engine::Transform& t) {
        return tweening::ShakeScale(t, m_Duration, m_Strength, m_Vibrota, m_Randomness, m_FadeOut);
    });
}
