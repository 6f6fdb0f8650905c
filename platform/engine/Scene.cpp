/*
 * Keeps a scene's root objects and lists the live ones.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/SceneObject.h"

namespace engine {

Scene::Scene(std::string name, bool persistent) : name_(std::move(name)), persistent_(persistent) {}

// Defaulted here, not in the header, because deleting the roots needs the complete SceneObject
// type.
Scene::~Scene() = default;

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> all;
    for (const auto& r : roots_)
        if (r->IsAlive()) all.push_back(r.get());
    return all;
}

}  // namespace engine
