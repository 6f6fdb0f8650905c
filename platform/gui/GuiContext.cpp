/*
 * Keeps one Dear ImGui context per engine and drives it frame by frame. EnsureFrame copies screen
 * size, time, pointer and typed text into ImGui before NewFrame; the groups and controls drawn
 * meanwhile gather in the shared GuiFrame. EndFrame closes what is open, renders and turns the
 * gathered controls into the record that LastFrame, Find and FindContaining read. The constructor
 * hooks EndFrame to the end of the GUI pass, and the destructor unhooks it.
 */
#include "platform/gui/GuiContext.h"

#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GuiPass.h"
#include "platform/engine/Time.h"
#include "platform/gui/detail/GuiFont.h"
#include "platform/gui/detail/GuiFrame.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"

namespace engine {

namespace {

// Indices into ImGui's KeysDown array; the constructor's KeyMap and FeedTypedText must use the
// same ones.
constexpr int kBackspaceKey = 8;
constexpr int kReturnKey = 13;

// ImGui gets a bare pointer, so the text is kept in the frame, where it outlives this call; the
// next read replaces it.
const char* ReadClipboard(void* user) {
    auto* self = static_cast<GuiContext*>(user);
    self->Frame().clipboardText = self->GetClipboard().Text();
    return self->Frame().clipboardText.c_str();
}

void WriteClipboard(void* user, const char* text) {
    static_cast<GuiContext*>(user)->GetClipboard().SetText(text ? text : "");
}

// Hands ImGui the typed text of this frame. ImGui sees a key as a held state, so one backspace or
// return goes per frame; text typed after it waits for the next frame, keeping the order.
void FeedTypedText(detail::GuiFrame& f, ImGuiIO& io) {
    // Last frame's key is released first, or ImGui would see it as held for good. For "ab\bc"
    // typed at once, the first frame gets "ab", the second holds backspace, and the third releases
    // it and gets "c".
    if (f.heldKey >= 0) io.KeysDown[f.heldKey] = false;
    f.heldKey = -1;
    f.pendingText += Input::TypedText();
    std::size_t used = 0;
    while (used < f.pendingText.size()) {
        const char c = f.pendingText[used];
        const bool key = c == '\b' || c == '\n' || c == '\r';
        if (key) {
            if (used > 0) break;  // the key goes in a frame of its own
            f.heldKey = c == '\b' ? kBackspaceKey : kReturnKey;
            io.KeysDown[f.heldKey] = true;
            ++used;
            break;
        }
        ++used;
        // Collect the run of plain text up to the next key.
        while (used < f.pendingText.size() && f.pendingText[used] != '\b' &&
               f.pendingText[used] != '\n' && f.pendingText[used] != '\r')
            ++used;
        io.AddInputCharactersUTF8(f.pendingText.substr(0, used).c_str());
        break;
    }
    // What is left stays at the front of the queue, ahead of the text the next frame appends.
    f.pendingText.erase(0, used);
}

}  // namespace

GuiContext::GuiContext()
    : frame_(std::make_unique<detail::GuiFrame>()),
      clipboard_(std::make_shared<MemoryClipboard>()) {
    detail::GuiFrame& f = *frame_;
    f.skin = DefaultGuiSkin();
    f.imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(f.imgui);
    ImGuiIO& io = ImGui::GetIO();
    // With null names ImGui writes no settings or log file, so window positions come from the
    // caller alone.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigInputTextCursorBlink = false;
    io.KeyMap[ImGuiKey_Backspace] = kBackspaceKey;
    io.KeyMap[ImGuiKey_Enter] = kReturnKey;
    io.ClipboardUserData = this;
    io.GetClipboardTextFn = ReadClipboard;
    io.SetClipboardTextFn = WriteClipboard;
    ImGuiStyle& style = ImGui::GetStyle();
    // ImGui's default minimum would enlarge windows smaller than it.
    style.WindowMinSize = {1.0f, 1.0f};
    style.WindowRounding = 0.0f;
    style.ChildRounding = 0.0f;
    style.FrameRounding = 0.0f;
    // The glyph ranges live in the frame because the atlas keeps a pointer to them rather than a
    // copy.
    f.cjkFont = detail::BuildGuiFontAtlas(*io.Fonts, f.glyphRanges);

    if (Engine* engine = Engine::Current())
        engine->State().Get<GuiPass>().afterPass = [this] {
            // A GUI pass in which nothing drew is an empty frame.
            if (!frame_->open) frame_->last.clear();
            EndFrame();
        };
}

GuiContext::~GuiContext() {
    // The callback captures this object, so it is removed before the frame it uses is destroyed.
    if (Engine* engine = Engine::Current())
        if (GuiPass* pass = engine->State().Find<GuiPass>()) pass->afterPass = nullptr;
    ImGui::DestroyContext(frame_->imgui);
}

GuiContext* GuiContext::Current() {
    return Engine::CurrentState<GuiContext>();
}

void GuiContext::SetClipboard(std::shared_ptr<Clipboard> clipboard) {
    // A null clipboard is ignored, which keeps GetClipboard's dereference valid.
    if (clipboard) clipboard_ = std::move(clipboard);
}

const GuiSkin& GuiContext::Skin() const {
    return frame_->skin;
}

bool GuiContext::HasCjkFont() const {
    return frame_->cjkFont;
}

bool GuiContext::HasGlyph(char32_t codePoint) const {
    ImGui::SetCurrentContext(frame_->imgui);
    const ImFont* font =
        ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
    // The range check comes before the cast: with a 16-bit ImWchar, 0x1F600 would be cut to 0xF600
    // and answer for another character.
    return font && codePoint <= 0xFFFF &&
           font->FindGlyphNoFallback(static_cast<ImWchar>(codePoint)) != nullptr;
}

void GuiContext::EnsureFrame(std::int64_t frameCount) {
    detail::GuiFrame& f = *frame_;
    // Later GUI calls in the same engine frame only reselect the context. An open frame with
    // another number is closed first, since ImGui needs each NewFrame ended before the next.
    if (f.open && f.frameCount == frameCount) {
        ImGui::SetCurrentContext(f.imgui);
        return;
    }
    ImGui::SetCurrentContext(f.imgui);
    if (f.open) EndFrame();

    ImGuiIO& io = ImGui::GetIO();
    const float width = static_cast<float>(std::max(Screen::Width(), 1));
    const float height = static_cast<float>(std::max(Screen::Height(), 1));
    io.DisplaySize = {width, height};
    const double delta = Time::RealFrameDelta();
    // ImGui requires a positive time step after its first frame, so a zero or negative delta
    // becomes a sixtieth of a second.
    io.DeltaTime = delta > 0.0 ? static_cast<float>(delta) : 1.0f / 60.0f;
    const Vector3 mouse = Input::MousePosition();
    // Input counts y from the bottom and ImGui from the top: at height 600, a mouse y of 590
    // becomes 10.
    io.MousePos = {mouse.x, height - mouse.y};
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = Input::ButtonHeld(b);
    const Vector2 wheel = Input::MouseScrollDelta();
    io.MouseWheel = wheel.y;
    io.MouseWheelH = wheel.x;
    FeedTypedText(f, io);

    ImGui::NewFrame();
    f.open = true;
    f.frameCount = frameCount;
    f.stack.clear();
    f.drawing.clear();
    f.content = Color::White();
    f.matrix = Matrix4x4::Identity();
    f.nextId = 0;
}

void GuiContext::EndFrame() {
    detail::GuiFrame& f = *frame_;
    if (!f.open) return;
    ImGui::SetCurrentContext(f.imgui);
    // The screen-wide window of controls drawn outside any window is the only level that may stay
    // open until here.
    const bool rootOpen = !f.stack.empty() &&
                          f.stack.front().kind == detail::GuiGroup::Kind::Window &&
                          f.stack.front().windowId < 0;
    // The root window is not counted as an error: a stack of three with the root at its front
    // reports two.
    if (f.stack.size() > (rootOpen ? 1u : 0u))
        Console::Error("GUI: " + std::to_string(f.stack.size() - (rootOpen ? 1u : 0u)) +
                       " groups were left open at the end of the GUI pass; closed.");
    {
        // Closes from the innermost level outwards, as ImGui demands, pairing each level with the
        // End call that matches how it was begun.
        while (!f.stack.empty()) {
            const detail::GuiGroup g = f.stack.back();
            f.stack.pop_back();
            if (g.kind == detail::GuiGroup::Kind::Window)
                ImGui::End();
            else if (g.child)
                ImGui::EndChild();
            else
                ImGui::EndGroup();
        }
    }
    ImGui::Render();
    const ImDrawData* data = ImGui::GetDrawData();
    f.lastVertices = data ? static_cast<std::size_t>(data->TotalVtxCount) : 0;
    // The record is replaced only here, after rendering, so queries made while a frame is being
    // drawn still see the previous one. The clear that follows gives the moved-from list a
    // definite empty state.
    f.last = std::move(f.drawing);
    f.drawing.clear();
    f.open = false;
}

const std::vector<GuiControl>& GuiContext::LastFrame() const {
    return frame_->last;
}

const GuiControl* GuiContext::Find(std::string_view text, std::size_t occurrence) const {
    // The counter drops only on a text match, so occurrence 1 skips one match and returns the
    // second. The pointer goes stale once a later frame replaces the record.
    for (const GuiControl& c : frame_->last)
        if (c.text == text && occurrence-- == 0) return &c;
    return nullptr;
}

const GuiControl* GuiContext::FindContaining(std::string_view part) const {
    for (const GuiControl& c : frame_->last)
        if (c.text.find(part) != std::string::npos) return &c;
    return nullptr;
}

std::size_t GuiContext::LastFrameVertexCount() const {
    return frame_->lastVertices;
}

}  // namespace engine
