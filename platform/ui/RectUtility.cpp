/*
 * Maps screen points onto a rectangle's plane and into its own space. A hit test runs through the
 * whole chain: a ray through the screen point, the distance to the plane, the world point, the
 * local point, and last the comparison with the rectangle. A step that has no answer returns an
 * empty optional, which the later ones pass on and the hit test reports as false. A null camera
 * means that screen and world x and y are the same.
 */
#include "platform/ui/RectUtility.h"

#include <cmath>

#include "platform/ui/LayoutRect.h"

namespace engine {

Ray RectUtility::RayThroughScreen(const Camera* camera, Vector2 screenPoint) {
    if (camera) return camera->RayThroughScreen(screenPoint);
    return {{screenPoint.x, screenPoint.y, 0.0f}, {0.0f, 0.0f, 1.0f}};
}

std::optional<float> RectUtility::DistanceToRectanglePlane(const LayoutRect& rect,
                                                           Vector2 screenPoint,
                                                           const Camera* camera) {
    const Ray ray = RayThroughScreen(camera, screenPoint);
    // The sign of the normal does not matter, as it cancels out in the division below.
    const Vector3 normal = rect.Rotation() * Vector3{0.0f, 0.0f, -1.0f};
    const float denom = Vector3::Dot(ray.direction, normal);
    // The ray runs along the plane, so there is no single crossing point, and dividing would blow
    // up.
    if (std::fabs(denom) < 1e-6f) return std::nullopt;
    // Without a camera, an unrotated rect at z = 5 gives -5 / -1 = 5.
    const float t = Vector3::Dot(rect.Position() - ray.origin, normal) / denom;
    // An overlay is a line of sight from both sides; a camera sees only what is in front of it.
    if (camera && t < 0.0f) return std::nullopt;
    return t;
}

std::optional<Vector3> RectUtility::ScreenPointToWorldPointInRectangle(const LayoutRect& rect,
                                                                       Vector2 screenPoint,
                                                                       const Camera* camera) {
    const std::optional<float> t = DistanceToRectanglePlane(rect, screenPoint, camera);
    if (!t) return std::nullopt;
    return RayThroughScreen(camera, screenPoint).GetPoint(*t);
}

std::optional<Vector2> RectUtility::ScreenPointToLocalPointInRectangle(const LayoutRect& rect,
                                                                       Vector2 screenPoint,
                                                                       const Camera* camera) {
    const std::optional<Vector3> world =
        ScreenPointToWorldPointInRectangle(rect, screenPoint, camera);
    if (!world) return std::nullopt;
    const auto toLocal = rect.LocalToWorldMatrix().Inverse();
    if (!toLocal) return std::nullopt;  // a zero scale flattens the rect to nothing
    const Vector3 local = toLocal->MultiplyPoint3x4(*world);
    return Vector2{local.x, local.y};
}

bool RectUtility::RectangleContainsScreenPoint(const LayoutRect& rect, Vector2 screenPoint,
                                               const Camera* camera) {
    const std::optional<Vector2> local =
        ScreenPointToLocalPointInRectangle(rect, screenPoint, camera);
    // Both are in the rect's own space with the pivot as origin, so rotation and scale are already
    // accounted for.
    return local && rect.GetRect().Contains(*local);
}

Vector2 RectUtility::WorldToScreen(const Camera* camera, Vector3 world) {
    if (!camera) return {world.x, world.y};
    const Vector3 s = camera->WorldToScreen(world);
    return {s.x, s.y};
}

}  // namespace engine
