/*
 * Builds, moves, searches and destroys the tree of scene objects. Owning pointers run down from
 * scene to root to child, while raw pointers lead back up, and only a root knows its scene. A
 * change to the tree, the components or an active flag is made first; Lifecycle then reconciles
 * the components concerned inside an Engine::CallbackScope. Destruction marks the subtree, runs
 * the callbacks, ends the lifetimes and only then hands ownership to the engine through Bury.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/engine/detail/Lifecycle.h"

namespace engine {

using detail::Lifecycle;

namespace {
Engine& RequireEngine() {
    Engine* engine = Engine::Current();
    if (engine == nullptr) throw Exception("Scene objects need a running engine.");
    return *engine;
}
}  // namespace

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
    Engine& engine = RequireEngine();
    Engine::CallbackScope scope(engine);
    auto owned = std::make_unique<SceneObject>(Key{}, std::move(name));
    SceneObject& self = *owned;
    // A dead parent counts as none, so the new object becomes a root of the active scene.
    if (parent != nullptr && !parent->IsAlive()) parent = nullptr;
    // The object joins the tree before its transform is registered and reconciled, so whatever
    // those steps run finds it in place.
    self.PlaceUnder(std::move(owned), parent, parent ? nullptr : &engine.ActiveScene());
    self.transform_->owner_ = &self;
    engine.Register(*self.transform_);
    Lifecycle::Reconcile(*self.transform_);
    return self;
}

// The transform goes in first and so takes slot 0, where SwapTransform expects it. Its `owner_` is
// still unset here; Create fills it in.
SceneObject::SceneObject(Key, std::string name) : Object(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

// Climbs first, because children keep `scene_` null. Once Detach has cut an object off, it and its
// descendants give null.
Scene* SceneObject::GetScene() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

bool SceneObject::IsActiveInTree() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Engine* engine = Engine::Current();
    // The new flag is kept even without an engine or after death; only the reconciling is skipped.
    if (!engine || !IsAlive()) return;
    Engine::CallbackScope scope(*engine);
    // The whole subtree, since each descendant's state in the tree depends on this flag too.
    Lifecycle::ReconcileSubtree(*this);
}

// Needs a parent or a scene: with neither, `scene_` is null. SiblingIndex, SetSiblingIndex and
// DestroyNow test for that before they come here.
std::vector<std::unique_ptr<SceneObject>>& SceneObject::SiblingList() const {
    if (parent_) return parent_->children_;
    return scene_->roots_;
}

std::unique_ptr<SceneObject> SceneObject::Detach() {
    auto& list = SiblingList();
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; });
    // Ownership must leave the list before the erase, which would otherwise delete this object.
    // The caller then holds the only owning pointer, and dropping it destroys the object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    scene_ = nullptr;
    return self;
}

// Sets either `parent_` or `scene_`, not both. `scene` may be null only when there is a parent.
void SceneObject::PlaceUnder(std::unique_ptr<SceneObject> self, SceneObject* parent, Scene* scene) {
    parent_ = parent;
    scene_ = parent ? nullptr : scene;
    if (parent)
        parent->children_.push_back(std::move(self));
    else
        scene->roots_.push_back(std::move(self));
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (!IsAlive()) return;
    if (parent != nullptr && !parent->IsAlive()) parent = nullptr;
    // Nothing to do under the same parent, or for a root asked to be a root again; the sibling
    // order stays as it was.
    if (parent == parent_ && (parent != nullptr || scene_ != nullptr)) return;
    if (destroying_ || (parent && parent->destroying_)) {
        Console::Error("Cannot re-parent \"" + Name() +
                       "\": it or its new parent is being destroyed.");
        return;
    }
    // IsChildOf counts the object itself, so this also refuses self-parenting. A cycle would make
    // every loop that climbs `parent_` run forever.
    if (parent && parent->IsChildOf(*this)) {
        Console::Error("Cannot make \"" + parent->Name() + "\" the parent of \"" + Name() +
                       "\": it is the object itself or one of its descendants.");
        return;
    }
    Transform& t = *transform_;
    // World values are read while the old ancestors are still in place; after the move they would
    // be worked out from the new parent.
    const Vector3 worldPos = t.Position();
    const Quaternion worldRot = t.Rotation();
    const Vector3 worldScale = t.WorldScale();
    // Also read before Detach clears the links: a child that becomes a root stays in the scene of
    // its former root.
    Scene* scene = GetScene();

    auto self = Detach();
    PlaceUnder(std::move(self), parent, scene);

    if (worldPositionStays) {
        if (parent) {
            const Transform& pt = parent->GetTransform();
            const Vector3 ps = pt.WorldScale();
            // A parent scale of zero cannot be divided out, so the world scale is used as the
            // local one: world 6 under parent 2 gives 3, under parent 0 it stays 6.
            auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
            t.SetPosition(worldPos);
            // Solves parent * local = world for the local rotation; normalizing removes rounding
            // drift.
            t.localRotation_ = (pt.Rotation().Inverse() * worldRot).Normalized();
            t.localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                             safeDiv(worldScale.z, ps.z)};
        } else {
            // A root has no ancestors, so its local values are its world values.
            t.localPosition_ = worldPos;
            t.localRotation_ = worldRot;
            t.localScale_ = worldScale;
        }
    }
    if (Engine* engine = Engine::Current()) {
        Engine::CallbackScope scope(*engine);
        // Needed even when the local placement is kept, because the new ancestors may differ from
        // the old ones in being active.
        Lifecycle::ReconcileSubtree(*this);
    }
}

SceneObject* SceneObject::Child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

int SceneObject::SiblingIndex() const {
    if (!parent_ && !scene_) return 0;
    const auto& list = SiblingList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent_ && !scene_) return;
    auto& list = SiblingList();
    const int from = SiblingIndex();
    // The list holds at least this object, so the upper bound is never below 0, as clamp requires.
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    auto self = std::move(list[from]);
    list.erase(list.begin() + from);
    // `to` is the index after the removal: moving A to 2 in A B C D erases it, leaving B C D, then
    // inserts before D, giving B C A D.
    list.insert(list.begin() + to, std::move(self));
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    // "a/b/c" splits into head "a" and rest "b/c". An empty rest ends the search, so "a/" finds
    // the same child as "a", and since leading slashes are dropped on each level, "a//b" works
    // like "a/b".
    const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
    for (const auto& child : children_) {
        if (child->destroying_ || child->Name() != head) continue;
        if (rest.empty()) return child.get();
        // Several children may share a name; the path may continue below any of them.
        if (SceneObject* found = child->FindChild(rest)) return found;
    }
    return nullptr;
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    Engine* engine = Engine::Current();
    if (!engine || nameOrPath.empty()) return nullptr;
    // The active scene is searched first, so its match wins over one in the persistent scene.
    Scene* scenes[] = {&engine->ActiveScene(), &engine->PersistentScene()};
    // Any slash, even a leading one, selects the path search: "/a" looks only among the roots, "a"
    // among all objects.
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    if (isPath) {
        std::string_view path = nameOrPath;
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
        for (Scene* s : scenes)
            for (const auto& root : s->roots_) {
                if (root->destroying_ || root->Name() != head) continue;
                SceneObject* found = rest.empty() ? root.get() : root->FindChild(rest);
                // An inactive match does not end the search, as a later root of the same name may
                // lead to an active one.
                if (found && found->IsActiveInTree()) return found;
            }
        return nullptr;
    }
    for (Scene* s : scenes) {
        std::vector<SceneObject*> objects;
        for (const auto& root : s->roots_) Lifecycle::CollectSubtree(*root, objects);
        for (SceneObject* o : objects)
            if (!o->destroying_ && o->IsActiveInTree() && o->Name() == nameOrPath) return o;
    }
    return nullptr;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    Engine& engine = RequireEngine();
    Engine::CallbackScope scope(engine);
    Component& c = *component;
    // The owner must be set before Register and Reconcile, since a component reaches its siblings
    // through it.
    c.owner_ = this;
    components_.push_back(std::move(component));
    engine.Register(c);
    Lifecycle::Reconcile(c);
    return c;
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    auto made = TypeRegistry::Instance().Create(typeName);
    if (!made) {
        Console::Error("Cannot add a component of type \"" + std::string(typeName) + "\" to \"" +
                       Name() + "\": the type is not registered.");
        return nullptr;
    }
    // The cast also catches types derived from Transform. The rejected component is freed on
    // return.
    if (dynamic_cast<Transform*>(made.get())) {
        Console::Error("Cannot add a component of type \"" + std::string(typeName) + "\" to \"" +
                       Name() + "\": an object has exactly one transform.");
        return nullptr;
    }
    return &Attach(std::move(made));
}

std::vector<Component*> SceneObject::Components() const {
    std::vector<Component*> all;
    VisitComponents(false, false, true, [&](Component& c) {
        all.push_back(&c);
        return true;
    });
    return all;
}

void SceneObject::VisitComponents(bool descend, bool ascend, bool includeInactive,
                                  const std::function<bool(Component&)>& visit) const {
    // Returns false once the visitor asks to stop, and both walks below pass that on.
    auto visitOne = [&](const SceneObject& o) {
        // Copy first: the visitor may add components.
        std::vector<Component*> list;
        for (const auto& c : o.components_)
            if (c->IsAlive() && !c->destroying_) list.push_back(c.get());
        for (Component* c : list)
            if (!visit(*c)) return false;
        return true;
    };
    // Ascending wins when both directions are asked for.
    if (ascend) {
        for (const SceneObject* o = this; o; o = o->parent_) {
            // Skips rather than stops: under an active grandparent and an inactive parent, the
            // object and the parent are passed over but the grandparent is still visited.
            if (!includeInactive && !o->IsActiveInTree()) continue;
            if (!visitOne(*o)) return;
        }
        return;
    }
    if (!descend) {
        visitOne(*this);
        return;
    }
    std::function<bool(const SceneObject&)> walk = [&](const SceneObject& o) {
        // Returning true skips this subtree and lets the walk go on with the next sibling.
        if (o.destroying_) return true;
        if (!includeInactive && !o.IsActiveInTree()) return true;  // its subtree is inactive too
        if (!visitOne(o)) return false;
        for (const auto& child : o.children_)
            if (!walk(*child)) return false;
        return true;
    };
    walk(*this);
}

Transform& SceneObject::SwapTransform(std::unique_ptr<Transform> fresh) {
    Engine& engine = RequireEngine();
    Engine::CallbackScope scope(engine);
    Transform& old = *transform_;
    fresh->CopyPlacementFrom(old);
    fresh->owner_ = this;
    Transform& installed = *fresh;
    // Keeps the old transform alive through its last callbacks, until Bury takes it. By then slot
    // 0 and `transform_` already hold the replacement, so those callbacks see the new one.
    std::unique_ptr<Component> oldOwned = std::move(components_[0]);
    components_[0] = std::move(fresh);
    transform_ = &installed;

    old.destroying_ = true;
    Lifecycle::Reconcile(old);
    // Only a transform that was awoken gets the destroy call. The flag is set before the call, so
    // that code running inside it cannot cause a second one.
    if (old.awoken_ && !old.destroyCalled_) {
        old.destroyCalled_ = true;
        Lifecycle::CallOnDestroy(old);
    }
    old.EndLifetime();
    engine.Unregister(old);
    engine.Bury(std::move(oldOwned));

    engine.Register(installed);
    Lifecycle::Reconcile(installed);
    return installed;
}

void SceneObject::DestroyNow() {
    // A callback that destroys this object again while it is going down returns here.
    if (destroying_ || !IsAlive()) return;
    Engine* engine = Engine::Current();
    std::vector<SceneObject*> subtree;
    Lifecycle::CollectSubtree(*this, subtree);
    // The whole subtree is marked before any callback runs, so SetParent refuses to move its
    // objects out or others in, and searches pass them over.
    for (SceneObject* o : subtree) o->destroying_ = true;
    // With no engine there are no callbacks and no Bury: handles go empty, while the objects stay
    // in the tree until their owner frees them.
    if (engine == nullptr) {
        for (SceneObject* o : subtree) {
            for (auto& c : o->components_) c->EndLifetime();
            o->EndLifetime();
        }
        return;
    }
    Engine::CallbackScope scope(*engine);
    // Disable everything first, then destroy: a component's OnDestroyed may look at its siblings or
    // children, and none of them should still count as enabled by then.
    Lifecycle::ReconcileSubtree(*this);
    // Callbacks may add or destroy components, so the loop works on a copy and pairs each pointer
    // with its lifetime token.
    std::vector<std::pair<Component*, std::weak_ptr<const void>>> snapshot;
    for (SceneObject* o : subtree)
        for (const auto& c : o->components_)
            if (c->IsAlive()) snapshot.emplace_back(c.get(), c->Lifetime());
    for (auto& [c, life] : snapshot) {
        // The token is tested first, because the pointer may dangle once it has expired.
        if (life.expired() || !c->awoken_ || c->destroyCalled_) continue;
        c->destroying_ = true;
        c->destroyCalled_ = true;
        Lifecycle::CallOnDestroy(*c);
    }
    // Objects created under the dying subtree by those callbacks go with it.
    subtree.clear();
    Lifecycle::CollectSubtree(*this, subtree);
    // Lifetimes end only after the callback loop, so that loop can still use handles between
    // objects of the subtree.
    for (SceneObject* o : subtree) {
        o->destroying_ = true;
        for (auto& c : o->components_) {
            c->destroying_ = true;
            c->EndLifetime();
            engine->Unregister(*c);
        }
        o->EndLifetime();
    }
    // Detaching the top object is enough, as it owns its descendants. One with neither parent nor
    // scene is in no list to be taken from.
    if (parent_ || scene_) engine->Bury(Detach());
}

}  // namespace engine
