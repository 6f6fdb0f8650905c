/*
 * Immediate-mode GUI calls translated into Dear ImGui: a call lays out its control, draws it,
 * records it in the frame's list and returns the new state for the caller to keep. Open supplies
 * the frame, whose stack of groups mirrors the nesting of ImGui windows, children and groups, so
 * pushes and pops must match on both sides. Sizes are given in units and multiplied by the frame's
 * scale to get pixels. Without a running engine the calls do nothing and return neutral values or
 * their input.
 */
#include "platform/gui/Gui.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/gui/GuiContext.h"
#include "platform/gui/detail/GuiFrame.h"

namespace engine {

using detail::GuiFrame;
using detail::GuiGroup;
using detail::ToImU32;
using detail::ToImVec4;

namespace {

// Height of the title strip along a window's top, in units; the content starts below it.
constexpr float kTitleStrip = 20.0f;
// A text field without a fixed width is at least this wide, in units.
constexpr float kTextFieldWidth = 80.0f;

// Sizes a caller fixed, in units. An empty field means that the control or group chooses that
// dimension itself.
struct Sizes {
    std::optional<float> width;
    std::optional<float> height;
};

// Later options override earlier ones of the same kind: widths 50 and 80 give 80. Negative values
// become 0, which still counts as fixed.
Sizes Read(GuiOptions options) {
    Sizes s;
    for (const GuiOption& o : options)
        (o.kind == GuiOption::Kind::Width ? s.width : s.height) = std::max(o.value, 0.0f);
    return s;
}

// The frame to draw into, opened for this engine frame; null when no engine runs.
GuiFrame* Open() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    GuiContext& context = engine->State().Get<GuiContext>();
    context.EnsureFrame(engine->Clock().frameCount);
    return &context.Frame();
}

// Controls drawn outside every window go into one transparent window over the screen.
void EnsureRoot(GuiFrame& f) {
    // Anything on the stack already gives the control a place to go, so the screen window opens
    // only for an empty stack.
    if (!f.stack.empty()) return;
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos({0.0f, 0.0f}, ImGuiCond_Always);
    ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
    ImGui::Begin("##gui_screen", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    GuiGroup root;
    root.kind = GuiGroup::Kind::Window;
    // A negative id marks the screen window, which DragWindow skips.
    root.windowId = -1;
    f.stack.push_back(root);
}

// Places the next item of the current group: beside the previous one in a row.
GuiFrame* BeginItem() {
    GuiFrame* f = Open();
    if (!f) return nullptr;
    EnsureRoot(*f);
    GuiGroup& g = f->stack.back();
    // SameLine must come before the item is submitted, and the first item of a row has no
    // neighbour to join.
    if (g.kind == GuiGroup::Kind::Row && g.items > 0) ImGui::SameLine();
    ++g.items;
    return f;
}

// Ids come from a running counter, so controls with equal text do not clash. They follow call
// order: an extra control shifts the ids of those after it, and with them the state ImGui keeps by
// id.
ImGuiID NextId(GuiFrame& f) {
    return ImGui::GetID(reinterpret_cast<const void*>(static_cast<std::intptr_t>(++f.nextId)));
}

// The content colour is a tint: white leaves the style's colour as it is, and a lower alpha fades
// the text.
Color TextColor(const GuiFrame& f, const GuiStyle& style) {
    return style.text * f.content;
}

// Converts an item's screen rectangle (pixels, origin upper left) to Input's coordinates.
Rect ToInputRect(ImVec2 min, ImVec2 size) {
    // The result measures y upwards from the bottom edge: on a 600 pixel high screen, a 50 pixel
    // high item at y = 100 gets y = 450.
    const float screenHeight = ImGui::GetIO().DisplaySize.y;
    return {min.x, screenHeight - (min.y + size.y), size.x, size.y};
}

// Adds the control to the frame's list with its own copy of the text, since the view may not
// outlive the call. Callers pass pixels with y down; the conversion happens here.
void Record(GuiFrame& f, GuiControlKind kind, std::string_view text, ImVec2 min, ImVec2 size,
            Color color, bool on, const GuiStyle& style) {
    f.drawing.push_back(
        GuiControl{kind, std::string(text), ToInputRect(min, size), color, on, style.name});
}

// Passes both ends because a string_view need not be null-terminated. The false keeps ImGui from
// hiding text after a double hash.
ImVec2 TextSize(std::string_view text) {
    return ImGui::CalcTextSize(text.data(), text.data() + text.size(), false);
}

// The pixel size of a control showing `text` in `style`: fixed parts as given, the rest fitted to
// the text and the style's padding.
ImVec2 ControlSize(const GuiFrame& f, std::string_view text, const GuiStyle& style, Sizes sizes,
                   float extraWidth = 0.0f) {
    const float s = f.Scale();
    const ImVec2 t = TextSize(text);
    // At scale 2, a fixed width of 100 gives 200 pixels; a 60 pixel text with padding 4 gives 60 +
    // 16 = 76. The text is not scaled again, as it is measured in the current font size.
    const float w = sizes.width ? *sizes.width * s : t.x + 2.0f * style.paddingX * s + extraWidth;
    // The font size is the lower bound, so an empty text still gets a full line.
    const float h = sizes.height ? *sizes.height * s
                                 : std::max(t.y, ImGui::GetFontSize()) + 2.0f * style.paddingY * s;
    // ImGui does not accept an invisible button of zero size, and Press passes this size on.
    return {std::max(w, 1.0f), std::max(h, 1.0f)};
}

// Fills and outlines a control. The fill colour comes separately so that hovered and pressed
// states can replace the style's own.
void DrawFrame(const GuiStyle& style, ImVec2 min, ImVec2 size, Color background) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 max{min.x + size.x, min.y + size.y};
    if (background.a > 0.0f) draw->AddRectFilled(min, max, ToImU32(background));
    // Looks at the style's normal background, not the one passed in, so a control that is plain at
    // rest gains no border when hovered.
    if (style.border.a > 0.0f && style.background.a > 0.0f)
        draw->AddRect(min, max, ToImU32(style.border));
}

// Draws one unwrapped text inside a control's rectangle; indent reserves room on the left, as for
// a check box.
void DrawText(const GuiFrame& f, std::string_view text, const GuiStyle& style, ImVec2 min,
              ImVec2 size, Color color, float indent = 0.0f) {
    const float s = f.Scale();
    const ImVec2 t = TextSize(text);
    const float padX = style.paddingX * s;
    const float padY = style.paddingY * s;
    float x = min.x + padX + indent;
    // Centres only text that fits. With size 100, padding 10 and a text of 40, it starts at 30; a
    // text of 90 starts at the padding, keeping its beginning visible.
    if (style.align == GuiTextAlign::Center && t.x < size.x - 2.0f * padX - indent)
        x = min.x + indent + (size.x - indent - t.x) * 0.5f;
    // Vertically centred if it fits, otherwise aligned to the top padding.
    const float y = t.y < size.y - 2.0f * padY ? min.y + (size.y - t.y) * 0.5f : min.y + padY;
    // Cuts overlong text at the control's edge, so it does not run over its neighbours.
    const ImVec4 clip{min.x, min.y, min.x + size.x, min.y + size.y};
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), {x, y},
                                        ToImU32(color), text.data(), text.data() + text.size(),
                                        0.0f, &clip);
}

