/*
 * Drives AItemBase and AItemPageBase against real scene objects supplied by the engine fixture.
 * Tests bind a view with setObj, then refresh, show, hide or destroy, and read back the item's
 * handles, the captured console lines or the hook calls a recording page collected. The page's
 * visibility rules run as a table: a starting state for parent and view, a sequence of writes,
 * then the expected hooks and the view's own flag. The closing test binds a click handle to an
 * item and calls it again after that item is gone.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/LayoutRect.h"
#include "tests/ui/support/UiPartsFixture.h"
#include "ui/gesture/UIEventHandle.h"
#include "ui/items/AItemBase.h"

namespace {

using engine::SceneObject;
using Lines = std::vector<std::string>;

// Records the calls the base makes on its own virtual slots.
class Page : public AItemPageBase {
public:
    using AItemPageBase::Refresh;
    // The overrides below hide the base's other Refresh overloads. Without this line
    // page.Refresh(7) would turn 7 into std::any and call the override directly, bypassing the
    // base.
    Lines calls;
    void Refresh() override { calls.push_back("Refresh"); }
    void Refresh(const std::any& data) override {
        // The cast throws std::bad_any_cast for anything but an int, so tests on this page must
        // refresh with ints.
        calls.push_back("Refresh(" + std::to_string(std::any_cast<int>(data)) + ")");
    }
    void ResetUI() override { calls.push_back("ResetUI"); }
    void AddEventListener() override { calls.push_back("Add"); }
    void RemoveEventListener() override { calls.push_back("Remove"); }
};

class Item : public AItemBase {
public:
    Item() = default;
    bool reset = false;
    void ResetUI() override { reset = true; }
};

using ItemTest = uiparts_test::EngineFixture;

TEST_F(ItemTest, SetObjBindsTheViewAndItsTransforms) {
    SceneObject& plain = SceneObject::Create("plain");
    SceneObject& rect = SceneObject::Create("rect");
    // The transform is swapped before the view is bound, so setObj meets a LayoutRect and fills
    // RectTrans as well as Trans. The plain object has none, which leaves RectTrans null.
    engine::LayoutRect& r = rect.ReplaceTransform<engine::LayoutRect>();

    Item item;
    item.setObj(&plain);
    EXPECT_EQ(item.m_viewObj.Get(), &plain);
    EXPECT_EQ(item.Trans.Get(), &plain.GetTransform());
    EXPECT_EQ(item.RectTrans.Get(), nullptr);
    item.setObj(&rect);
    EXPECT_EQ(item.Trans.Get(), &r);
    EXPECT_EQ(item.RectTrans.Get(), &r);
    EXPECT_TRUE(ConsoleLines(engine::LogKind::Plain).empty());

    // A null view is accepted: it logs one plain line and empties m_viewObj.
    item.setObj(nullptr);
    EXPECT_EQ(ConsoleLines(engine::LogKind::Plain),
              Lines{"------------AItemBase中OBJ不同----------"});
    EXPECT_EQ(item.m_viewObj.Get(), nullptr);
    EXPECT_EQ(item.RectTrans.Get(), &r);  // the transforms keep what they had
    EXPECT_FALSE(item.IsActive());
    item.IsActive(true);  // nothing to change
    EXPECT_EQ(item.index, 0);
}

TEST_F(ItemTest, RefreshNeverResetsTheUi) {
    Item item;
    item.Refresh();
    item.Refresh(42);
    item.Refresh(std::string("text"));
    EXPECT_FALSE(item.reset);
}

TEST_F(ItemTest, GenericRefreshForwardsTheDatum) {
    Page page;
    page.Refresh(7);
    // Lookup through the interface starts in IItemBase, so this call does not depend on the using
    // declaration in Page.
    IItemBase& asInterface = page;
    asInterface.Refresh(8);
    EXPECT_EQ(page.calls, (Lines{"Refresh(7)", "Refresh(8)"}));
}

TEST_F(ItemTest, DestoryDestroysTheViewOnceAndTheHandleGoesEmpty) {
    SceneObject& view = SceneObject::Create("view");
    // A second handle outside the item, needed because the item's own handle is empty before the
    // view is really gone.
    engine::Ref<SceneObject> watch(view);
    Item item;
    item.setObj(&view);
    item.Destory();
    EXPECT_EQ(item.m_viewObj.Get(), nullptr);
    Frame(1.0 / 60);  // destroys happen at the end of the frame
    EXPECT_FALSE(watch);
    item.Destory();  // nothing left to destroy
    EXPECT_TRUE(ConsoleLines(engine::LogKind::Error).empty());
}

TEST_F(ItemTest, ItemWhoseViewWasDestroyedElsewhereReadsInactive) {
    SceneObject& view = SceneObject::Create("view");
    Item item;
    item.setObj(&view);
    EXPECT_TRUE(item.IsActive());
    // Destroys the view without telling the item and without waiting for a frame, so the item can
    // learn of it only through its handle.
    engine::Object::DestroyAtOnce(&view);
    EXPECT_FALSE(item.IsActive());
    item.IsActive(true);
    item.Destory();
}

// The page's visibility rules, as sequences of writes from a starting state.
struct PageCase {
    const char* name;
    bool parentActive;
    bool viewActive;
    std::vector<bool> writes;
    Lines expected;
    // The view's own flag, not its effective state: it can end true while an inactive parent keeps
    // the view hidden.
    bool finalOwnFlag;
};

class PageRules : public ItemTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageRules, Writes) {
    const PageCase& c = GetParam();
    SceneObject& parent = SceneObject::Create("parent");
    SceneObject& view = SceneObject::Create("view", &parent);
    // The starting flags are set on the scene objects directly, so no page hook is recorded before
    // the writes.
    view.SetActive(c.viewActive);
    parent.SetActive(c.parentActive);
    Page page;
    page.setObj(&view);
    for (bool w : c.writes) page.IsActive(w);
    EXPECT_EQ(page.calls, c.expected);
    EXPECT_EQ(view.IsSelfActive(), c.finalOwnFlag);
}

// A write is compared with the effective state. Under an inactive parent the first true sets the
// own flag and runs Refresh and Add, but the page still reads false, so a second true runs both
// again. A false there matches what is read, so nothing runs and the own flag stays true.
INSTANTIATE_TEST_SUITE_P(
    Page, PageRules,
    ::testing::Values(
        PageCase{"TrueTwiceWhileActiveDoesNothing", true, true, {true, true}, {}, true},
        PageCase{"FalseClosesOnce", true, true, {false, false}, {"Remove"}, false},
        PageCase{"ShowRefreshesThenAddsListeners", true, false, {true}, {"Refresh", "Add"}, true},
        PageCase{"HideThenShow", true, true, {false, true}, {"Remove", "Refresh", "Add"}, true},
        PageCase{"UnderAnInactiveParentEveryTrueRepeats",
                 false,
                 false,
                 {true, true},
                 {"Refresh", "Add", "Refresh", "Add"},
                 true},
        PageCase{"UnderAnInactiveParentFalseChangesNothing", false, true, {false}, {}, true}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST_F(ItemTest, PageWithoutViewReadsFalseAndStillRunsTheHooks) {
    Page page;
    EXPECT_FALSE(page.IsActive());
    page.IsActive(true);  // reads false afterwards too: the write repeats each time
    EXPECT_EQ(page.calls, (Lines{"Refresh", "Add"}));
    page.calls.clear();
    page.IsActive(false);
    EXPECT_TRUE(page.calls.empty());
}

// An item's click handler lives on in its view's listener after the owner has dropped the item
// (the no-copy factories leave the view in the scene): it must be passed over, not called.
class ClickCounter : public AItemBase {
public:
    // The counter belongs to the test, so it can still be read after the item is destroyed.
    explicit ClickCounter(int& clicks) : clicks_(clicks) {}
    void OnClick(engine::SceneObject*, engine::PointerEvent*) override { ++clicks_; }

private:
    int& clicks_;
};

TEST_F(ItemTest, AHandlerBoundToADroppedItemIsPassedOver) {
    int clicks = 0;
    auto item = std::make_unique<ClickCounter>(clicks);
    const auto handle = UIEventHandle<engine::PointerEvent>::From<&ClickCounter::OnClick>(*item);
    handle(nullptr, nullptr);
    EXPECT_EQ(clicks, 1);

    // Copied while the original is alive; destroying the original must not silence handles bound
    // to the copy.
    ClickCounter copy = *item;  // a copy is an item of its own, watched apart
    item.reset();
    handle(nullptr, nullptr);
    EXPECT_EQ(clicks, 1);
    UIEventHandle<engine::PointerEvent>::From<&ClickCounter::OnClick>(copy)(nullptr, nullptr);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
