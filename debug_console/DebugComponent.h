#pragma once

#include "debug_console/DebugManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace DebugSystem {

// The switch of the in-game debug console: at creation it takes its object's DebugManager (adding
// one when there is none) and keeps the object across scene loads; the console shows exactly while
// this component is enabled. Registered as "DebugComponent" for scene data and view templates.
class DebugComponent : public engine::Component {
public:
    engine::Ref<DebugManager> System;

    static bool RegisterType();

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace DebugSystem
