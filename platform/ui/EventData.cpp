#include "platform/ui/EventData.h"

#include "platform/ui/Camera.h"

namespace engine {

Camera* PointerEventData::PressEventCamera() const {
    return pointerPressRaycast.camera.Get();
}

Camera* PointerEventData::EnterEventCamera() const {
    return pointerCurrentRaycast.camera.Get();
}

}  // namespace engine