// A pressable control: the press counts when released over it.
struct Pressed {
    bool released = false;
    bool hovered = false;
    bool held = false;
};

// Submits the clickable area and reads its state. The queries refer to the last submitted item, so
// no other item may come between them and the button.
Pressed Press(GuiFrame& f, ImVec2 size) {
    // The button's label is the same for every control; the pushed number makes its id unique.
    ImGui::PushID(static_cast<int>(++f.nextId));
    Pressed p;
    p.released = ImGui::InvisibleButton("##press", size);
    p.hovered = ImGui::IsItemHovered();
    p.held = ImGui::IsItemActive();
    ImGui::PopID();
    return p;
}

// Picks the fill by priority: held or on, then hovered, then normal. A state colour with zero
// alpha counts as unset and falls through to the next.
Color Background(const GuiStyle& style, const Pressed& p, bool on) {
    if ((p.held || on) && style.activeBackground.a > 0.0f) return style.activeBackground;
    if (p.hovered && style.hoverBackground.a > 0.0f) return style.hoverBackground;
    return style.background;
}

// Opens a row or column. A fixed width or height needs an ImGui child window; otherwise a plain
// group grows with its content. The choice is stored in the group so that EndGroup can close the
// right kind.
void BeginGroup(GuiGroup::Kind kind, const GuiStyle* style, GuiOptions options) {
    // The new group is itself an item of the group around it, so it is placed before it goes on
    // the stack.
    GuiFrame* f = BeginItem();
    if (!f) return;
    const Sizes sizes = Read(options);
    const float s = f->Scale();
    GuiGroup g;
    g.kind = kind;
    if (sizes.width || sizes.height) {
        const bool framed = style && style->background.a > 0.0f;
        ImGui::PushStyleColor(ImGuiCol_ChildBg,
                              framed ? ToImVec4(style->background) : ImVec4{0, 0, 0, 0});
        ImGui::PushStyleColor(ImGuiCol_Border,
                              framed ? ToImVec4(style->border) : ImVec4{0, 0, 0, 0});
        // Without a style there is no padding, and the content starts at the child's corner.
        const float padX = style ? style->paddingX * s : 0.0f;
        const float padY = style ? style->paddingY * s : 0.0f;
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {padX, padY});
        // A dimension of 0 tells ImGui to use the remaining space, so a fixed one is kept at 1
        // pixel or more.
        ImGui::BeginChild(NextId(*f),
                          {sizes.width ? std::max(*sizes.width * s, 1.0f) : 0.0f,
                           sizes.height ? std::max(*sizes.height * s, 1.0f) : 0.0f},
                          framed,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                              ImGuiWindowFlags_AlwaysUseWindowPadding);
        // The child has taken over these values on opening; popping them now keeps them away from
        // the content.
        ImGui::PopStyleVar();
        ImGui::PopStyleColor(2);
        g.child = true;
    } else {
        ImGui::BeginGroup();
        if (style && style->background.a > 0.0f) {
            // The size is unknown until the content is done, so only an outline is possible, drawn
            // by EndGroup.
            g.outline = true;
            g.border = style->border.a > 0.0f ? style->border : style->background;
        }
    }
    f->stack.push_back(g);
}

