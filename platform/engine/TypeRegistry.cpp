#include "platform/engine/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/engine/Component.h"
#include "platform/engine/Console.h"
#include "platform/engine/Transform.h"

namespace engine {

namespace {
std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}
}  // namespace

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
    byType_[type] = name;
    byName_.emplace(std::move(name), std::move(entry));
    return true;
}

bool TypeRegistry::Unregister(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto it = byName_.find(name);
    if (it == byName_.end()) return false;
    auto typeIt = byType_.find(it->second->type);
    if (typeIt != byType_.end() && typeIt->second == it->first) byType_.erase(typeIt);
    byName_.erase(it);
    return true;
}

bool TypeRegistry::RegisterField(std::string_view typeName, std::string fieldName,
                                 FieldSetter setter) {
    std::lock_guard lock(mutex_);
    auto it = byName_.find(typeName);
    if (it == byName_.end() || !setter || fieldName.empty()) {
        Console::Error("Cannot register field \"" + fieldName + "\" of component type \"" +
                       std::string(typeName) + "\".");
        return false;
    }
    // Entries are shared with earlier Find() callers; give the map a fresh copy instead.
    auto copy = std::make_shared<ComponentType>(*it->second);
    copy->fields[std::move(fieldName)] = std::move(setter);
    it->second = std::move(copy);
    return true;
}

bool TypeRegistry::Contains(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return byName_.contains(name);
}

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
    const std::type_index type = typeid(component);
    {
        std::lock_guard lock(mutex_);
        auto it = byType_.find(type);
        if (it != byType_.end()) return it->second;
    }
    return Demangle(type.name());
}

bool TypeRegistry::SetField(Component& component, std::string_view field,
                            const nlohmann::json& value) const {
    const std::string typeName = NameOf(component);
    auto entry = Find(typeName);
    if (entry) {
        auto it = entry->fields.find(field);
        if (it != entry->fields.end()) {
            if (it->second(component, value)) return true;
            Console::Error("The value for field \"" + std::string(field) + "\" of \"" + typeName +
                           "\" does not fit: " + value.dump());
            return false;
        }
    }
    Console::Error("Component type \"" + typeName + "\" has no field \"" + std::string(field) +
                   "\".");
    return false;
}

ScopedTypeRegistration::ScopedTypeRegistration(std::string name, std::type_index type,
                                               ComponentFactory factory)
    : name_(name),
      registered_(TypeRegistry::Instance().Register(std::move(name), type, std::move(factory))) {}

ScopedTypeRegistration::~ScopedTypeRegistration() {
    if (registered_) TypeRegistry::Instance().Unregister(name_);
}

}  // namespace engine
