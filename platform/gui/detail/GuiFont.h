#pragma once

#include <imgui.h>

namespace engine::detail {

// Size of the atlas font in pixels at a GUI scale of 1.
inline constexpr float kGuiFontPixels = 16.0f;

// Builds the atlas from the CJK system font (Latin, punctuation and the common Chinese characters);
// without that font, from ImGui's built-in one with an error line. True when the CJK font was used.
// `ranges` holds the glyph ranges, which the atlas reads for as long as it lives.
bool BuildGuiFontAtlas(ImFontAtlas& atlas, ImVector<ImWchar>& ranges);

}  // namespace engine::detail
