#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/resources/Fields.h"
#include "tween/BaseTween.h"

// The table of tween description kinds, filled in groups from files of their own: each entry
// instantiates the field templates, and one file for all of them was among the slowest of the build
// to compile. TweenDescriptionTypes.cpp builds the table from the groups, in the order below.
namespace tween::detail {

using nlohmann::json;

// One stored field of a description kind.
struct DescriptionField {
    std::string name;
    std::function<void(BaseTween&, const json&, engine::ResolveContext&)> set;
    std::function<json(const BaseTween&, engine::WriteContext&)> get;
};

struct Kind {
    std::string name;
    std::function<std::shared_ptr<BaseTween>()> make;
    std::vector<DescriptionField> fields;  // BaseTween's first, in their declared order
};

// An enumeration stored by integer value. Values outside the known range are refused, so that a
// typing slip in a template fails the load instead of animating in some undefined way.
template <class E, int Max>
struct EnumCodec {
    static E Read(const json& v, engine::ResolveContext& ctx) {
        const int value = engine::FieldCodec<int>::Read(v, ctx);
        if (value < 0 || value > Max)
            throw engine::FieldValueError("expected a whole number from 0 to " +
                                          std::to_string(Max) + ", got " + v.dump());
        return static_cast<E>(value);
    }
    static json Write(E v, engine::WriteContext&) { return static_cast<int>(v); }
};

template <class T>
T& As(BaseTween& d) {
    return static_cast<T&>(d);  // the table only applies a kind's fields to that kind
}
template <class T>
const T& As(const BaseTween& d) {
    return static_cast<const T&>(d);
}

template <class T, class V, class Codec = engine::FieldCodec<V>>
DescriptionField Member(std::string name, V T::*member) {
    return DescriptionField{std::move(name),
                            [member](BaseTween& d, const json& v, engine::ResolveContext& ctx) {
                                As<T>(d).*member = Codec::Read(v, ctx);
                            },
                            [member](const BaseTween& d, engine::WriteContext& ctx) -> json {
                                return Codec::Write(As<T>(d).*member, ctx);
                            }};
}

// The fields every kind stores first (BaseTween's, in their declared order).
std::vector<DescriptionField> BaseFields();

using Table = std::vector<Kind>;

template <class T>
void Add(Table& table, std::string name, std::vector<DescriptionField> own) {
    std::vector<DescriptionField> fields = BaseFields();
    for (DescriptionField& f : own) fields.push_back(std::move(f));
    table.push_back(Kind{std::move(name), [] { return std::make_shared<T>(); }, std::move(fields)});
}

// A kind with a target, the rotate mode for rotations, then m_From and m_To.
template <class T, class Target>
void AddKind(Table& table, std::string name, std::string targetName,
             engine::Ref<Target> T::*target) {
    std::vector<DescriptionField> own{Member<T>(std::move(targetName), target)};
    if constexpr (requires { &T::m_RotateMode; })
        own.push_back(Member<T, tweening::RotateMode, EnumCodec<tweening::RotateMode, 3>>(
            "m_RotateMode", &T::m_RotateMode));
    own.push_back(Member<T>("m_From", &T::m_From));
    own.push_back(Member<T>("m_To", &T::m_To));
    Add<T>(table, std::move(name), std::move(own));
}

template <class T>
void AddShake(Table& table, std::string name) {
    Add<T>(table, std::move(name),
           {Member<T>("m_Transform", &T::m_Transform), Member<T>("m_Strength", &T::m_Strength),
            Member<T>("m_Vibrota", &T::m_Vibrota), Member<T>("m_Randomness", &T::m_Randomness),
            Member<T>("m_FadeOut", &T::m_FadeOut)});
}

void AddUiKinds(Table& table);         // graphics, alpha groups, layout rects
void AddMoveKinds(Table& table);       // world positions
void AddLocalMoveKinds(Table& table);  // local positions
void AddRotationKinds(Table& table);   // rotations
void AddScaleKinds(Table& table);      // local scales and shakes

}  // namespace tween::detail
