/*
 * Turns left-button taps and submits into onClick through Press, which tests the button's state at
 * that moment.
 */
#include "platform/ui/Button.h"

namespace engine {

void Button::Press() {
    if (!IsEnabledInTree() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnTap(PointerEvent& eventData) {
    if (eventData.button != PointerButton::Left) return;
    Press();
}

void Button::OnSubmit(UiEvent&) {
    Press();
}

}  // namespace engine
