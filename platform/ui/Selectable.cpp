/*
 * Pointer and selection events set three flags, which are reduced by priority to a single state,
 * and that state is painted on the target graphic as a colour fade or a sprite. Each handler
 * changes its flag first and then calls `UpdateState`, which works the state out from scratch
 * instead of tracking transitions. Interaction permission is checked at that moment too, so it
 * overrides whatever the flags say.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/AlphaGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace engine {

void Selectable::Awake() {
    // A graphic assigned before this runs is kept; the lookup only fills an empty reference.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    UpdateState();
}

void Selectable::OnDisable() {
    // Cleared so that a widget enabled again does not come back looking hovered, pressed or
    // selected. `interactable_` is a setting, not a passing state, and stays as it was.
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    UpdateState();
}

void Selectable::SetInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    // A press must not survive being switched off, or switching on again would show Pressed. Hover
    // and selection are kept, so the widget returns to Highlighted or Selected if those still
    // hold.
    if (!on) pointerDown_ = false;
    UpdateState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && AlphaGroup::AllowsInteraction(Owner());
}

// The order of the tests is the priority. A widget that is hovered, selected and held down reports
// Pressed; after release it reports Selected, and only once deselected Highlighted. Without
// permission to interact it reports Disabled whatever the flags are.
Selectable::SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateState() {
    const SelectionState state = CurrentSelectionState();
    Graphic* graphic = targetGraphic.Get();
    if (!graphic) return;
    switch (transition) {
        case SelectionTransition::ColorTint: {
            Color tint = colors.normalColor;
            switch (state) {
                case SelectionState::Normal:
                    tint = colors.normalColor;
                    break;
                case SelectionState::Highlighted:
                    tint = colors.highlightedColor;
                    break;
                case SelectionState::Pressed:
                    tint = colors.pressedColor;
                    break;
                case SelectionState::Selected:
                    tint = colors.selectedColor;
                    break;
                case SelectionState::Disabled:
                    tint = colors.disabledColor;
                    break;
            }
            // The multiplier scales the tint before the fade: a pressed red of 0.78 with a
            // multiplier of 0.5 fades towards 0.39.
            graphic->CrossFadeColor(tint * colors.colorMultiplier, colors.fadeDuration, true, true);
            break;
        }
        case SelectionTransition::SpriteSwap: {
            auto* image = dynamic_cast<Image*>(graphic);
            // Only an `Image` has a sprite to swap; another kind of graphic is left as it is.
            if (!image) break;
            // The image's own sprite is saved once, before the first swap replaces it. Saving it
            // on later updates would record a highlighted or pressed sprite as the normal one.
            if (!spriteSaved_) {
                normalSprite_ = image->GetSprite();
                spriteSaved_ = true;
            }
            Ref<Sprite> sprite = normalSprite_;
            switch (state) {
                case SelectionState::Normal:
                    break;
                case SelectionState::Highlighted:
                    sprite = spriteState.highlightedSprite;
                    break;
                case SelectionState::Pressed:
                    sprite = spriteState.pressedSprite;
                    break;
                case SelectionState::Selected:
                    sprite = spriteState.selectedSprite;
                    break;
                case SelectionState::Disabled:
                    sprite = spriteState.disabledSprite;
                    break;
            }
            // A state with no sprite of its own shows the saved normal sprite rather than an empty
            // image.
            image->SetSprite(sprite ? sprite : normalSprite_);
            break;
        }
        case SelectionTransition::None:
        case SelectionTransition::Animation:
            break;
    }
}

void Selectable::Select() {
    // Only the request is made here; `hasSelection_` changes when `OnSelect` arrives. Without a
    // current event system nothing happens.
    if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(&Owner());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    pointerDown_ = true;
    UpdateState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    // Unlike the press, the release does not ask for permission to interact: an alpha group may
    // have blocked the widget while it was held, and the press still has to end.
    if (eventData.button != PointerButton::Left) return;
    pointerDown_ = false;
    UpdateState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    // Hover is recorded even while the widget is disabled, so it can show Highlighted as soon as
    // it is interactable again.
    pointerInside_ = true;
    UpdateState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    UpdateState();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    UpdateState();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    UpdateState();
}

}  // namespace engine
