/*
 * Exercises the UI helpers on live scene objects: finding objects and components by name, and
 * passing values to and from widgets. The lookup tests share a small tree that the fixture's
 * constructor builds afresh for each test, since googletest makes a new fixture object every time;
 * the value tests put single widgets on named objects. Most tests check a pointer or stored value
 * first and then the exact console lines, because a call that is refused must also be either
 * silent or reported in a fixed wording.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/ui/utility/UtilityFixture.h"
#include "ui/utility/UIUtility.h"
#include "ui/utility/UIUtilityEx.h"

namespace {

using engine::LayoutRect;
using engine::LogKind;
using engine::SceneObject;
using Lines = std::vector<std::string>;

// root
//   a            (rect)   children: x (rect, Label), target (rect)       <- deeper "target"
//   target       (rect)   direct child: wins over the deeper one
//   b            (rect)   children: y (rect) with child "deep" (rect)
//   plain        (plain)  child: hidden (rect) — not reachable through rect searches
//   c            (rect)   child: twin (rect); d (rect) child: twin (rect)
class LookupTest : public uiparts_test::UtilityFixture {
protected:
    // The order of creation matters: a comes before the direct target, and c before d. A plain
    // depth-first walk would meet the target under a first, so the table below can tell the two
    // search orders apart. A node inserted here may change which of two equal names wins.
    LookupTest() {
        root = &Rect("root");
        SceneObject& r = root->Owner();
        a = &Rect("a", &r);
        x = &Rect("x", &a->Owner());
        x->Owner().AddComponent<engine::Label>();
        deepTarget = &Rect("target", &a->Owner());
        target = &Rect("target", &r);
        b = &Rect("b", &r);
        y = &Rect("y", &b->Owner());
        deep = &Rect("deep", &y->Owner());
        plain = &Plain("plain", &r);
        hidden = &Rect("hidden", plain);
        c = &Rect("c", &r);
        twinC = &Rect("twin", &c->Owner());
        d = &Rect("d", &r);
        twinD = &Rect("twin", &d->Owner());
    }
    LayoutRect *root, *a, *x, *deepTarget, *target, *b, *y, *deep, *hidden, *c, *twinC, *d, *twinD;
    SceneObject* plain;
};

TEST_F(LookupTest, SearchOrderAndReach) {
    // The columns differ in one row only: the transform form passes through the plain node to
    // reach hidden, while the rect form stops there. All pointers are held as Transform, so null
    // and LayoutRect results compare alike.
    struct Case {
        const char* name;
        const engine::Transform* byRect;       // the layout-rect form
        const engine::Transform* byTransform;  // the transform form
    };
    const std::vector<Case> table = {
        {"target", target, target},  // a direct child beats a deeper one
        {"twin", twinC, twinC},      // the grandchild under the lower-index child
        {"deep", deep, deep},        // great-grandchild
        {"x", x, x},
        {"hidden", nullptr, hidden},   // under a child without a layout rect
        {"root", nullptr, nullptr},    // the root itself never matches
        {"Target", nullptr, nullptr},  // names are case-sensitive
        {"", nullptr, nullptr},
        {"nothing", nullptr, nullptr},
    };
    for (const Case& t : table) {
        EXPECT_EQ(UIUtility::Control(t.name, root), t.byRect) << t.name;
        EXPECT_EQ(UIUtility::Control(t.name, static_cast<engine::Transform*>(root)), t.byTransform)
            << t.name;
    }
    EXPECT_EQ(UIUtility::Control("a", static_cast<LayoutRect*>(nullptr)), nullptr);
    EXPECT_EQ(UIUtility::Control("a", deep), nullptr);  // a root without children
    EXPECT_TRUE(ConsoleLines(LogKind::Error).empty());
    EXPECT_TRUE(ConsoleLines(LogKind::Warning).empty());
}

TEST_F(LookupTest, GenericFormFindsTheFirstWithTheComponent) {
    // A second "x" without a label sits before the labelled one in search order.
    Rect("x", &root->Owner()).Owner().SetSiblingIndex(0);
    // The unlabelled x is now root's first child. A search by name alone would end there and yield
    // no label, so the generic form has to carry on to the x under a.
    EXPECT_EQ(UIUtility::Control<engine::Label>("x", root),
              x->Owner().GetComponent<engine::Label>());
    EXPECT_EQ(UIUtility::Control<engine::Label>("target", root), nullptr);
    EXPECT_EQ(UIUtility::Control<engine::Label>("x", static_cast<engine::Transform*>(root)),
              x->Owner().GetComponent<engine::Label>());
}

// This form also gets below the plain node. A miss returns null and writes one error with the
// root's name and the wanted one. A null root counts as a miss, and since it has no name its
// message starts directly with 下的 after the comma.
TEST_F(LookupTest, SceneObjectFormWritesTheMiss) {
    EXPECT_EQ(UIUtility::Control("deep", &root->Owner()), &deep->Owner());
    EXPECT_EQ(UIUtility::Control("hidden", &root->Owner()), &hidden->Owner());
    EXPECT_EQ(UIUtility::Control("nope", &root->Owner()), nullptr);
    EXPECT_EQ(UIUtility::Control("nope", static_cast<SceneObject*>(nullptr)), nullptr);
    EXPECT_EQ(ConsoleLines(LogKind::Error),
              (Lines{"查找不到游戏物体，root下的nope", "查找不到游戏物体，下的nope"}));
}

TEST_F(LookupTest, GetComponentRules) {
    auto& ownLabel = root->Owner().AddComponent<engine::Label>();
    EXPECT_EQ(UIUtility::GetComponent<engine::Label>(root, ""), &ownLabel);
    EXPECT_EQ(UIUtility::GetComponent<engine::Label>(root, "x"),
              x->Owner().GetComponent<engine::Label>());
    // Here the object exists but has no label, which is not worth a warning. Of the calls below
    // only the unknown name under a real root warns; a null root and the unlabelled hidden node
    // give a quiet null.
    EXPECT_EQ(UIUtility::GetComponent<engine::Label>(root, "target"), nullptr);  // silent
    EXPECT_TRUE(ConsoleLines(LogKind::Warning).empty());
    EXPECT_EQ(UIUtility::GetComponent<engine::Label>(root, "missing"), nullptr);
    EXPECT_EQ(UIUtility::GetComponent<engine::Label>(static_cast<LayoutRect*>(nullptr), "x"),
              nullptr);
    EXPECT_EQ(
        UIUtility::GetComponent<engine::Label>(static_cast<engine::Transform*>(root), "hidden"),
        nullptr);
    EXPECT_EQ(ConsoleLines(LogKind::Warning), (Lines{"!!预件root下未找到missing"}));
}

// The two strings serve only the message: p and n appear in the warning when the pointer is null.
// IsExist takes no names, so its warning is a fixed line. The two-line list also proves that the
// non-null calls wrote nothing.
TEST_F(LookupTest, ExistenceChecks) {
    EXPECT_TRUE(UIUtility::CheckComponent(root, "p", "n"));
    EXPECT_FALSE(UIUtility::CheckComponent(nullptr, "p", "n"));
    EXPECT_TRUE(UIUtility::IsExist(&root->Owner()));
    EXPECT_TRUE(UIUtility::IsExist(root));
    EXPECT_FALSE(UIUtility::IsExist(nullptr));
    EXPECT_EQ(ConsoleLines(LogKind::Warning), (Lines{"!!预件p下未找到n", "!!预件不存在!!!"}));
}

// ---- widget values ----

class ValueTest : public uiparts_test::UtilityFixture {
protected:
    SceneObject& host = SceneObject::Create("w");
};

// One call, with a rule for each widget type. An image takes a sprite and is emptied by a texture
// or a reset; a raw image takes a texture and ignores a sprite and even the reset; text widgets
// convert the value to text. The sprite is set again before the reset, so that the earlier
// clearing can't pass for it.
TEST_F(ValueTest, SafeWidgetByKind) {
    auto& image = host.AddComponent<engine::Image>();
    auto& raw = SceneObject::Create("raw").AddComponent<engine::RawImage>();
    auto& label = SceneObject::Create("label").AddComponent<engine::Label>();
    auto& rich = SceneObject::Create("rich").AddComponent<engine::RichLabel>();
    auto& input = SceneObject::Create("input").AddComponent<engine::RichInputField>();

    UIUtility::Safe_Widget(&image, sprite.get());
    EXPECT_EQ(image.GetSprite().Get(), sprite.get());
    UIUtility::Safe_Widget(&image, texture.get());  // not a sprite: cleared
    EXPECT_EQ(image.GetSprite().Get(), nullptr);
    UIUtility::Safe_Widget(&image, sprite.get());
    UIUtility::Safe_Widget(&image, nullptr, true);
    EXPECT_EQ(image.GetSprite().Get(), nullptr);

    UIUtility::Safe_Widget(&raw, texture.get());
    EXPECT_EQ(raw.GetTexture().Get(), texture.get());
    UIUtility::Safe_Widget(&raw, sprite.get());  // only a texture is taken
    UIUtility::Safe_Widget(&raw, nullptr, true);
    EXPECT_EQ(raw.GetTexture().Get(), texture.get());

    struct TextCase {
        WidgetValue value;
        const char* shown;
    };
    // 12.5 gives the same text as double and as float, and 7 stays without a decimal point.
    // Booleans are capitalised, and an asset appears as its name with its type in brackets, here
    // the fixture's sprite.
    const std::vector<TextCase> texts = {
        {"hello", "hello"},
        {12.5, "12.5"},
        {12.5f, "12.5"},
        {7, "7"},
        {true, "True"},
        {false, "False"},
        {sprite.get(), "icon (Sprite)"},
    };
    for (const TextCase& t : texts) {
        UIUtility::Safe_Widget(&label, t.value);
        UIUtility::Safe_Widget(&rich, t.value);
        UIUtility::Safe_Widget(&input, t.value);
        EXPECT_EQ(label.Text(), t.shown);
        EXPECT_EQ(rich.Text(), t.shown);
        EXPECT_EQ(input.Text(), t.shown);
    }
    UIUtility::Safe_Widget(&label, nullptr, true);
    UIUtility::Safe_Widget(&input, nullptr, true);
    EXPECT_EQ(label.Text(), "");
    EXPECT_EQ(input.Text(), "");
    EXPECT_TRUE(ConsoleLines(LogKind::Error).empty());
}

// A null sprite pointer inside a value counts as none just like nullptr, hence two identical
// errors and an unchanged text. A null widget or an empty Ref adds no line.
TEST_F(ValueTest, NoneWithoutResetIsAnErrorAndChangesNothing) {
    auto& label = host.AddComponent<engine::Label>();
    label.SetText("kept");
    UIUtility::Safe_Widget(&label, nullptr);
    UIUtility::Safe_Widget(&label, WidgetValue(static_cast<engine::Sprite*>(nullptr)));
    UIUtility::Safe_Widget(static_cast<engine::Component*>(nullptr), "x");  // silent
    UIUtility::Safe_Widget(engine::Ref<engine::Label>(), "x");              // silent
    EXPECT_EQ(label.Text(), "kept");
    EXPECT_EQ(ConsoleLines(LogKind::Error),
              (Lines{"设定w (Label)数据为空！", "设定w (Label)数据为空！"}));
}

// The widget's own type decides, whether it comes as a pointer or a Ref. The label is left alone
// rather than made to show 0.5, and null is ignored.
TEST_F(ValueTest, SafeFloatSetsSlidersAndScrollBarsOnly) {
    auto& slider = host.AddComponent<engine::Slider>();
    auto& bar = SceneObject::Create("bar").AddComponent<engine::ScrollBar>();
    auto& label = SceneObject::Create("l").AddComponent<engine::Label>();
    UIUtility::Safe_Float(&slider, 0.25f);
    UIUtility::Safe_Float(engine::Ref<engine::ScrollBar>(&bar), 0.75f);
    UIUtility::Safe_Float(&label, 0.5f);
    UIUtility::Safe_Float(static_cast<engine::Component*>(nullptr), 0.5f);
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
    EXPECT_FLOAT_EQ(bar.Value(), 0.75f);
    EXPECT_EQ(label.Text(), "");
}

// Setting a value from code is enough to raise the change; no frame has to run. The kind follows
// the widget: float for slider and scroll bar, the int index for the dropdown, a string for the
// input field.
TEST_F(ValueTest, BindValueChangedHandsTheNewValueInItsKind) {
    auto& slider = host.AddComponent<engine::Slider>();
    auto& bar = SceneObject::Create("bar").AddComponent<engine::ScrollBar>();
    auto& dropdown = SceneObject::Create("dd").AddComponent<engine::Dropdown>();
    auto& input = SceneObject::Create("in").AddComponent<engine::RichInputField>();
    dropdown.AddOptions({"a", "b", "c"});
    std::vector<WidgetValue> got;
    auto record = [&](const WidgetValue& v) { got.push_back(v); };
    UIUtility::BindValueChanged(&slider, record);
    UIUtility::BindValueChanged(&bar, record);
    UIUtility::BindValueChanged(&dropdown, record);
    UIUtility::BindValueChanged(&input, record);
    slider.SetValue(0.5f);
    bar.SetValue(0.25f);
    dropdown.SetValue(2);
    input.SetText("typed");
    // The fatal checks protect the reads after them: got is indexed up to 3, and As gives null if
    // the value holds another kind.
    ASSERT_EQ(got.size(), 4u);
    ASSERT_NE(got[0].As<float>(), nullptr);
    EXPECT_FLOAT_EQ(*got[0].As<float>(), 0.5f);
    ASSERT_NE(got[1].As<float>(), nullptr);
    EXPECT_FLOAT_EQ(*got[1].As<float>(), 0.25f);
    ASSERT_NE(got[2].As<int>(), nullptr);
    EXPECT_EQ(*got[2].As<int>(), 2);
    ASSERT_NE(got[3].As<std::string>(), nullptr);
    EXPECT_EQ(*got[3].As<std::string>(), "typed");

    UIUtility::BindValueChanged(&slider, nullptr);
    UIUtility::BindValueChanged(static_cast<engine::Component*>(nullptr), record);  // silent
    EXPECT_EQ(ConsoleLines(LogKind::Error), (Lines{"设定w (Slider)数据为空！"}));
}

// The counter tells a real switch from a repeated one. Adding the component to the active host
// makes it 1, true on the active host keeps it at 1, and false followed by true brings it to 2.
// The casts choose the overload, which matters for null: transform and component are silent, a
// scene object is an error.
TEST_F(ValueTest, SetActiveEXTouchesOnlyAChangedFlag) {
    struct Counter : engine::Component {
        int* enables;
        explicit Counter(int* e) : enables(e) {}
        void OnEnabled() override { ++*enables; }
    };
    int enables = 0;
    host.AddComponent<Counter>(&enables);
    ASSERT_EQ(enables, 1);
    UIUtilityEx::SetActiveEX(&host, true);
    EXPECT_EQ(enables, 1);
    UIUtilityEx::SetActiveEX(&host.GetTransform(), false);
    EXPECT_FALSE(host.IsSelfActive());
    UIUtilityEx::SetActiveEX(static_cast<engine::Component*>(&host.GetTransform()), true);
    EXPECT_EQ(enables, 2);
    UIUtilityEx::SetActiveEX(static_cast<engine::Transform*>(nullptr), true);  // silent
    UIUtilityEx::SetActiveEX(static_cast<engine::Component*>(nullptr), true);  // silent
    EXPECT_TRUE(ConsoleLines(LogKind::Error).empty());
    UIUtilityEx::SetActiveEX(static_cast<SceneObject*>(nullptr), true);
    EXPECT_EQ(ConsoleLines(LogKind::Error), (Lines{"游戏物体不存在！！！"}));
}

}  // namespace
