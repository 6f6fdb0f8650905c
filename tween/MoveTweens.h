/*
 * Declares fourteen description classes that each hold a target transform, a start and an end
 * value, and override BaseTween's two steps. ResetTween puts the transform at m_From and
 * CreateTween makes a tween towards m_To, so the start value is applied by the reset and not by
 * the tween. CreateTween is protected, so code outside the hierarchy cannot call it directly.
 */
#pragma once

// Descriptions of a transform's world or local position. Two-axis kinds take (first axis, second
// axis) values and hold the third axis at what it had when the tween was made or the reset ran.

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "tween/BaseTween.h"

class TweenMove : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    // Read by ResetTween; the tween that CreateTween asks for is given only the end value and the
    // duration.
    engine::Vector3 m_From = {};
    engine::Vector3 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenMoveX : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    // World x. Left at 0, a reset moves the transform to x = 0 rather than leaving it where it is.
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenMoveY : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenMoveZ : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenMoveXY : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    engine::Vector2 m_From = {};
    engine::Vector2 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenMoveXZ : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    // x holds the x value and y holds the z value, and m_To is laid out the same way.
    engine::Vector2 m_From = {};
    engine::Vector2 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenMoveYZ : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    // x holds the y value and y holds the z value.
    engine::Vector2 m_From = {};
    engine::Vector2 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenLocalMove : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    // In the parent's space, so the same numbers give a different place in the world once the
    // parent moves.
    engine::Vector3 m_From = {};
    engine::Vector3 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenLocalMoveX : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenLocalMoveY : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenLocalMoveZ : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenLocalMoveXY : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    engine::Vector2 m_From = {};
    engine::Vector2 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenLocalMoveXZ : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    // Vector2::y is the local z here, in both m_From and m_To.
    engine::Vector2 m_From = {};
    engine::Vector2 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenLocalMoveYZ : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    // Vector2::x is the local y and Vector2::y the local z, in both m_From and m_To.
    engine::Vector2 m_From = {};
    engine::Vector2 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};
