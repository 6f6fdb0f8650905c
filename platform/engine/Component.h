#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

class SceneObject;
class Transform;
namespace detail {
struct Lifecycle;
}

// Base of the behaviour attached to a scene object. The object owns its components.
//
// Lifecycle, driven by the engine on the main thread:
//   OnCreate      once, as soon as the object is active in the hierarchy (at AddComponent when it
//   already
//              is, otherwise when it first becomes so); also for a disabled component.
//   OnEnabled   each time the component becomes enabled on an object active in the hierarchy.
//   Start      once, at the start of the first frame's update pass in which it is enabled.
//   FixedUpdate, Update, LateUpdate, OnGui   per frame, only after Start.
//   OnDisabled  each time it stops being enabled-and-active, and always before OnDestroyed.
//   OnDestroyed  once, when destroyed, for a component that has had OnCreate.
// A component added, enabled or activated during a frame's update passes gets its Start and first
// Update in the next frame. Callbacks may create, destroy, re-parent and (de)activate anything;
// exceptions they throw are written to the console and the frame goes on.
//
// The owner is set after construction: a constructor must not use Owner(); use OnCreate.
class Component : public Object {
public:
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;

    // A component shares its object's name.
    const std::string& Name() const override;
    void SetName(std::string name) override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy (OnEnabled has run and OnDisabled has not).
    bool IsEnabledInTree() const { return enableCalled_; }

    // The registered type name, or the C++ type name when the type is not registered.
    std::string TypeName() const;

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

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnabled() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGui() {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}

    void DestroyNow() override;
    bool RefuseDestroy() const override;

private:
    friend class SceneObject;
    friend class Engine;
    friend struct detail::Lifecycle;

    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

    SceneObject* owner_ = nullptr;
    std::size_t slot_ = kNoSlot;  // place in the engine's update list
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool destroyCalled_ = false;
};

}  // namespace engine

// The query templates above need the scene object; writing a component should take one include.
#include "platform/engine/SceneObject.h"
