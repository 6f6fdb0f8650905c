#pragma once

#include <optional>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/ui/Camera.h"

namespace engine {

class LayoutRect;

// Conversions between screen points and UI rectangles. `camera` is the camera the rectangle is seen
// through; null means an overlay, whose world units are screen pixels seen straight along +z.
class RectUtility {
public:
    // Where the screen point lies on the plane of `rect`, in world space; none when the line of
    // sight runs parallel to the plane or (through a camera) the plane is behind the camera.
    static std::optional<Vector3> ScreenPointToWorldPointInRectangle(const LayoutRect& rect,
                                                                     Vector2 screenPoint,
                                                                     const Camera* camera);
    // The same point in the rect's own space (the pivot is the origin).
    static std::optional<Vector2> ScreenPointToLocalPointInRectangle(const LayoutRect& rect,
                                                                     Vector2 screenPoint,
                                                                     const Camera* camera);
    static bool RectangleContainsScreenPoint(const LayoutRect& rect, Vector2 screenPoint,
                                             const Camera* camera);
    static Vector2 WorldToScreen(const Camera* camera, Vector3 world);
    // Overlay: from (x, y, 0) along +z.
    static Ray RayThroughScreen(const Camera* camera, Vector2 screenPoint);
    // Distance along the line of sight to the point in the rect's plane (0 for an overlay).
    static std::optional<float> DistanceToRectanglePlane(const LayoutRect& rect,
                                                         Vector2 screenPoint, const Camera* camera);
};

}  // namespace engine
