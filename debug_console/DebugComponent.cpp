#include "debug_console/DebugComponent.h"

#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/Fields.h"

namespace DebugSystem {

void DebugComponent::OnCreate() {
    DebugManager* manager = GetComponent<DebugManager>();
    if (!manager) manager = &Owner().AddComponent<DebugManager>();
    System = manager;
    engine::Engine::KeepAcrossLoads(Owner());
}

void DebugComponent::OnEnabled() {
    if (DebugManager* manager = System.Get()) manager->isDebug = true;
}

void DebugComponent::OnDisabled() {
    if (DebugManager* manager = System.Get()) manager->isDebug = false;
}

bool DebugComponent::RegisterType() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = engine::RegisterComponentType<DebugComponent>("DebugComponent") &&
             engine::RegisterComponentType<DebugManager>("DebugManager");
    });
    return ok;
}

namespace {
// Scene data and view templates name the switch; like the engine's own types it is known as soon
// as the library is loaded.
const bool registeredOnLoad = DebugComponent::RegisterType();
}  // namespace

}  // namespace DebugSystem
