/*
 * Turns tween descriptions into JSON and back, and creates them by name. A Registry built on first
 * use holds the table of kinds plus two indexes into it: by stored name, for Create and Read, and
 * by C++ type, for NameOf and Write. Each Kind supplies a factory and a list of fields with a get
 * and a set, so reading and writing walk the same list. Input that does not fit ends in a
 * FieldValueError, whose text gains the place of the error at each level.
 */
#include "tween/TweenDescriptionTypes.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <typeindex>
#include <utility>

#include "tween/detail/DescriptionKinds.h"

namespace {

using namespace tween::detail;

// A text that may also be null (stored as the empty text, which selects nothing either).
struct OptionalTextCodec {
    static std::string Read(const json& v, engine::ResolveContext& ctx) {
        return v.is_null() ? std::string() : engine::FieldCodec<std::string>::Read(v, ctx);
    }
    static json Write(const std::string& v, engine::WriteContext&) {
        return v.empty() ? json(nullptr) : json(v);
    }
};

// An optional curve, stored as null or a list of key objects. No curve and a curve without keys
// stay distinct: null reads as std::nullopt, an empty list as a curve made from zero keys.
struct CurveCodec {
    using Curve = std::optional<tweening::AnimationCurve>;

    static Curve Read(const json& v, engine::ResolveContext& ctx) {
        if (v.is_null()) return std::nullopt;
        if (!v.is_array()) throw engine::FieldValueError("expected null or a list of keys");
        std::vector<tweening::Keyframe> keys;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const json& key = v[i];
            // Prefix for this key's errors, counted from 0; a third key without a value reports
            // "key 2: 'value' is missing".
            const std::string where = "key " + std::to_string(i) + ": ";
            if (!key.is_object())
                throw engine::FieldValueError(where + "expected an object, got " + key.dump());
            tweening::Keyframe frame;
            // Pairs each JSON name with the member it fills, so one table drives both the reading
            // and the unknown-name check below.
            const std::pair<const char*, float*> parts[] = {{"time", &frame.time},
                                                            {"value", &frame.value},
                                                            {"inTangent", &frame.inTangent},
                                                            {"outTangent", &frame.outTangent}};
            for (const auto& [name, out] : parts) {
                // The test has to come before key[name]: on a const JSON object, operator[] with
                // an absent name is undefined behaviour.
                if (!key.contains(name)) {
                    // time and value are required and are recognised by address; an absent tangent
                    // leaves the default that Keyframe gives it.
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
            // Catches misspelt names, which would otherwise be dropped without notice.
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
        // Starts as an array because a default json is null, and a curve without keys would then
        // be read back as no curve.
        json keys = json::array();
        for (const tweening::Keyframe& k : v->Keys())
            keys.push_back({{"time", k.time},
                            {"value", k.value},
                            {"inTangent", k.inTangent},
                            {"outTangent", k.outTangent}});
        return keys;
    }
};

}  // namespace

std::vector<DescriptionField> tween::detail::BaseFields() {
    using B = BaseTween;
    // Each entry pairs the stored name with the BaseTween member behind it; members whose stored
    // form needs special handling, such as the nullable id and curve, name their own codec.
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

namespace {

// The maps hold pointers into kinds, so the three members belong together: a copied Registry would
// still point at the original's table.
struct Registry {
    Table kinds;
    std::map<std::string, const Kind*, std::less<>> byName;
    std::map<std::type_index, const Kind*> byType;
};

Registry BuildRegistry() {
    Registry r;
    Table& table = r.kinds;
    AddUiKinds(table);
    AddMoveKinds(table);
    AddLocalMoveKinds(table);
    AddRotationKinds(table);
    AddScaleKinds(table);
    // Indexing waits until the table is complete, because adding a Kind later could move the ones
    // already pointed to.
    for (const Kind& k : table) {
        r.byName.emplace(k.name, &k);
        // One throwaway instance per kind reveals its dynamic type; BaseTween is polymorphic, so
        // typeid on the reference gives the concrete class.
        const std::shared_ptr<BaseTween> sample = k.make();
        const BaseTween& made = *sample;
        r.byType.emplace(typeid(made), &k);
    }
    return r;
}

const Registry& Kinds() {
    // Built on the first call; concurrent first callers wait for that one initialisation, and the
    // object stays in place afterwards, which keeps the pointers into its table valid.
    static const Registry registry = BuildRegistry();
    return registry;
}

const Kind* KindOf(const BaseTween& d) {
    const auto& byType = Kinds().byType;
    // Exact type match: an instance of a class derived from a registered kind is not found.
    auto it = byType.find(typeid(d));
    return it == byType.end() ? nullptr : it->second;
}

}  // namespace

std::vector<std::string> TweenDescriptionTypes::Names() {
    std::vector<std::string> names;
    // Names come out in the map's sorted order, not in registration order.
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
    // Null is a valid stored form and means no description, matching what Write produces for a
    // null pointer.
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
    // Without "fields" the description keeps the defaults it was made with.
    if (!stored.contains("fields")) return description;
    const json& fields = stored["fields"];
    if (!fields.is_object())
        throw engine::FieldValueError("\"fields\" of '" + type + "' must be an object");
    // Unknown names are rejected before any field is set, so no set call runs for a document with
    // a misspelt field.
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
    // Every field in the kind's list is written, even at its default, so a later change of a
    // default does not alter what was stored.
    for (const DescriptionField& field : kind->fields)
        fields[field.name] = field.get(*description, context);
    return {{"type", kind->name}, {"fields", std::move(fields)}};
}