// Closes the innermost group if it is of the expected sort. The scrollView flag tells a scroll
// view from an ordinary column, as both have kind Column.
void EndGroup(GuiGroup::Kind kind, bool scrollView, const char* what) {
    GuiFrame* f = Open();
    if (!f) return;
    if (f->stack.empty() || f->stack.back().kind != kind ||
        f->stack.back().scrollView != scrollView) {
        // A mismatched end leaves both stacks untouched; what stays open in a window is closed by
        // UnwindTo.
        Console::Error(std::string("GUI: ") + what + " without its matching begin; ignored.");
        return;
    }
    // Copied, because the pop destroys the entry.
    const GuiGroup g = f->stack.back();
    f->stack.pop_back();
    if (g.child) {
        ImGui::EndChild();
        return;
    }
    ImGui::EndGroup();
    if (g.outline) {
        // Pixels, not units: the outline lies just outside the content, which had no padding of
        // its own.
        const float grow = 2.0f;
        // After EndGroup the last item is the whole group, so this rectangle spans its content.
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddRect({min.x - grow, min.y - grow},
                                            {max.x + grow, max.y + grow}, ToImU32(g.border));
    }
}

// Closes what a window's content left open, so that one bad content callback does not unbalance
// the rest of the frame.
void UnwindTo(GuiFrame& f, std::size_t depth) {
    if (f.stack.size() > depth)
        Console::Error("GUI: a window's content left " + std::to_string(f.stack.size() - depth) +
                       " groups open; closed.");
    // Innermost first, the nesting order ImGui requires. Entries up to depth belong to the caller
    // and stay.
    while (f.stack.size() > depth) {
        const GuiGroup g = f.stack.back();
        f.stack.pop_back();
        if (g.kind == GuiGroup::Kind::Window)
            ImGui::End();
        else if (g.child)
            ImGui::EndChild();
        else
            ImGui::EndGroup();
    }
}

}  // namespace

