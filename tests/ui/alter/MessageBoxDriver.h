#pragma once

// Drives the built-in message box as its user would: what it shows, and taps on its buttons.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Input.h"
#include "tests/ui/panel/UiTestEnv.h"
#include "ui/alter/AlterView.h"

namespace uitest {

// The message box's title, message and button texts as shown.
struct BoxTexts {
    std::string title, content, ok, cancel;
    bool operator==(const BoxTexts&) const = default;
};

inline BoxTexts BoxShows() {
    const AlterView& box = AlterView::Instance();
    return {box.tx_title->Text(), box.tx_content->Text(), box.tx_ok->Text(), box.tx_cancel->Text()};
}

// A tap at the centre of the box's button ("btn_sure" or "btn_cancel"), as a finger would make
// it.
inline void TapBoxButton(UiTestEnv& env, engine::InputDriver& input, const char* button) {
    engine::SceneObject* target =
        AlterView::Instance().m_viewObj->FindChild(std::string("bg/") + button);
    ASSERT_NE(target, nullptr) << button;
    TapCentre(env, input, *target);
}

}  // namespace uitest
