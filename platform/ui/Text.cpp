/*
 * Stores a text and its font, marking the mesh dirty only on a real change, and derives the
 * displayed text on request by removing markup. The stored text keeps its tags.
 */
#include "platform/ui/Text.h"

#include <cctype>

namespace engine {

void TextGraphic::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    MarkMeshDirty();
}

void TextGraphic::SetFont(Ref<engine::Font> font) {
    // Equal refs count as unchanged only when both, or neither, convert to true.
    if (font == font_ && static_cast<bool>(font) == static_cast<bool>(font_)) return;
    font_ = std::move(font);
    MarkMeshDirty();
}

void TextGraphic::BuildMesh(MeshBuilder& vh) {
    vh.Clear();
}

std::string RichLabel::DisplayedText() const {
    return richText ? StripTags(Text()) : Text();
}

// Scans once from left to right: "a<b>c</b> < 3" gives "ac < 3". Tag names are not checked against
// a list, so <foo> goes too.
std::string RichLabel::StripTags(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            std::size_t j = i + 1;
            if (j < text.size() && text[j] == '/') ++j;
            const std::size_t nameStart = j;
            // The cast matters for non-ASCII bytes, as `std::isalpha` is undefined for negative
            // values.
            while (j < text.size() &&
                   (std::isalpha(static_cast<unsigned char>(text[j])) || text[j] == '-'))
                ++j;
            const bool named = j > nameStart;
            // Stopping at "<" lets a later tag still be found: "<size=<b>" gives "<size=".
            if (named && j < text.size() && text[j] == '=') {
                while (j < text.size() && text[j] != '>' && text[j] != '<') ++j;
            }
            if (named && j < text.size() && text[j] == '>') {
                i = j + 1;
                continue;
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

}  // namespace engine
