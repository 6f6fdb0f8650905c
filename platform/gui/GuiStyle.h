#pragma once

#include <string>

#include "platform/engine/math/Color.h"

namespace engine {

enum class GuiTextAlign { Left, Center };

// How one kind of control looks: its frame, its text and the room around the text, in GUI units.
// A background with zero alpha draws no frame.
struct GuiStyle {
    std::string name;
    Color background = Color::Clear();
    Color hoverBackground = Color::Clear();
    Color activeBackground = Color::Clear();  // pressed, or a toggle that is on
    Color border = Color::Clear();
    Color text = Color::White();
    GuiTextAlign align = GuiTextAlign::Left;
    float paddingX = 4.0f;
    float paddingY = 3.0f;
    bool checkMark = false;  // a toggle in this style shows a box with a mark beside its text
};

// The styles a GUI offers its callers.
struct GuiSkin {
    GuiStyle box;
    GuiStyle label;
    GuiStyle button;
    GuiStyle window;
    GuiStyle textField;
    GuiStyle toggle;
    GuiStyle scrollView;
};

// The platform's default look: dark translucent frames and light text.
GuiSkin DefaultGuiSkin();

}  // namespace engine
