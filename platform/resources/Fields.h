/*
 * Turns C++ members into named accessors that read and write JSON. Field wraps a member pointer,
 * or a getter and setter pair, into a FieldAccess of type-erased functions; these pick a
 * FieldCodec at compile time from the value's type, and the ones that touch a component first cast
 * it with FieldTarget. Codecs report a bad value by throwing FieldValueError and use the context
 * they are handed to turn references into pointers and back. RegisterComponentType ties a type's
 * factory and its field list to one name.
 */
#pragma once

// Helpers to declare the serialisable fields of component types, for view templates and copies.
//
//   engine::RegisterComponentType<Image>("Image", {
//       engine::Field("color", &Image::color),                         // data member
//       engine::Field("sprite", &Image::GetSprite, &Image::SetSprite),  // getter + setter
//   });
//
// Value forms in JSON: bool; integers; floats (any number); strings; Vector2/3/4 and Quaternion as
// [x, y, ...] lists; Color as [r, g, b] or [r, g, b, a]; enums as their integer; std::vector<V> as
// a list; Ref<SceneObject> / Ref<SomeComponent> as references (FieldRegistry.h); Ref<SomeAsset> as
// a resource path. Other types can specialise engine::FieldCodec<V>.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "platform/resources/FieldRegistry.h"
#include "platform/resources/Resources.h"

namespace engine {

// Declared but not defined, so a Field on a value type without a codec stops at compile time.
// Enable is there for the partial specialisations that select whole families of types, such as
// integers or enums, through std::enable_if_t; a specialisation for a single type leaves it at
// void.
template <class V, class Enable = void>
struct FieldCodec;  // static V Read(const json&, ResolveContext&); static json Write(const V&,
                    // WriteContext&)

namespace detail {

// Shared by the float codec and the list types. The order of the checks matters: the value must be
// a number, finite and within range before the cast is defined. 1e39 is a finite double but lies
// above float's limit of about 3.4e38 and is refused; 0.1 passes and is rounded to a float.
inline float ReadFloat(const nlohmann::json& v) {
    if (!v.is_number()) throw FieldValueError("expected a number, got " + v.dump());
    const double d = v.get<double>();
    // JSON text cannot spell infinity or NaN, but a value made in memory by Write can hold one.
    // The message leaves out v.dump(), which would print such a number as null.
    if (!std::isfinite(d)) throw FieldValueError("expected a finite number");
    // Converting a double beyond float's range is undefined, not infinity.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw FieldValueError("the number " + v.dump() + " is out of range");
    return static_cast<float>(d);
}

// Reads from `minimum` to N numbers. The upper bound keeps out[i] inside the array. Entries beyond
// a shorter list stay 0, so a caller that allows fewer than N must look at v.size() to tell a
// missing entry from a written 0.
template <std::size_t N>
std::array<float, N> ReadFloats(const nlohmann::json& v, std::size_t minimum = N) {
    if (!v.is_array() || v.size() < minimum || v.size() > N)
        throw FieldValueError("expected a list of " +
                              (minimum == N
                                   ? std::to_string(N)
                                   : std::to_string(minimum) + " to " + std::to_string(N)) +
                              " numbers, got " + v.dump());
    std::array<float, N> out{};
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = ReadFloat(v[i]);
    return out;
}

// Assets are engine objects that are neither scene objects nor components.
template <class U>
constexpr bool kIsAsset = std::is_base_of_v<Object, U> && !std::is_base_of_v<Component, U> &&
                          !std::is_same_v<U, SceneObject> && !std::is_same_v<U, Object>;

}  // namespace detail

template <>
struct FieldCodec<bool> {
    static bool Read(const nlohmann::json& v, ResolveContext&) {
        // Nothing is converted: 0, 1 and the text "true" are refused.
        if (!v.is_boolean()) throw FieldValueError("expected true or false, got " + v.dump());
        return v.get<bool>();
    }
    static nlohmann::json Write(bool v, WriteContext&) { return v; }
};

// Accepts a whole number in either spelling: 3 and 3.0 both read as 3, while 3.5 is refused.
// Values are not wrapped or clamped, so 300 or -1 for an 8-bit unsigned field throws.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static V Read(const nlohmann::json& v, ResolveContext&) {
        // Infinity passes this test, because trunc leaves it unchanged, and is caught by isfinite
        // further down. NaN fails here, as it is not equal to itself.
        if (!v.is_number_integer() &&
            !(v.is_number_float() && std::trunc(v.get<double>()) == v.get<double>()))
            throw FieldValueError("expected a whole number, got " + v.dump());
        const auto outOfRange = [&] {
            return FieldValueError("the number " + v.dump() + " is out of range");
        };
        // Whole numbers compare exactly; a double's range check is exact only against powers of
        // two (the largest 64-bit values round up to 2^63 / 2^64 as doubles).
        if (v.is_number_unsigned()) {
            const std::uint64_t u = v.get<std::uint64_t>();
            if (!std::in_range<V>(u)) throw outOfRange();
            return static_cast<V>(u);
        }
        // Has to follow the unsigned case: is_number_integer is true for unsigned values too, and
        // one above 2^63 - 1 would change its value when read as int64_t.
        if (v.is_number_integer()) {
            const std::int64_t i = v.get<std::int64_t>();
            if (!std::in_range<V>(i)) throw outOfRange();
            return static_cast<V>(i);
        }
        const double d = v.get<double>();
        // `digits` leaves out the sign bit, so the excluded upper bound is one past the largest
        // value: 2^7 = 128 for int8_t, which refuses 128.0 and lets 127.0 through, and 2^8 = 256
        // for uint8_t. The lower bound is 0 or a negated power of two, exact as a double. Past
        // these checks the cast is defined.
        if (!std::isfinite(d) || d < static_cast<double>(std::numeric_limits<V>::lowest()) ||
            d >= std::ldexp(1.0, std::numeric_limits<V>::digits))
            throw outOfRange();
        return static_cast<V>(d);
    }
    static nlohmann::json Write(V v, WriteContext&) { return v; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static V Read(const nlohmann::json& v, ResolveContext&) {
        // The number is read as a double, so the narrowing to float is what needs ReadFloat's
        // extra range check.
        if constexpr (std::is_same_v<V, float>) {
            return detail::ReadFloat(v);
        } else {
            if (!v.is_number()) throw FieldValueError("expected a number, got " + v.dump());
            return static_cast<V>(v.get<double>());
        }
    }
    static nlohmann::json Write(V v, WriteContext&) { return v; }
};

