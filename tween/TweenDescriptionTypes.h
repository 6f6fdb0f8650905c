#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/resources/FieldRegistry.h"
#include "tween/BaseTween.h"

// The kinds of tween description by stored name, and their stored form, so that view templates and
// copies of live trees can carry descriptions (TweenGroup's list) with each entry keeping its kind:
//
//   {"type": "TweenMoveXZ", "fields": {"m_Transfrom": {"ref": "box"}, "m_To": [5, 3],
//                                      "m_Duration": 0.5, "m_Curve": 1}}
//
// Every key of "fields" is optional; the stored fields are those of BaseTween (but the callbacks
// and the live tween) and of the kind, under their member names. Targets are references of the
// view template forms (an object gives its component of the target's type). Enumerations are
// stored by integer value and refused outside their range; "m_CustomCurve" is null or a list of
// keys {"time", "value", "inTangent", "outTangent"} (tangents default to 0); "m_Id" may be null.
// A null entry stands for no description.
class TweenDescriptionTypes {
public:
    // All stored kind names, sorted.
    static std::vector<std::string> Names();
    // A new description of the named kind with its defaults; null for an unknown name.
    static std::shared_ptr<BaseTween> Create(std::string_view typeName);
    // The stored name of the description's kind; empty when it is none of the registered kinds.
    static std::string NameOf(const BaseTween& description);

    // Builds a description from its stored form (null gives null). Throws engine::FieldValueError
    // naming the kind or field that does not fit. While `context` validates, the targets read as
    // none.
    static std::shared_ptr<BaseTween> Read(const nlohmann::json& stored,
                                           engine::ResolveContext& context);
    // The stored form (null for none); every stored field is written.
    static nlohmann::json Write(const BaseTween* description, engine::WriteContext& context);
};
