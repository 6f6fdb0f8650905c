#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector2.h"
#include "platform/gui/GuiOption.h"
#include "platform/gui/GuiStyle.h"
#include "platform/ui/Rect.h"

namespace engine {

// Immediate-mode GUI calls for a component's OnGui: each call draws one control into the current
// frame of the engine's GuiContext and answers what the user did to it since the last frame.
// Positions and sizes are GUI units, mapped to screen pixels (origin at the upper left) by the GUI
// matrix; controls in a row are placed side by side, elsewhere one below the other. Texts are drawn
// as they are: no formatting, no hidden parts. Controls are told apart by their order in the frame,
// so controls with the same text are distinct. Without a running engine the calls draw nothing and
// return what they were given. Main thread only.
class Gui {
public:
    static const GuiSkin& Skin();

    // The tint of the text of the controls drawn after it; white at the start of every frame.
    static Color ContentColor();
    static void SetContentColor(Color color);

    // Units to pixels; only the scale (x) and translation parts are used. Identity at the start of
    // every frame.
    static Matrix4x4 Matrix();
    static void SetMatrix(const Matrix4x4& matrix);

    // A window over `rect` with `title` along its top; `content` draws its controls. Returns the
    // rectangle to pass next frame: `rect`, moved when the user drags the window's drag strip.
    using WindowContent = std::function<void(int windowId)>;
    static Rect Window(int id, Rect rect, const WindowContent& content, std::string_view title,
                       const GuiStyle& style);
    // Inside a window's content: pressing within `strip` (window units) and moving drags the
    // window.
    static void DragWindow(Rect strip);

    // Groups. With a fixed width or height a group is a region of that size (the other dimension
    // takes the room left); without, it is as large as its contents.
    static void BeginHorizontal(GuiOptions options = {});
    static void BeginHorizontal(const GuiStyle& style, GuiOptions options = {});
    static void EndHorizontal();
    static void BeginVertical(GuiOptions options = {});
    static void BeginVertical(const GuiStyle& style, GuiOptions options = {});
    static void EndVertical();
    // A scrolling region: the caller keeps its position; returns the position after the user's
    // scrolling. Without a fixed size it takes the room left.
    static Vector2 BeginScrollView(Vector2 position, const GuiStyle& style,
                                   GuiOptions options = {});
    static void EndScrollView();
    // In a row: room that pushes what follows to the row's end.
    static void FlexibleSpace();

    static void Label(std::string_view text, const GuiStyle& style, GuiOptions options = {});
    // True in the frame the user releases a press on it.
    static bool Button(std::string_view text, const GuiStyle& style, GuiOptions options = {});
    // The new state: flipped in the frame the user releases a press on it.
    static bool Toggle(bool on, std::string_view text, const GuiStyle& style,
                       GuiOptions options = {});
    // The text after the user's typing this frame.
    static std::string TextField(std::string_view text, const GuiStyle& style,
                                 GuiOptions options = {});

    static std::string ClipboardText();
    static void SetClipboardText(std::string_view text);
};

}  // namespace engine
