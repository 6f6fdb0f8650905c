/*
 * Checks that instantiating a live object tree, a snapshot of one or a loaded view template builds
 * a separate set of objects. A reference to something inside the copied tree must lead to its
 * counterpart in the copy, while a reference leading out of the tree keeps its target. Several
 * tests start from MakeTree and keep its raw pointers, so that copied references can be compared
 * by address with the originals. The callback log and the collected warnings are read after the
 * copy, which makes the order of clearing, copying and checking matter.
 */
#include "tests/platform/resources/ResourcesTestSupport.h"

namespace restest {
namespace {

using InstantiateTest = ResourcesTest;

// A live tree: Root(Probe -> Child, peer -> Leaf's Probe) / Child(TestRect) / Leaf(Probe ->
// outside).
struct LiveTree {
    SceneObject* root;
    SceneObject* child;
    SceneObject* leaf;
    SceneObject* outside;
};

// Builds references in three directions: down from the root's probe, up from the leaf's anchor and
// out to an object that is no child of Root. The pointers own nothing; once a test destroys root,
// of the four only outside may still be used.
LiveTree MakeTree() {
    LiveTree t{};
    t.outside = &SceneObject::Create("Outside");
    t.root = &SceneObject::Create("Root");
    t.child = &SceneObject::Create("Child", t.root);
    t.leaf = &SceneObject::Create("Leaf", t.child);
    // A transform of a derived type with a field of its own, so a copy has to keep the type and
    // the extra data as well as the base position.
    auto& rect = t.child->ReplaceTransform<TestRect>();
    rect.size = {7, 8};
    rect.SetLocalPosition({1, 0, 0});
    // Added before the root's probe, which needs this component's address for its peer.
    auto& leafProbe = t.leaf->AddComponent<Probe>();
    leafProbe.label = "leaf";
    leafProbe.target = t.outside;
    leafProbe.anchor = &t.root->GetTransform();
    auto& rootProbe = t.root->AddComponent<Probe>();
    rootProbe.label = "root";
    rootProbe.count = 9;
    rootProbe.list = {1, 2, 3};
    rootProbe.target = t.child;
    rootProbe.peer = &leafProbe;
    auto& off = t.root->AddComponent<Probe>();
    // Gets no target, which is why its callback line reads target=none. Being disabled, it is
    // expected to log OnCreate but no OnEnabled.
    off.label = "off";
    off.SetEnabled(false);
    off.peer = &rootProbe;  // a second component of the same type on the same object
    t.leaf->SetActive(false);
    return t;
}

TEST_F(InstantiateTest, DeepCopyRemapsInternalReferencesAndKeepsOuterOnes) {
    LiveTree t = MakeTree();
    // Drops whatever building the tree logged, so the exact comparison at the end sees only
    // callbacks caused by the copy.
    CallbackLog().clear();
    SceneObject* copy = Instantiate(*t.root);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, t.root);
    EXPECT_EQ(copy->Name(), "Root");
    SceneObject* child = copy->FindChild("Child");
    // The path is relative to the object it is called on, with one name per level.
    SceneObject* leaf = copy->FindChild("Child/Leaf");
    ASSERT_NE(child, nullptr);
    ASSERT_NE(leaf, nullptr);
    EXPECT_NE(child, t.child);
    EXPECT_FALSE(leaf->IsSelfActive());

    auto probes = copy->GetComponents<Probe>();
    // Must hold before the indexing below. The order is that of AddComponent: index 0 is the
    // "root" probe, index 1 the "off" probe.
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->label, "root");
    EXPECT_EQ(probes[0]->count, 9);
    EXPECT_EQ(probes[0]->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(probes[0]->target.Get(), child);
    // A component reference is remapped like an object reference, here to a component two levels
    // below its holder.
    EXPECT_EQ(probes[0]->peer.Get(), leaf->GetComponent<Probe>());
    EXPECT_FALSE(probes[1]->Enabled());
    EXPECT_EQ(probes[1]->peer.Get(), probes[0]);

    auto* leafProbe = leaf->GetComponent<Probe>();
    ASSERT_NE(leafProbe, nullptr);
    EXPECT_EQ(leafProbe->target.Get(), t.outside);  // outside the copied tree: unchanged
    // The opposite direction: a reference up the tree to a transform has to find the copied root's
    // transform.
    EXPECT_EQ(leafProbe->anchor.Get(), &copy->GetTransform());

    auto* rect = dynamic_cast<TestRect*>(&child->GetTransform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->size.y, 8.0f);
    EXPECT_EQ(rect->LocalPosition().x, 1.0f);

    // The original is untouched.
    EXPECT_EQ(t.root->GetComponent<Probe>()->target.Get(), t.child);

    // Callbacks ran once the copy was complete; the inactive leaf and the disabled probe stay
    // quiet.
    EXPECT_EQ(CallbackLog(),
              (std::vector<std::string>{"OnCreate Root target=Child peer=Leaf label=root",
                                        "OnEnabled Root",
                                        "OnCreate Root target=none peer=Root label=off"}));
}

// With Leaf as the root of the copy, t.root counts as outside, so the anchor that was remapped in
// the full copy now keeps the original transform. The copy also becomes a root rather than a
// sibling under Child.
TEST_F(InstantiateTest, CopyOfASubtreeRefersOutwardToTheOriginal) {
    LiveTree t = MakeTree();
    SceneObject* leafCopy = Instantiate(*t.leaf);
    ASSERT_NE(leafCopy, nullptr);
    auto* probe = leafCopy->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->anchor.Get(), &t.root->GetTransform());
    EXPECT_EQ(leafCopy->Parent(), nullptr);
}