const GuiSkin& Gui::Skin() {
    // Built once on first use and kept for the whole run, so the returned reference stays valid
    // without a context.
    static const GuiSkin fallback = DefaultGuiSkin();
    GuiContext* context = GuiContext::Current();
    return context ? context->Skin() : fallback;
}

Color Gui::ContentColor() {
    GuiFrame* f = Open();
    return f ? f->content : Color::White();
}

void Gui::SetContentColor(Color color) {
    // Affects controls issued after this call; those already drawn keep their colour.
    if (GuiFrame* f = Open()) f->content = color;
}

Matrix4x4 Gui::Matrix() {
    GuiFrame* f = Open();
    return f ? f->matrix : Matrix4x4::Identity();
}

void Gui::SetMatrix(const Matrix4x4& matrix) {
    if (GuiFrame* f = Open()) f->matrix = matrix;
}

// Draws a window at rect and runs content inside it. The returned rectangle includes a move by
// DragWindow, and the caller must pass it in next time, because the position is set anew on each
// call.
Rect Gui::Window(int id, Rect rect, const WindowContent& content, std::string_view title,
                 const GuiStyle& style) {
    GuiFrame* f = Open();
    if (!f) return rect;
    const float s = f->Scale();
    const ImVec2 offset = f->Offset();
    // Units to pixels: at scale 2 with offset 5, x = 10 lands at 25. DragWindow inverts this
    // formula.
    const ImVec2 pos{offset.x + rect.x * s, offset.y + rect.y * s};
    const ImVec2 size{std::max(rect.width * s, 1.0f), std::max(rect.height * s, 1.0f)};

    ImFont* font = ImGui::GetFont();
    const float savedScale = font->Scale;
    // Set before PushFont, which works out the current size from it. The font object is shared, so
    // the old value must be restored afterwards.
    font->Scale = s;
    ImGui::PushFont(font);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ToImVec4(style.background));
    ImGui::PushStyleColor(ImGuiCol_Border, ToImVec4(style.border));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {style.paddingX * s, style.paddingY * s});
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {4.0f * s, 4.0f * s});
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {4.0f * s, 3.0f * s});
    ImGui::SetNextWindowPos(pos, ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    char name[32];
    // ImGui identifies a window by its name, so windows open at the same time need different ids.
    std::snprintf(name, sizeof name, "##gui_window_%d", id);
    ImGui::Begin(name, nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);

    GuiGroup window;
    window.kind = GuiGroup::Kind::Window;
    window.windowId = id;
    window.windowRect = rect;
    window.windowPos = pos;
    window.windowSize = size;
    f->stack.push_back(window);
    // Counts the window's own entry, so unwinding to this depth closes only what the content
    // opened.
    const std::size_t depth = f->stack.size();

    const ImVec2 strip{size.x, kTitleStrip * s};
    const Color titleColor = TextColor(*f, style);
    DrawText(*f, title, style, pos, strip, titleColor);
    // Recorded before the content runs, so a window precedes its controls in the list.
    Record(*f, GuiControlKind::Window, title, pos, size, titleColor, false, style);
    // Starts the content below the title, or lower still if the padding is larger than the strip.
    ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), kTitleStrip * s));

    // Closes the window also when its content throws: the engine logs the failure and the rest of
    // the frame stays balanced.
    struct Close {
        GuiFrame& f;
        std::size_t depth;
        ImFont* font;
        float savedScale;
        ~Close() {
            // Has work to do only after an exception; on the normal path the content is unwound
            // already.
            UnwindTo(f, depth);
            f.stack.pop_back();
            ImGui::End();
            // The counts must match the three style variables and two colours pushed above.
            ImGui::PopStyleVar(3);
            ImGui::PopStyleColor(2);
            // Restored before PopFont, so that the size computed for the previous font uses the
            // old scale.
            font->Scale = savedScale;
            ImGui::PopFont();
        }
    };
    Rect result = rect;
    {
        const Close close{*f, depth, font, savedScale};
        if (content) content(id);
        // Brings the window's entry back to the top for the next line, which reads it before the
        // destructor pops it.
        UnwindTo(*f, depth);
        result = f->stack.back().windowRect;
    }
    return result;
}

