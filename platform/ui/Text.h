#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "platform/resources/Assets.h"
#include "platform/ui/Graphic.h"

namespace engine {

// A graphic that shows a text in a font. Changing the text or the font marks the vertices dirty.
class TextGraphic : public ClippableGraphic {
public:
    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    Ref<engine::Font> GetFont() const { return font_; }
    void SetFont(Ref<engine::Font> font);
    int fontSize = 14;

    // What is shown, markup taken out where the kind of label reads markup.
    virtual std::string DisplayedText() const { return text_; }

protected:
    TextGraphic() = default;
    // One quad per shown character would need the font's metrics; without a renderer the text is
    // drawn as nothing, and empty text as nothing too.
    void BuildMesh(MeshBuilder& vh) override;

private:
    std::string text_;
    Ref<engine::Font> font_;
};

// A plain text label: the text is shown as it stands.
class Label : public TextGraphic {
public:
    Label() = default;
};

// A label that reads markup tags such as <b>, <color=#ff0000>, <size=20> when `richText` is on.
class RichLabel : public TextGraphic {
public:
    RichLabel() = default;
    bool richText = true;
    std::string DisplayedText() const override;

    // The text with every well-formed tag (<name>, <name=value>, </name>) taken out; a "<" that
    // starts no tag stays.
    static std::string StripTags(const std::string& text);
};

}  // namespace engine
