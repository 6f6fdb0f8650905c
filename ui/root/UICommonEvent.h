#pragma once

// Bus events the UI root listens to. The hot-update code sends them.
struct UICommonEvent {
    // One string argument: the toast text.
    static constexpr const char* OnShowTips = "UICommonEvent_OnShowTips";
    // One bool argument: true locks, false unlocks.
    static constexpr const char* LockScreen = "UICommonEvent_LockScreen";
};
