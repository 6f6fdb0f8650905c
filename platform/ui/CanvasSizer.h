#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

class Canvas;

// Sets the scale factor of the root canvas on its object, so that a layout made for one screen
// size fits others.
class CanvasSizer : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenFit { MatchWidthOrHeight, Expand, Shrink };

    CanvasSizer() = default;

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;                     // ConstantPixelSize
    Vector2 referenceResolution{800.0f, 600.0f};  // ScaleWithScreenSize
    ScreenFit screenMatchMode = ScreenFit::MatchWidthOrHeight;
    // 0 follows the width, 1 the height; between, a geometric blend of the two.
    float matchWidthOrHeight = 0.0f;
    float fallbackScreenDpi = 96.0f;  // ConstantPhysicalSize, when the screen reports none
    float defaultSpriteDpi = 96.0f;

    // The factor for the current screen; 1 where the inputs make none (zero sizes).
    float ComputeScaleFactor() const;
    void Apply(Canvas& canvas) const;

protected:
    void OnEnabled() override;
    void Update() override;
};

}  // namespace engine
