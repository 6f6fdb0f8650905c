#include <gtest/gtest.h>

#include "debug_console/DebugColors.h"
#include "platform/ui/AlphaGroup.h"
#include "tests/debug_console/DebugConsoleTestSupport.h"

namespace DebugSystem::testing {
namespace {

using engine::HideFlags;
using engine::SceneObject;

class SceneTest : public ConsoleTest {
protected:
    // The toggle of a list entry (a text field may show the same text).
    void ClickEntry(std::string_view text) {
        for (const engine::GuiControl& c : Context().LastFrame())
            if (c.kind == engine::GuiControlKind::Toggle && c.text == text) {
                Click(c);
                Frame();
                return;
            }
        ADD_FAILURE() << "no entry " << text;
    }

    void SetUp() override {
        SceneObject& a = SceneObject::Create("Alpha");
        a.SetTag("Player");
        a.SetLayer(5);
        SceneObject::Create("alpha lower");
        SceneObject::Create("Hidden").SetHideFlags(HideFlags::HideInHierarchy);
        SceneObject::Create("Shown").SetHideFlags(HideFlags::HideInHierarchy | HideFlags::DontSave);
        OpenPage(DebugConst::Scene);
    }
};

TEST_F(SceneTest, ListsFiltersAndSelectsObjects) {
    EXPECT_NE(Context().Find("游戏物体数量 [" + std::to_string(manager->objectList.size()) + "]"),
              nullptr);
    EXPECT_NE(Context().Find("Alpha"), nullptr);
    EXPECT_NE(Context().Find("Shown"), nullptr);
    EXPECT_EQ(Context().Find("Hidden"), nullptr) << "hide-in-hierarchy alone is not listed";

    manager->objectFilter = "Alpha";
    Frame();
    EXPECT_NE(Context().Find("Alpha"), nullptr);
    EXPECT_EQ(Context().Find("alpha lower"), nullptr) << "the filter is case-sensitive";

    ClickEntry("Alpha");
    EXPECT_NE(Context().Find("Tag: Player"), nullptr);
    EXPECT_NE(Context().Find("Layer: 5"), nullptr);
    ClickEntry("Transform");
    EXPECT_NE(Context().Find("No Debug GUI!"), nullptr);
    ClickEntry("Alpha");
    EXPECT_EQ(manager->objectIndex, -1) << "pressing the selected object deselects it";
    EXPECT_TRUE(manager->componentList.empty());
}

TEST_F(SceneTest, AddsAndRemovesComponents) {
    manager->objectFilter = "Alpha";
    Frame();
    ClickEntry("Alpha");
    Click(DebugConst::AddComponent);
    Frame();
    manager->componentFilter = "AlphaG";
    Frame();
    Click(DebugConst::Search);
    Frame();
    Click("AlphaGroup");
    Frame();
    SceneObject* alpha = SceneObject::Find("Alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_NE(alpha->GetComponent<engine::AlphaGroup>(), nullptr);
    EXPECT_FALSE(manager->isAddComponent);
    for (const auto& t : manager->typeList)
        EXPECT_NE(t->name, "DebugComponent") << "only the engine's own types are offered";

    ClickEntry("AlphaGroup");
    Click(DebugConst::RemoveComponent);
    Frame();
    Frame();
    EXPECT_EQ(alpha->GetComponent<engine::AlphaGroup>(), nullptr);

    // The console's own manager is refused.
    manager->objectFilter = "Debugger";
    Click(DebugConst::Refresh);
    Frame();
    ClickEntry("Debugger");
    ClickEntry("DebugManager");
    Click(DebugConst::RemoveComponent);
    Frame();
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Warning).back(),
              "不能销毁组件DebugManager!");
    EXPECT_NE(holder->GetComponent<DebugManager>(), nullptr);
}

}  // namespace
}  // namespace DebugSystem::testing
