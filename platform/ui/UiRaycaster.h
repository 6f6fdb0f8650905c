#pragma once

#include <vector>

#include "platform/engine/math/Vector2.h"
#include "platform/ui/EventData.h"

namespace engine {

// Finds the UI graphics under a screen point, topmost first.
//
// A graphic is hit when it is active and enabled with ReceivesPointer on, inside an active
// canvas whose camera draws it (an overlay needs none), no alpha group above it blocks raycasts,
// its rectangle contains the point seen through the canvas's camera, and the graphic itself accepts
// the hit. Order: overlay canvases above everything seen through cameras, later-drawn cameras above
// earlier ones; then higher sorting order; then (through a camera) nearer; then the later root
// canvas in the hierarchy; then the later graphic in drawing order (children over their parent,
// later siblings over earlier ones).
class UiRaycaster {
public:
    // Uses the canvases as they are: refresh them first (Canvas::RefreshAllCanvases) when the
    // screen or a layout changed since.
    static std::vector<PointerHit> RaycastAll(Vector2 screenPoint);
};

}  // namespace engine
