/*
 * Drives the UI helpers from end to end: a view is loaded from a JSON file, handlers are bound by
 * object name, simulated pointer input is set, and frames are run so that the event system
 * delivers it. Input takes effect in the frame that follows, so each press, move and release needs
 * a frame of its own. The tests then compare the recorded calls, with time stamps where timing
 * matters, and the console lines of refused bindings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/resources/ViewTemplate.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "tests/ui/utility/UtilityFixture.h"
#include "ui/gesture/EventTriggerListener.h"
#include "ui/utility/UIUtility.h"

namespace {

using engine::PointerEvent;
using engine::SceneObject;
using Lines = std::vector<std::string>;
using uiparts_test::Stamp;

// A full-screen overlay canvas with a 200 x 100 button in its centre (screen 540..740 x 310..410)
// and a plain panel at its right (screen 1000..1200).
constexpr const char* kView = R"({
  "name": "uiview_row",
  "transform": {"type": "LayoutRect"},
  "components": [{"type": "Canvas"}],
  "children": [
    {"name": "btn_ok",
     "transform": {"type": "LayoutRect", "fields": {"sizeDelta": [200, 100]}},
     "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "panel",
     "transform": {"type": "LayoutRect",
                   "fields": {"sizeDelta": [200, 200], "anchoredPosition": [460, 0]}},
     "components": [{"type": "Image"}]}
  ]
})";

// A sixteenth is exact in binary, so adding it repeatedly brings no rounding and the stamps can be
// compared as text: eight steps after 1.0625 is exactly 1.5625.
constexpr double kStep = 1.0 / 16;

class RealPathTest : public uiparts_test::UtilityFixture {
protected:
    RealPathTest() {
        const auto file = folder.Path() / "app" / "resources" / "Views" / "uiview_row.json";
        std::filesystem::create_directories(file.parent_path());
        testsupport::WriteFile(file, kView);
        SceneObject::Create("EventSystem").AddComponent<engine::EventSystem>();
        auto view = engine::Resources::Load<engine::ViewTemplate>("Views/uiview_row");
        // googletest's fatal assertions can't be used in a constructor, so a failed load is only
        // recorded and leaves root null. The tests therefore begin by asserting Root().
        EXPECT_TRUE(view) << ::testing::PrintToString(ConsoleLines(engine::LogKind::Error));
        if (view) root = engine::Instantiate(*view);
        Frame(1.0);  // past the click guard's first tenth of a second
    }

    engine::LayoutRect* Root() {
        return root ? dynamic_cast<engine::LayoutRect*>(&root->GetTransform()) : nullptr;
    }

    // The handler keeps the pointer, not a copy of the text, so what has to outlive the binding;
    // the tests pass string literals.
    UIUtility::PointerHandle Recorder(const char* what) {
        return [this, what](SceneObject* go, PointerEvent*) {
            log.push_back(Stamp(go->Name() + ":" + what));
        };
    }

    SceneObject* root = nullptr;
};

TEST_F(RealPathTest, TapOnABoundButtonClicksItOnce) {
    ASSERT_NE(Root(), nullptr);
    std::vector<SceneObject*> objects;
    std::vector<engine::Vector2> positions;
    SceneObject* bound =
        UIUtility::BindClickEvent(Root(), "btn_ok", [&](SceneObject* go, PointerEvent* d) {
            objects.push_back(go);
            positions.push_back(d->position);
        });
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->Name(), "btn_ok");
    input.Press({600, 350});
    Frame(kStep);
    input.Release();
    // Half a second more, in which a late or repeated click would still spoil the one-element
    // lists.
    for (int i = 0; i < 8; ++i) Frame(kStep);
    EXPECT_EQ(objects, std::vector<SceneObject*>{bound});
    EXPECT_EQ(positions, (std::vector<engine::Vector2>{{600, 350}}));
}

// Seven handlers share one button, so each part also shows which of them stay quiet. The clock
// runs on from 1.0 through all parts: one frame more or less shifts every later stamp.
TEST_F(RealPathTest, GesturesThroughInputAndTheEventSystem) {
    ASSERT_NE(Root(), nullptr);
    engine::LayoutRect* r = Root();
    UIUtility::BindClickEvent(r, "btn_ok", Recorder("click"));
    UIUtility::BindDoubleClickEvent(r, "btn_ok", Recorder("double"));
    UIUtility::BindPressDownEvent(r, "btn_ok", Recorder("press"));
    UIUtility::BindPressUpEvent(r, "btn_ok", Recorder("up"));
    UIUtility::BindDragBeginEvent(r, "btn_ok", Recorder("begin"));
    UIUtility::BindDragEvent(r, "btn_ok", Recorder("drag"));
    UIUtility::BindDragEndEvent(r, "btn_ok", Recorder("end"));
    SceneObject* btn = UIUtility::Control("btn_ok", root);
    EventTriggerListener* listener = btn->GetComponent<EventTriggerListener>();
    ASSERT_NE(listener, nullptr);

    // Long press: fires at 0.5 s of holding, not at the press; the release is "up", not a click.
    input.Press({640, 360});
    Frame(kStep);  // 1.0625: the press
    // Ends at 1.5, which is 0.4375 s after the press and still too early.
    for (int i = 0; i < 7; ++i) Frame(kStep);
    EXPECT_EQ(log, Lines{});
    Frame(kStep);  // 1.5625: 0.5 s after the press
    EXPECT_EQ(log, (Lines{"btn_ok:press@1.5625"}));
    input.Release();
    for (int i = 0; i < 4; ++i) Frame(kStep);
    EXPECT_EQ(log, (Lines{"btn_ok:press@1.5625", "btn_ok:up@1.6250"}));

    // Drag: the engine's threshold passed, the click is gone.
    log.clear();
    input.Press({600, 360});
    Frame(kStep);
    // 100 pixels along but still on the button (540..740), so the click is missing because of the
    // drag and not because the pointer left. Begin and the first drag arrive in the same frame.
    input.Move({700, 360});
    Frame(kStep);
    input.Release();
    for (int i = 0; i < 4; ++i) Frame(kStep);
    EXPECT_EQ(log, (Lines{"btn_ok:begin@1.9375", "btn_ok:drag@1.9375", "btn_ok:end@2.0000"}));

    // Double click: off by default, so a double tap is two clicks; once turned on, one double.
    log.clear();
    const auto doubleTap = [&] {
        for (int tap = 0; tap < 2; ++tap) {
            input.Press({640, 360});
            Frame(kStep);
            input.Release();
            Frame(kStep);
        }
        // Another 0.375 s gives a late single click time to appear before the log is compared.
        for (int i = 0; i < 6; ++i) Frame(kStep);
    };
    doubleTap();
    EXPECT_EQ(log, (Lines{"btn_ok:click@2.3125", "btn_ok:click@2.4375"}));

    log.clear();
    listener->SetIsEnableDoubleClick(true);
    // Presses fall at 2.875 and 3.0, releases at 2.9375 and 3.0625. The double arrives with the
    // second release, and the first tap leaves no click of its own.
    doubleTap();
    EXPECT_EQ(log, (Lines{"btn_ok:double@3.0625"}));
}

// An unknown name under a real root warns once; a null root or object is refused without a word.
// Looking up the same name through Control lands in the error list instead.
TEST_F(RealPathTest, BindersRefuseMissingTargets) {
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(UIUtility::BindClickEvent(Root(), "btn_missing", Recorder("click")), nullptr);
    EXPECT_EQ(UIUtility::BindClickEvent(static_cast<engine::LayoutRect*>(nullptr), "btn_ok",
                                        Recorder("click")),
              nullptr);
    EXPECT_EQ(UIUtility::BindScrollEvent(static_cast<SceneObject*>(nullptr), Recorder("scroll")),
              nullptr);
    EXPECT_EQ(ConsoleLines(engine::LogKind::Warning),
              (Lines{"!!预件uiview_row下未找到btn_missing"}));
    EXPECT_EQ(UIUtility::Control("btn_missing", root), nullptr);
    EXPECT_EQ(ConsoleLines(engine::LogKind::Error),
              (Lines{"查找不到游戏物体，uiview_row下的btn_missing"}));
}

TEST_F(RealPathTest, ButtonClickFormsAndTriggerEntries) {
    ASSERT_NE(Root(), nullptr);
    Lines calls;
    engine::Button* b1 =
        UIUtility::BindButtonClick(Root(), "btn_ok", [&] { calls.push_back("plain"); });
    // The 7 is fixed at binding time and handed over at each click. Handlers add up on the one
    // button instead of replacing each other, and they run in the order of binding.
    engine::Button* b2 = UIUtility::BindButtonClick<int>(
        Root(), "btn_ok", [&](int n) { calls.push_back("param " + std::to_string(n)); }, 7);
    SceneObject* btn = UIUtility::Control("btn_ok", root);
    engine::Button* b3 = UIUtility::BindButtonClick<std::string>(
        btn, [&](std::string s) { calls.push_back(s); }, std::string("captured"));
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1, b2);
    EXPECT_EQ(b1, b3);
    EXPECT_EQ(UIUtility::BindButtonClick(Root(), "panel", [] {}), nullptr);  // no button there
    EXPECT_EQ(UIUtility::BindButtonClick(static_cast<SceneObject*>(nullptr), [] {}), nullptr);

    // A trigger entry on the panel, which has neither trigger nor selectable yet.
    SceneObject* panel = UIUtility::Control("panel", root);
    // Binding adds what the panel lacks: a relay that holds the entry, and an interactive widget
    // whose transition is None.
    EXPECT_EQ(UIUtility::BindUIEvent(panel, engine::UiEventKind::PressDown,
                                     [&](engine::UiEvent&) { calls.push_back("trigger"); }),
              panel);
    ASSERT_NE(panel->GetComponent<engine::InteractiveWidget>(), nullptr);
    EXPECT_EQ(panel->GetComponent<engine::InteractiveWidget>()->transition,
              engine::StateTransition::None);
    EXPECT_EQ(panel->GetComponent<engine::EventRelay>()->triggers.size(), 1u);
    EXPECT_EQ(
        UIUtility::BindUIEvent(nullptr, engine::UiEventKind::PressDown, [](engine::UiEvent&) {}),
        nullptr);

    input.Press({640, 360});
    Frame(kStep);
    input.Release();
    Frame(kStep);
    input.Press({1100, 360});
    Frame(kStep);
    input.Release();
    Frame(kStep);
    // The first tap runs the button's three handlers. The second, at x = 1100 within the panel's
    // 1000..1200, runs the trigger. The refused bindings leave no entry.
    EXPECT_EQ(calls, (Lines{"plain", "param 7", "captured", "trigger"}));
}

}  // namespace