// Lets the user drag the enclosing window by a strip given in units from the window's corner. It
// changes only the stored rectangle, which Window then returns, so the move shows once the caller
// passes that back.
void Gui::DragWindow(Rect strip) {
    GuiFrame* f = Open();
    if (!f) return;
    GuiGroup* window = nullptr;
    // Searches from the innermost entry outwards, past rows and columns; the screen window cannot
    // be dragged.
    for (auto it = f->stack.rbegin(); it != f->stack.rend(); ++it)
        if (it->kind == GuiGroup::Kind::Window && it->windowId >= 0) {
            window = &*it;
            break;
        }
    if (!window) return;
    const ImGuiIO& io = ImGui::GetIO();
    const float s = f->Scale();
    // Negative strip origins are cut to the window's corner, and the far edges below to its size,
    // so an oversized strip simply covers the window.
    const ImVec2 min{window->windowPos.x + std::max(strip.x, 0.0f) * s,
                     window->windowPos.y + std::max(strip.y, 0.0f) * s};
    const ImVec2 max{std::min(window->windowPos.x + strip.XMax() * s,
                              window->windowPos.x + window->windowSize.x),
                     std::min(window->windowPos.y + strip.YMax() * s,
                              window->windowPos.y + window->windowSize.y)};
    const ImVec2 mouse = io.MousePos;
    const bool inStrip = mouse.x >= min.x && mouse.x < max.x && mouse.y >= min.y && mouse.y < max.y;
    // A drag begins only with a click in the strip, not when a held button moves onto it.
    if (io.MouseClicked[0] && inStrip &&
        ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)) {
        f->dragWindow = window->windowId;
        // Remembers where in the window the mouse took hold, so the window does not jump to the
        // pointer.
        f->dragGrab = {mouse.x - window->windowPos.x, mouse.y - window->windowPos.y};
    }
    // From here on the strip no longer matters: a fast mouse may leave it while the drag goes on.
    if (f->dragWindow != window->windowId) return;
    if (!io.MouseDown[0]) {
        f->dragWindow = -1;
        return;
    }
    const ImVec2 offset = f->Offset();
    // Back from pixels to units: mouse 130, grab 10, offset 0 and scale 2 give x = 60.
    window->windowRect.x = (mouse.x - f->dragGrab.x - offset.x) / s;
    window->windowRect.y = (mouse.y - f->dragGrab.y - offset.y) / s;
}

void Gui::BeginHorizontal(GuiOptions options) {
    BeginGroup(GuiGroup::Kind::Row, nullptr, options);
}
void Gui::BeginHorizontal(const GuiStyle& style, GuiOptions options) {
    BeginGroup(GuiGroup::Kind::Row, &style, options);
}
void Gui::EndHorizontal() {
    EndGroup(GuiGroup::Kind::Row, false, "EndHorizontal");
}
void Gui::BeginVertical(GuiOptions options) {
    BeginGroup(GuiGroup::Kind::Column, nullptr, options);
}
void Gui::BeginVertical(const GuiStyle& style, GuiOptions options) {
    BeginGroup(GuiGroup::Kind::Column, &style, options);
}
void Gui::EndVertical() {
    EndGroup(GuiGroup::Kind::Column, false, "EndVertical");
}

