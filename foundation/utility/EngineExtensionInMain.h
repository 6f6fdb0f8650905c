#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

// Scene-object helpers. Objects and components are taken by reference where the caller must have
// one, and by pointer where none (null) is an accepted input.
class EngineExtensionInMain {
public:
    EngineExtensionInMain() = delete;

    // The T on `comp`'s object, or a new one added to it.
    template <class T>
    static T& GetOrAddComponent(const engine::Component& comp) {
        return GetOrAddComponent<T>(comp.Owner());
    }
    template <class T>
    static T& GetOrAddComponent(engine::SceneObject& obj) {
        if (T* found = obj.GetComponent<T>()) return *found;
        return obj.AddComponent<T>();
    }
    // None for a none transform.
    template <class T>
    static T* GetOrAddComponent(engine::Transform* trans) {
        if (trans == nullptr) return nullptr;
        return &GetOrAddComponent<T>(trans->Owner());
    }

    // Destroys the T on `comp`'s object; false when it has none.
    template <class T>
    static bool RemoveComponent(const engine::Component& comp) {
        T* found = comp.Owner().GetComponent<T>();
        if (found == nullptr) return false;
        engine::Object::Destroy(found);
        return true;
    }

    // Destroys `comp`; false for none.
    static bool RemoveSelf(engine::Component* comp) {
        if (comp == nullptr) return false;
        engine::Object::Destroy(comp);
        return true;
    }

    // Destroys the object of every direct child, in child order; none does nothing.
    static void DestroyChildren(engine::Transform* trans) {
        if (trans == nullptr) return;
        // Collected first: without a running engine a destroy takes effect at once and would shift
        // the child indices under the loop.
        std::vector<engine::SceneObject*> children;
        for (std::size_t i = 0; i < trans->ChildCount(); ++i) {
            if (engine::Transform* child = trans->GetChild(i)) children.push_back(&child->Owner());
        }
        for (engine::SceneObject* child : children) engine::Object::Destroy(child);
    }
    static void DestroyChildren(engine::SceneObject* obj) {
        if (obj == nullptr) return;
        DestroyChildren(&obj->GetTransform());
    }
};
