/*
 * Builds small object trees and checks how they can be searched, rearranged, placed in space and
 * destroyed. Tests create parents before children and act through scene objects or their
 * transforms, two views of the same hierarchy. Expected placements are worked out by hand, with
 * scale applied first, then rotation, then translation. Refused operations leave the tree as it
 * was and add console errors, which the fixture collects. Handles are read before and after
 * destruction, which happens at once or at the end of the frame depending on the call.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "platform/engine/FindObjects.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace engine {
namespace {

using testing::EngineTest;

// Two kinds under one base, plus an unrelated class, so that queries by base class, by exact class
// and by a class that is absent can be told apart.
class Shape : public Component {};
class Box : public Shape {};
class Ball : public Shape {};
class Marker : public Component {};

// A derived kind of transform with state of its own, standing in for layout rectangles.
class PaddedTransform : public Transform {
public:
    float padding = 0.0f;
};

class Hierarchy : public EngineTest {};

TEST_F(Hierarchy, SiblingOrderChildLookupAndPaths) {
    SceneObject& root = SceneObject::Create("root");
    SceneObject& a = SceneObject::Create("a", &root);
    SceneObject& b = SceneObject::Create("b", &root);
    SceneObject& c = SceneObject::Create("c", &root);
    SceneObject& deep = SceneObject::Create("deep", &b);
    ASSERT_EQ(root.ChildCount(), 3u);
    EXPECT_EQ(root.Child(0), &a);
    EXPECT_EQ(root.Child(3), nullptr);
    EXPECT_EQ(c.SiblingIndex(), 2);

    struct Move {
        SceneObject* obj;
        int to;
        std::vector<SceneObject*> order;
    };
    // Each row starts from the order the previous one left. Index 99 is clamped to the last place
    // and -5 to the first. The final row moves `a` from 0 to 1 in {a, b, c}, giving {b, a, c}: the
    // index is the place after the move.
    const Move moves[] = {{&c, 0, {&c, &a, &b}},
                          {&c, 99, {&a, &b, &c}},
                          {&a, -5, {&a, &b, &c}},
                          {&a, 1, {&b, &a, &c}}};
    for (const auto& m : moves) {
        m.obj->SetSiblingIndex(m.to);
        std::vector<SceneObject*> order;
        for (std::size_t i = 0; i < root.ChildCount(); ++i) order.push_back(root.Child(i));
        EXPECT_EQ(order, m.order) << m.obj->Name() << " -> " << m.to;
    }
    // The last row left {b, a, c}, so moving `a` to the end gives {b, c, a} and puts it at index
    // 2.
    a.GetTransform().SetAsLastSibling();
    EXPECT_EQ(root.Child(2), &a);

    EXPECT_EQ(root.FindChild("b"), &b);
    EXPECT_EQ(root.FindChild("b/deep"), &deep);
    EXPECT_EQ(root.FindChild("deep"), nullptr);  // children only, not descendants
    EXPECT_EQ(root.FindChild("b/nothing"), nullptr);
    EXPECT_EQ(root.FindChild(""), nullptr);
    EXPECT_EQ(root.GetTransform().Find("b/deep"), &deep.GetTransform());
    EXPECT_EQ(SceneObject::Find("root/b/deep"), &deep);
    EXPECT_EQ(SceneObject::Find("deep"), &deep);
    // Deactivating `b` also hides `deep` from the global search, although `deep` itself was never
    // switched off.
    b.SetActive(false);
    EXPECT_EQ(SceneObject::Find("deep"), nullptr);  // global find sees active objects only
    EXPECT_EQ(root.FindChild("b/deep"), &deep);     // child lookup does not care
    EXPECT_EQ(&deep.Root(), &root);
}

TEST_F(Hierarchy, PathSearchTriesEverySameNamedChild) {
    SceneObject& root = SceneObject::Create("root");
    // This first "dup" has no children. A search that settled on the first match for each path
    // part would stop here and miss the leaf under the second one.
    SceneObject::Create("dup", &root);
    SceneObject& second = SceneObject::Create("dup", &root);
    SceneObject& leaf = SceneObject::Create("leaf", &second);
    EXPECT_EQ(root.FindChild("dup/leaf"), &leaf);
}

TEST_F(Hierarchy, ReparentingRefusesCyclesAndMovesBetweenParents) {
    SceneObject& a = SceneObject::Create("a");
    SceneObject& b = SceneObject::Create("b", &a);
    // Being one's own parent and being the child of one's own child are both refused. Each attempt
    // logs one error and leaves the existing links alone, so `b` is still under `a`.
    b.SetParent(&b);
    a.SetParent(&b);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(Errors().size(), 2u);
    b.SetParent(nullptr);
    // Detaching makes `b` a root of the active scene, next to `a`, which gives the two roots.
    EXPECT_EQ(engine.ActiveScene().RootCount(), 2u);
    EXPECT_EQ(a.ChildCount(), 0u);
}

TEST_F(Hierarchy, ComponentQueriesFollowTypesAndActivity) {
    SceneObject& root = SceneObject::Create("root");
    SceneObject& child = SceneObject::Create("child", &root);
    SceneObject& grand = SceneObject::Create("grand", &child);
    // The tree is root (Box, Marker), then child (Ball), then grand (Box). Each level answers
    // differently, so the expected pointers show which way a query walked and where it stopped.
    Box& rootBox = root.AddComponent<Box>();
    Ball& childBall = child.AddComponent<Ball>();
    Box& grandBox = grand.AddComponent<Box>();
    Marker& marker = root.AddComponent<Marker>();

    EXPECT_EQ(root.GetComponent<Shape>(), &rootBox);  // by base class
    EXPECT_EQ(root.GetComponent<Ball>(), nullptr);
    EXPECT_EQ(marker.GetComponent<Box>(), &rootBox);
    EXPECT_EQ(root.GetComponent<Transform>(), &root.GetTransform());
    EXPECT_EQ(root.GetComponents<Component>().size(), 3u);  // transform, box, marker

    // The child itself holds only a Ball, so the search has to go down to the grandchild.
    EXPECT_EQ(child.FindComponentInTree<Box>(), &grandBox);
    EXPECT_EQ(grand.FindComponentUpward<Ball>(), &childBall);
    EXPECT_EQ(grand.FindComponentUpward<Shape>(), &grandBox);  // itself first
    // Results come parent first, then downwards, and a search by base class gathers both derived
    // kinds.
    EXPECT_EQ(root.FindComponentsInTree<Shape>(),
              (std::vector<Shape*>{&rootBox, &childBall, &grandBox}));

    // Makes the grandchild inactive too, through its parent. From here on the plain queries see
    // only the root, and passing true brings the other two back.
    child.SetActive(false);
    EXPECT_EQ(root.FindComponentsInTree<Shape>(), (std::vector<Shape*>{&rootBox}));
    EXPECT_EQ(root.FindComponentsInTree<Shape>(true).size(), 3u);
    EXPECT_EQ(root.FindComponentInTree<Ball>(), nullptr);
    EXPECT_EQ(root.FindComponentInTree<Ball>(true), &childBall);
    // Inactive ancestors are passed over, active ones above them still count.
    EXPECT_EQ(grand.FindComponentUpward<Ball>(), nullptr);
    EXPECT_EQ(grand.FindComponentUpward<Ball>(true), &childBall);
    EXPECT_EQ(grand.FindComponentUpward<Marker>(), &marker);

    EXPECT_EQ(FindAllComponents<Box>(), (std::vector<Box*>{&rootBox}));
    EXPECT_EQ(FindAllComponents<Box>(true), (std::vector<Box*>{&rootBox, &grandBox}));
    EXPECT_EQ(FindFirstComponent<Ball>(), nullptr);
    // Asking for SceneObject lists the objects themselves, and only the root is still active.
    EXPECT_EQ(FindAllComponents<SceneObject>(), (std::vector<SceneObject*>{&root}));

    Object::DestroyAtOnce(rootBox);
    EXPECT_EQ(root.GetComponent<Shape>(), nullptr);
    // The grandchild's Box still exists, but it is inactive, so the global search finds none.
    EXPECT_EQ(FindFirstComponent<Box>(), nullptr);
}

// Uses a parent that is moved, turned and scaled at once, so a step applied in the wrong order
// shows up in the result.
TEST_F(Hierarchy, WorldPlacementComposesTranslationRotationAndScale) {
    SceneObject& parent = SceneObject::Create("parent");
    SceneObject& child = SceneObject::Create("child", &parent);
    Transform& p = parent.GetTransform();
    Transform& c = child.GetTransform();
    p.SetLocalPosition({1, 2, 3});
    p.SetLocalEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({1, 0, 0});
    c.SetLocalEulerAngles({0, 0, 90});
    c.SetLocalScale({1, 3, 1});

    // The child's (1, 0, 0) is scaled to (2, 0, 0), turned 90 degrees about Y to (0, 0, -2), then
    // moved by (1, 2, 3) to (1, 2, 1).
    EXPECT_TRUE(Vector3::Approximately(c.Position(), {1, 2, 1}, 1e-5f)) << c.Position();
    EXPECT_TRUE(Quaternion::Approximately(c.Rotation(), Quaternion::Euler(0, 90, 90)));
    EXPECT_TRUE(Vector3::Approximately(c.EulerAngles(), {0, 90, 90}, 1e-3f)) << c.EulerAngles();
    EXPECT_TRUE(Vector3::Approximately(c.WorldScale(), {2, 6, 2}));
    // The child's turn about Z takes its right axis to up, and the parent's turn about Y leaves
    // that axis alone.
    EXPECT_TRUE(Vector3::Approximately(c.Right(), Vector3::Up(), 1e-5f)) << c.Right();

    // World setters solve for the local values.
    c.SetPosition({5, 2, 3});
    // The same steps backwards: (5, 2, 3) less the parent's position is (4, 0, 0), turning back
    // gives (0, 0, 4), and dividing by the scale of 2 gives (0, 0, 2).
    EXPECT_TRUE(Vector3::Approximately(c.LocalPosition(), {0, 0, 2}, 1e-5f)) << c.LocalPosition();
    c.SetRotation(Quaternion::Identity());
    // To face along the world axes the child has to undo the parent's 90 degrees, and -90 is the
    // same turn as 270.
    EXPECT_TRUE(Quaternion::Approximately(c.LocalRotation(), Quaternion::Euler(0, 270, 0)));
    EXPECT_TRUE(Vector3::Approximately(p.InverseTransformPoint(p.TransformPoint({4, 5, 6})),
                                       {4, 5, 6}, 1e-4f));
}

TEST_F(Hierarchy, ReparentKeepsWorldPlacementOnlyWhenAsked) {
    struct Case {
        bool worldStays;
        Vector3 localPos, worldPos;
    };
    // With the world place kept, (3, 0, 0) less (10, 0, 0) is (-7, 0, 0), which turns back to (0,
    // 0, -7) and halves to (0, 0, -3.5). Without it the local (3, 0, 0) stays, doubles to (6, 0,
    // 0), turns to (0, 0, -6) and ends at (10, 0, -6).
    const Case cases[] = {{true, {0, 0, -3.5f}, {3, 0, 0}}, {false, {3, 0, 0}, {10, 0, -6}}};
    for (const auto& k : cases) {
        SceneObject& target = SceneObject::Create("target");
        target.GetTransform().SetLocalPosition({10, 0, 0});
        target.GetTransform().SetLocalEulerAngles({0, 90, 0});
        target.GetTransform().SetLocalScale({2, 2, 2});
        SceneObject& obj = SceneObject::Create("obj");
        obj.GetTransform().SetLocalPosition({3, 0, 0});
        obj.GetTransform().SetLocalScale({4, 4, 4});

        obj.GetTransform().SetParent(&target.GetTransform(), k.worldStays);
        const Transform& t = obj.GetTransform();
        EXPECT_TRUE(Vector3::Approximately(t.Position(), k.worldPos, 1e-4f)) << t.Position();
        EXPECT_TRUE(Vector3::Approximately(t.LocalPosition(), k.localPos, 1e-4f))
            << t.LocalPosition();
        // Keeping the world scale of 4 under a parent of 2 means the local scale must become 2.
        // Left alone, the local 4 is doubled to 8.
        EXPECT_TRUE(Vector3::Approximately(t.WorldScale(),
                                           k.worldStays ? Vector3{4, 4, 4} : Vector3{8, 8, 8}));
        if (k.worldStays) {
            EXPECT_TRUE(Quaternion::Approximately(t.Rotation(), Quaternion::Identity()));
        }
        Object::DestroyAtOnce(target);  // takes its new child along
    }
}

TEST_F(Hierarchy, TransformCannotBeDestroyedAlone) {
    SceneObject& obj = SceneObject::Create("obj");
    Ref<Transform> t(obj.GetTransform());
    Object::Destroy(obj.GetTransform());
    Object::DestroyAtOnce(obj.GetTransform());
    // Gives a queued destruction the chance to happen, so the handle shows that the delayed call
    // was refused as well as the immediate one.
    engine.Tick(1.0 / 60);
    EXPECT_TRUE(t);
    EXPECT_EQ(Errors(), (std::vector<std::string>(
                            2,
                            "Destroying the transform of \"obj\" on its own is not allowed; "
                            "destroy the scene object instead.")));
}

TEST_F(Hierarchy, ReplaceTransformKeepsPlacementAndHierarchy) {
    SceneObject& parent = SceneObject::Create("parent");
    SceneObject& obj = SceneObject::Create("obj", &parent);
    SceneObject& child = SceneObject::Create("child", &obj);
    obj.GetTransform().SetLocalPosition({1, 2, 3});
    obj.GetTransform().SetLocalScale({2, 2, 2});
    // Held across the replacement to show that the old transform is really destroyed, not kept
    // beside the new one.
    Ref<Transform> old(obj.GetTransform());

    PaddedTransform& padded = obj.ReplaceTransform<PaddedTransform>();
    EXPECT_FALSE(old);
    EXPECT_EQ(&obj.GetTransform(), &padded);
    EXPECT_EQ(obj.GetComponent<PaddedTransform>(), &padded);
    // The replacement takes over the first place in the component list, where the old transform
    // was.
    EXPECT_EQ(obj.Components().front(), &padded);
    EXPECT_EQ(padded.LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(padded.Parent(), &parent.GetTransform());
    // The children's parent links have to be moved to the new transform, or they would refer to
    // the destroyed one.
    EXPECT_EQ(child.GetTransform().Parent(), &padded);
    EXPECT_EQ(&obj.ReplaceTransform<PaddedTransform>(), &padded);  // already one
    // A padded transform already is a Transform, so asking for the base kind returns the same
    // object and keeps its extra state.
    EXPECT_EQ(&obj.ReplaceTransform<Transform>(), &padded);
}

TEST_F(Hierarchy, RefReadsEmptyOnceTheTargetIsDestroyed) {
    SceneObject& obj = SceneObject::Create("obj");
    Marker& m = obj.AddComponent<Marker>();
    Ref<Marker> ref(m);
    Ref<Component> base = ref;
    Ref<Marker> copy = ref;
    std::weak_ptr<const void> life = m.Lifetime();
    // Holds a handle from before the destruction, to check later that its hash and equality do not
    // change when the target goes away.
    std::unordered_set<Ref<Component>> set{base};

    EXPECT_EQ(ref.Get(), &m);
    EXPECT_EQ(ref->Name(), "obj");
    EXPECT_EQ(base.As<Marker>().Get(), &m);
    // Converting to a class the target does not have gives an empty handle rather than an error.
    EXPECT_FALSE(base.As<Box>());
    EXPECT_EQ(ref, copy);
    EXPECT_FALSE(ref == nullptr);

    // Only queues the component. Until the Tick below the handle still reaches it, and the queued
    // flag is the one sign of what is coming.
    Object::Destroy(m);
    EXPECT_TRUE(ref);  // until the end of the frame
    EXPECT_TRUE(m.IsDestroyQueued());
    engine.Tick(1.0 / 60);

    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(life.expired());
    EXPECT_THROW((void)ref->Name(), MissingObjectError);
    // A handle that never had a target throws the same error as one whose target is gone.
    EXPECT_THROW((void)*Ref<Marker>(), MissingObjectError);
    EXPECT_EQ(ref, copy);  // identity survives
    EXPECT_TRUE(set.contains(base));
    // Both handles read as empty, yet they are not equal: one still remembers which object it
    // referred to, the other never had one.
    EXPECT_NE(ref, Ref<Marker>());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A component may hold a handle to its own kind (a linked list of views, a parent item, ...).
struct Linked : Component {
    // Declared while Linked is still an incomplete type, so Ref must not need the full definition
    // of its target just to be a member.
    Ref<Linked> next;
};

TEST_F(EngineTest, AComponentCanHoldAHandleToItsOwnKind) {
    auto& a = SceneObject::Create("a").AddComponent<Linked>();
    auto& b = SceneObject::Create("b").AddComponent<Linked>();
    a.next = Ref<Linked>(b);
    EXPECT_EQ(a.next.Get(), &b);
    // Destroys the whole object that carries `b`. Its component goes with it, and the handle in
    // `a` reads empty without being told.
    Object::DestroyAtOnce(b.Owner());
    EXPECT_EQ(a.next.Get(), nullptr);
}

}  // namespace
}  // namespace engine
