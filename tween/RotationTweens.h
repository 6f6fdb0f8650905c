/*
 * Declares seven rotation descriptions, each with a target transform, a rotate mode, and start and
 * end angles. CreateTween passes the mode and the end angles on to the tween, while ResetTween
 * sets the start angles at once. Although the class names do not say so, the angles are relative
 * to the parent.
 */
#pragma once

// Descriptions of a transform's local rotation, written and read as Euler degrees. Kinds of fewer
// than three axes tween the whole rotation, the other angles fixed at what they were when the tween
// was made.

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/tweening/TweenSettings.h"
#include "tween/BaseTween.h"

class TweenRotation : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    // Passed unchanged to LocalRotate by CreateTween; ResetTween ignores it.
    tweening::RotateMode m_RotateMode = tweening::RotateMode::Fast;
    engine::Vector3 m_From = {};
    engine::Vector3 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenRotationX : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    tweening::RotateMode m_RotateMode = tweening::RotateMode::Fast;
    // The angle about x; the other two come from the transform when the reset runs.
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenRotationY : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    tweening::RotateMode m_RotateMode = tweening::RotateMode::Fast;
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenRotationZ : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    tweening::RotateMode m_RotateMode = tweening::RotateMode::Fast;
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenRotationXY : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    tweening::RotateMode m_RotateMode = tweening::RotateMode::Fast;
    // Applied to the x and y angles; a reset keeps the current z.
    engine::Vector2 m_From = {};
    engine::Vector2 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenRotationXZ : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    tweening::RotateMode m_RotateMode = tweening::RotateMode::Fast;
    // x is the angle about x and y the angle about z.
    engine::Vector2 m_From = {};
    engine::Vector2 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenRotationYZ : public BaseTween {
public:
    engine::Ref<engine::Transform> m_Transfrom;
    tweening::RotateMode m_RotateMode = tweening::RotateMode::Fast;
    // x is the angle about y and y the angle about z.
    engine::Vector2 m_From = {};
    engine::Vector2 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};
