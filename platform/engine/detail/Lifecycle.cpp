/*
 * Brings component flags and callbacks into line with the state of the owning objects.
 * ReconcileSubtree gathers the components and hands each survivor to Reconcile, which may call
 * OnCreate and then OnEnabled or OnDisabled through Invoke. Callbacks can change or destroy
 * anything, so lifetimes are checked again after they run.
 */
#include "platform/engine/detail/Lifecycle.h"

#include <memory>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Console.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/SceneObject.h"

namespace engine::detail {

void Lifecycle::Invoke(Component& c, void (Component::*hook)()) {
    try {
        (c.*hook)();
    } catch (const std::exception& e) {
        Console::Exception(e);
    } catch (...) {
        Console::Exception(DescribeCurrentException());
    }
}

bool Lifecycle::ObjectLive(const SceneObject& object) {
    // An object placed under one that is being destroyed (by that one's own destroy callbacks) dies
    // with it without further callbacks, so it must not be woken or enabled in the first place.
    for (const SceneObject* o = &object; o; o = o->parent_)
        if (o->destroying_ || !o->activeSelf_) return false;
    return object.IsAlive();
}

// Each flag is set before its callback runs, so a nested Reconcile from inside the callback does
// not run it a second time.
void Lifecycle::Reconcile(Component& c) {
    if (!c.IsAlive() || c.owner_ == nullptr) return;
    const std::weak_ptr<const void> life = c.Lifetime();
    if (!c.awoken_ && !c.destroying_ && ObjectLive(*c.owner_)) {
        c.awoken_ = true;
        Invoke(c, &Component::OnCreate);
        // OnCreate may have destroyed the component, in which case c must not be touched again.
        if (life.expired()) return;
    }
    // Evaluated after OnCreate, which may itself have disabled the component or deactivated its
    // object.
    const bool want = c.awoken_ && c.enabled_ && !c.destroying_ && ObjectLive(*c.owner_);
    if (want && !c.enableCalled_) {
        c.enableCalled_ = true;
        Invoke(c, &Component::OnEnabled);
    } else if (!want && c.enableCalled_) {
        c.enableCalled_ = false;
        Invoke(c, &Component::OnDisabled);
    }
}

void Lifecycle::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (const auto& child : root.children_) CollectSubtree(*child, out);
}

// Works on a snapshot, parents before children, because callbacks may add or remove objects and
// components and so invalidate the lists being walked.
void Lifecycle::ReconcileSubtree(SceneObject& root) {
    std::vector<SceneObject*> objects;
    CollectSubtree(root, objects);
    std::vector<std::pair<Component*, std::weak_ptr<const void>>> snapshot;
    for (SceneObject* o : objects)
        for (const auto& c : o->components_)
            if (c->IsAlive()) snapshot.emplace_back(c.get(), c->Lifetime());
    for (auto& [c, life] : snapshot)
        if (!life.expired()) Reconcile(*c);
}

void Lifecycle::CallStart(Component& c) {
    Invoke(c, &Component::Start);
}
void Lifecycle::CallFixedUpdate(Component& c) {
    Invoke(c, &Component::FixedUpdate);
}
void Lifecycle::CallUpdate(Component& c) {
    Invoke(c, &Component::Update);
}
void Lifecycle::CallLateUpdate(Component& c) {
    Invoke(c, &Component::LateUpdate);
}
void Lifecycle::CallOnGui(Component& c) {
    Invoke(c, &Component::OnGui);
}
void Lifecycle::CallOnDestroy(Component& c) {
    Invoke(c, &Component::OnDestroyed);
}

}  // namespace engine::detail
