#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Camera.h"

namespace engine {

class LayoutRect;

enum class RenderMode {
    ScreenSpaceOverlay,  // drawn over every camera; its world units are screen pixels
    ScreenSpaceCamera,   // a plane in front of `worldCamera`, filling its view
    WorldSpace,          // an object of the scene like any other, seen by `worldCamera`
};

// The root of a tree of UI elements: decides where the tree sits on the screen, through which
// camera pointers reach it and in which order it is drawn against other canvases. A root canvas in
// one of the screen-space modes owns its layout rect: it is sized to the screen divided by the
// scale factor and placed so that it covers the screen. A canvas inside another canvas is part of
// it, unless `overrideSorting` gives it its own sorting order. A screen-space camera canvas without
// a camera behaves as an overlay.
//
// Adding a canvas turns its object's transform into a layout rect.
class Canvas : public Component {
public:
    Canvas() = default;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;
    int sortingOrder = 0;
    bool overrideSorting = false;
    float referencePixelsPerUnit = 100.0f;

    // Screen pixels per canvas unit; set by a canvas scaler on the same object.
    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor);

    bool IsRootCanvas() const;
    // The outermost active canvas above (or this one).
    Canvas& RootCanvas();
    // Its own when root or overriding, else the one of the canvas it belongs to.
    int EffectiveSortingOrder() const;
    // The camera that pointer positions over this canvas are seen through; null for an overlay.
    Camera* EventCamera() const;
    LayoutRect& Rect() const;

    // Applies the scaler, sizes and places a root screen-space canvas, then syncs its layout tree.
    void Refresh();
    // Refreshes every active root canvas.
    static void RefreshAllCanvases();
    // Active and enabled canvases, in hierarchy order.
    static std::vector<Canvas*> AllCanvases();
    // The nearest active and enabled canvas on the object or above it.
    static Canvas* Of(const SceneObject& object);

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void LateUpdate() override;

private:
    void PlaceOnScreen();
    float scaleFactor_ = 1.0f;
};

}  // namespace engine
