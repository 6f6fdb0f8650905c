/*
 * Checks the helpers that copy, attach and bind UI objects, and those that turn world or pointer
 * positions into canvas and world coordinates. The creation tests share a moved and scaled parent
 * with a hidden row beneath it, so that mixing up local and world values gives visibly different
 * numbers. Row and Tab record the calls they receive, which shows what the factories and later
 * activation trigger. The coordinate tests work under a canvas refreshed by hand. Console messages
 * are compared as whole lists, so adding a failing call to a test also changes its expected
 * messages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math/Quaternion.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "tests/ui/utility/UtilityFixture.h"
#include "ui/utility/UIUtility.h"

namespace {

using engine::LayoutRect;
using engine::SceneObject;
using engine::Vector3;
using Lines = std::vector<std::string>;

// Counts Clear calls, which lets a test tell an item that was bound again from one that was newly
// made.
class Row : public AItemBase {
public:
    int clears = 0;
    void Clear() override { ++clears; }
};

// Logs its hooks in call order, so an empty list proves that activation triggered neither of them.
class Tab : public AItemPageBase {
public:
    Lines calls;
    void Refresh() override { calls.push_back("Refresh"); }
    void AddEventListener() override { calls.push_back("Add"); }
};

// Compares by component with a small tolerance, since scaled and rotated transforms leave rounding
// errors. A failure in one component does not stop the others from being reported.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class CreationTest : public uiparts_test::UtilityFixture {
protected:
    // Each setting makes one effect visible: the parent's offset and scale of 2 separate local
    // from world values, the row's (5, 5) shows whether a copy is moved to the origin, the Image
    // shows that components are copied, and the inactive flag shows whether a factory activates
    // its result.
    CreationTest() {
        list = &Rect("list");
        list->SetLocalPosition({10, 20, 0});
        list->SetLocalScale({2, 2, 2});
        tmpl = &Rect("row", &list->Owner());
        tmpl->SetAnchoredPosition({5, 5});
        tmpl->Owner().AddComponent<engine::Image>();
        tmpl->Owner().SetActive(false);
    }
    LayoutRect* list;
    LayoutRect* tmpl;
};

TEST_F(CreationTest, AttachPlacesAtTheParentsOrigin) {
    struct Case {
        bool includeScale;
        Vector3 localScale;
    };
    // With scale included the child gets local scale 1 and so doubles in the world. Without it the
    // world scale of 1 is kept, which under a parent of scale 2 means a local scale of 0.5.
    for (const Case& c : {Case{true, {1, 1, 1}}, Case{false, {0.5f, 0.5f, 0.5f}}}) {
        SceneObject& child = SceneObject::Create("child");
        // The child starts away from the origin and turned by 30 degrees, so the zeros expected
        // below can only come from Attach.
        child.GetTransform().SetPosition({100, 50, 3});
        child.GetTransform().SetLocalEulerAngles({0, 0, 30});
        UIUtility::Attach(list, &child, c.includeScale);
        EXPECT_EQ(child.Parent(), &list->Owner());
        ExpectNear(child.GetTransform().LocalPosition(), {0, 0, 0});
        ExpectNear(child.GetTransform().Position(), {10, 20, 0});
        EXPECT_NEAR(child.GetTransform().LocalEulerAngles().z, 0.0f, 1e-3f);
        ExpectNear(child.GetTransform().LocalScale(), c.localScale);  // world scale kept without
    }
    UIUtility::Attach(list, nullptr);  // nothing
}

TEST_F(CreationTest, AddChildAndCreateChild) {
    SceneObject* copy = UIUtility::AddChild(&tmpl->Owner(), list);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), &list->Owner());
    auto* rect = dynamic_cast<LayoutRect*>(&copy->GetTransform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->AnchoredPosition(), (engine::Vector2{0, 0}));
    ExpectNear(rect->LocalScale(), {1, 1, 1});
    EXPECT_NE(copy->GetComponent<engine::Image>(), nullptr);

    // This template has an ordinary transform, so the layout rect checked below must have been
    // supplied by AddChild.
    SceneObject& plainTemplate = SceneObject::Create("plain");
    SceneObject* withRect = UIUtility::AddChild(&plainTemplate, list);  // a rect is added
    ASSERT_NE(withRect, nullptr);
    EXPECT_NE(dynamic_cast<LayoutRect*>(&withRect->GetTransform()), nullptr);

    // The flag decides how the position is read. As a world position, (40, 60) becomes local (15,
    // 20) under this parent, from (40 - 10) / 2 and (60 - 20) / 2. As a local position it lands at
    // world (90, 140).
    for (bool stays : {true, false}) {
        SceneObject* made = UIUtility::CreateChild(&tmpl->Owner(), list, {40, 60, 0}, stays);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Parent(), &list->Owner());
        if (stays) {
            ExpectNear(made->GetTransform().Position(), {40, 60, 0});
        } else {
            ExpectNear(made->GetTransform().LocalPosition(), {40, 60, 0});
        }
    }

    EXPECT_EQ(UIUtility::AddChild(nullptr, list), nullptr);
    EXPECT_EQ(UIUtility::AddChild(&tmpl->Owner(), nullptr), nullptr);
    EXPECT_EQ(UIUtility::CreateChild(nullptr, nullptr, {}, true), nullptr);  // first one warned
    // Three failing calls give three warnings: CreateChild with both arguments null stops at the
    // first and does not warn twice.
    EXPECT_EQ(ConsoleLines(engine::LogKind::Warning),
              (Lines{"!!预件不存在!!!", "!!预件不存在!!!", "!!预件不存在!!!"}));
}

TEST_F(CreationTest, ItemFactories) {
    // A copy, activated, attached under the parent.
    std::unique_ptr<Row> row = UIUtility::CreateItem<Row>(&tmpl->Owner(), list);
    ASSERT_TRUE(row);
    SceneObject* view = row->m_viewObj.Get();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view, &tmpl->Owner());
    EXPECT_TRUE(view->IsSelfActive());
    EXPECT_FALSE(tmpl->Owner().IsSelfActive());  // the template stays as it was
    EXPECT_EQ(view->Parent(), &list->Owner());
    ExpectNear(view->GetTransform().LocalPosition(), {0, 0, 0});
    EXPECT_EQ(row->RectTrans.Get(), &view->GetTransform());

    // The last argument works like Attach's scale flag, so the copy keeps its world scale and ends
    // up with local scale 0.5.
    std::unique_ptr<Row> unscaled = UIUtility::CreateItem<Row>(&tmpl->Owner(), list, false);
    ASSERT_TRUE(unscaled);
    ExpectNear(unscaled->Trans->LocalScale(), {0.5f, 0.5f, 0.5f});

    // No copies: the view itself, activated.
    std::unique_ptr<Row> same = UIUtility::CreateItemNoClone<Row>(&tmpl->Owner());
    ASSERT_TRUE(same);
    EXPECT_EQ(same->m_viewObj.Get(), &tmpl->Owner());
    // From here on the template itself is active, so checks that need it hidden have to come
    // before this point.
    EXPECT_TRUE(tmpl->Owner().IsSelfActive());
    std::unique_ptr<Row> byName = UIUtility::CreateItemNoClone<Row>(list, "row");
    ASSERT_TRUE(byName);
    // Two copies also hang under the list by now, yet the lookup by name must still return the
    // template.
    EXPECT_EQ(byName->m_viewObj.Get(), &tmpl->Owner());
    EXPECT_TRUE(UIUtility::CreateItemNoClone<Row>(static_cast<engine::Transform*>(list), "row"));

    EXPECT_FALSE(UIUtility::CreateItem<Row>(nullptr, list));
    // The casts pick the overload, since a bare null pointer would fit several of them.
    EXPECT_FALSE(UIUtility::CreateItemNoClone<Row>(static_cast<SceneObject*>(nullptr)));
    EXPECT_FALSE(UIUtility::CreateItemNoClone<Row>(static_cast<LayoutRect*>(nullptr), "row"));
    EXPECT_FALSE(UIUtility::CreateItemNoClone<Row>(list, "none"));
    // Only the name that was not found is reported. The null arguments return an empty item
    // without a warning.
    EXPECT_EQ(ConsoleLines(engine::LogKind::Warning), (Lines{"!!预件list下未找到none"}));
}

TEST_F(CreationTest, RebindByReference) {
    SceneObject& other = Rect("other", &list->Owner()).Owner();
    std::unique_ptr<Row> item;
    UIUtility::CreateItemNoClone(item, list, "row");  // an empty slot receives a new item
    ASSERT_TRUE(item);
    Row* first = item.get();
    EXPECT_EQ(item->clears, 0);
    UIUtility::CreateItemNoClone(item, static_cast<engine::Transform*>(list), "other");
    // The caller's slot keeps its object, so pointers to the item stay valid across the new
    // binding.
    EXPECT_EQ(item.get(), first);  // the same item, cleared once and bound again
    EXPECT_EQ(item->clears, 1);
    EXPECT_EQ(item->m_viewObj.Get(), &other);
    UIUtility::CreateItemNoClone(item, list, "missing");  // nothing
    // The lookup fails before anything is cleared, so the item keeps its previous view and its
    // count stays at 1.
    EXPECT_EQ(item->clears, 1);
    EXPECT_EQ(item->m_viewObj.Get(), &other);
}

TEST_F(CreationTest, PageFactories) {
    std::unique_ptr<Tab> page = UIUtility::CreatePage<Tab>(list, "row");
    ASSERT_TRUE(page);
    SceneObject* view = page->m_viewObj.Get();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view, &tmpl->Owner());
    EXPECT_EQ(view->Parent(), &list->Owner());
    // Active from the factory: the first show finds nothing to change.
    page->IsActive(true);
    // Hooks run on a change of state, so code that needs Refresh right after creation cannot get
    // it by activating the page again.
    EXPECT_TRUE(page->calls.empty());

    std::unique_ptr<Tab> inPlace = UIUtility::CreatePageNoClone<Tab>(list, "row");
    ASSERT_TRUE(inPlace);
    EXPECT_EQ(inPlace->m_viewObj.Get(), &tmpl->Owner());
    EXPECT_FALSE(UIUtility::CreatePage<Tab>(list, "none"));
    EXPECT_FALSE(UIUtility::CreatePageNoClone<Tab>(nullptr, "row"));
}

// ---- coordinates ----

class CoordinateTest : public uiparts_test::UtilityFixture {
protected:
    CoordinateTest() {
        SceneObject& o = SceneObject::Create("Canvas");
        canvas = &o.AddComponent<engine::Canvas>();
        // These tests run no frames, so the canvas is brought up to date by hand before positions
        // are measured against it.
        canvas->Refresh();
    }
    engine::Canvas* canvas;
};

TEST_F(CoordinateTest, CanvasPositionIgnoresDepth) {
    // An overlay canvas of 1280 x 720 with its pivot in the centre.
    const engine::Vector2 flat = UIUtility::GetWordToCanvasPos(canvas, {100, 200, 0});
    // The centre lies at (640, 360), so 100 - 640 = -540 and 200 - 360 = -160.
    EXPECT_NEAR(flat.x, -540.0f, 1e-3f);
    EXPECT_NEAR(flat.y, -160.0f, 1e-3f);
    const engine::Vector2 deep = UIUtility::GetWordToCanvasPos(canvas, {100, 200, 5});
    EXPECT_EQ(deep, flat);
    EXPECT_EQ(UIUtility::GetWordToCanvasPos(nullptr, {100, 200, 5}), (engine::Vector2{0, 0}));
    EXPECT_EQ(ConsoleLines(engine::LogKind::Error), (Lines{"设定数据为空！"}));
}

TEST_F(CoordinateTest, ScreenToWorldAndDragFollow) {
    LayoutRect& item = Rect("item", &canvas->Owner());
    engine::PointerEvent data;
    data.position = {700, 400};
    // Under the overlay canvas a screen pixel is one world unit, so the pointer position comes
    // back unchanged with depth 0.
    ExpectNear(UIUtility::GetScreenToWorld(&item, &data), {700, 400, 0});
    UIUtility::DragFollow(&item, &data);
    ExpectNear(item.Position(), {700, 400, 0});

    EXPECT_EQ(UIUtility::GetScreenToWorld(nullptr, &data), (Vector3{}));
    EXPECT_EQ(UIUtility::GetScreenToWorld(&item, nullptr), (Vector3{}));
    // Without pointer data the item must stay where the last drag left it. The call logs one
    // error, the third in the list below.
    UIUtility::DragFollow(&item, nullptr);
    ExpectNear(item.Position(), {700, 400, 0});
    EXPECT_EQ(ConsoleLines(engine::LogKind::Error),
              (Lines{"设定数据为空！", "设定数据为空！", "设定数据为空！"}));
}

TEST_F(CoordinateTest, PlaneSeenEdgeOnDoesNotProject) {
    LayoutRect& item = Rect("edge", &canvas->Owner());
    item.SetLocalEulerAngles({0, 90, 0});  // the rect's plane now contains the line of sight
    engine::PointerEvent data;
    data.position = {700, 400};
    // The zero vector also stands for failure here, so this result alone cannot be told from a
    // real hit at the origin.
    EXPECT_EQ(UIUtility::GetScreenToWorld(&item, &data), (Vector3{}));
    // Dragging it there keeps it in place instead of throwing it to the world origin.
    item.SetPosition({300, 200, 0});
    UIUtility::DragFollow(&item, &data);
    ExpectNear(item.Position(), {300, 200, 0});
    // Unlike a null argument, a plane that cannot be hit is an ordinary outcome and logs no error.
    EXPECT_TRUE(ConsoleLines(engine::LogKind::Error).empty());
}

}  // namespace
