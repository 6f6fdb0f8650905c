#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace hotupdate {
class ModuleContext;
}

// The entry behaviour of the sample hot-update code, on the hand-over object: says that the
// hot-update code runs, shows its panel through the panel registry and ends the application after
// `quitAfterSeconds` of game time.
class HotfixBoot : public engine::Component {
public:
    static constexpr const char* TypeName = "HotfixBoot";
    static constexpr const char* RunningLine = "[HotfixBoot] hot-update code is running";

    float quitAfterSeconds = 2.0f;
    // The panel's view, carried by the hand-over template so that it comes with the downloaded
    // package; without it the registry loads the built-in view of the panel's name.
    engine::Ref<engine::SceneObject> panelView;

    // Registers the type and its fields with the module's context.
    static void Register(hotupdate::ModuleContext& context);

protected:
    void Start() override;
    void Update() override;

private:
    double elapsed_ = 0.0;
    bool quitting_ = false;
};
