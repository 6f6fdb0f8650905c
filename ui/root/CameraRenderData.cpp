#include "ui/root/CameraRenderData.h"

#include <mutex>

#include "platform/resources/Fields.h"
#include "platform/ui/UiTypes.h"

void CameraRenderData::SetRenderType(engine::CameraRenderType type) {
    renderType_ = type;
    Apply();
}

void CameraRenderData::OnCreate() {
    Apply();
}

void CameraRenderData::Apply() const {
    if (engine::Camera* camera = GetComponent<engine::Camera>()) camera->renderType = renderType_;
}

bool CameraRenderData::RegisterType() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        // Templates that hold the render data are made of the engine's UI types too.
        engine::RegisterUiTypes();
        ok = engine::RegisterComponentType<CameraRenderData>(
            "CameraRenderData", {engine::Field("renderType", &CameraRenderData::RenderType,
                                               &CameraRenderData::SetRenderType)});
    });
    return ok;
}

namespace {
// As the engine's own UI types: registered when the library loads.
const bool registeredOnLoad = CameraRenderData::RegisterType();
}  // namespace
