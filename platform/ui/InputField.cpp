/*
 * Changes to the text go through Set, which cuts the new text to the limit, returns early if
 * nothing changed, then stores it and refreshes label and placeholder before it notifies, so
 * listeners see a field that already shows the new text.
 */
#include "platform/ui/InputField.h"

namespace engine {

std::string TruncateUtf8(const std::string& text, int limit) {
    if (limit <= 0) return text;
    std::size_t i = 0;
    int count = 0;
    while (i < text.size() && count < limit) {
        // With limit 2, the bytes 61 C3 A9 62 give one step of one byte and one of two, so i stops
        // at 3.
        ++i;  // the lead byte
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++count;
    }
    return text.substr(0, i);
}

void TextInputBase::Set(std::string text, bool notify) {
    text = TruncateUtf8(text, characterLimit_);
    if (text == text_) return;
    text_ = std::move(text);
    Show();
    if (notify) onValueChanged.Invoke(text_);
}

void TextInputBase::SetText(std::string text) {
    Set(std::move(text), true);
}

void TextInputBase::SetTextWithoutNotify(std::string text) {
    Set(std::move(text), false);
}

void TextInputBase::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    // Cuts the present text to the new limit at once; listeners hear of it only if something was
    // cut.
    Set(text_, true);
}

void TextInputBase::AppendTyped(const std::string& typed) {
    if (!IsEnabledInTree() || !IsInteractable()) return;
    SetText(text_ + typed);
}

void TextInputBase::OnEnabled() {
    InteractiveWidget::OnEnabled();
    Show();
}

void TextInputBase::Show() {
    if (TextGraphic* label = TextComponent()) label->SetText(text_);
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void TextInputBase::OnDeselect(UiEvent& eventData) {
    InteractiveWidget::OnDeselect(eventData);
    onEndEdit.Invoke(text_);
}

void TextInputBase::OnSubmit(UiEvent&) {
    if (!IsEnabledInTree() || !IsInteractable()) return;
    onEndEdit.Invoke(text_);
}

}  // namespace engine
