#pragma once

#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/resources/Assets.h"
#include "platform/ui/Image.h"
#include "platform/ui/InteractiveWidget.h"
#include "platform/ui/Notification.h"
#include "platform/ui/Text.h"

namespace engine {

struct DropdownOption {
    std::string text;
    Ref<Sprite> image;
};

// A choice among options. The value is the index of the chosen option, kept inside the options
// (0 with none); the caption label and image show the chosen one. `onValueChanged` is notified with
// the new index whenever it changes. A click opens or closes the list (this engine draws no list:
// IsExpanded says whether it would show).
class Dropdown : public InteractiveWidget,
                 public TapReceiver,
                 public SubmitReceiver,
                 public CancelReceiver {
public:
    Dropdown() = default;

    Notification<int> onValueChanged;
    Ref<RichLabel> captionText;
    Ref<Image> captionImage;

    const std::vector<DropdownOption>& Options() const { return options_; }
    // Keeps the value where it is when still valid, else brings it into range (notifying).
    void SetOptions(std::vector<DropdownOption> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int Value() const { return value_; }
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void RefreshShownValue();

    bool IsExpanded() const { return expanded_; }
    void Show();
    void Hide();

    void OnTap(PointerEvent& eventData) override;
    void OnSubmit(UiEvent& eventData) override;
    void OnCancel(UiEvent& eventData) override;

protected:
    void OnEnabled() override;

private:
    int ClampIndex(int index) const;
    void Set(int index, bool notify);

    std::vector<DropdownOption> options_;
    int value_ = 0;
    bool expanded_ = false;
};

}  // namespace engine
