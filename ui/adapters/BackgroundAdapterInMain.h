#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector2.h"
#include "platform/ui/CanvasSizer.h"

// Fits a background to its canvas every frame. Cover mode (`IsScale` false) sizes its layout rect
// to cover the nearest canvas in both directions at the picture's own aspect, in whole pixels; the
// rect's anchors and pivot decide where the overflow goes. Scale mode scales it uniformly by the
// larger of the canvas's two ratios to the nearest canvas scaler's reference resolution. Without a
// canvas (cover) or a canvas scaler (scale) above it, or with sizes that make no ratio, it changes
// nothing.
class BackgroundAdapterInMain : public engine::Component {
public:
    BackgroundAdapterInMain() = default;

    bool IsScale = false;
    // The picture's size in reference pixels; cover mode keeps its aspect.
    engine::Vector2 textureOriginSize{750.0f, 1334.0f};

protected:
    void Start() override;
    void Update() override;

private:
    void Refit();
    void Scaler();
    void UpdateScale();

    // Found on first use and kept; searched again only once it has been destroyed.
    engine::Ref<engine::CanvasSizer> _scaler;
};
