#pragma once

#include "platform/engine/Component.h"
#include "platform/tweening/Tween.h"
#include "platform/ui/EventHandlers.h"

// Gives a button a scale bounce: up to `_pressScale` in every axis while pressed, back to the scale
// it had on its first frame (its x, in every axis) on release or when the pointer leaves. The
// bounce ignores the game's time scale. At most one scale tween runs; each event replaces it.
class ButtonAnimationInMain : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IPointerExitHandler {
public:
    float _rawScale = 1.0f;  // replaced on the first frame
    float _pressScale = 1.1f;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ScaleTo(float scale, float duration);
    void TweenKill();

    tweening::Tween tweener;
};
