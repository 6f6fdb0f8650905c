/*
 * Each type pairs a target reference with start and end values and overrides the two steps
 * BaseTween leaves to its kinds. The AddKind template binds m_From and m_To by name, so a renamed
 * member no longer compiles there.
 */
#pragma once

// Descriptions of a UI graphic's colour or alpha and of an alpha group's alpha.

#include "platform/engine/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Graphic.h"
#include "tween/BaseTween.h"

class TweenAlpha : public BaseTween {
public:
    engine::Ref<engine::Graphic> m_Graphic;
    float m_From = 0.0f;
    // Left at its default, this fades the graphic out completely.
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenCorlor : public BaseTween {
public:
    engine::Ref<engine::Graphic> m_Graphic;
    engine::Color m_From = {1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color m_To = {1.0f, 1.0f, 1.0f, 1.0f};

    void ResetTween() override;

protected:
    void CreateTween() override;
};

class TweenCanvasGroup : public BaseTween {
public:
    engine::Ref<engine::AlphaGroup> m_CanvasGroup;
    float m_From = 0.0f;
    float m_To = 0.0f;

    void ResetTween() override;

protected:
    void CreateTween() override;
};
