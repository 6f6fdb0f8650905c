#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/resources/Assets.h"
#include "platform/ui/EventReceivers.h"
#include "platform/ui/Graphic.h"

namespace engine {

enum class StateTransition { None, ColorTint, SpriteSwap, Animation };

struct StateColors {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

struct StateSprites {
    Ref<Sprite> highlightedSprite;
    Ref<Sprite> pressedSprite;
    Ref<Sprite> selectedSprite;
    Ref<Sprite> disabledSprite;
};

// Base of the widgets a user works: tracks whether the pointer is over it, pressing it or has
// selected it, and shows that state on its target graphic through its transition. Interaction also
// needs every alpha group above to allow it. The animation transition has no animator to drive
// here and shows nothing.
class InteractiveWidget : public Component,
                          public PressReceiver,
                          public ReleaseReceiver,
                          public HoverEnterReceiver,
                          public HoverExitReceiver,
                          public SelectReceiver,
                          public DeselectReceiver {
public:
    enum class InteractionState { Normal, Highlighted, Pressed, Selected, Disabled };

    InteractiveWidget() = default;

    StateTransition transition = StateTransition::ColorTint;
    StateColors colors;
    StateSprites spriteState;
    // The graphic the transition works on; the graphic on the same object when left empty.
    Ref<Graphic> targetGraphic;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable, and allowed by the alpha groups above.
    bool IsInteractable() const;
    InteractionState CurrentInteractionState() const;

    // Makes this the selected object of the current event system.
    virtual void Select();

    void OnPressDown(PointerEvent& eventData) override;
    void OnPressUp(PointerEvent& eventData) override;
    void OnHoverEnter(PointerEvent& eventData) override;
    void OnHoverExit(PointerEvent& eventData) override;
    void OnSelect(UiEvent& eventData) override;
    void OnDeselect(UiEvent& eventData) override;

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void UpdateState();

private:
    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
    Ref<Sprite> normalSprite_;
    bool spriteSaved_ = false;
};

}  // namespace engine
