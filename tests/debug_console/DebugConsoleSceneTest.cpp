/*
 * Checks the console's scene page: listing and filtering objects, selecting one, and adding or
 * removing its components. The page works on a stored object list, so new objects appear only
 * after a refresh, and a destroyed one is still counted until then. Clicks are played against the
 * drawn page, after which the tests look at the scene itself, the manager's lists and the engine's
 * error log, the last to show that a pass cut short still closed its layout groups.
 */
#include <gtest/gtest.h>

#include "debug_console/DebugColors.h"
#include "platform/ui/AlphaGroup.h"
#include "tests/debug_console/DebugConsoleTestSupport.h"

namespace DebugSystem::testing {
namespace {

using engine::ObjectFlags;
using engine::SceneObject;

class SceneTest : public ConsoleTest {
protected:
    // The objects are made before the page is opened, since the page lists a snapshot and would
    // miss later ones. "Hidden" and "Shown" differ only in the Transient flag, which is enough to
    // bring the second into the list.
    void SetUp() override {
        SceneObject& a = SceneObject::Create("Alpha");
        a.SetTag("Player");
        a.SetLayer(5);
        SceneObject::Create("alpha lower");
        SceneObject::Create("Hidden").SetObjectFlags(ObjectFlags::HiddenInTree);
        SceneObject::Create("Shown").SetObjectFlags(ObjectFlags::HiddenInTree |
                                                    ObjectFlags::Transient);
        OpenPage(DebugConst::Scene);
    }
};

TEST_F(SceneTest, ListsFiltersAndSelectsObjects) {
    // The heading counts the whole object list, not the entries a filter leaves.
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
    EXPECT_NE(Context().Find("Position:"), nullptr) << "the transform's inspector";
    // Unlike a log entry, a selected object is let go by a second press, which also empties the
    // component list.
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
    // Checked before the next frame, because the pass that handled the press is the one that could
    // have left a group open.
    EXPECT_TRUE(Errors().empty()) << "the column ends with its groups closed";
    Frame();
    SceneObject* alpha = SceneObject::Find("Alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_NE(alpha->GetComponent<engine::AlphaGroup>(), nullptr);
    EXPECT_FALSE(manager->isAddComponent);
    for (const auto& t : manager->typeList)
        EXPECT_NE(t->name, "DebugComponent") << "only the engine's own types are offered";

    // The new component is in the list without a refresh of the page.
    ClickEntry("AlphaGroup");
    Click(DebugConst::RemoveComponent);
    EXPECT_TRUE(Errors().empty()) << "the column ends with its groups closed";
    // The removal is checked only after two more frames, which leaves it time to take effect.
    Frame();
    Frame();
    EXPECT_EQ(alpha->GetComponent<engine::AlphaGroup>(), nullptr);

    // The console's own manager is refused.
    manager->objectFilter = "Debugger";
    // The refresh drops the current selection, so the console's own holder is selected from a
    // clean list.
    Click(DebugConst::Refresh);
    Frame();
    ClickEntry("Debugger");
    ClickEntry("DebugManager");
    Click(DebugConst::RemoveComponent);
    Frame();
    // The refused removal shows as a warning naming the component, and the manager is still on its
    // holder.
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Warning).back(),
              "不能销毁组件DebugManager!");
    EXPECT_NE(holder->GetComponent<DebugManager>(), nullptr);
}

TEST_F(SceneTest, ARefreshPressEndsThePageForThatPassAndTheNextShowsTheNewList) {
    SceneObject::Create("Late");
    Frame();
    EXPECT_EQ(Context().Find("Late"), nullptr) << "the list is a snapshot";
    const std::size_t before = manager->objectList.size();
    ClickEntry("Alpha");

    Click(DebugConst::Refresh);
    // No frame is drawn by the test after the press, so these checks look at the very pass that
    // handled it: the list is already new and the selection gone, but the rest of the page is left
    // out.
    EXPECT_EQ(manager->objectList.size(), before + 1);
    EXPECT_EQ(manager->objectIndex, -1);
    EXPECT_EQ(Context().Find("Alpha"), nullptr) << "nothing more of the page in that pass";
    EXPECT_EQ(Context().Find(DebugConst::AddComponent), nullptr);
    EXPECT_TRUE(Errors().empty()) << "every group it opened is closed";

    Frame();
    EXPECT_NE(Context().Find("Late"), nullptr);
    EXPECT_NE(Context().Find("游戏物体数量 [" + std::to_string(before + 1) + "]"), nullptr);
}

TEST_F(SceneTest, ADestroyedSelectionReadsAsNoSelection) {
    ClickEntry("Alpha");
    ASSERT_NE(Context().Find(DebugConst::AddComponent), nullptr);
    const std::size_t listed = manager->objectList.size();
    // Destroyed behind the page's back while selected. The page must drop its rows, tag line and
    // component column without an error, although the stored list still counts the object.
    engine::Object::Destroy(SceneObject::Find("Alpha"));
    Frame();
    Frame();
    EXPECT_EQ(Context().Find("Alpha"), nullptr);
    EXPECT_EQ(Context().FindContaining("Tag: "), nullptr);
    EXPECT_EQ(Context().Find(DebugConst::AddComponent), nullptr) << "no object to add to";
    EXPECT_EQ(Context().Find("Transform"), nullptr);
    EXPECT_NE(Context().Find("游戏物体数量 [" + std::to_string(listed) + "]"), nullptr)
        << "still counted until the next refresh";
    EXPECT_TRUE(Errors().empty());
}

// The switch may be removed like any other component, in contrast to the manager. The overlay then
// goes, but the manager and its capture object remain on the holder.
TEST_F(SceneTest, RemovingTheSwitchHidesTheOverlay) {
    manager->objectFilter = "Debugger";
    Frame();
    ClickEntry("Debugger");
    ClickEntry("DebugComponent");
    Click(DebugConst::RemoveComponent);
    Frame();
    Frame();
    EXPECT_EQ(holder->GetComponent<DebugComponent>(), nullptr);
    EXPECT_FALSE(manager->isDebug);
    EXPECT_EQ(Context().Find(DebugConst::Debugger), nullptr);
    EXPECT_NE(holder->GetComponent<DebugManager>(), nullptr) << "the console itself stays";
}

}  // namespace
}  // namespace DebugSystem::testing
