#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/ui/Rect.h"

namespace engine {

// A half line: `origin` + t * `direction` for t >= 0; the direction has unit length.
struct Ray {
    Vector3 origin;
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A base camera draws on its own; an overlay camera draws only as part of a base camera's stack,
// right after it, in stack order.
enum class CameraRenderType { Base, Overlay };

// A view into the scene: looks along its transform's forward (+z) axis, up along its up axis, onto
// the part of the screen its viewport names. Only placement and projection matter here (this engine
// draws nothing): they decide where canvases seen through it sit and what a screen point hits.
class Camera : public Component {
public:
    Camera() = default;

    float depth = 0.0f;  // drawing order among base cameras: lower first
    CameraRenderType renderType = CameraRenderType::Base;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    std::int32_t cullingMask = -1;          // one bit per layer; all layers by default
    Rect viewport{0.0f, 0.0f, 1.0f, 1.0f};  // fractions of the screen

    // The overlay cameras drawn over this base camera, in order. Adding a camera twice, itself, or
    // a base camera is refused (false); entries that have been destroyed are skipped when drawing.
    bool AddToStack(Camera& overlay);
    bool RemoveFromStack(const Camera& overlay);
    const std::vector<Ref<Camera>>& Stack() const { return stack_; }

    Rect PixelRect() const;
    float Aspect() const;  // pixel width / height; 1 for an empty viewport
    bool CullsLayer(int layer) const {
        return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1;
    }

    // x, y in screen pixels; z = distance in front of the camera along its forward axis.
    Vector3 WorldToScreen(Vector3 world) const;
    // The inverse: `screen` z is the distance in front of the camera.
    Vector3 ScreenToWorld(Vector3 screen) const;
    // From the near plane through the screen point.
    Ray RayThroughScreen(Vector2 screen) const;

    // Active and enabled cameras, in hierarchy order.
    static std::vector<Camera*> AllCameras();
    // The first active camera tagged "MainCamera", or null.
    static Camera* Main();
    // What is drawn, in drawing order: each base camera by depth (ties in hierarchy order) followed
    // by the live, active overlay cameras of its stack.
    static std::vector<Camera*> DrawOrder();

private:
    std::vector<Ref<Camera>> stack_;
};

}  // namespace engine
