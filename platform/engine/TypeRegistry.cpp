/*
 * Maps names to component factories, and exact C++ types back to names, behind one mutex. Register
 * fills both maps and Unregister takes the entry out again; ScopedTypeRegistration ties that pair
 * to an object's lifetime. Create finds an entry under the lock but runs its factory after
 * releasing it.
 */
#include "platform/engine/TypeRegistry.h"

#include "platform/engine/Component.h"
#include "platform/engine/Console.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeName.h"

namespace engine {

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

TypeRegistry::TypeRegistry() {
    Register("Transform", typeid(Transform), [] { return std::make_unique<Transform>(); });
}

bool TypeRegistry::Register(std::string name, std::type_index type, ComponentFactory factory) {
    if (name.empty() || !factory) {
        Console::Error("A component type needs a name and a factory.");
        return false;
    }
    std::lock_guard lock(mutex_);
    if (byName_.contains(name)) {
        Console::Error("The component type name \"" + name + "\" is already registered.");
        return false;
    }
    auto entry = std::make_shared<ComponentType>();
    entry->name = name;
    entry->type = type;
    entry->factory = std::move(factory);
    // A type registered under a second name is reported by NameOf under the newer one, while both
    // names can still create it. This line must precede the next, which moves name away.
    byType_[type] = name;
    byName_.emplace(std::move(name), std::move(entry));
    return true;
}

bool TypeRegistry::Unregister(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto it = byName_.find(name);
    if (it == byName_.end()) return false;
    auto typeIt = byType_.find(it->second->type);
    // Removes the reverse entry only if it still carries this name: with T registered as "A" and
    // then "B", unregistering "A" leaves T mapped to "B". It reads it->first, so it has to run
    // before byName_.erase.
    if (typeIt != byType_.end() && typeIt->second == it->first) byType_.erase(typeIt);
    byName_.erase(it);
    return true;
}

bool TypeRegistry::Contains(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return byName_.contains(name);
}

// The returned pointer shares ownership, so the entry outlives a concurrent Unregister for as long
// as the caller holds it.
std::shared_ptr<const ComponentType> TypeRegistry::Find(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& [name, entry] : byName_) names.push_back(name);
    return names;
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) const {
    auto entry = Find(name);
    if (!entry) return nullptr;
    // The factory runs without the lock: it may itself consult the registry.
    return entry->factory();
}

std::string TypeRegistry::NameOf(const Component& component) const {
    // Gives the dynamic type, so an unregistered subclass is not reported under its base's
    // registered name.
    const std::type_index type = typeid(component);
    {
        std::lock_guard lock(mutex_);
        auto it = byType_.find(type);
        if (it != byType_.end()) return it->second;
    }
    return Demangle(type.name());
}

ScopedTypeRegistration::ScopedTypeRegistration(std::string name, std::type_index type,
                                               ComponentFactory factory)
    : name_(name),
      registered_(TypeRegistry::Instance().Register(std::move(name), type, std::move(factory))) {}

// A refused registration must not unregister: the name may belong to someone else's entry, which
// would be removed instead.
ScopedTypeRegistration::~ScopedTypeRegistration() {
    if (registered_) TypeRegistry::Instance().Unregister(name_);
}

}  // namespace engine
