#pragma once

#include <initializer_list>

namespace engine {

// A fixed size for one control or group, in GUI units.
struct GuiOption {
    enum class Kind { Width, Height };
    Kind kind = Kind::Width;
    float value = 0.0f;

    static constexpr GuiOption Width(float width) { return {Kind::Width, width}; }
    static constexpr GuiOption Height(float height) { return {Kind::Height, height}; }
};

using GuiOptions = std::initializer_list<GuiOption>;

}  // namespace engine
