/*
 * Checks that widgets can be built from JSON view templates and not just in code. The fixture
 * registers the component types, then Make parses a text and instantiates it, and the tests look
 * up the resulting objects by child name. One test covers field values and the presence of the
 * components; the other follows a tap effect from its template to the screen.
 */
#include <memory>
#include <string>

#include "platform/effects/EffectTypes.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/ViewTemplate.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/root/UIRoot.h"
#include "ui/widgets/ButtonAnimationInMain.h"
#include "ui/widgets/ClickEffect.h"
#include "ui/widgets/ColorGroupInMain.h"
#include "ui/widgets/EmptyRaycastInMain.h"
#include "ui/widgets/FontAssignCtrl.h"
#include "ui/widgets/LoadingScroll.h"
#include "ui/widgets/WidgetTypes.h"

namespace widgets_test {
namespace {

class WidgetTemplateTest : public WidgetFixture {
protected:
    WidgetTemplateTest() {
        // Registration comes before any template is parsed, because the JSON names components by
        // type. The fixture is built anew for each test, so both calls must also return true when
        // repeated in one process.
        EXPECT_TRUE(RegisterWidgetTypes());
        EXPECT_TRUE(engine::RegisterEffectTypes());
    }

    // Gives null when the text does not parse, after recording the failure with the parser's
    // message, so callers assert on the result before using it.
    engine::SceneObject* Make(const std::string& text) {
        std::string problem;
        auto view = engine::ViewTemplate::ParseText("Test", text, problem);
        EXPECT_NE(view, nullptr) << problem;
        return view ? engine::Instantiate(*view) : nullptr;
    }
};

TEST_F(WidgetTemplateTest, ATemplateCarriesEveryWidgetWithItsFields) {
    engine::SceneObject* made = Make(R"({
        "name": "View", "transform": {"type": "LayoutRect"},
        "components": [{"type": "Canvas"}],
        "children": [
            {"name": "Button", "transform": {"type": "LayoutRect"},
             "components": [{"type": "Image"},
                            {"type": "ButtonAnimationInMain", "fields": {"_pressScale": 0.9}}]},
            {"name": "Group", "transform": {"type": "LayoutRect"},
             "components": [{"type": "ColorGroupInMain", "fields": {"color": [1, 0, 0, 1]}}]},
            {"name": "Touch", "transform": {"type": "LayoutRect"},
             "components": [{"type": "EmptyRaycastInMain", "fields": {"receivesPointer": false}}]},
            {"name": "Title", "transform": {"type": "LayoutRect"},
             "components": [{"type": "Label"}, {"type": "FontAssignCtrl"}]},
            {"name": "Spinner", "components": [{"type": "LoadingScroll"}]}
        ]})");
    ASSERT_NE(made, nullptr);
    auto* button = made->FindChild("Button")->GetComponent<ButtonAnimationInMain>();
    ASSERT_NE(button, nullptr);
    // Field names in the template match the member here, underscore included.
    EXPECT_FLOAT_EQ(button->_pressScale, 0.9f);
    auto* group = made->FindChild("Group")->GetComponent<ColorGroupInMain>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetColor(), (engine::Color{1, 0, 0, 1}));
    auto* touch = made->FindChild("Touch")->GetComponent<engine::EmptyRaycastInMain>();
    ASSERT_NE(touch, nullptr);
    // An instance added in code receives the pointer, as the raycast test shows, so false has to
    // come from the template.
    EXPECT_FALSE(touch->ReceivesPointer());
    // The last two widgets set no fields, so their presence is all there is to check.
    EXPECT_NE(made->FindChild("Title")->GetComponent<FontAssignCtrl>(), nullptr);
    EXPECT_NE(made->FindChild("Spinner")->GetComponent<LoadingScroll>(), nullptr);
}

TEST_F(WidgetTemplateTest, ATapEffectFromATemplateShowsOnATap) {
    engine::SceneObject& root = engine::SceneObject::Create("UIRoot");
    root.ReplaceTransform<engine::LayoutRect>();
    root.AddComponent<engine::Canvas>();
    root.AddComponent<UIRoot>();

    // The child's name has to equal ClickEffect::kEffectChildName, or the lookup below finds
    // nothing.
    engine::SceneObject* made = Make(R"({
        "name": "ClickEffect", "components": [{"type": "ClickEffect"}],
        "children": [{"name": "P_R418_UI_dianji_Once_001",
                      "components": [{"type": "TimelinePlayer",
                                      "fields": {"duration": 1.0, "playOnAwake": false}},
                                     {"type": "FxState"}]}]})");
    ASSERT_NE(made, nullptr);
    engine::SceneObject* child = made->FindChild(ClickEffect::kEffectChildName);
    ASSERT_NE(child, nullptr);
    // The template does not mark the child inactive and no frame has run, so it was hidden while
    // the view was being instantiated.
    EXPECT_FALSE(child->IsSelfActive());
    EXPECT_EQ(ClickEffect::Instance(), made->GetComponent<ClickEffect>());

    input.Press({321, 123});
    Frame();
    EXPECT_TRUE(child->IsSelfActive());
    // Screen pixels map one to one to positions here. The two coordinates differ, so swapped axes
    // would show.
    EXPECT_EQ(child->GetTransform().Position(), (engine::Vector3{321, 123, 0}));
}

}  // namespace
}  // namespace widgets_test
