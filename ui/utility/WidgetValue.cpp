/*
 * Reads the held variant back out. IsNull folds an unset value and a dead asset reference into one
 * answer, the asset getters unwrap a reference to a raw pointer, and ToString asks IsNull first,
 * then tries the alternatives one by one.
 */
#include "ui/utility/WidgetValue.h"

#include "foundation/format/ValueFormat.h"

bool WidgetValue::IsNull() const {
    if (std::holds_alternative<std::monostate>(value_)) return true;
    // Holding the sprite alternative is not enough, since the reference in it may be empty.
    // Numbers and flags are never null, so 0 and false still give text.
    if (const auto* s = As<engine::Ref<engine::Sprite>>()) return !*s;
    if (const auto* t = As<engine::Ref<engine::Texture>>()) return !*t;
    return false;
}

engine::Sprite* WidgetValue::AsSprite() const {
    const auto* s = As<engine::Ref<engine::Sprite>>();
    return s ? s->Get() : nullptr;
}

engine::Texture* WidgetValue::AsTexture() const {
    const auto* t = As<engine::Ref<engine::Texture>>();
    return t ? t->Get() : nullptr;
}

std::string WidgetValue::ToString() const {
    if (IsNull()) return "";
    if (const auto* text = As<std::string>()) return *text;
    if (const auto* i = As<int>()) return format::FormatValue(*i);
    if (const auto* f = As<float>()) return format::FormatValue(*f);
    if (const auto* d = As<double>()) return format::FormatValue(*d);
    if (const auto* b = As<bool>()) return format::FormatValue(*b);
    if (engine::Sprite* sprite = AsSprite()) return sprite->Name() + " (Sprite)";
    if (engine::Texture* texture = AsTexture()) return texture->Name() + " (Texture)";
    return "";
}
