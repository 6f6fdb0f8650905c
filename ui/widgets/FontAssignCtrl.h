#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

// Puts the web build's font onto the plain text label of its object: when enabled, and on each
// "WebFontLoaded" bus event from creation until it is destroyed. Without a web-build helper the
// label keeps its font.
class FontAssignCtrl : public engine::Component {
public:
    static constexpr const char* kWebFontLoaded = "WebFontLoaded";

    // The web build's font as the web-build helper has it (possibly empty), or nothing while there
    // is no helper. The helper lives above the UI modules, so it fills this slot itself when its
    // module is linked; without it every label keeps its font.
    using WebFontSource = std::optional<engine::Ref<engine::Font>> (*)();
    static void SetWebFontSource(WebFontSource source);

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void OnDestroyed() override;

private:
    void SetFont();

    engine::Ref<engine::Label> _text;
    bool listening_ = false;
};
