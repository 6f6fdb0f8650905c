#pragma once

#include "platform/ui/Notification.h"
#include "platform/ui/Selectable.h"

namespace engine {

// Notifies `onClick` when clicked with the primary button, or submitted while selected, as long as
// it is active, enabled and interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Button() = default;

    Notification<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    void Press();
};

}  // namespace engine
