#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "platform/ui/InteractiveWidget.h"
#include "platform/ui/Notification.h"
#include "platform/ui/Text.h"

namespace engine {

// An editable text shown through a text component, with a placeholder graphic shown while the text
// is empty. `onValueChanged` is notified with the new text whenever the text changes (not when it
// is set to what it already is); `onEndEdit` when the field loses the selection or is submitted. A
// character limit above 0 cuts longer texts, counting characters (UTF-8 code points), not bytes.
class TextInputBase : public InteractiveWidget, public SubmitReceiver {
public:
    Notification<const std::string&> onValueChanged;
    Notification<const std::string&> onEndEdit;
    Ref<Graphic> placeholder;

    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    int CharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);

    // Typed input: appended to the text as if entered at its end.
    void AppendTyped(const std::string& typed);

    void OnDeselect(UiEvent& eventData) override;
    void OnSubmit(UiEvent& eventData) override;

protected:
    TextInputBase() = default;
    void OnEnabled() override;
    virtual TextGraphic* TextComponent() const = 0;

private:
    void Set(std::string text, bool notify);
    void Show();

    std::string text_;
    int characterLimit_ = 0;
};

class InputField : public TextInputBase {
public:
    InputField() = default;
    Ref<Label> textComponent;

protected:
    TextGraphic* TextComponent() const override { return textComponent.Get(); }
};

// Shows its text through a rich label, so the text may carry markup.
class RichInputField : public TextInputBase {
public:
    RichInputField() = default;
    Ref<RichLabel> textComponent;

protected:
    TextGraphic* TextComponent() const override { return textComponent.Get(); }
};

// The first `limit` code points of a UTF-8 text (all of it for a limit of 0 or less). A sequence
// cut off by the end of the text counts as one code point.
std::string TruncateUtf8(const std::string& text, int limit);

}  // namespace engine
