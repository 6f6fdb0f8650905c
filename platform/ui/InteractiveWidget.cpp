/*
 * Turns pointer, selection and enabling events into one visible state. The event handlers only set
 * or clear flags and then call UpdateState, which derives the state afresh from the flags and the
 * interaction checks and applies it to the target graphic. Flags are therefore the sole record of
 * what the user is doing, and a change to one needs an UpdateState call after it to become
 * visible.
 */
#include "platform/ui/InteractiveWidget.h"

#include "platform/ui/AlphaGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace engine {

void InteractiveWidget::OnCreate() {
    // A graphic assigned before creation is kept.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void InteractiveWidget::OnEnabled() {
    UpdateState();
}

void InteractiveWidget::OnDisabled() {
    // Cleared before the update, so the widget does not come back looking hovered, pressed or
    // selected when it is enabled again.
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    UpdateState();
}

void InteractiveWidget::SetInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    // Drops a press in progress, which would otherwise show again on switching back on. Hover and
    // selection are kept, as they can still hold.
    if (!on) pointerDown_ = false;
    UpdateState();
}

bool InteractiveWidget::IsInteractable() const {
    return interactable_ && AlphaGroup::AllowsInteraction(Owner());
}

InteractiveWidget::InteractionState InteractiveWidget::CurrentInteractionState() const {
    // The order of the checks is the priority: a selected widget being pressed shows Pressed, and
    // one merely hovered while selected shows Selected.
    if (!IsInteractable()) return InteractionState::Disabled;
    if (pointerDown_) return InteractionState::Pressed;
    if (hasSelection_) return InteractionState::Selected;
    if (pointerInside_) return InteractionState::Highlighted;
    return InteractionState::Normal;
}

void InteractiveWidget::UpdateState() {
    const InteractionState state = CurrentInteractionState();
    Graphic* graphic = targetGraphic.Get();
    if (!graphic) return;
    switch (transition) {
        case StateTransition::ColorTint: {
            Color tint = colors.normalColor;
            switch (state) {
                case InteractionState::Normal:
                    tint = colors.normalColor;
                    break;
                case InteractionState::Highlighted:
                    tint = colors.highlightedColor;
                    break;
                case InteractionState::Pressed:
                    tint = colors.pressedColor;
                    break;
                case InteractionState::Selected:
                    tint = colors.selectedColor;
                    break;
                case InteractionState::Disabled:
                    tint = colors.disabledColor;
                    break;
            }
            graphic->FadeColorTo(tint * colors.colorMultiplier, colors.fadeDuration, true, true);
            break;
        }
        case StateTransition::SpriteSwap: {
            auto* image = dynamic_cast<Image*>(graphic);
            if (!image) break;
            // The normal sprite is taken once, before the first swap, because later the image may
            // already hold a state sprite.
            if (!spriteSaved_) {
                normalSprite_ = image->GetSprite();
                spriteSaved_ = true;
            }
            Ref<Sprite> sprite = normalSprite_;
            switch (state) {
                case InteractionState::Normal:
                    break;
                case InteractionState::Highlighted:
                    sprite = spriteState.highlightedSprite;
                    break;
                case InteractionState::Pressed:
                    sprite = spriteState.pressedSprite;
                    break;
                case InteractionState::Selected:
                    sprite = spriteState.selectedSprite;
                    break;
                case InteractionState::Disabled:
                    sprite = spriteState.disabledSprite;
                    break;
            }
            // A state without a sprite of its own falls back to the normal one.
            image->SetSprite(sprite ? sprite : normalSprite_);
            break;
        }
        case StateTransition::None:
        case StateTransition::Animation:
            break;
    }
}

void InteractiveWidget::Select() {
    if (EventSystem* es = EventSystem::Current()) es->SetSelectedObject(&Owner());
}

void InteractiveWidget::OnPressDown(PointerEvent& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    pointerDown_ = true;
    UpdateState();
}

void InteractiveWidget::OnPressUp(PointerEvent& eventData) {
    // Unlike a press, a release is handled even when interaction is not allowed, so a press begun
    // earlier cannot stay stuck.
    if (eventData.button != PointerButton::Left) return;
    pointerDown_ = false;
    UpdateState();
}

void InteractiveWidget::OnHoverEnter(PointerEvent&) {
    pointerInside_ = true;
    UpdateState();
}

void InteractiveWidget::OnHoverExit(PointerEvent&) {
    pointerInside_ = false;
    UpdateState();
}

void InteractiveWidget::OnSelect(UiEvent&) {
    hasSelection_ = true;
    UpdateState();
}

void InteractiveWidget::OnDeselect(UiEvent&) {
    hasSelection_ = false;
    UpdateState();
}

}  // namespace engine
