#pragma once

#include <imgui.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/gui/GuiControl.h"
#include "platform/gui/GuiStyle.h"
#include "platform/ui/Rect.h"

namespace engine::detail {

// An open layout level: a window, a row or column of controls, or a child region (a column of
// fixed size or a scroll view).
struct GuiGroup {
    enum class Kind { Window, Row, Column };
    Kind kind = Kind::Column;
    bool child = false;       // an ImGui child window (fixed size or scrolling)
    bool scrollView = false;  // ended by EndScrollView
    bool outline = false;     // a plain group whose style draws a frame around it
    Color border;
    int items = 0;
    // Windows only.
    int windowId = 0;
    Rect windowRect;  // what Window() returns; a drag moves it
    ImVec2 windowPos;
    ImVec2 windowSize;
};

struct GuiFrame {
    ImGuiContext* imgui = nullptr;
    ImVector<ImWchar> glyphRanges;  // before the context: its atlas reads them
    bool cjkFont = false;
    GuiSkin skin;

    bool open = false;
    std::int64_t frameCount = -1;
    std::vector<GuiGroup> stack;
    std::vector<GuiControl> drawing;
    std::vector<GuiControl> last;
    std::size_t lastVertices = 0;

    Color content = Color::White();
    Matrix4x4 matrix = Matrix4x4::Identity();
    int nextId = 0;

    int dragWindow = -1;
    ImVec2 dragGrab;
    std::unordered_map<ImGuiID, ImVec2> scrollReturned;

    std::string pendingText;
    int heldKey = -1;
    std::string clipboardText;  // keeps the text ImGui asked for alive until its next request

    float Scale() const { return matrix.m[0][0] > 0.0f ? matrix.m[0][0] : 1.0f; }
    ImVec2 Offset() const { return {matrix.m[0][3], matrix.m[1][3]}; }
};

inline ImVec4 ToImVec4(Color c) {
    return {c.r, c.g, c.b, c.a};
}
inline ImU32 ToImU32(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ToImVec4(c));
}

}  // namespace engine::detail