TEST_F(InstantiateTest, CopyUnderItsOwnDescendantIsFine) {
    LiveTree t = MakeTree();
    // The destination lies inside the source tree, so t.child ends up with two children: the
    // original Leaf and the copied Root.
    SceneObject* copy = Instantiate(*t.root, t.child, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), t.child);
    EXPECT_EQ(copy->FindChild("Child/Leaf/Root"), nullptr);
    // Reaches the copied leaf by two routes, from the original Child through the new Root and from
    // the copy itself.
    EXPECT_EQ(t.child->FindChild("Root/Child/Leaf"), copy->FindChild("Child/Leaf"));
}

TEST_F(InstantiateTest, PlacementUnderAParent) {
    SceneObject& original = SceneObject::Create("O");
    original.GetTransform().SetLocalPosition({3, 0, 0});
    SceneObject& parent = SceneObject::Create("P");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    // The quarter turn makes the two cases differ in local x. Keeping the world position, the
    // offset 3 - 10 = -7 along world x falls wholly on the parent's y axis, so local x is 0.
    // Keeping the local position, local (3, 0, 0) points along world y, so world x stays at the
    // parent's 10.
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});

    struct Case {
        bool stays;
        float worldX;
        float localX;
    };
    for (const Case& c : {Case{true, 3.0f, 0.0f}, Case{false, 10.0f, 3.0f}}) {
        SCOPED_TRACE(c.stays);
        SceneObject* copy = Instantiate(original, &parent, c.stays);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Parent(), &parent);
        // Compared with a tolerance, because a 90 degree rotation in floating point does not give
        // an exact zero.
        EXPECT_NEAR(copy->GetTransform().Position().x, c.worldX, 1e-4);
        EXPECT_NEAR(copy->GetTransform().LocalPosition().x, c.localX, 1e-4);
    }

    SceneObject* at = Instantiate(original, Vector3{0, 5, 0}, Quaternion::Euler(0, 0, 45));
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->Parent(), nullptr);
    EXPECT_NEAR(at->GetTransform().Position().y, 5.0f, 1e-4);
    EXPECT_NEAR(at->GetTransform().EulerAngles().z, 45.0f, 1e-3);
}

TEST_F(InstantiateTest, UnregisteredComponentsAreLeftOutWithAWarning) {
    SceneObject& original = SceneObject::Create("O");
    original.AddComponent<Unlisted>();
    original.AddComponent<Probe>().label = "kept";
    SceneObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Unlisted>(), nullptr);
    ASSERT_NE(copy->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Probe>()->label, "kept");
    ASSERT_EQ(Warnings().size(), 1u);
    // Matches only the end of the message, so the test does not depend on how the type's name is
    // written before it.
    EXPECT_NE(Warnings()[0].find("on 'O' is not a registered type and is not copied."),
              std::string::npos);
}

TEST_F(InstantiateTest, SnapshotOfATreeInstantiatesLikeTheTree) {
    LiveTree t = MakeTree();
    auto snapshot = SnapshotTree(*t.root);
    ASSERT_TRUE(snapshot);
    // Destroyed before the snapshot is used, so nothing can be read from the originals. Outside is
    // not below Root and therefore survives as a target.
    Object::DestroyAtOnce(t.root);
    // The snapshot holds data, not the original objects: it still builds, outer references
    // included.
    SceneObject* copy = Instantiate(*snapshot);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FindChild("Child/Leaf")->GetComponent<Probe>()->target.Get(), t.outside);
}

class GoneLater : public Component {};

// A type the template named when it loaded but that is gone when it is instantiated: the copy
// fails on its root, and the half-made root is removed too.
TEST_F(InstantiateTest, AFailureOnTheRootLeavesNothingInTheScene) {
    // Registered only between here and the unregistering below: the template has to load with the
    // type known and be instantiated with it unknown.
    RegisterComponentType<GoneLater>("GoneLater", {});
    Put("Gone.json", R"({"name": "Gone", "components": [{"type": "GoneLater"}]})");
    auto view = Resources::Load<ViewTemplate>("Gone");
    ASSERT_TRUE(view);
    UnregisterComponentType("GoneLater");
    // Counted after loading, so the comparison covers the instantiation alone.
    const std::size_t before = Roots();
    EXPECT_EQ(Instantiate(*view), nullptr);
    EXPECT_EQ(Roots(), before);
}

}  // namespace
}  // namespace restest
