#pragma once

#include "platform/engine/Component.h"
#include "platform/tweening/Tween.h"
#include "platform/ui/EventReceivers.h"

// Gives a button a scale bounce: up to `_pressScale` in every axis while pressed, back to the scale
// it had on its first frame (its x, in every axis) on release or when the pointer leaves. The
// bounce ignores the game's time scale. At most one scale tween runs; each event replaces it.
class ButtonAnimationInMain : public engine::Component,
                              public engine::PressReceiver,
                              public engine::ReleaseReceiver,
                              public engine::HoverExitReceiver {
public:
    float _rawScale = 1.0f;  // replaced on the first frame
    float _pressScale = 1.1f;

    void OnPressDown(engine::PointerEvent& eventData) override;
    void OnPressUp(engine::PointerEvent& eventData) override;
    void OnHoverExit(engine::PointerEvent& eventData) override;

protected:
    void Start() override;
    void OnDestroyed() override;

private:
    void ScaleTo(float scale, float duration);
    void TweenKill();

    tweening::Tween tweener;
};
