/*
 * Turns the screen's size or density into one scale factor and hands it to the canvas on the same
 * object. Canvas::Refresh calls Apply just before it sizes a root screen-space canvas, while
 * Update keeps the factor current between refreshes.
 */
#include "platform/ui/CanvasSizer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/MathUtil.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"

namespace engine {

float CanvasSizer::ComputeScaleFactor() const {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    float factor = 1.0f;
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            factor = scaleFactor;
            break;
        case ScaleMode::ScaleWithScreenSize: {
            if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
                return 1.0f;
            const float byWidth = w / referenceResolution.x;
            const float byHeight = h / referenceResolution.y;
            switch (screenMatchMode) {
                case ScreenFit::MatchWidthOrHeight: {
                    // Blend in log space, so that halfway between x2 and x0.5 is x1, not x1.25.
                    const float t = math::Clamp01(matchWidthOrHeight);
                    factor = std::pow(
                        2.0f, math::LerpUnclamped(std::log2(byWidth), std::log2(byHeight), t));
                    break;
                }
                case ScreenFit::Expand:
                    // The smaller ratio keeps the whole reference area visible. A 1600 x 900
                    // screen against 800 x 600 gives ratios 2 and 1.5; 1.5 makes the canvas about
                    // 1067 x 600, while Shrink takes 2 and makes it 800 x 450.
                    factor = std::min(byWidth, byHeight);
                    break;
                case ScreenFit::Shrink:
                    factor = std::max(byWidth, byHeight);
                    break;
            }
            break;
        }
        case ScaleMode::ConstantPhysicalSize: {
            const float dpi = Screen::Dpi() > 0 ? Screen::Dpi() : fallbackScreenDpi;
            factor = defaultSpriteDpi > 0 ? dpi / defaultSpriteDpi : 1.0f;
            break;
        }
    }
    // Catches a zero or negative setting as well as infinities and NaN, which fails the
    // comparison.
    return factor > 0.0f && std::isfinite(factor) ? factor : 1.0f;
}

void CanvasSizer::Apply(Canvas& canvas) const {
    canvas.SetScaleFactor(ComputeScaleFactor());
}

// A full refresh, not just Apply, so that the new factor reaches the canvas size without waiting
// for LateUpdate.
void CanvasSizer::OnEnabled() {
    if (auto* canvas = GetComponent<Canvas>(); canvas && canvas->IsEnabledInTree())
        canvas->Refresh();
}

void CanvasSizer::Update() {
    if (auto* canvas = GetComponent<Canvas>(); canvas && canvas->IsEnabledInTree()) Apply(*canvas);
}

}  // namespace engine
