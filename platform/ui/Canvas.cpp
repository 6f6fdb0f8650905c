/*
 * Works out which canvas an object belongs to, which camera sees it, and how a screen-space root
 * covers the screen. Refresh is the central path: for a root outside world space it lets the sizer
 * set the scale factor, then PlaceOnScreen derives size, position and scale from it, and finally
 * the layout tree is synced. That order matters, because placement reads the factor. Enabling a
 * canvas refreshes it at once, and roots refresh again in each LateUpdate.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/engine/FindObjects.h"
#include "platform/engine/math/MathUtil.h"
#include "platform/ui/CanvasSizer.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/Screen.h"

namespace engine {

void Canvas::OnCreate() {
    Owner().ReplaceTransform<LayoutRect>();
}

void Canvas::OnEnabled() {
    Refresh();
}

void Canvas::LateUpdate() {
    if (IsRootCanvas()) Refresh();
}

void Canvas::SetScaleFactor(float factor) {
    if (!(factor > 0.0f) || !std::isfinite(factor)) return;  // a zero scale would collapse the tree
    scaleFactor_ = factor;
}

Canvas* Canvas::Of(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (Canvas* c : o->GetComponents<Canvas>())
            if (c->IsEnabledInTree()) return c;
    }
    return nullptr;
}

bool Canvas::IsRootCanvas() const {
    SceneObject* parent = Owner().Parent();
    return !parent || Of(*parent) == nullptr;
}

// Walks to the top without stopping at the first match, so the last enabled canvas found is the
// outermost. With none above, the result is this canvas, even if it is disabled itself.
Canvas& Canvas::RootCanvas() {
    Canvas* root = this;
    for (SceneObject* p = Owner().Parent(); p; p = p->Parent()) {
        for (Canvas* c : p->GetComponents<Canvas>())
            if (c->IsEnabledInTree()) root = c;
    }
    return *root;
}

// Climbs one canvas at a time until one overrides or is the root. With a root at 3 and a plain
// canvas inside it at 7, the inner one answers 3.
int Canvas::EffectiveSortingOrder() const {
    if (overrideSorting || IsRootCanvas()) return sortingOrder;
    Canvas* parent = Of(*Owner().Parent());
    return parent ? parent->EffectiveSortingOrder() : sortingOrder;
}

Camera* Canvas::EventCamera() const {
    switch (renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return worldCamera.Get();
        case RenderMode::WorldSpace:
            return worldCamera ? worldCamera.Get() : Camera::Main();
    }
    return nullptr;
}

LayoutRect& Canvas::Rect() const {
    return Owner().ReplaceTransform<LayoutRect>();
}

void Canvas::PlaceOnScreen() {
    LayoutRect& rect = Rect();
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    rect.SetAnchorMin(Vector2::Zero());
    rect.SetAnchorMax(Vector2::Zero());
    rect.SetPivot({0.5f, 0.5f});
    // Size is in canvas units: a 1920 x 1080 screen at factor 2 gives 960 x 540, which the scale
    // below stretches back over the screen.
    rect.SetSizeDelta({w / scaleFactor_, h / scaleFactor_});

    Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
    Vector3 position{w * 0.5f, h * 0.5f, 0.0f};
    Quaternion rotation = Quaternion::Identity();
    float scale = scaleFactor_;
    if (cam) {
        const Transform& ct = cam->GetTransform();
        position = ct.Position() + ct.Forward() * planeDistance;
        rotation = ct.Rotation();
        const float worldHeight =
            cam->orthographic
                ? 2.0f * cam->orthographicSize
                : 2.0f * planeDistance * std::tan(cam->fieldOfView * 0.5f * math::kDegToRad);
        // World units per canvas unit. An orthographic size of 5 gives a view 10 high; with 1000
        // pixels and factor 2 the scale is 0.02, and the 500 unit high canvas spans 10 again.
        scale = h > 0.0f ? worldHeight * scaleFactor_ / h : 1.0f;
    }
    rect.SetPosition(position);
    rect.SetRotation(rotation);
    Vector3 parentScale = Vector3::One();
    if (SceneObject* parent = Owner().Parent()) parentScale = parent->GetTransform().WorldScale();
    // Dividing by the parent's world scale cancels it out; an axis with zero scale is left
    // undivided.
    auto divide = [](float s, float by) { return by != 0.0f ? s / by : s; };
    rect.SetLocalScale(
        {divide(scale, parentScale.x), divide(scale, parentScale.y), divide(scale, parentScale.z)});
}

void Canvas::Refresh() {
    const bool screenSpace = renderMode != RenderMode::WorldSpace;
    if (IsRootCanvas() && screenSpace) {
        if (auto* scaler = GetComponent<CanvasSizer>(); scaler && scaler->IsEnabledInTree())
            scaler->Apply(*this);
        PlaceOnScreen();
    }
    Rect().SyncTree();
}

std::vector<Canvas*> Canvas::AllCanvases() {
    std::vector<Canvas*> all = FindAllComponents<Canvas>();
    std::erase_if(all, [](Canvas* c) { return !c->IsEnabledInTree(); });
    return all;
}

void Canvas::RefreshAllCanvases() {
    for (Canvas* c : AllCanvases())
        if (c->IsRootCanvas()) c->Refresh();
}

}  // namespace engine