// Opens a scrollable column and returns its scroll position in units. The caller passes that value
// back next time, or another one to scroll there.
Vector2 Gui::BeginScrollView(Vector2 position, const GuiStyle& style, GuiOptions options) {
    GuiFrame* f = BeginItem();
    if (!f) return position;
    const Sizes sizes = Read(options);
    const float s = f->Scale();
    const ImGuiID id = NextId(*f);
    const bool framed = style.background.a > 0.0f;
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ToImVec4(style.background));
    ImGui::PushStyleColor(ImGuiCol_Border, ToImVec4(style.border));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {style.paddingX * s, style.paddingY * s});
    // Opened directly, not through BeginGroup, as it is a child window with scrolling enabled
    // whatever sizes are given.
    ImGui::BeginChild(
        id,
        {sizes.width ? std::max(*sizes.width * s, 1.0f) : 0.0f,
         sizes.height ? std::max(*sizes.height * s, 1.0f) : 0.0f},
        framed, ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_AlwaysUseWindowPadding);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
    GuiGroup g;
    g.kind = GuiGroup::Kind::Column;
    g.child = true;
    // Makes EndScrollView, and not EndVertical, the matching end.
    g.scrollView = true;
    f->stack.push_back(g);

    // The caller owns the position: one it changed since the last frame is applied (from the next
    // frame on, as ImGui scrolls), otherwise the user's scrolling is reported.
    const ImVec2 wanted{position.x * s, position.y * s};
    auto known = f->scrollReturned.find(id);
    ImVec2 now{ImGui::GetScrollX(), ImGui::GetScrollY()};
    // A value equal to the last one returned means the caller left it alone. At scale 2, a scroll
    // of 40 pixels is returned as 20; 20 coming back matches, while 0 scrolls to the top. With no
    // entry yet, the current scroll is reported.
    if (known != f->scrollReturned.end() &&
        (known->second.x != wanted.x || known->second.y != wanted.y)) {
        ImGui::SetScrollX(wanted.x);
        ImGui::SetScrollY(wanted.y);
        // Reports the requested position at once, since ImGui's own getters still give the old
        // one.
        now = wanted;
    }
    f->scrollReturned[id] = now;
    return {now.x / s, now.y / s};
}

void Gui::EndScrollView() {
    EndGroup(GuiGroup::Kind::Column, true, "EndScrollView");
}

void Gui::FlexibleSpace() {
    GuiFrame* f = BeginItem();
    if (!f) return;
    // Fills the width left in a row. In a column it adds no space and only counts as an item.
    if (f->stack.back().kind == GuiGroup::Kind::Row)
        ImGui::Dummy({std::max(ImGui::GetContentRegionAvail().x, 0.0f), 0.0f});
}

void Gui::Label(std::string_view text, const GuiStyle& style, GuiOptions options) {
    GuiFrame* f = BeginItem();
    if (!f) return;
    const Sizes sizes = Read(options);
    const float rowHeight = sizes.height ? *sizes.height * f->Scale() : 0.0f;
    // With a fixed height, visibility can be tested before the text is measured. The placeholder
    // keeps the height, so the scroll range does not change.
    if (rowHeight > 0.0f && !ImGui::IsRectVisible({1.0f, rowHeight})) {
        ImGui::Dummy({1.0f, rowHeight});
        return;
    }
    const ImVec2 size = ControlSize(*f, text, style, sizes);
    // Read before Dummy, which moves the cursor on to the next item.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy(size);
    // A hidden label keeps its space but is neither drawn nor recorded.
    if (!ImGui::IsItemVisible()) return;
    const Color color = TextColor(*f, style);
    DrawFrame(style, min, size, style.background);
    DrawText(*f, text, style, min, size, color);
    Record(*f, GuiControlKind::Label, text, min, size, color, false, style);
}

// Returns true in the frame in which the mouse is released over the button after pressing it.
bool Gui::Button(std::string_view text, const GuiStyle& style, GuiOptions options) {
    GuiFrame* f = BeginItem();
    if (!f) return false;
    const ImVec2 size = ControlSize(*f, text, style, Read(options));
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const Pressed p = Press(*f, size);
    // The press is reported even if nothing is drawn.
    if (!ImGui::IsItemVisible()) return p.released;
    const Color color = TextColor(*f, style);
    DrawFrame(style, min, size, Background(style, p, false));
    DrawText(*f, text, style, min, size, color);
    Record(*f, GuiControlKind::Button, text, min, size, color, false, style);
    return p.released;
}

