/*
 * Keeps a chosen index valid while options and value change, and mirrors the choice in the
 * caption. Changes of value go through Set, which clamps, stores, redraws the caption and then
 * notifies; opening and closing is a separate flag driven by events.
 */
#include "platform/ui/Dropdown.h"

namespace engine {

int Dropdown::ClampIndex(int index) const {
    if (options_.empty() || index < 0) return 0;
    const int last = static_cast<int>(options_.size()) - 1;
    return index > last ? last : index;
}

void Dropdown::Set(int index, bool notify) {
    index = ClampIndex(index);
    // Compared after clamping, so asking for 9 when the last of 3 options is already chosen
    // notifies nobody. The caption is still redrawn, since the option behind the same index may be
    // new.
    if (index == value_) {
        RefreshShownValue();
        return;
    }
    value_ = index;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int index) {
    Set(index, true);
}
void Dropdown::SetValueWithoutNotify(int index) {
    Set(index, false);
}

void Dropdown::SetOptions(std::vector<DropdownOption> options) {
    options_ = std::move(options);
    // With value 4 and three new options the value becomes 2 and listeners hear it.
    Set(value_, true);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options_.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    Set(0, true);
}

void Dropdown::RefreshShownValue() {
    const DropdownOption* chosen =
        options_.empty() ? nullptr : &options_[static_cast<std::size_t>(value_)];
    if (RichLabel* label = captionText.Get()) label->SetText(chosen ? chosen->text : std::string());
    if (Image* image = captionImage.Get()) {
        image->SetSprite(chosen ? chosen->image : Ref<Sprite>());
        // An option without a sprite hides the image component.
        image->SetEnabled(chosen && chosen->image);
    }
}

void Dropdown::Show() {
    if (IsEnabledInTree() && IsInteractable()) expanded_ = true;
}

void Dropdown::Hide() {
    expanded_ = false;
}

void Dropdown::OnTap(PointerEvent& eventData) {
    if (eventData.button != PointerButton::Left) return;
    if (expanded_)
        Hide();
    else
        Show();
}

void Dropdown::OnSubmit(UiEvent&) {
    Show();
}

void Dropdown::OnCancel(UiEvent&) {
    Hide();
}

void Dropdown::OnEnabled() {
    InteractiveWidget::OnEnabled();
    RefreshShownValue();
}

}  // namespace engine
