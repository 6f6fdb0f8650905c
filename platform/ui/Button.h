#pragma once

#include "platform/ui/InteractiveWidget.h"
#include "platform/ui/Notification.h"

namespace engine {

// Notifies `onClick` when clicked with the primary button, or submitted while selected, as long as
// it is active, enabled and interactable.
class Button : public InteractiveWidget, public TapReceiver, public SubmitReceiver {
public:
    Button() = default;

    Notification<> onClick;

    void OnTap(PointerEvent& eventData) override;
    void OnSubmit(UiEvent& eventData) override;

private:
    void Press();
};

}  // namespace engine
