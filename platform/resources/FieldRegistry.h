#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Exceptions.h"
#include "platform/engine/Object.h"

namespace engine {

class Component;
class SceneObject;
class Transform;

// A serialised value does not fit the field it is written to. The message says what was expected;
// whoever applies the field adds which template, object, component and field it was.
class FieldValueError : public Exception {
public:
    using Exception::Exception;
};

// Turns references in serialised field values into live objects while a view template or a copy is
// being built. References name objects of the same tree, so they are resolved only once the whole
// tree exists and before any of its creation callbacks runs.
//
// Reference forms (see platform/resources/README.md):
//   null                                         none
//   {"ref": "<local id>"} / {"path": "a/b"}      an object of the tree ("" is the tree's root)
//   ... + "component": "<type>" [, "index": n]   the n-th component of that registered type on it
//   {"external": n}                              an object outside the tree (copies of live trees)
//   "<resource path>"                            an asset (asset fields only)
class ResolveContext {
public:
    virtual ~ResolveContext() = default;

    // True while a template is only being checked: resolvers check the reference and return null.
    virtual bool Validating() const = 0;
    // Throw FieldValueError for a malformed or dangling reference.
    virtual SceneObject* ResolveObject(const nlohmann::json& ref) = 0;
    virtual Component* ResolveComponent(const nlohmann::json& ref) = 0;
    // An object outside the tree ({"external": n}); null when `ref` is not of that form.
    virtual Object* ResolveExternal(const nlohmann::json& ref) = 0;
    // A warning line about the field being applied (e.g. an asset it names is missing).
    virtual void Warn(const std::string& message) = 0;
};

// Turns live references into serialised ones when a live tree is copied.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    virtual nlohmann::json ObjectRef(const SceneObject* object) = 0;
    virtual nlohmann::json ComponentRef(const Component* component) = 0;
    virtual nlohmann::json AssetRef(const Object* asset) = 0;
};

// One serialisable field of a component type. `set` throws FieldValueError when the value does not
// fit. `get` may be empty: the field can then be written from templates but is not copied. `check`
// (optional) tells without a component whether a value fits, so that a template is refused when it
// loads rather than when it is instantiated; the Field() helpers fill it.
struct FieldAccess {
    using Setter = std::function<void(Component&, const nlohmann::json&, ResolveContext&)>;
    using Getter = std::function<nlohmann::json(const Component&, WriteContext&)>;
    using Checker = std::function<void(const nlohmann::json&, ResolveContext&)>;

    std::string name;
    Setter set;
    Getter get;
    Checker check;
};

// Installs a kind of transform on an object (SceneObject::ReplaceTransform<T>) by registered name.
using TransformInstaller = std::function<Transform&(SceneObject&)>;

// Component type name -> serialisable fields, in registration order (the order they are applied
// in), plus an optional base type whose fields come first. The names are those of
// engine::TypeRegistry, which keeps the factories. Kinds of transform also need an installer, since
// an object's transform is replaced rather than added. Process-wide and thread-safe; code modules
// unregister their types before they unload.
class FieldRegistry {
public:
    static FieldRegistry& Instance();

    // Appends the field, or replaces the one of the same name in place.
    void Add(std::string_view typeName, FieldAccess field);
    void Add(std::string_view typeName, std::vector<FieldAccess> fields);
    // Fields of `baseTypeName` are inherited (transform kinds inherit "Transform" by default).
    void SetBase(std::string_view typeName, std::string baseTypeName);
    void SetTransformInstaller(std::string_view typeName, TransformInstaller installer);
    void Unregister(std::string_view typeName);

    // Inherited fields first; a field redefined lower down takes the base's place.
    using FieldList = std::shared_ptr<const std::vector<FieldAccess>>;
    // Shared and never changed: a registration made later builds a new list, so a caller may keep
    // this one for as long as it needs a consistent view. Never null.
    FieldList Fields(std::string_view typeName) const;
    std::vector<FieldAccess> FieldsOf(std::string_view typeName) const;
    std::optional<FieldAccess> Find(std::string_view typeName, std::string_view fieldName) const;
    // Empty for types that are not kinds of transform.
    TransformInstaller InstallerOf(std::string_view typeName) const;
    bool IsTransformKind(std::string_view typeName) const;

private:
    FieldRegistry();

    struct Entry {
        std::vector<FieldAccess> fields;
        std::string base;
        TransformInstaller installer;
    };

    FieldList Resolve(std::string_view typeName) const;

    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> types_;
    // Resolved lists, dropped whole on any change: a change to a base alters its derived types too.
    mutable std::map<std::string, FieldList, std::less<>> resolved_;
};

}  // namespace engine
