/*
 * Converts points between world and screen, keeps a camera's stack of overlays and lists the
 * cameras in drawing order. Both conversions rest on PixelRect and HalfExtent and carry the
 * distance in front of the camera in z. Stacked overlays are held as Refs and may change after
 * being added, so DrawOrder tests each one again.
 */
#include "platform/ui/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/FindObjects.h"
#include "platform/engine/math/MathUtil.h"
#include "platform/ui/Screen.h"

namespace engine {

bool Camera::AddToStack(Camera& overlay) {
    if (&overlay == this || overlay.renderType != CameraRenderType::Overlay) return false;
    for (const Ref<Camera>& c : stack_)
        if (c.Get() == &overlay) return false;
    // The type was tested for this moment only; renderType can still change while the overlay is
    // in the stack.
    stack_.emplace_back(overlay);
    return true;
}

bool Camera::RemoveFromStack(const Camera& overlay) {
    auto it = std::find_if(stack_.begin(), stack_.end(),
                           [&](const Ref<Camera>& c) { return c.Get() == &overlay; });
    if (it == stack_.end()) return false;
    stack_.erase(it);
    return true;
}

Rect Camera::PixelRect() const {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    // The viewport is in fractions of the screen: a width of 0.5 on 1920 pixels gives 960.
    return {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
}

float Camera::Aspect() const {
    const Rect r = PixelRect();
    // A rect without area counts as square, which avoids dividing by zero.
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

namespace {
// Half the view's extent at distance `z` in front of the camera.
Vector2 HalfExtent(const Camera& cam, float z) {
    // Orthographic extent is the same at every distance, while perspective extent grows with z: a
    // 90 degree field of view at z = 10 gives a half height of 10.
    const float halfHeight = cam.orthographic
                                 ? cam.orthographicSize
                                 : z * std::tan(cam.fieldOfView * 0.5f * math::kDegToRad);
    return {halfHeight * cam.Aspect(), halfHeight};
}
}  // namespace

Vector3 Camera::WorldToScreen(Vector3 world) const {
    const Transform& t = GetTransform();
    // Only rotation and position are undone; the transform's scale plays no part.
    const Vector3 view = t.Rotation().Inverse() * (world - t.Position());
    const Rect pixels = PixelRect();
    const Vector2 half = HalfExtent(*this, view.z);
    // A perspective view has no extent at z = 0, so the centre stands in for a division by zero.
    // Behind the camera z is negative and the perspective result is mirrored, so callers need to
    // look at the returned z.
    if (half.x == 0.0f || half.y == 0.0f) return {pixels.Center().x, pixels.Center().y, view.z};
    const float nx = view.x / half.x, ny = view.y / half.y;  // -1 .. 1 across the view
    return {pixels.x + (nx + 1.0f) * 0.5f * pixels.width,
            pixels.y + (ny + 1.0f) * 0.5f * pixels.height, view.z};
}

Vector3 Camera::ScreenToWorld(Vector3 screen) const {
    const Rect pixels = PixelRect();
    const float nx =
        pixels.width != 0.0f ? (screen.x - pixels.x) / pixels.width * 2.0f - 1.0f : 0.0f;
    const float ny =
        pixels.height != 0.0f ? (screen.y - pixels.y) / pixels.height * 2.0f - 1.0f : 0.0f;
    // Here screen.z is a distance in world units, not a depth fraction. At 0 a perspective camera
    // returns its own position for every x and y.
    const Vector2 half = HalfExtent(*this, screen.z);
    const Vector3 view{nx * half.x, ny * half.y, screen.z};
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * view;
}

Ray Camera::RayThroughScreen(Vector2 screen) const {
    const Vector3 onNear = ScreenToWorld({screen.x, screen.y, nearClipPlane});
    // Orthographic rays run parallel, perspective rays fan out from the camera's position. The
    // latter need a nearClipPlane other than 0, or the difference below has no direction.
    if (orthographic) return {onNear, GetTransform().Forward().Normalized()};
    const Vector3 dir = (onNear - GetTransform().Position()).Normalized();
    return {onNear, dir};
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> all = FindAllComponents<Camera>();
    std::erase_if(all, [](Camera* c) { return !c->IsEnabledInTree(); });
    return all;
}

Camera* Camera::Main() {
    for (Camera* c : AllCameras())
        if (c->Owner().CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::DrawOrder() {
    std::vector<Camera*> bases = AllCameras();
    std::erase_if(bases, [](Camera* c) { return c->renderType != CameraRenderType::Base; });
    // Stable, so bases of equal depth keep the order AllCameras gave them.
    std::stable_sort(bases.begin(), bases.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    std::vector<Camera*> order;
    for (Camera* base : bases) {
        order.push_back(base);
        for (const Ref<Camera>& overlay : base->Stack()) {
            Camera* c = overlay.Get();
            // An overlay stacked on several bases is listed once, after the first of them.
            if (c && c->IsEnabledInTree() && c->renderType == CameraRenderType::Overlay &&
                std::find(order.begin(), order.end(), c) == order.end())
                order.push_back(c);
        }
    }
    return order;
}

}  // namespace engine
