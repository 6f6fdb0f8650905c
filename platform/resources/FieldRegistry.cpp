/*
 * Keeps, per component type name, the fields that can be serialised, an optional base type and an
 * optional transform installer. Registrations change `types_`; lookups go through Fields, which
 * merges a type with its bases in Resolve and caches the result in `resolved_`. One mutex guards
 * both maps, and a change that can alter a merged list empties the cache. Lists already handed out
 * are shared and constant, so readers go on using them without the lock.
 */
#include "platform/resources/FieldRegistry.h"

#include <algorithm>
#include <set>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/resources/Fields.h"

namespace engine {

FieldRegistry& FieldRegistry::Instance() {
    // Created on first use; C++ guarantees that only one thread runs the constructor, so
    // "Transform" is present before anyone can look it up.
    static FieldRegistry registry;
    return registry;
}

FieldRegistry::FieldRegistry() {
    // The plain transform is registered by the type registry itself; its placement is its fields.
    Entry& t = types_["Transform"];
    // Nothing is replaced here, as the object already has its plain transform. The installer still
    // has to be set, because IsTransformKind tests for one.
    t.installer = [](SceneObject& o) -> Transform& { return o.GetTransform(); };
    t.fields = {
        Field("localPosition", &Transform::LocalPosition, &Transform::SetLocalPosition),
        Field("localRotation", &Transform::LocalRotation, &Transform::SetLocalRotation),
        Field("localScale", &Transform::LocalScale, &Transform::SetLocalScale),
        // Another way to write the rotation; copies carry the quaternion.
        FieldAccess{"localEulerAngles",
                    [](Component& c, const nlohmann::json& v, ResolveContext& ctx) {
                        // The checker below decodes with the same codec and discards the result,
                        // so a template's value can be judged without a component.
                        detail::FieldTarget<Transform>(c).SetLocalEulerAngles(
                            FieldCodec<Vector3>::Read(v, ctx));
                    },
                    {},
                    [](const nlohmann::json& v, ResolveContext& ctx) {
                        (void)FieldCodec<Vector3>::Read(v, ctx);
                    }},
    };
}

// A field of the same name is replaced where it stands, so the order is kept: adding b to a, b, c
// gives a, the new b, c. An unknown type gets its entry here.
void FieldRegistry::Add(std::string_view typeName, FieldAccess field) {
    std::lock_guard lock(mutex_);
    auto it = types_.find(typeName);
    if (it == types_.end()) it = types_.emplace(std::string(typeName), Entry{}).first;
    resolved_.clear();
    auto& fields = it->second.fields;
    auto same = std::find_if(fields.begin(), fields.end(),
                             [&](const FieldAccess& f) { return f.name == field.name; });
    if (same != fields.end())
        *same = std::move(field);
    else
        fields.push_back(std::move(field));
}

void FieldRegistry::Add(std::string_view typeName, std::vector<FieldAccess> fields) {
    // The single-field Add takes the mutex itself and std::mutex is not recursive, so the lock may
    // only be taken after this loop. Another thread can therefore see part of the fields already
    // added.
    for (auto& f : fields) Add(typeName, std::move(f));
    std::lock_guard lock(mutex_);
    // This makes a type with no fields known as well. The cache can stay, since an empty entry
    // resolves to the same empty list as an unknown name.
    if (!types_.contains(typeName)) types_.emplace(std::string(typeName), Entry{});
}

void FieldRegistry::SetBase(std::string_view typeName, std::string baseTypeName) {
    std::lock_guard lock(mutex_);
    auto it = types_.find(typeName);
    if (it == types_.end()) it = types_.emplace(std::string(typeName), Entry{}).first;
    // The base is stored by name and not looked up, so it may be registered later.
    it->second.base = std::move(baseTypeName);
    resolved_.clear();
}

void FieldRegistry::SetTransformInstaller(std::string_view typeName, TransformInstaller installer) {
    std::lock_guard lock(mutex_);
    auto it = types_.find(typeName);
    if (it == types_.end()) it = types_.emplace(std::string(typeName), Entry{}).first;
    it->second.installer = std::move(installer);
    resolved_.clear();
}

void FieldRegistry::Unregister(std::string_view typeName) {
    // The built-in entry is made only in the constructor, which runs once, so it could not be
    // restored after removal.
    if (typeName == "Transform") return;
    std::lock_guard lock(mutex_);
    auto it = types_.find(typeName);
    if (it != types_.end()) types_.erase(it);
    resolved_.clear();
}

// Resolves under the lock and caches the answer, even the empty list of an unknown name;
// registering that type's fields later clears it.
FieldRegistry::FieldList FieldRegistry::Fields(std::string_view typeName) const {
    std::lock_guard lock(mutex_);
    if (auto it = resolved_.find(typeName); it != resolved_.end()) return it->second;
    FieldList list = Resolve(typeName);
    resolved_.emplace(std::string(typeName), list);
    return list;
}

// The caller must hold `mutex_`, since this reads `types_` and keeps pointers into it without
// locking.
FieldRegistry::FieldList FieldRegistry::Resolve(std::string_view typeName) const {
    // Base chain from the most basic type down; a cycle stops at the first repeat.
    std::vector<const Entry*> chain;
    std::set<std::string, std::less<>> seen;
    std::string name(typeName);
    while (!name.empty() && seen.insert(name).second) {
        auto it = types_.find(name);
        // An unregistered base ends the chain quietly, and the types found so far still count.
        if (it == types_.end()) break;
        chain.push_back(&it->second);
        name = it->second.base;
    }
    auto out = std::make_shared<std::vector<FieldAccess>>();
    // The chain runs from derived to base, so it is walked backwards. With base fields x, y and
    // derived fields y, z the result is x, the derived y, z.
    for (auto e = chain.rbegin(); e != chain.rend(); ++e)
        for (const FieldAccess& f : (*e)->fields) {
            auto same = std::find_if(out->begin(), out->end(),
                                     [&](const FieldAccess& o) { return o.name == f.name; });
            if (same != out->end())
                *same = f;
            else
                out->push_back(f);
        }
    return out;
}

std::vector<FieldAccess> FieldRegistry::FieldsOf(std::string_view typeName) const {
    return *Fields(typeName);
}

std::optional<FieldAccess> FieldRegistry::Find(std::string_view typeName,
                                               std::string_view fieldName) const {
    // Holding the shared list keeps it alive during the loop, even if another thread clears the
    // cache.
    const FieldList fields = Fields(typeName);
    for (const FieldAccess& f : *fields)
        if (f.name == fieldName) return f;
    return std::nullopt;
}

// Looks at the type's own entry only: unlike fields, an installer is not inherited from the base.
TransformInstaller FieldRegistry::InstallerOf(std::string_view typeName) const {
    std::lock_guard lock(mutex_);
    auto it = types_.find(typeName);
    return it == types_.end() ? TransformInstaller{} : it->second.installer;
}

bool FieldRegistry::IsTransformKind(std::string_view typeName) const {
    return static_cast<bool>(InstallerOf(typeName));
}

// Fields and factories are kept under the same name in two registries, so a type has to be removed
// from both.
void UnregisterComponentType(std::string_view name) {
    FieldRegistry::Instance().Unregister(name);
    TypeRegistry::Instance().Unregister(name);
}

}  // namespace engine
