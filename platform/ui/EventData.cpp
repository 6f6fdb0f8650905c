/*
 * Resolves event cameras from stored hits, either at the press or currently.
 */
#include "platform/ui/EventData.h"

#include "platform/ui/Camera.h"

namespace engine {

Camera* PointerEvent::PressEventCamera() const {
    return pressHit.camera.Get();
}

Camera* PointerEvent::EnterEventCamera() const {
    return currentHit.camera.Get();
}

}  // namespace engine
