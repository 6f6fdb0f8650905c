#pragma once

// Names of the built-in panels.
struct UIPanelName {
    static constexpr const char* AlterView = "uiview_alter";
    static constexpr const char* VersionView = "uiview_version";
};
