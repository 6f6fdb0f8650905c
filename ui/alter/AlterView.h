#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "foundation/utility/Singleton.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Text.h"
#include "ui/panel/APanelBase.h"

// The built-in message box ("uiview_alter"): a title, a message, an OK and a Cancel button, and
// one completion callback with the user's choice (true for OK). Both buttons are always shown.
// The answer is delivered after the box has closed, so a callback that opens the next box finds
// this one closed. `onComplete` is never cleared: it answers every later box until replaced.
// One box for the process (Instance()). Main thread only.
class AlterView : public APanelBase {
public:
    static constexpr const char* DefaultTitle = "提示";
    static constexpr const char* DefaultOk = "确定";
    static constexpr const char* DefaultCancel = "取消";

    AlterView();

    static AlterView& Instance() { return Singleton<AlterView>::Instance(); }

    engine::Ref<engine::SceneObject> btn_ok;
    engine::Ref<engine::SceneObject> btn_cancel;
    engine::Ref<engine::TextGraphic> tx_title;
    engine::Ref<engine::TextGraphic> tx_content;
    engine::Ref<engine::TextGraphic> tx_ok;
    engine::Ref<engine::TextGraphic> tx_cancel;
    std::function<void(bool)> onComplete;

    // Empty texts show their defaults; a backslash followed by "n" in the message is a line break.
    // Set onComplete right after the call: the user cannot answer before it returns.
    void OkAndCancel(std::string_view title, std::string_view msg, std::string_view okStr,
                     std::string_view cancelStr);
    void OkAndCancel(std::string_view msg, std::string_view okStr = "",
                     std::string_view cancelStr = "");
    void Ok(std::string_view title, std::string_view msg, std::string_view okStr);
    void Ok(std::string_view msg, std::string_view okStr = "");

    void Init() override;
    void OnClick(engine::SceneObject* obj, engine::PointerEvent* eventData) override;

    // The message as shown: every backslash followed by "n" becomes a line feed.
    static std::string ExpandLineBreaks(std::string_view msg);

private:
    struct Texts {
        std::string title;
        std::string msg;
        std::string ok;
        std::string cancel;
    };

    void Show(Texts texts);
    void WriteTexts(const Texts& texts);
    void Answer(bool ok);
};
