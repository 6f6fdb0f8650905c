#pragma once

#include <string>

#include "platform/engine/math/Color.h"
#include "platform/ui/Rect.h"

namespace engine {

enum class GuiControlKind { Window, Label, Button, Toggle, TextField };

// One control as drawn in a GUI frame: what it showed and where, so that a test (or a tool) can
// find a control by its text and press it where it is.
struct GuiControl {
    GuiControlKind kind = GuiControlKind::Label;
    std::string text;   // the label; a text field's text; a window's title
    Rect rect;          // screen pixels, origin at the lower left (the coordinates of Input)
    Color color;        // the text colour: the style's, tinted by the content colour
    bool on = false;    // a toggle's state as drawn
    std::string style;  // the name of the style it was drawn in
};

}  // namespace engine
