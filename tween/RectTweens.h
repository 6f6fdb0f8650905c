/*
 * Declares six description classes over engine::LayoutRect, all with the same shape: a target,
 * m_From for the reset and m_To for the tween. The values are Vector2 for the two-axis kinds and a
 * single float for the X and Y kinds.
 */
#pragma once

// Descriptions of a layout rectangle's anchored position and size delta. One-axis size deltas
// tween the whole value, the other axis fixed at what it held when the tween was made.

#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector2.h"
#include "platform/ui/LayoutRect.h"
#include "tween/BaseTween.h"

class TweenAnchoredPos : public BaseTween {
public:
    engine::Ref<engine::LayoutRect> m_RectTransform;
    engine::Vector2 m_From = {};
    engine::Vector2 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenAnchoredPosX : public BaseTween {
public:
    engine::Ref<engine::LayoutRect> m_RectTransform;
    // Replaces only the x of the anchored position on a reset; y stays as it is.
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenAnchoredPosY : public BaseTween {
public:
    engine::Ref<engine::LayoutRect> m_RectTransform;
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenSizeDelta : public BaseTween {
public:
    engine::Ref<engine::LayoutRect> m_RectTransform;
    engine::Vector2 m_From = {};
    engine::Vector2 m_To = {};

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenSizeDeltaX : public BaseTween {
public:
    engine::Ref<engine::LayoutRect> m_RectTransform;
    // The x of the size delta at the start; a reset keeps the current y.
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenSizeDeltaY : public BaseTween {
public:
    engine::Ref<engine::LayoutRect> m_RectTransform;
    float m_From = 0.0f;
    // The end y; CreateTween joins it with the x held at that moment.
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};
