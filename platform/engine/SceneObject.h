#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {

class Scene;

enum class ObjectFlags : std::uint32_t {
    None = 0,
    HiddenInTree = 1,
    HiddenInInspector = 2,
    Transient = 4,
    ReadOnly = 8,
};
constexpr ObjectFlags operator|(ObjectFlags a, ObjectFlags b) {
    return static_cast<ObjectFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr ObjectFlags operator&(ObjectFlags a, ObjectFlags b) {
    return static_cast<ObjectFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}

// An object in a scene: a name, an active flag, a place in the hierarchy, a transform and further
// components. Its parent owns it (a root object is owned by its scene); it owns its components.
// Main thread only; needs a running Engine.
class SceneObject final : public Object {
    struct Key {};

public:
    // A new active object with a plain transform: a child of `parent` (its last child), or a root
    // of the active scene. Throws engine::Exception when no engine runs.
    static SceneObject& Create(std::string name = "New Object", SceneObject* parent = nullptr);

    SceneObject(Key, std::string name);
    ~SceneObject() override;

    Transform& GetTransform() const { return *transform_; }
    // The scene of the object's root; null once destroyed.
    Scene* GetScene() const;

    bool IsSelfActive() const { return activeSelf_; }
    // Active itself and every parent active.
    bool IsActiveInTree() const;
    void SetActive(bool active);

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    ObjectFlags GetObjectFlags() const { return objectFlags_; }
    void SetObjectFlags(ObjectFlags flags) { objectFlags_ = flags; }

    // Hierarchy. Re-parenting keeps the world placement when `worldPositionStays`, otherwise the
    // local one. Refused with an error line: a parent that is this object or one of its
    // descendants, and any object being destroyed. The object becomes the parent's last child (or
    // the last root of the parent-less scene it is in).
    SceneObject* Parent() const { return parent_; }
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(std::size_t index) const;  // null out of range
    // Place among the siblings (the roots of its scene for a root object).
    int SiblingIndex() const;
    // Clamped into the sibling range.
    void SetSiblingIndex(int index);
    // A descendant by name ("a", among the children) or by path ("a/b/c"); null when there is none.
    SceneObject* FindChild(std::string_view path) const;
    SceneObject& Root();
    bool IsChildOf(const SceneObject& ancestor) const;  // true for the object itself too

    // An active object by name anywhere in the loaded scenes, or by path from a root ("a/b/c").
    static SceneObject* Find(std::string_view nameOrPath);

    // Components. Queries skip components that are being destroyed. Returned pointers are valid for
    // the current call only; keep a Ref<T> beyond it.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    // A component of a registered type; null (with an error line) for unknown names and transforms.
    Component* AddComponent(std::string_view typeName);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* FindComponentInTree(bool includeInactive = false) const;
    template <class T>
    T* FindComponentUpward(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindComponentsInTree(bool includeInactive = false) const;
    // Every live component in order; the transform first.
    std::vector<Component*> Components() const;

    // Swaps the plain transform for a derived kind T, keeping the local placement; returns the one
    // in place when it already is a T. Handles to the replaced transform go empty.
    template <class T>
    T& ReplaceTransform();

    // Walks components, this object first then its descendants (depth first, in child order) when
    // `descend`, or its ancestors when `ascend`. Objects not active in the hierarchy are skipped
    // unless `includeInactive`. `visit` returns false to stop.
    void VisitComponents(bool descend, bool ascend, bool includeInactive,
                         const std::function<bool(Component&)>& visit) const;

protected:
    void DestroyNow() override;

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend struct detail::Lifecycle;

    Component& Attach(std::unique_ptr<Component> component);
    Transform& SwapTransform(std::unique_ptr<Transform> fresh);
    std::vector<std::unique_ptr<SceneObject>>& SiblingList() const;
    std::unique_ptr<SceneObject> Detach();
    void PlaceUnder(std::unique_ptr<SceneObject> self, SceneObject* parent, Scene* scene);

    bool activeSelf_ = true;
    bool destroying_ = false;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    ObjectFlags objectFlags_ = ObjectFlags::None;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // roots only
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
    Transform* transform_ = nullptr;
};

// ---- templates ----

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T> needs a component type");
    static_assert(!std::is_base_of_v<Transform, T>,
                  "an object has exactly one transform; use ReplaceTransform<T>()");
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* SceneObject::GetComponent() const {
    T* found = nullptr;
    VisitComponents(false, false, true, [&](Component& c) {
        found = dynamic_cast<T*>(&c);
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> all;
    VisitComponents(false, false, true, [&](Component& c) {
        if (T* t = dynamic_cast<T*>(&c)) all.push_back(t);
        return true;
    });
    return all;
}

template <class T>
T* SceneObject::FindComponentInTree(bool includeInactive) const {
    T* found = nullptr;
    VisitComponents(true, false, includeInactive, [&](Component& c) {
        found = dynamic_cast<T*>(&c);
        return found == nullptr;
    });
    return found;
}

template <class T>
T* SceneObject::FindComponentUpward(bool includeInactive) const {
    T* found = nullptr;
    VisitComponents(false, true, includeInactive, [&](Component& c) {
        found = dynamic_cast<T*>(&c);
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> SceneObject::FindComponentsInTree(bool includeInactive) const {
    std::vector<T*> all;
    VisitComponents(true, false, includeInactive, [&](Component& c) {
        if (T* t = dynamic_cast<T*>(&c)) all.push_back(t);
        return true;
    });
    return all;
}

template <class T>
T& SceneObject::ReplaceTransform() {
    static_assert(std::is_base_of_v<Transform, T>, "ReplaceTransform<T> needs a kind of transform");
    if (T* existing = dynamic_cast<T*>(transform_)) return *existing;
    return static_cast<T&>(SwapTransform(std::make_unique<T>()));
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return owner_->GetComponents<T>();
}
template <class T>
T* Component::FindComponentInTree(bool includeInactive) const {
    return owner_->FindComponentInTree<T>(includeInactive);
}
template <class T>
T* Component::FindComponentUpward(bool includeInactive) const {
    return owner_->FindComponentUpward<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::FindComponentsInTree(bool includeInactive) const {
    return owner_->FindComponentsInTree<T>(includeInactive);
}

}  // namespace engine
