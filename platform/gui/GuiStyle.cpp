/*
 * Builds the skin each GuiContext starts with, returned by value so that every context holds its
 * own copy. Fields a style does not name here keep the defaults of GuiStyle. Colours are red,
 * green, blue and opacity from 0 to 1.
 */
#include "platform/gui/GuiStyle.h"

namespace engine {

GuiSkin DefaultGuiSkin() {
    GuiSkin skin;
    skin.box = {
        .name = "box", .background = {0.1f, 0.1f, 0.1f, 0.45f}, .border = {0.6f, 0.6f, 0.6f, 0.6f}};
    skin.label = {.name = "label", .paddingX = 2.0f, .paddingY = 2.0f};
    // The grey rises from 0.25 to 0.33 under the pointer and falls to 0.12 while pressed, so both
    // states stand out from rest.
    skin.button = {.name = "button",
                   .background = {0.25f, 0.25f, 0.25f, 0.9f},
                   .hoverBackground = {0.33f, 0.33f, 0.33f, 0.95f},
                   .activeBackground = {0.12f, 0.12f, 0.12f, 1.0f},
                   .border = {0.55f, 0.55f, 0.55f, 1.0f},
                   .align = GuiTextAlign::Center};
    skin.window = {.name = "window",
                   .background = {0.08f, 0.08f, 0.08f, 0.88f},
                   .border = {0.5f, 0.5f, 0.5f, 1.0f},
                   .align = GuiTextAlign::Center,
                   .paddingX = 6.0f,
                   .paddingY = 6.0f};
    skin.textField = {.name = "textfield",
                      .background = {0.05f, 0.05f, 0.05f, 1.0f},
                      .hoverBackground = {0.1f, 0.1f, 0.1f, 1.0f},
                      .activeBackground = {0.15f, 0.15f, 0.15f, 1.0f},
                      .border = {0.45f, 0.45f, 0.45f, 1.0f}};
    // Hover and press are thin layers of white, 0.08 and 0.15 opaque, so what lies behind the
    // toggle still shows through.
    skin.toggle = {.name = "toggle",
                   .hoverBackground = {1.0f, 1.0f, 1.0f, 0.08f},
                   .activeBackground = {1.0f, 1.0f, 1.0f, 0.15f},
                   .border = {0.7f, 0.7f, 0.7f, 1.0f},
                   .checkMark = true};
    skin.scrollView = {.name = "scrollview", .paddingX = 1.0f, .paddingY = 1.0f};
    return skin;
}

}  // namespace engine
