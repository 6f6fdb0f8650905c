#include "tween/TweenDescriptionTypes.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <typeindex>
#include <utility>

#include "platform/resources/Fields.h"
#include "tween/TweenDescriptions.h"

namespace {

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

// A text that may also be null (stored as the empty text, which selects nothing either).
struct OptionalTextCodec {
    static std::string Read(const json& v, engine::ResolveContext& ctx) {
        return v.is_null() ? std::string() : engine::FieldCodec<std::string>::Read(v, ctx);
    }
    static json Write(const std::string& v, engine::WriteContext&) {
        return v.empty() ? json(nullptr) : json(v);
    }
};

struct CurveCodec {
    using Curve = std::optional<tweening::AnimationCurve>;

    static Curve Read(const json& v, engine::ResolveContext& ctx) {
        if (v.is_null()) return std::nullopt;
        if (!v.is_array()) throw engine::FieldValueError("expected null or a list of keys");
        std::vector<tweening::Keyframe> keys;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const json& key = v[i];
            const std::string where = "key " + std::to_string(i) + ": ";
            if (!key.is_object())
                throw engine::FieldValueError(where + "expected an object, got " + key.dump());
            tweening::Keyframe frame;
            const std::pair<const char*, float*> parts[] = {{"time", &frame.time},
                                                            {"value", &frame.value},
                                                            {"inTangent", &frame.inTangent},
                                                            {"outTangent", &frame.outTangent}};
            for (const auto& [name, out] : parts) {
                if (!key.contains(name)) {
                    if (out == &frame.time || out == &frame.value)
                        throw engine::FieldValueError(where + "'" + name + "' is missing");
                    continue;
                }
                try {
                    *out = engine::FieldCodec<float>::Read(key[name], ctx);
                } catch (const engine::FieldValueError& e) {
                    throw engine::FieldValueError(where + "'" + name + "': " + e.what());
                }
            }
            for (const auto& item : key.items()) {
                // A plain reference, not a structured binding: Clang 14 cannot capture a binding
                // in a lambda.
                const std::string& name = item.key();
                const bool known = std::any_of(std::begin(parts), std::end(parts),
                                               [&](const auto& p) { return name == p.first; });
                if (!known) throw engine::FieldValueError(where + "unknown key '" + name + "'");
            }
            keys.push_back(frame);
        }
        return tweening::AnimationCurve(std::move(keys));
    }
    static json Write(const Curve& v, engine::WriteContext&) {
        if (!v) return nullptr;
        json keys = json::array();
        for (const tweening::Keyframe& k : v->Keys())
            keys.push_back({{"time", k.time},
                            {"value", k.value},
                            {"inTangent", k.inTangent},
                            {"outTangent", k.outTangent}});
        return keys;
    }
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

std::vector<DescriptionField> BaseFields() {
    using B = BaseTween;
    return {
        Member<B, std::string, OptionalTextCodec>("m_Id", &B::m_Id),
        Member<B, tweening::Ease, EnumCodec<tweening::Ease, 37>>("m_Curve", &B::m_Curve),
        Member<B, std::optional<tweening::AnimationCurve>, CurveCodec>("m_CustomCurve",
                                                                       &B::m_CustomCurve),
        Member<B>("m_Duration", &B::m_Duration),
        Member<B>("m_Delay", &B::m_Delay),
        Member<B>("m_IgnoreTimeScale", &B::m_IgnoreTimeScale),
        Member<B, tweening::UpdateType, EnumCodec<tweening::UpdateType, 3>>("m_UpdateType",
                                                                            &B::m_UpdateType),
        Member<B, tweening::LoopType, EnumCodec<tweening::LoopType, 2>>("m_LoopType",
                                                                        &B::m_LoopType),
        Member<B>("m_IsLoop", &B::m_IsLoop),
        Member<B>("m_LoopTime", &B::m_LoopTime),
    };
}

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

struct Registry {
    Table kinds;
    std::map<std::string, const Kind*, std::less<>> byName;
    std::map<std::type_index, const Kind*> byType;
};

Registry BuildRegistry() {
    Registry r;
    Table& table = r.kinds;
    AddKind<TweenAlpha>(table, "TweenAlpha", "m_Graphic", &TweenAlpha::m_Graphic);
    AddKind<TweenCorlor>(table, "TweenCorlor", "m_Graphic", &TweenCorlor::m_Graphic);
    AddKind<TweenCanvasGroup>(table, "TweenCanvasGroup", "m_CanvasGroup",
                              &TweenCanvasGroup::m_CanvasGroup);
    AddKind<TweenAnchoredPos>(table, "TweenAnchoredPos", "m_RectTransform",
                              &TweenAnchoredPos::m_RectTransform);
    AddKind<TweenAnchoredPosX>(table, "TweenAnchoredPosX", "m_RectTransform",
                               &TweenAnchoredPosX::m_RectTransform);
    AddKind<TweenAnchoredPosY>(table, "TweenAnchoredPosY", "m_RectTransform",
                               &TweenAnchoredPosY::m_RectTransform);
    AddKind<TweenSizeDelta>(table, "TweenSizeDelta", "m_RectTransform",
                            &TweenSizeDelta::m_RectTransform);
    AddKind<TweenSizeDeltaX>(table, "TweenSizeDeltaX", "m_RectTransform",
                             &TweenSizeDeltaX::m_RectTransform);
    AddKind<TweenSizeDeltaY>(table, "TweenSizeDeltaY", "m_RectTransform",
                             &TweenSizeDeltaY::m_RectTransform);
    AddKind<TweenMove>(table, "TweenMove", "m_Transfrom", &TweenMove::m_Transfrom);
    AddKind<TweenMoveX>(table, "TweenMoveX", "m_Transfrom", &TweenMoveX::m_Transfrom);
    AddKind<TweenMoveY>(table, "TweenMoveY", "m_Transfrom", &TweenMoveY::m_Transfrom);
    AddKind<TweenMoveZ>(table, "TweenMoveZ", "m_Transfrom", &TweenMoveZ::m_Transfrom);
    AddKind<TweenMoveXY>(table, "TweenMoveXY", "m_Transfrom", &TweenMoveXY::m_Transfrom);
    AddKind<TweenMoveXZ>(table, "TweenMoveXZ", "m_Transfrom", &TweenMoveXZ::m_Transfrom);
    AddKind<TweenMoveYZ>(table, "TweenMoveYZ", "m_Transfrom", &TweenMoveYZ::m_Transfrom);
    AddKind<TweenLocalMove>(table, "TweenLocalMove", "m_Transfrom", &TweenLocalMove::m_Transfrom);
    AddKind<TweenLocalMoveX>(table, "TweenLocalMoveX", "m_Transfrom",
                             &TweenLocalMoveX::m_Transfrom);
    AddKind<TweenLocalMoveY>(table, "TweenLocalMoveY", "m_Transfrom",
                             &TweenLocalMoveY::m_Transfrom);
    AddKind<TweenLocalMoveZ>(table, "TweenLocalMoveZ", "m_Transfrom",
                             &TweenLocalMoveZ::m_Transfrom);
    AddKind<TweenLocalMoveXY>(table, "TweenLocalMoveXY", "m_Transfrom",
                              &TweenLocalMoveXY::m_Transfrom);
    AddKind<TweenLocalMoveXZ>(table, "TweenLocalMoveXZ", "m_Transfrom",
                              &TweenLocalMoveXZ::m_Transfrom);
    AddKind<TweenLocalMoveYZ>(table, "TweenLocalMoveYZ", "m_Transfrom",
                              &TweenLocalMoveYZ::m_Transfrom);
    AddKind<TweenRotation>(table, "TweenRotation", "m_Transfrom", &TweenRotation::m_Transfrom);
    AddKind<TweenRotationX>(table, "TweenRotationX", "m_Transfrom", &TweenRotationX::m_Transfrom);
    AddKind<TweenRotationY>(table, "TweenRotationY", "m_Transfrom", &TweenRotationY::m_Transfrom);
    AddKind<TweenRotationZ>(table, "TweenRotationZ", "m_Transfrom", &TweenRotationZ::m_Transfrom);
    AddKind<TweenRotationXY>(table, "TweenRotationXY", "m_Transfrom",
                             &TweenRotationXY::m_Transfrom);
    AddKind<TweenRotationXZ>(table, "TweenRotationXZ", "m_Transfrom",
                             &TweenRotationXZ::m_Transfrom);
    AddKind<TweenRotationYZ>(table, "TweenRotationYZ", "m_Transfrom",
                             &TweenRotationYZ::m_Transfrom);
    AddKind<TweenLocalScale>(table, "TweenLocalScale", "m_Transfrom",
                             &TweenLocalScale::m_Transfrom);
    AddKind<TweenLocalScaleX>(table, "TweenLocalScaleX", "m_Transfrom",
                              &TweenLocalScaleX::m_Transfrom);
    AddKind<TweenLocalScaleY>(table, "TweenLocalScaleY", "m_Transfrom",
                              &TweenLocalScaleY::m_Transfrom);
    AddKind<TweenLocalScaleZ>(table, "TweenLocalScaleZ", "m_Transfrom",
                              &TweenLocalScaleZ::m_Transfrom);
    AddKind<TweenLocalScaleXY>(table, "TweenLocalScaleXY", "m_Transfrom",
                               &TweenLocalScaleXY::m_Transfrom);
    AddKind<TweenLocalScaleXZ>(table, "TweenLocalScaleXZ", "m_Transfrom",
                               &TweenLocalScaleXZ::m_Transfrom);
    AddKind<TweenLocalScaleYZ>(table, "TweenLocalScaleYZ", "m_Transfrom",
                               &TweenLocalScaleYZ::m_Transfrom);
    AddShake<TweenShakePosition>(table, "TweenShakePosition");
    AddShake<TweenShakeRotation>(table, "TweenShakeRotation");
    AddShake<TweenShakeScale>(table, "TweenShakeScale");
    for (const Kind& k : table) {
        r.byName.emplace(k.name, &k);
        const std::shared_ptr<BaseTween> sample = k.make();
        const BaseTween& made = *sample;
        r.byType.emplace(typeid(made), &k);
    }
    return r;
}

const Registry& Kinds() {
    static const Registry registry = BuildRegistry();
    return registry;
}

const Kind* KindOf(const BaseTween& d) {
    const auto& byType = Kinds().byType;
    auto it = byType.find(typeid(d));
    return it == byType.end() ? nullptr : it->second;
}

}  // namespace

