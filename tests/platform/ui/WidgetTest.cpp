/*
 * Drives widgets through setters and simulated pointer input, and checks the resulting values,
 * notifications, colours and meshes. The widget tests share a fixture with one event system and
 * one overlay canvas; input given to the driver is followed by Frame, which ticks the engine.
 * Listeners append to local vectors, so comparing a whole list also proves that sets without a
 * change reported nothing. The notification tests need no engine, and the last test checks the
 * type and field registries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/TypeRegistry.h"
#include "platform/resources/FieldRegistry.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiTypes.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace engine {
namespace {

using uitest::UiTest;

class WidgetTest : public UiTest {
protected:
    WidgetTest() {
        SceneObject::Create("EventSystem").AddComponent<EventSystem>();
        canvas = &MakeCanvas("Canvas");
    }
    // Press and release get a frame each, so the engine ticks once with the pointer down and once
    // with it up.
    void Tap(Vector2 p) {
        input.Press(p);
        Frame();
        input.Release();
        Frame();
    }
    Canvas* canvas = nullptr;
};

TEST(NotificationTest, ChangesDuringInvokeTakeEffectNextTime) {
    Notification<int> n;
    std::vector<std::string> calls;
    // Declared ahead of the first listener, which captures it by reference and so sees the id
    // assigned further down.
    Notification<int>::ListenerId second = 0;
    n.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        n.Remove(second);
        n.Add([&](int w) { calls.push_back("added " + std::to_string(w)); });
    });
    second = n.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    // The first listener removes the second and adds another while this call is under way, yet the
    // second still runs and the new one does not.
    n.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
    calls.clear();
    // The first listener adds one more here too, but only the one added during Invoke(1) is
    // called.
    n.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "added 2"}));
    EXPECT_FALSE(n.Remove(second));
}

TEST(NotificationTest, ThrowingListenerIsLoggedAndTheRestRun) {
    ScopedConsoleCapture capture;
    Notification<> n;
    int ran = 0;
    n.Add([] { throw std::runtime_error("listener broke"); });
    n.Add([&] { ++ran; });
    n.Invoke();
    EXPECT_EQ(ran, 1);
    const auto ex = capture.Sink().Messages(LogKind::Exception);
    ASSERT_EQ(ex.size(), 1u);
    EXPECT_NE(ex[0].find("listener broke"), std::string::npos);
}

TEST_F(WidgetTest, SliderClampsAndNotifiesOnlyOnChange) {
    Slider& s =
        MakeRect("slider", canvas->Owner(), {0, 0}, {200, 20}).Owner().AddComponent<Slider>();
    std::vector<float> seen;
    s.onValueChanged.Add([&](float v) { seen.push_back(v); });
    struct Step {
        float set;
        float expected;
    };
    // Five sets give four notifications: the second 0.25 changes nothing, while 2.0 and -0.5 are
    // clamped to the range 0 .. 1 and reported as 1 and 0.
    const Step steps[] = {
        {0.25f, 0.25f}, {0.25f, 0.25f}, {2.0f, 1.0f}, {-0.5f, 0.0f}, {0.75f, 0.75f}};
    for (const Step& st : steps) {
        s.SetValue(st.set);
        EXPECT_FLOAT_EQ(s.Value(), st.expected) << "set " << st.set;
    }
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f, 0.0f, 0.75f}));

    s.SetMaxValue(10);
    s.SetWholeNumbers(true);
    s.SetValue(3.4f);
    EXPECT_FLOAT_EQ(s.Value(), 3.0f);
    s.SetMaxValue(2);  // shrinking the range pulls the value in, with a notification
    EXPECT_FLOAT_EQ(s.Value(), 2.0f);
    EXPECT_FLOAT_EQ(seen.back(), 2.0f);
    // Had this notified, the last entry would be 0 rather than 2.
    s.SetValueWithoutNotify(0);
    EXPECT_FLOAT_EQ(seen.back(), 2.0f);
}

TEST_F(WidgetTest, SliderFollowsPressAndDragAndMovesItsFill) {
    // The background image is what the pointer hits.
    LayoutRect& rect =
        MakeImage("slider", canvas->Owner(), {0, 0}, {200, 20}).Rect();  // x 540 .. 740
    Slider& s = rect.Owner().AddComponent<Slider>();
    LayoutRect& fill = MakeRect("fill", rect.Owner(), {0, 0}, {0, 0});
    s.fillRect = &fill;
    std::vector<float> seen;
    s.onValueChanged.Add([&](float v) { seen.push_back(v); });
    // The value is the pointer's share of the width: (590 - 540) / 200 = 0.25, then (692 - 540) /
    // 200 = 0.76; 900 lies past the right edge and clamps to 1.
    input.Press({590, 360});
    Frame();
    EXPECT_NEAR(s.Value(), 0.25f, 1e-4);
    input.Move({692, 360});  // a slider drags from the first pixel
    Frame();
    EXPECT_NEAR(s.Value(), 0.76f, 1e-4);
    input.Move({900, 360});
    Frame();
    EXPECT_FLOAT_EQ(s.Value(), 1.0f);
    input.Release();
    Frame();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, 1.0f);
    // The fill follows the value through its right anchor, also when code sets it, while the left
    // anchor stays at 0.
    s.SetValue(0.5f);
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, 0.5f);
    EXPECT_FLOAT_EQ(fill.AnchorMin().x, 0.0f);
}

TEST_F(WidgetTest, ScrollBarClampsAndSnapsToSteps) {
    ScrollBar& bar =
        MakeRect("bar", canvas->Owner(), {0, 0}, {20, 200}).Owner().AddComponent<ScrollBar>();
    std::vector<float> seen;
    bar.onValueChanged.Add([&](float v) { seen.push_back(v); });
    bar.SetValue(1.5f);
    bar.SetValue(1.0f);
    // Three steps allow 0, 0.5 and 1, so 0.3 snaps to 0.5, the nearest.
    bar.SetNumberOfSteps(3);
    bar.SetValue(0.3f);
    EXPECT_FLOAT_EQ(bar.Value(), 0.5f);
    bar.SetSize(-1);
    EXPECT_FLOAT_EQ(bar.Size(), 0.0f);
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 0.5f}));
}

TEST_F(WidgetTest, DropdownKeepsValueAmongOptionsAndShowsCaption) {
    SceneObject& o = MakeRect("dropdown", canvas->Owner(), {0, 0}, {200, 40}).Owner();
    Dropdown& d = o.AddComponent<Dropdown>();
    RichLabel& caption =
        MakeRect("caption", o, {0, 0}, {200, 40}).Owner().AddComponent<RichLabel>();
    d.captionText = &caption;
    std::vector<int> seen;
    d.onValueChanged.Add([&](int v) { seen.push_back(v); });
    d.AddOptions({"低", "中", "高"});
    EXPECT_EQ(caption.Text(), "低");
    d.SetValue(2);
    d.SetValue(7);  // past the end: the last option, which it already is
    EXPECT_EQ(d.Value(), 2);
    EXPECT_EQ(caption.Text(), "高");
    d.SetValue(-3);
    EXPECT_EQ(d.Value(), 0);
    d.SetValue(1);
    // With no options left the value falls back to 0 and the caption empties. The value was 1, so
    // this counts as a change and gives the last 0 in seen.
    d.ClearOptions();
    EXPECT_EQ(d.Value(), 0);
    EXPECT_EQ(caption.Text(), "");
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 1, 0}));

    d.AddOptions({"a"});
    Tap({640, 360});
    EXPECT_TRUE(d.IsExpanded());
    Tap({640, 360});
    EXPECT_FALSE(d.IsExpanded());
}

TEST_F(WidgetTest, InputFieldNotifiesTextChangesAndLimitsCharacters) {
    SceneObject& o = MakeRect("field", canvas->Owner(), {0, 0}, {200, 40}).Owner();
    RichInputField& field = o.AddComponent<RichInputField>();
    RichLabel& label = MakeRect("text", o, {0, 0}, {200, 40}).Owner().AddComponent<RichLabel>();
    Label& placeholder = MakeRect("hint", o, {0, 0}, {200, 40}).Owner().AddComponent<Label>();
    field.textComponent = &label;
    field.placeholder = &placeholder;
    std::vector<std::string> changed, ended;
    field.onValueChanged.Add([&](const std::string& t) { changed.push_back(t); });
    field.onEndEdit.Add([&](const std::string& t) { ended.push_back(t); });

    field.SetText("<b>你好</b>");
    field.SetText("<b>你好</b>");  // unchanged: no notification
    EXPECT_EQ(label.Text(), "<b>你好</b>");
    EXPECT_EQ(label.DisplayedText(), "你好");
    EXPECT_FALSE(placeholder.Enabled());

    // The limit counts the raw text, markup included, so two characters leave "<b" and not the two
    // displayed ones.
    field.SetCharacterLimit(2);
    EXPECT_EQ(field.Text(), "<b");
    // Zero lifts the limit, so the four characters set next are kept whole.
    field.SetCharacterLimit(0);
    field.SetText("提示确定");
    // Each of these characters takes three bytes in UTF-8, so a byte limit would have kept just
    // the first.
    field.SetCharacterLimit(3);
    EXPECT_EQ(field.Text(), "提示确");  // three characters, not three bytes
    field.SetText("");
    EXPECT_TRUE(placeholder.Enabled());
    EXPECT_EQ(changed, (std::vector<std::string>{"<b>你好</b>", "<b", "提示确定", "提示确", ""}));

    Tap({640, 360});  // selects the field
    Tap({100, 100});  // deselects it: editing ends
    EXPECT_EQ(ended, (std::vector<std::string>{""}));
}

TEST_F(WidgetTest, ButtonClicksOnlyWhenInteractable) {
    Image& image = MakeImage("button", canvas->Owner(), {0, 0}, {100, 100});
    Button& button = image.Owner().AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    // Disabling tints the image with the disabled colour at once, with no frame in between.
    button.SetInteractable(false);
    EXPECT_TRUE(Color::Approximately(image.GetColor(), button.colors.disabledColor));
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    button.SetInteractable(true);
    // A group on the canvas object reaches the button below it, so the tap is refused although the
    // button's own flag is true.
    AlphaGroup& group = canvas->Owner().AddComponent<AlphaGroup>();
    group.interactable = false;
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    group.interactable = true;
    Tap({1000, 100});  // a tap elsewhere
    EXPECT_EQ(clicks, 1);
    Tap({640, 360});
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTest, ColourChangeMarksVerticesDirtyAndCallsListeners) {
    Image& image = MakeImage("img", canvas->Owner(), {0, 0}, {100, 50});
    int dirty = 0;
    image.DirtyVerticesCallbacks().Add([&] { ++dirty; });
    // Clears the dirty flag first, so the checks below see only what the colour change does.
    image.Rebuild();
    EXPECT_FALSE(image.VerticesDirty());
    image.SetColor(Color::Red());
    image.SetColor(Color::Red());
    EXPECT_EQ(dirty, 1);
    EXPECT_TRUE(image.VerticesDirty());
    const MeshBuilder& mesh = image.Rebuild();
    // The image is one quad of two triangles with positions relative to its centre, so vertex 2 of
    // the 100 x 50 rect is at half the size, {50, 25}.
    ASSERT_EQ(mesh.VertexCount(), 4u);
    EXPECT_EQ(mesh.IndexCount(), 6u);
    EXPECT_EQ(mesh.Vertices()[2].position, (Vector3{50, 25, 0}));
    EXPECT_EQ(mesh.Vertices()[0].color, Color::Red());
}

TEST_F(WidgetTest, TypesAreRegisteredWithTheirFields) {
    ASSERT_TRUE(RegisterUiTypes());
    const char* types[] = {
        "LayoutRect", "Camera",     "Canvas",     "CanvasSizer", "Image",
        "RawImage",   "Label",      "RichLabel",  "InputField",  "RichInputField",
        "Dropdown",   "Slider",     "ScrollBar",  "Button",      "InteractiveWidget",
        "AlphaGroup", "EventRelay", "EventSystem"};
    for (const char* t : types) EXPECT_TRUE(TypeRegistry::Instance().Contains(t)) << t;
    // Creating by name has to yield the concrete type, which the cast proves.
    auto made = TypeRegistry::Instance().Create("Slider");
    EXPECT_NE(dynamic_cast<Slider*>(made.get()), nullptr);
    EXPECT_TRUE(FieldRegistry::Instance().IsTransformKind("LayoutRect"));
    for (const char* f : {"value", "minValue", "interactable"})
        EXPECT_TRUE(FieldRegistry::Instance().Find("Slider", f)) << f;
    EXPECT_TRUE(FieldRegistry::Instance().Find("RichLabel", "color"));  // from the graphic base
    EXPECT_TRUE(FieldRegistry::Instance().Find("LayoutRect", "anchoredPosition"));
}

}  // namespace
}  // namespace engine
