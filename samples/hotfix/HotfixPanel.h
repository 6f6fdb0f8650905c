#pragma once

#include "ui/panel/APanelBase.h"

// The sample's one panel: a full-screen notice that the hot-update code has taken over.
class HotfixPanel : public APanelBase {
public:
    // The registered name, and the name of its view.
    static constexpr const char* Name = "uiview_hotfix";
};