// Draws either a check box with text or, without a check mark, a button that stays lit while on.
// It stores nothing: the caller keeps the returned value and passes it in again.
bool Gui::Toggle(bool on, std::string_view text, const GuiStyle& style, GuiOptions options) {
    GuiFrame* f = BeginItem();
    if (!f) return on;
    const Sizes sizes = Read(options);
    const float s = f->Scale();
    // Rows of a long list outside the visible part cost no text measuring.
    const float rowHeight = sizes.height ? *sizes.height * s : 0.0f;
    if (rowHeight > 0.0f && !ImGui::IsRectVisible({1.0f, rowHeight})) {
        ImGui::Dummy({1.0f, rowHeight});
        return on;
    }
    // Room for the box and a gap; it widens the control and indents the text by the same amount.
    const float mark = style.checkMark ? ImGui::GetFontSize() + 4.0f * s : 0.0f;
    const ImVec2 size = ControlSize(*f, text, style, sizes, mark);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const Pressed p = Press(*f, size);
    const bool result = p.released ? !on : on;
    if (!ImGui::IsItemVisible()) return result;
    const Color color = TextColor(*f, style);
    if (style.checkMark) {
        // The box shows the state, so the background reacts only to the mouse and on is passed as
        // false.
        if (p.hovered || p.held) DrawFrame(style, min, size, Background(style, p, false));
        // A font size of 20 gives a box of 16 with an inset of 4, so the mark is an 8 pixel
        // square.
        const float box = ImGui::GetFontSize() * 0.8f;
        const ImVec2 b{min.x + style.paddingX * s, min.y + (size.y - box) * 0.5f};
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->AddRect(b, {b.x + box, b.y + box}, ToImU32(color));
        if (on) {
            const float inset = box * 0.25f;
            draw->AddRectFilled({b.x + inset, b.y + inset}, {b.x + box - inset, b.y + box - inset},
                                ToImU32(color));
        }
    } else {
        DrawFrame(style, min, size, Background(style, p, on));
    }
    DrawText(*f, text, style, min, size, color, mark);
    // Records the state as drawn; a click in this frame shows up once the caller passes the new
    // value.
    Record(*f, GuiControlKind::Toggle, text, min, size, color, on, style);
    return result;
}

// Edits a copy of text and returns it. The caller stores the result and passes it in again.
std::string Gui::TextField(std::string_view text, const GuiStyle& style, GuiOptions options) {
    GuiFrame* f = BeginItem();
    if (!f) return std::string(text);
    const Sizes sizes = Read(options);
    const float s = f->Scale();
    std::string buffer(text);
    const float fontSize = ImGui::GetFontSize();
    // ImGui derives a field's height from font size and padding, so a fixed height becomes
    // padding: 30 pixels with a font of 20 gives 5 above and below.
    const float padY =
        sizes.height ? std::max((*sizes.height * s - fontSize) * 0.5f, 0.0f) : style.paddingY * s;
    const float width =
        sizes.width ? *sizes.width * s
                    : std::max(kTextFieldWidth * s, TextSize(text).x + 2.0f * style.paddingX * s);
    const Color color = TextColor(*f, style);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ToImVec4(style.background));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, ToImVec4(style.hoverBackground));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ToImVec4(style.activeBackground));
    ImGui::PushStyleColor(ImGuiCol_Border, ToImVec4(style.border));
    ImGui::PushStyleColor(ImGuiCol_Text, ToImVec4(color));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {style.paddingX * s, padY});
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, style.border.a > 0.0f ? 1.0f : 0.0f);
    // As in Press, the label is constant and the counter keeps the fields apart.
    ImGui::PushID(static_cast<int>(++f->nextId));
    ImGui::SetNextItemWidth(std::max(width, 1.0f));
    ImGui::InputText("##text", &buffer, ImGuiInputTextFlags_AutoSelectAll);
    ImGui::PopID();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(5);
    // Popping styles submits no item, so this is still the field's rectangle.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    // Records the edited text, so typing shows in the list in the same frame.
    Record(*f, GuiControlKind::TextField, buffer, min, {max.x - min.x, max.y - min.y}, color, false,
           style);
    return buffer;
}

std::string Gui::ClipboardText() {
    // The clipboard needs only the context, so no frame is opened. Without a context, reading
    // gives an empty string and writing is dropped.
    GuiContext* context = GuiContext::Current();
    return context ? context->GetClipboard().Text() : std::string();
}

void Gui::SetClipboardText(std::string_view text) {
    if (GuiContext* context = GuiContext::Current()) context->GetClipboard().SetText(text);
}

}  // namespace engine
