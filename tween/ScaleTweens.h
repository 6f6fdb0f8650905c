/*
 * Declares seven local scale descriptions with a target transform, a start value used by the reset
 * and an end value used by the tween. ResetTween sets m_From as the scale itself, not as a factor
 * on the current one.
 */
#pragma once

// Descriptions of a transform's local scale. Two-axis kinds hold the third axis at what it had
// when the tween was made or the reset ran.

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "tween/BaseTween.h"

class TweenLocalScale : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    engine::Vector3 m_From = {};
    engine::Vector3 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenLocalScaleX : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    // The zero default flattens the axis: a reset without a value set here makes the x scale 0.
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenLocalScaleY : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenLocalScaleZ : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenLocalScaleXY : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    engine::Vector2 m_From = {};
    engine::Vector2 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;

private:
    // The end scale with the kept z filled in. CreateTween assigns it before using it, so no value
    // carries over between creations.
    engine::Vector3 To_;
};

class TweenLocalScaleXZ : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    // The y of this and of m_To is the z scale.
    engine::Vector2 m_From = {};
    engine::Vector2 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;

private:
    // Kept with the class's data; nothing reads it.
    engine::Vector3 From_;
    // Same role as in TweenLocalScaleXY, with the current y filled in.
    engine::Vector3 To_;
};

class TweenLocalScaleYZ : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    // x is the y scale and y the z scale, as in m_To.
    engine::Vector2 m_From = {};
    engine::Vector2 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};
