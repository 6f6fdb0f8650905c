#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Camera.h"

// The render pipeline's per-camera data, on a camera's object: whether the camera draws on its own
// (base) or stacked over a base camera (overlay). Writing the render type hands it to the camera
// on the same object, which is what the draw order follows.
class CameraRenderData : public engine::Component {
public:
    CameraRenderData() = default;

    engine::CameraRenderType RenderType() const { return renderType_; }
    void SetRenderType(engine::CameraRenderType type);

    // Registers the type (and its field) for view templates; calling it again does nothing.
    static bool RegisterType();

protected:
    // A camera added after the data follows it from the start.
    void OnCreate() override;

private:
    void Apply() const;

    engine::CameraRenderType renderType_ = engine::CameraRenderType::Base;
};
