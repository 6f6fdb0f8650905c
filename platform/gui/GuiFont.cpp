/*
 * Fills an ImGui font atlas with the first CJK font file that loads, or with ImGui's built-in font
 * when none does, and tells the caller which case it was.
 */
#include <filesystem>
#include <system_error>

#include "platform/engine/Console.h"
#include "platform/gui/detail/GuiFont.h"

namespace engine::detail {

namespace {
constexpr const char* kCjkFontFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
};

// Every CJK ideograph (log messages may hold any), plus general punctuation, CJK symbols and
// full-width forms.
const ImWchar* ConsoleRanges(ImFontAtlas& atlas, ImVector<ImWchar>& ranges) {
    // The merged ranges go into the caller's vector, since the atlas reads them when it is built,
    // after this function has returned.
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(atlas.GetGlyphRangesChineseFull());
    // Inclusive first and last pairs, ended by a zero.
    static const ImWchar extra[] = {0x2000, 0x206F, 0x3000, 0x30FF, 0xFF00, 0xFFEF, 0};
    builder.AddRanges(extra);
    builder.BuildRanges(&ranges);
    return ranges.Data;
}
}  // namespace

bool BuildGuiFontAtlas(ImFontAtlas& atlas, ImVector<ImWchar>& ranges) {
    bool cjk = false;
    for (const char* file : kCjkFontFiles) {
        std::error_code error;
        // The error_code overload reports a failed lookup without throwing, so the next candidate
        // is tried.
        if (!std::filesystem::is_regular_file(file, error)) continue;
        ImFontConfig config;
        // Without oversampling, thousands of glyphs take far less texture room.
        config.OversampleH = 1;
        config.OversampleV = 1;
        config.PixelSnapH = true;
        if (atlas.AddFontFromFileTTF(file, kGuiFontPixels, &config, ConsoleRanges(atlas, ranges))) {
            cjk = true;
            break;
        }
    }
    if (!cjk) {
        Console::Error("GUI: no CJK font found (fonts-wqy-microhei); Chinese text shows as '?'.");
        atlas.AddFontDefault();
    }
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Asking for the pixels makes ImGui build the atlas, which must happen before the first
    // NewFrame; the pixels themselves are not used here.
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    return cjk;
}

}  // namespace engine::detail
