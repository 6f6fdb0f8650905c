#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// A set of root scene objects, each owning its subtree. The engine has one active scene, replaced
// by Engine::LoadScene, and one persistent scene for objects kept across loads.
class Scene {
public:
    Scene(std::string name, bool persistent);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    bool IsPersistent() const { return persistent_; }
    std::size_t RootCount() const { return roots_.size(); }
    // In sibling order; valid for the current call.
    std::vector<SceneObject*> RootObjects() const;

private:
    friend class SceneObject;
    friend class Engine;

    std::string name_;
    bool persistent_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
