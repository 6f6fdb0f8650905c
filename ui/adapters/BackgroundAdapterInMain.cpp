/*
 * Recomputes the background's fit from current sizes on Start and on every Update, so canvas
 * changes are followed without any notification. Refit picks the mode: Scaler writes only the size
 * delta, UpdateScale only the local scale. Both return before writing when a needed component or
 * usable size is missing.
 */
#include "ui/adapters/BackgroundAdapterInMain.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutRect.h"

namespace {

// NaN fails the comparisons and infinity fails isfinite, so the ratios below never divide by zero.
bool UsableSize(engine::Vector2 v) {
    return v.x > 0.0f && v.y > 0.0f && std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

void BackgroundAdapterInMain::Start() {
    Refit();
}

void BackgroundAdapterInMain::Update() {
    Refit();
}

void BackgroundAdapterInMain::Refit() {
    if (IsScale)
        UpdateScale();
    else
        Scaler();
}

void BackgroundAdapterInMain::Scaler() {
    auto* own = dynamic_cast<engine::LayoutRect*>(&GetTransform());
    const engine::Canvas* canvas = FindComponentUpward<engine::Canvas>();
    if (own == nullptr || canvas == nullptr) return;
    const auto* canvasRect = dynamic_cast<const engine::LayoutRect*>(&canvas->GetTransform());
    if (canvasRect == nullptr) return;
    const engine::Vector2 c = canvasRect->SizeDelta();
    const engine::Vector2 t = textureOriginSize;
    // A zero or negative side has no aspect to keep.
    if (!UsableSize(c) || !UsableSize(t)) return;

    // The whole numbers stay floats: a size delta is one, and no cast can overflow.
    float w = 0.0f;
    float h = 0.0f;
    // For a 750 x 1334 picture, a 600 x 1334 canvas takes this branch and gives 750 x 1334; a 1000
    // x 1334 canvas takes the other and gives 1000 x 1779, rounded up so that no gap is left.
    if (t.x / t.y > c.x / c.y) {  // the picture is wider than the canvas: match the height
        h = std::ceil(c.y);
        w = std::ceil(t.x * (h / t.y));
    } else {
        w = std::ceil(c.x);
        h = std::ceil(t.y * (w / t.x));
    }
    own->SetSizeDelta({w, h});
}

void BackgroundAdapterInMain::UpdateScale() {
    if (!_scaler) _scaler = FindComponentUpward<engine::CanvasSizer>();
    const engine::CanvasSizer* scaler = _scaler.Get();
    if (scaler == nullptr) return;
    const auto* scalerRect = dynamic_cast<const engine::LayoutRect*>(&scaler->GetTransform());
    if (scalerRect == nullptr) return;
    const engine::Vector2 r = scaler->referenceResolution;
    const engine::Vector2 s = scalerRect->SizeDelta();
    if (!UsableSize(r)) return;
    const float byWidth = s.x / r.x;
    const float byHeight = s.y / r.y;
    // The larger ratio covers both directions: reference 750 x 1334 on a 1500 x 1334 canvas gives
    // 2 and 1, so the scale is 2.
    const float k = byWidth > byHeight ? byWidth : byHeight;
    GetTransform().SetLocalScale({k, k, k});
}
