#include "ui/adapters/UiAdaptScreenSafeArea.h"

#include "platform/engine/math/Vector2.h"
#include "platform/ui/Rect.h"

void UiAdaptScreenSafeArea::Start() {
    Init();
    const engine::ScreenOrientation now = engine::Screen::Orientation();
    if (AdaptAnchorsValue()) curOrientation = now;
}

void UiAdaptScreenSafeArea::Update() {
    const engine::ScreenOrientation now = engine::Screen::Orientation();
    if (now == curOrientation) return;
    // An orientation not fitted (the screen had no size) is tried again next frame.
    if (AdaptAnchorsValue()) curOrientation = now;
}

void UiAdaptScreenSafeArea::Init() {
    _rectTrans = dynamic_cast<engine::LayoutRect*>(&GetTransform());
    engine::LayoutRect* rect = _rectTrans.Get();
    if (rect == nullptr) return;
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
}

bool UiAdaptScreenSafeArea::AdaptAnchorsValue() {
    engine::LayoutRect* rect = _rectTrans.Get();
    if (rect == nullptr) return false;
    const int width = engine::Screen::Width();
    const int height = engine::Screen::Height();
    // A screen of no size has no fractions to give; dividing by it would spoil the anchors.
    if (width <= 0 || height <= 0) return false;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const engine::Rect s = engine::Screen::SafeArea();
    rect->SetAnchorMin({s.x / w, s.y / h});
    rect->SetAnchorMax({(s.x + s.width) / w, (s.y + s.height) / h});
    return true;
}
