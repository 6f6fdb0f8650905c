#pragma once

#include <vector>

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace engine::detail {

// The state machine behind the component callbacks. Every change that can alter whether a component
// should be awake or enabled (adding it, (de)activating, re-parenting, enabling, destroying) ends
// in Reconcile, which compares the flags with the wanted state and runs the missing callbacks.
// Because it only ever acts on the difference, a callback that changes the state again simply
// triggers a nested reconcile, and the outer one finds nothing left to do.
struct Lifecycle {
    // Runs one callback; an exception is written to the console and goes no further.
    static void Invoke(Component& c, void (Component::*hook)());
    static bool ObjectLive(const SceneObject& object);
    static void Reconcile(Component& c);
    // Every component of `root` and its descendants, as they are when called.
    static void ReconcileSubtree(SceneObject& root);
    static void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out);

    static void CallStart(Component& c);
    static void CallFixedUpdate(Component& c);
    static void CallUpdate(Component& c);
    static void CallLateUpdate(Component& c);
    static void CallOnGui(Component& c);
    static void CallOnDestroy(Component& c);
};

}  // namespace engine::detail
