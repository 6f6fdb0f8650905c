#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

using ComponentFactory = std::function<std::unique_ptr<Component>()>;

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    ComponentFactory factory;
};

// Type name -> factory for component types, so that stored data and templates can name types (their
// serialisable fields are described in platform/resources/FieldRegistry.h). Process-wide: code
// modules loaded later register their types when they load and unregister them before they unload.
// Refusals (duplicate or empty names, unknown types) come with an error line.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    bool Register(std::string name, std::type_index type, ComponentFactory factory);
    template <class T>
    bool Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
        return Register(std::move(name), typeid(T), [] { return std::make_unique<T>(); });
    }
    bool Unregister(std::string_view name);

    bool Contains(std::string_view name) const;
    // A copy of the entry, or none.
    std::shared_ptr<const ComponentType> Find(std::string_view name) const;
    std::vector<std::string> Names() const;
    // Null for an unknown name.
    std::unique_ptr<Component> Create(std::string_view name) const;
    // The registered name of the component's exact type, else its demangled C++ name.
    std::string NameOf(const Component& component) const;

private:
    TypeRegistry();

    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, std::string> byType_;
};

// Registers T for as long as it lives: a module's registrations end with the module.
class ScopedTypeRegistration {
public:
    ScopedTypeRegistration(std::string name, std::type_index type, ComponentFactory factory);
    ~ScopedTypeRegistration();
    ScopedTypeRegistration(const ScopedTypeRegistration&) = delete;
    ScopedTypeRegistration& operator=(const ScopedTypeRegistration&) = delete;
    bool Registered() const { return registered_; }

private:
    std::string name_;
    bool registered_;
};

}  // namespace engine