std::vector<std::string> TweenDescriptionTypes::Names() {
    std::vector<std::string> names;
    for (const auto& [name, kind] : Kinds().byName) names.push_back(name);
    return names;
}

std::shared_ptr<BaseTween> TweenDescriptionTypes::Create(std::string_view typeName) {
    const auto& byName = Kinds().byName;
    auto it = byName.find(typeName);
    return it == byName.end() ? nullptr : it->second->make();
}

std::string TweenDescriptionTypes::NameOf(const BaseTween& description) {
    const Kind* kind = KindOf(description);
    return kind ? kind->name : std::string();
}

std::shared_ptr<BaseTween> TweenDescriptionTypes::Read(const json& stored,
                                                       engine::ResolveContext& context) {
    if (stored.is_null()) return nullptr;
    if (!stored.is_object())
        throw engine::FieldValueError(
            "expected a description {\"type\": ..., \"fields\": {...}}, "
            "got " +
            stored.dump());
    for (const auto& [key, value] : stored.items())
        if (key != "type" && key != "fields")
            throw engine::FieldValueError("unknown key '" + key + "'");
    if (!stored.contains("type") || !stored["type"].is_string())
        throw engine::FieldValueError("the description has no \"type\" text");
    const std::string type = stored["type"].get<std::string>();
    const auto& byName = Kinds().byName;
    auto found = byName.find(type);
    if (found == byName.end())
        throw engine::FieldValueError("'" + type + "' is not a kind of tween description");
    const Kind& kind = *found->second;

    std::shared_ptr<BaseTween> description = kind.make();
    if (!stored.contains("fields")) return description;
    const json& fields = stored["fields"];
    if (!fields.is_object())
        throw engine::FieldValueError("\"fields\" of '" + type + "' must be an object");
    for (const auto& item : fields.items()) {
        const std::string& key = item.key();
        const bool known = std::any_of(kind.fields.begin(), kind.fields.end(),
                                       [&](const DescriptionField& f) { return f.name == key; });
        if (!known)
            throw engine::FieldValueError("'" + type + "' has no stored field '" + key + "'");
    }
    // In declared order, whatever order the document gives.
    for (const DescriptionField& field : kind.fields) {
        auto it = fields.find(field.name);
        if (it == fields.end()) continue;
        try {
            field.set(*description, *it, context);
        } catch (const engine::FieldValueError& e) {
            throw engine::FieldValueError("field '" + field.name + "' of '" + type +
                                          "': " + e.what());
        }
    }
    return description;
}

json TweenDescriptionTypes::Write(const BaseTween* description, engine::WriteContext& context) {
    if (!description) return nullptr;
    const Kind* kind = KindOf(*description);
    // A kind made outside this table has no stored form; it is left out rather than stored wrong.
    if (!kind) return nullptr;
    json fields = json::object();
    for (const DescriptionField& field : kind->fields)
        fields[field.name] = field.get(*description, context);
    return {{"type", kind->name}, {"fields", std::move(fields)}};
}
