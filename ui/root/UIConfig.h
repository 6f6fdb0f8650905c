#pragma once

// Paths inside the UI root template: "UICanvas/Near" is the child "Near" of the root's child
// "UICanvas".
struct UIConfig {
    static constexpr const char* UIRootName = "UIRoot";
    static constexpr const char* NearCanvasName = "UICanvas/Near";
    static constexpr const char* MediumCanvasName = "UICanvas/Medium";
    static constexpr const char* FarCanvasName = "UICanvas/Far";
    static constexpr const char* BattleUICanvasName = "UICanvas/BattleUI";
    static constexpr const char* PopCanvasName = "PopCanvas/Pop";
    static constexpr const char* TipsCanvasName = "PopCanvas/Tips";
    static constexpr const char* GuideCanvasName = "PopCanvas/Guide";
    static constexpr const char* TopCanvasName = "PopCanvas/Top";
};
