// The scene page: the object and component lists, the inspector registry.
#include "debug_console/DebugManager.h"
#include "platform/engine/FindObjects.h"

namespace DebugSystem {

void DebugManager::InitComponent() {}

void DebugManager::RefreshObject() {
    objectList.clear();
    for (engine::SceneObject* object : engine::FindObjectsOfType<engine::SceneObject>())
        objectList.emplace_back(&object->GetTransform());
    objectIndex = -1;
}

void DebugManager::RefreshComponent() {
    componentList.clear();
    if (objectIndex != -1 && objectIndex < static_cast<int>(objectList.size())) {
        if (engine::Transform* t = objectList[static_cast<std::size_t>(objectIndex)].Get())
            for (engine::Component* c : t->Owner().Components()) componentList.emplace_back(c);
    }
    isAddComponent = false;
    componentIndex = -1;
    debugComponent.reset();
}

}  // namespace DebugSystem
