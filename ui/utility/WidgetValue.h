#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/Ref.h"
#include "platform/resources/Assets.h"

// A value written into a widget, or handed to a value-change callback: none, a text, a number, a
// flag, a sprite or a texture. A sprite or texture that has been destroyed counts as none.
class WidgetValue {
public:
    using Storage = std::variant<std::monostate, std::string, int, float, double, bool,
                                 engine::Ref<engine::Sprite>, engine::Ref<engine::Texture>>;

    WidgetValue() = default;
    WidgetValue(std::nullptr_t) {}
    WidgetValue(const char* text) {
        if (text != nullptr) value_ = std::string(text);
    }
    WidgetValue(std::string text) : value_(std::move(text)) {}
    WidgetValue(std::string_view text) : value_(std::string(text)) {}
    WidgetValue(int number) : value_(number) {}
    WidgetValue(float number) : value_(number) {}
    WidgetValue(double number) : value_(number) {}
    WidgetValue(bool flag) : value_(flag) {}
    WidgetValue(engine::Sprite* sprite) : value_(engine::Ref<engine::Sprite>(sprite)) {}
    WidgetValue(engine::Ref<engine::Sprite> sprite) : value_(std::move(sprite)) {}
    WidgetValue(engine::Texture* texture) : value_(engine::Ref<engine::Texture>(texture)) {}
    WidgetValue(engine::Ref<engine::Texture> texture) : value_(std::move(texture)) {}

    bool IsNull() const;
    // The held alternative, or null when it holds another (or none).
    template <class T>
    const T* As() const {
        return std::get_if<T>(&value_);
    }
    engine::Sprite* AsSprite() const;
    engine::Texture* AsTexture() const;

    // Text as it stands; numbers in the shared formatter's plain form (12.5 -> "12.5"); "True" or
    // "False"; an asset as "name (Sprite)"; "" for none.
    std::string ToString() const;

    const Storage& Value() const { return value_; }

private:
    Storage value_;
};