// Stored as the underlying integer, so enumerators can be renamed without touching saved data, but
// renumbering them changes what that data means. The range check is the underlying type's; the
// number is not matched against the declared enumerators.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
    using Under = std::underlying_type_t<V>;
    static V Read(const nlohmann::json& v, ResolveContext& ctx) {
        return static_cast<V>(FieldCodec<Under>::Read(v, ctx));
    }
    static nlohmann::json Write(V v, WriteContext&) { return static_cast<Under>(v); }
};

template <>
struct FieldCodec<std::string> {
    static std::string Read(const nlohmann::json& v, ResolveContext&) {
        if (!v.is_string()) throw FieldValueError("expected a text, got " + v.dump());
        return v.get<std::string>();
    }
    static nlohmann::json Write(const std::string& v, WriteContext&) { return v; }
};

// The list carries no names, so Read and Write must agree on the order, here x then y. The same
// holds for the other list types below.
template <>
struct FieldCodec<Vector2> {
    static Vector2 Read(const nlohmann::json& v, ResolveContext&) {
        auto f = detail::ReadFloats<2>(v);
        return {f[0], f[1]};
    }
    static nlohmann::json Write(Vector2 v, WriteContext&) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vector3> {
    static Vector3 Read(const nlohmann::json& v, ResolveContext&) {
        auto f = detail::ReadFloats<3>(v);
        return {f[0], f[1], f[2]};
    }
    static nlohmann::json Write(Vector3 v, WriteContext&) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldCodec<Vector4> {
    static Vector4 Read(const nlohmann::json& v, ResolveContext&) {
        auto f = detail::ReadFloats<4>(v);
        return {f[0], f[1], f[2], f[3]};
    }
    static nlohmann::json Write(Vector4 v, WriteContext&) { return {v.x, v.y, v.z, v.w}; }
};

template <>
struct FieldCodec<Quaternion> {
    static Quaternion Read(const nlohmann::json& v, ResolveContext&) {
        auto f = detail::ReadFloats<4>(v);
        const Quaternion q{f[0], f[1], f[2], f[3]};
        // A zero quaternion has length 0 and cannot be normalised into a rotation. Other lengths
        // are handed on as they are, without normalising.
        if (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0)
            throw FieldValueError("a rotation cannot be all zeros");
        return q;
    }
    static nlohmann::json Write(Quaternion v, WriteContext&) { return {v.x, v.y, v.z, v.w}; }
};

template <>
struct FieldCodec<Color> {
    static Color Read(const nlohmann::json& v, ResolveContext&) {
        // ReadFloats leaves a missing fourth entry at 0, so alpha is decided by the size of the
        // list: [1, 0.5, 0] gets alpha 1, while [1, 0.5, 0, 0] keeps its written 0.
        auto f = detail::ReadFloats<4>(v, 3);
        return {f[0], f[1], f[2], v.size() == 4 ? f[3] : 1.0f};
    }
    static nlohmann::json Write(Color v, WriteContext&) { return {v.r, v.g, v.b, v.a}; }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static std::vector<V> Read(const nlohmann::json& v, ResolveContext& ctx) {
        if (!v.is_array()) throw FieldValueError("expected a list, got " + v.dump());
        std::vector<V> out;
        out.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Adds the position on the way out, so nested lists build up a path: a bad first entry
            // in the third row reads "item 2: item 0: expected a number, ...". Other exception
            // types pass through without it.
            try {
                out.push_back(FieldCodec<V>::Read(v[i], ctx));
            } catch (const FieldValueError& e) {
                throw FieldValueError("item " + std::to_string(i) + ": " + e.what());
            }
        }
        return out;
    }
    static nlohmann::json Write(const std::vector<V>& v, WriteContext& ctx) {
        // An explicit array, so that an empty vector is written as [] and not as null, which Read
        // would refuse.
        nlohmann::json out = nlohmann::json::array();
        for (const V& item : v) out.push_back(FieldCodec<V>::Write(item, ctx));
        return out;
    }
};

// An object of the tree (or outside it, in copies).
template <>
struct FieldCodec<Ref<SceneObject>> {
    // Null gives an empty reference. An external reference leads straight to an existing object of
    // unknown type, hence the cast; other forms are left to the context, which knows the tree.
    static Ref<SceneObject> Read(const nlohmann::json& v, ResolveContext& ctx) {
        if (v.is_null()) return {};
        if (Object* external = ctx.ResolveExternal(v)) {
            auto* o = dynamic_cast<SceneObject*>(external);
            if (!o) throw FieldValueError("the reference does not name a scene object");
            return o;
        }
        return ctx.ResolveObject(v);
    }
    static nlohmann::json Write(const Ref<SceneObject>& v, WriteContext& ctx) {
        return ctx.ObjectRef(v.Get());
    }
};

// A component of the tree: the named type, or the first component that is a U.
template <class U>
struct FieldCodec<Ref<U>, std::enable_if_t<std::is_base_of_v<Component, U>>> {
    // Tries null, an external reference, one with a "component" key and a bare object reference,
    // in that order. The JSON carries no C++ type, so what is found is checked against U at run
    // time.
    static Ref<U> Read(const nlohmann::json& v, ResolveContext& ctx) {
        if (v.is_null()) return {};
        if (Object* external = ctx.ResolveExternal(v)) {
            U* c = dynamic_cast<U*>(external);
            if (!c)
                throw FieldValueError(
                    "the reference does not name a component of the field's type");
            return c;
        }
        if (v.is_object() && v.contains("component")) {
            Component* c = ctx.ResolveComponent(v);
            // While validating, the lookup has been made but its result is not examined; the type
            // check waits for a real build.
            if (ctx.Validating()) return {};
            U* typed = dynamic_cast<U*>(c);
            if (!typed)
                throw FieldValueError("the component " + v.dump() + " is not of the field's type");
            return typed;
        }
        SceneObject* o = ctx.ResolveObject(v);
        // Must come before the next step, which dereferences o.
        if (ctx.Validating()) return {};
        // When U is Transform or a kind of it, the object's own transform is taken. The cast gives
        // null if that transform is of another kind, which ends in the error below.
        U* found = std::is_base_of_v<Transform, U> ? dynamic_cast<U*>(&o->GetTransform())
                                                   : o->GetComponent<U>();
        if (!found)
            throw FieldValueError("the object " + v.dump() +
                                  " has no component of the field's type");
        return found;
    }
    static nlohmann::json Write(const Ref<U>& v, WriteContext& ctx) {
        return ctx.ComponentRef(v.Get());
    }
};

// An asset by resource path.
template <class U>
struct FieldCodec<Ref<U>, std::enable_if_t<detail::kIsAsset<U>>> {
    // Assets of a copied live tree arrive as external references, so the copy shares them with the
    // original and loads nothing. A string is the form that goes through Resources.
    static Ref<U> Read(const nlohmann::json& v, ResolveContext& ctx) {
        if (v.is_null()) return {};
        if (Object* external = ctx.ResolveExternal(v)) {
            U* a = dynamic_cast<U*>(external);
            if (!a)
                throw FieldValueError("the reference does not name an asset of the field's type");
            return a;
        }
        if (!v.is_string()) throw FieldValueError("expected a resource path, got " + v.dump());
        const std::string path = v.get<std::string>();
        if (std::string why = ResourcePathProblem(path); !why.empty())
            throw FieldValueError("the resource path \"" + path + "\" is refused: " + why);
        // The form of the path has been checked by now, also while validating; loading is left to
        // a real build.
        if (ctx.Validating()) return {};
        std::string missing;
        Ref<U> asset = Resources::TryLoad<U>(path, &missing);
        // A missing asset does not fail the build: the field gets an empty reference and the
        // context a warning.
        if (!asset) ctx.Warn(missing);
        return asset;
    }
    static nlohmann::json Write(const Ref<U>& v, WriteContext& ctx) {
        return ctx.AssetRef(v.Get());
    }
};

namespace detail {
// T is the class that declares the member, which may be a base of the component's own type, since
// a pointer to an inherited member has the base's type. The cast finds that part of the object, or
// throws when the component is no T at all.
template <class T>
T& FieldTarget(Component& c) {
    T* target = dynamic_cast<T*>(&c);
    if (!target) throw FieldValueError("the component is not of the field's type");
    return *target;
}
template <class T>
const T& FieldTarget(const Component& c) {
    const T* target = dynamic_cast<const T*>(&c);
    if (!target) throw FieldValueError("the component is not of the field's type");
    return *target;
}
}  // namespace detail

// A data member.
template <class T, class V>
FieldAccess Field(std::string name, V T::*member) {
    // The functions set, get and check a value. The check has no target: it runs the same Read and
    // drops the result, so a value can be judged by the same rules before a component exists.
    return FieldAccess{
        std::move(name),
        [member](Component& c, const nlohmann::json& v, ResolveContext& ctx) {
            detail::FieldTarget<T>(c).*member = FieldCodec<V>::Read(v, ctx);
        },
        [member](const Component& c, WriteContext& ctx) {
            return FieldCodec<V>::Write(detail::FieldTarget<T>(c).*member, ctx);
        },
        [](const nlohmann::json& v, ResolveContext& ctx) { (void)FieldCodec<V>::Read(v, ctx); }};
}

// A getter and a setter (by value or by const reference).
template <class T, class R, class A>
FieldAccess Field(std::string name, R (T::*getter)() const, void (T::*setter)(A)) {
    using V = std::remove_cvref_t<A>;
    return FieldAccess{
        std::move(name),
        [setter](Component& c, const nlohmann::json& v, ResolveContext& ctx) {
            (detail::FieldTarget<T>(c).*setter)(FieldCodec<V>::Read(v, ctx));
        },
        [getter](const Component& c, WriteContext& ctx) {
            // The getter may return something other than what the setter takes, such as a
            // reference or a convertible type. V(...) brings it to the setter's type, so that what
            // is written has the form Read expects.
            return FieldCodec<V>::Write(V((detail::FieldTarget<T>(c).*getter)()), ctx);
        },
        [](const nlohmann::json& v, ResolveContext& ctx) { (void)FieldCodec<V>::Read(v, ctx); }};
}

// Registers T under `name` in the type registry (factory) and its fields here, in one call. Kinds
// of transform also get their installer, and inherit the fields of "Transform" unless
// `baseTypeName` names another base. False when the type registry refuses the name (its error line
// says why).
template <class T>
bool RegisterComponentType(std::string name, std::vector<FieldAccess> fields = {},
                           std::string baseTypeName = {}) {
    // Comes first, so that a refused name leaves nothing behind in the field registry.
    if (!TypeRegistry::Instance().Register<T>(name)) return false;
    FieldRegistry& registry = FieldRegistry::Instance();
    if constexpr (std::is_base_of_v<Transform, T>) {
        // A kind of transform is put in place by replacing the object's current transform, not by
        // adding a component beside it. The lambda captures nothing, as T is fixed at compile
        // time.
        registry.SetTransformInstaller(
            name, [](SceneObject& o) -> Transform& { return o.ReplaceTransform<T>(); });
        if (baseTypeName.empty()) baseTypeName = "Transform";
    }
    if (!baseTypeName.empty()) registry.SetBase(name, std::move(baseTypeName));
    registry.Add(name, std::move(fields));
    return true;
}

// Undoes RegisterComponentType (for code modules that unload).
void UnregisterComponentType(std::string_view name);

}  // namespace engine
