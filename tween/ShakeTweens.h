#pragma once

// Shakes of a transform's position, rotation or scale about the value it has when the shake
// starts. They have no start or end value: a reset only kills the shake, and playing again kills
// the running shake and starts a new one. With the default strength of 0 nothing moves. The three
// share their fields, in the same stored order.

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "tween/BaseTween.h"

class TweenShakePosition : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transform;
    // The amplitude.
    float m_Strength = 0.0f;
    // How strongly it vibrates.
    int m_Vibrota = 0;
    // How far, in degrees, the direction of each swing may vary at random.
    float m_Randomness = 0.0f;
    // The amplitude falls to zero over the duration.
    bool m_FadeOut = true;

protected:
    void CreateTween() override;
};

class TweenShakeRotation : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transform;
    // The amplitude.
    float m_Strength = 0.0f;
    // How strongly it vibrates.
    int m_Vibrota = 0;
    // How far, in degrees, the direction of each swing may vary at random.
    float m_Randomness = 0.0f;
    // The amplitude falls to zero over the duration.
    bool m_FadeOut = true;

protected:
    void CreateTween() override;
};

class TweenShakeScale : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transform;
    // The amplitude.
    float m_Strength = 0.0f;
    // How strongly it vibrates.
    int m_Vibrota = 0;
    // How far, in degrees, the direction of each swing may vary at random.
    float m_Randomness = 0.0f;
    // The amplitude falls to zero over the duration.
    bool m_FadeOut = true;

protected:
    void CreateTween() override;
};
