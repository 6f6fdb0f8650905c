#pragma once

#include <type_traits>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace engine {

// Every live T over the loaded scenes (the active one, then the persistent one), in hierarchy
// order: components of type T (or derived), or scene objects when T is SceneObject. Objects not
// active in the hierarchy are left out unless `includeInactive`. Pointers are valid for the current
// call.
template <class T>
std::vector<T*> FindAllComponents(bool includeInactive = false) {
    std::vector<T*> found;
    Engine* engine = Engine::Current();
    if (!engine) return found;
    for (Scene* scene : {&engine->ActiveScene(), &engine->PersistentScene()}) {
        for (SceneObject* root : scene->RootObjects()) {
            if constexpr (std::is_same_v<T, SceneObject>) {
                std::vector<Transform*> ts = root->FindComponentsInTree<Transform>(includeInactive);
                for (Transform* t : ts) found.push_back(&t->Owner());
            } else {
                static_assert(std::is_base_of_v<Component, T>, "a component type or SceneObject");
                for (T* c : root->FindComponentsInTree<T>(includeInactive)) found.push_back(c);
            }
        }
    }
    return found;
}

// The first of FindAllComponents<T>, or null.
template <class T>
T* FindFirstComponent(bool includeInactive = false) {
    auto all = FindAllComponents<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
