#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

// Puts the web build's font onto the plain text label of its object: when enabled, and on each
// "WebFontLoaded" bus event from creation until it is destroyed. Without a web-build helper the
// label keeps its font.
class FontAssignCtrl : public engine::Component {
public:
    static constexpr const char* kWebFontLoaded = "WebFontLoaded";

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void SetFont();

    engine::Ref<engine::Label> _text;
    bool listening_ = false;
};
