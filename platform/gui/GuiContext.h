#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gui/Clipboard.h"
#include "platform/gui/GuiControl.h"
#include "platform/gui/GuiStyle.h"

namespace engine {

namespace detail {
struct GuiFrame;
}

// The immediate-mode GUI of one engine (its EngineState): a Dear ImGui context with its font atlas,
// the frame being drawn by the engine's GUI pass and the record of the last finished frame. Made on
// the first GUI call of an engine; Gui (Gui.h) is what components call. Main thread only.
//
// A frame opens at the first GUI call of an engine frame, from the engine's screen size, frame
// time, pointer and typed text, and closes when the GUI pass ends. Nothing is rasterised: the frame
// ends in ImGui draw data and in the list of drawn controls below.
class GuiContext {
public:
    GuiContext();
    ~GuiContext();
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;

    // The current engine's context, made on first use; null when no engine runs.
    static GuiContext* Current();

    // Every control of the last finished frame, in drawing order.
    const std::vector<GuiControl>& LastFrame() const;
    // The `occurrence`-th control of the last frame showing exactly `text`, or null.
    const GuiControl* Find(std::string_view text, std::size_t occurrence = 0) const;
    // The first control of the last frame whose text contains `part`, or null.
    const GuiControl* FindContaining(std::string_view part) const;
    // Vertices in the last frame's draw data (zero before the first frame).
    std::size_t LastFrameVertexCount() const;

    // Whether the font atlas holds the CJK font (else the built-in font, without Chinese glyphs).
    bool HasCjkFont() const;
    // Whether the atlas has a glyph of its own for the code point.
    bool HasGlyph(char32_t codePoint) const;

    const GuiSkin& Skin() const;

    Clipboard& GetClipboard() const { return *clipboard_; }
    void SetClipboard(std::shared_ptr<Clipboard> clipboard);

    // Opens the frame for the engine frame of that number if it is not open yet.
    void EnsureFrame(std::int64_t frameCount);
    // Closes an open frame: groups and windows left open are closed (with an error line).
    void EndFrame();

    detail::GuiFrame& Frame() { return *frame_; }

private:
    std::unique_ptr<detail::GuiFrame> frame_;
    std::shared_ptr<Clipboard> clipboard_;
};

}  // namespace engine
