/*
 * Casts rays at spheres and boxes placed in a live scene and checks what is hit, at what distance
 * and in what order. The fixture's helpers build objects with one collider each; the tests then
 * query them through Physics::Raycast, RaycastAll or a batch of commands run as a job. Batches
 * need their command and result buffers to stay alive until the job completes. The closing tests
 * cover the buffer type itself and colliders that come from a view template instead of code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/NativeBuffer.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/Raycast.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/ViewTemplate.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace engine {
namespace {

// The helpers return references to components that the scene's objects own, so a reference is good
// only until its object is destroyed. No test hands a collider to a query: adding the component to
// an active object is enough for it to take part.
class RaycastScene : public testing::EngineTest {
protected:
    SphereCollider& Sphere(const char* name, Vector3 at, float radius, int layer = 0) {
        auto& s = Placed(name, at, layer).AddComponent<SphereCollider>();
        // Set after the component was added, so a query has to see the field's present value and
        // not the one at creation.
        s.radius = radius;
        return s;
    }
    // The size is the full edge length, not half of it: a box of size 2 at the origin has its
    // faces at -1 and 1.
    BoxCollider& Box(const char* name, Vector3 at, Vector3 size, int layer = 0) {
        auto& b = Placed(name, at, layer).AddComponent<BoxCollider>();
        b.size = size;
        return b;
    }
    // Created without a parent, so world position and local position are the same for these
    // objects.
    static SceneObject& Placed(const char* name, Vector3 at, int layer) {
        SceneObject& o = SceneObject::Create(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        return o;
    }
    // Turns hits into object names so that order and selection can be compared in one step. A hit
    // whose collider is gone by now shows as "?" instead of being followed through an empty
    // handle.
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> names;
        for (const RaycastHit& h : hits) names.push_back(h.collider ? h.collider->Name() : "?");
        return names;
    }
};

// Compares with a small tolerance, since points and normals come out of float arithmetic.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_TRUE(Vector3::Approximately(actual, expected, 1e-4f)) << actual << " vs " << expected;
}

TEST_F(RaycastScene, SphereHitGivesPointNormalDistanceAndCollider) {
    SphereCollider& s = Sphere("ball", {0, 0, 10}, 2);
    const RaycastHit hit = Physics::Raycast({0, 0, 0}, {0, 0, 5});  // direction need not be unit
    ASSERT_TRUE(hit.HasHit());
    // The front of the sphere is at 10 - 2 = 8. The distance is in world units although the
    // direction has length 5; measured in multiples of that direction it would be 1.6.
    EXPECT_FLOAT_EQ(hit.distance, 8.0f);
    ExpectNear(hit.point, {0, 0, 8});
    ExpectNear(hit.normal, {0, 0, -1});
    // The hit names its collider twice, by id and by handle. The id stays readable after the
    // collider is destroyed, as the batch test below relies on for its own checks of hits.
    EXPECT_EQ(hit.colliderInstanceId, s.GetInstanceId());
    EXPECT_EQ(hit.collider.Get(), &s);
}

TEST_F(RaycastScene, BoxFaceHitFromEachSide) {
    Box("crate", {0, 0, 0}, {2, 4, 6});
    struct Case {
        Vector3 from, dir, point, normal;
        float distance;
    };
    // The box spans -1 to 1 in x, -2 to 2 in y and -3 to 3 in z. In the second row the ray starts
    // at x = 5 and meets the face x = 1 after 4 units, keeping y = 1 and z = 1, so a hit off the
    // face's centre is covered too. Each normal points back against its ray.
    const Case cases[] = {
        {{-5, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, 4},
        {{5, 1, 1}, {-1, 0, 0}, {1, 1, 1}, {1, 0, 0}, 4},
        {{0, 10, 0}, {0, -1, 0}, {0, 2, 0}, {0, 1, 0}, 8},
        {{0, 0, -7}, {0, 0, 1}, {0, 0, -3}, {0, 0, -1}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from);
        const RaycastHit hit = Physics::Raycast(c.from, c.dir);
        ASSERT_TRUE(hit.HasHit());
        EXPECT_NEAR(hit.distance, c.distance, 1e-4);
        ExpectNear(hit.point, c.point);
        ExpectNear(hit.normal, c.normal);
    }
}

// The box lives in its object's local space: rotation and scale of the object and its parents move
// its faces, and the distance stays a world distance.
TEST_F(RaycastScene, RotatedAndScaledBoxUsesItsPlacement) {
    SceneObject& parent = SceneObject::Create("parent");
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& child = SceneObject::Create("child", &parent);
    child.GetTransform().SetLocalPosition({0, 0, 5});  // world z 10
    child.GetTransform().SetLocalEulerAngles({0, 45, 0});
    child.AddComponent<BoxCollider>();  // unit box, world edge 2, turned 45 degrees about y
    const RaycastHit hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.HasHit());
    // The nearest corner points at the origin: half a diagonal of a 2 x 2 square before the centre.
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(2.0f), 1e-4);
}

TEST_F(RaycastScene, MissesAndRefusals) {
    Sphere("ball", {0, 0, 10}, 1);
    Box("crate", {0, 10, 0}, {1, 1, 1});
    struct Case {
        const char* why;
        Vector3 from, dir;
        float distance;
    };
    // The sphere's front is at z = 9, so a length of 8.5 stops short of it. A ray that starts
    // inside a shape doesn't report the surface it leaves through. The last row runs parallel to
    // the box's side at x = 0.5, just 0.0001 outside it. A zero direction or a negative length
    // gives no hit rather than an error.
    const Case cases[] = {
        {"aims past", {0, 0, 0}, {1, 0, 0}, 100},
        {"points away", {0, 0, 0}, {0, 0, -1}, 100},
        {"too short", {0, 0, 0}, {0, 0, 1}, 8.5f},
        {"starts inside the sphere", {0, 0, 10}, {0, 0, 1}, 100},
        {"starts inside the box", {0, 10, 0}, {0, 1, 0}, 100},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100},
        {"negative distance", {0, 0, 0}, {0, 0, 1}, -1},
        {"past the box along its face", {0.5001f, 0, 0}, {0, 1, 0}, 100},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Physics::Raycast(c.from, c.dir, c.distance).HasHit()) << c.why;
    // The length limit is inclusive: the surface lies at 10 - 1 = 9, exactly where the ray ends.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 9.0f).HasHit()) << "exactly reaching";
}

TEST_F(RaycastScene, HitsComeNearestFirstUpToTheMaximum) {
    // Added out of order on purpose, so that creation order can't pass for order by distance.
    Sphere("far", {0, 0, 30}, 1);
    Sphere("near", {0, 0, 10}, 1);
    Box("middle", {0, 0, 20}, {1, 1, 1});
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1})),
              (std::vector<std::string>{"near", "middle", "far"}));
    // The maximum keeps the nearest hits: with room for two, "far" is the one dropped.
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 1000, kAllLayers, 2)),
              (std::vector<std::string>{"near", "middle"}));
    // A maximum of 0 means no hits, not an unlimited number.
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 1000, kAllLayers, 0).empty());
}

TEST_F(RaycastScene, LayerMaskFiltersByTheObjectsLayer) {
    Sphere("default", {0, 0, 10}, 1, 0);
    Sphere("five", {0, 0, 20}, 1, 5);
    Sphere("thirtyone", {0, 0, 30}, 1, 31);
    Sphere("outside", {0, 0, 40}, 1, 40);  // no mask bit names it
    struct Case {
        std::uint32_t mask;
        std::vector<std::string> names;
    };
    // Bit n of the mask admits layer n, so a 32-bit mask covers layers 0 to 31. The sphere on
    // layer 40 is therefore absent even under kAllLayers, and must not wrap round to bit 8. The
    // last mask joins the lowest and the highest bit.
    const Case cases[] = {
        {kAllLayers, {"default", "five", "thirtyone"}},
        {0u, {}},
        {1u << 5, {"five"}},
        {(1u << 31) | 1u, {"default", "thirtyone"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 1000, c.mask)), c.names)
            << "mask " << c.mask;
}

TEST_F(RaycastScene, OnlyEnabledCollidersOnActiveObjectsTakePart) {
    SphereCollider& s = Sphere("ball", {0, 0, 10}, 1);
    s.SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}).HasHit());
    // Enabled again before the object is switched off, so that each refusal has a single cause.
    s.SetEnabled(true);
    s.Owner().SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}).HasHit());
    s.Owner().SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}).HasHit());
    // The reference s must not be used after this call; the last query needs only the scene.
    Object::DestroyAtOnce(s.Owner());
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}).HasHit());
}

// The batch casts on worker threads against the scene as it stood when scheduled, and lays out the
// results at the stride that the result buffer gives each command.
TEST_F(RaycastScene, BatchFillsEachCommandsSlots) {
    Sphere("near", {0, 0, 10}, 1);
    Sphere("far", {0, 0, 20}, 1);
    // Six slots for three commands give a stride of two: command i owns slots 2i and 2i + 1,
    // whether or not it fills them.
    NativeBuffer<RaycastCommand> commands(3);
    NativeBuffer<RaycastHit> results(6);
    // The fields in order are origin, direction, length, layer mask and the most hits wanted.
    commands[0] = {{0, 0, 0}, {0, 0, 1}, 100, kAllLayers, 2};
    commands[1] = {{0, 0, 0}, {1, 0, 0}, 100, kAllLayers, 2};  // misses
    commands[2] = {{0, 0, 0}, {0, 0, 1}, 100, kAllLayers, 1};  // one of two slots
    results[3].colliderInstanceId = 99;                        // stale entries are cleared
    results[5].colliderInstanceId = 99;

    JobHandle h = RaycastCommand::ScheduleBatch(commands.Span(), results.Span(), 1);
    Object::DestroyAtOnce(SceneObject::Find("far"));  // after scheduling: the batch still sees it
    // The results may be read only after this; until then the workers can still be writing to
    // them.
    h.Complete();

    ASSERT_TRUE(results[0].HasHit());
    ASSERT_TRUE(results[1].HasHit());
    EXPECT_FLOAT_EQ(results[0].distance, 9.0f);
    // The far sphere's front was at 20 - 1 = 19 when the batch was scheduled. The distance is kept
    // in the hit, so HasHit stays true although the collider no longer exists.
    EXPECT_FLOAT_EQ(results[1].distance, 19.0f);
    EXPECT_FALSE(results[1].collider);  // destroyed since: the handle reads empty
    EXPECT_FALSE(results[2].HasHit());
    EXPECT_FALSE(results[3].HasHit());
    // The third command starts at slot 4 and asks for one hit, so the far sphere is left out and
    // slot 5 is emptied.
    EXPECT_FLOAT_EQ(results[4].distance, 9.0f);
    EXPECT_FALSE(results[5].HasHit());
}

TEST_F(RaycastScene, BatchRefusesResultBuffersThatDoNotFit) {
    NativeBuffer<RaycastCommand> commands(3);
    // With three commands the slot count must be a multiple of three and not zero: 0 leaves no
    // room, while 2 and 4 can't be shared out evenly.
    for (std::size_t slots : {0u, 2u, 4u}) {
        NativeBuffer<RaycastHit> results(slots);
        EXPECT_THROW(RaycastCommand::ScheduleBatch(commands.Span(), results.Span(), 1),
                     ArgumentError)
            << slots;
    }
    NativeBuffer<RaycastHit> none;
    // No commands and no slots is a valid batch, and its handle can be completed like any other.
    EXPECT_NO_THROW(RaycastCommand::ScheduleBatch({}, none.Span(), 1).Complete());
}

// Many rays at many targets at once, on real worker threads: every ray finds exactly its own
// target.
TEST_F(RaycastScene, LargeBatchGivesEveryRayItsOwnTarget) {
    constexpr int kRays = 2000;
    std::vector<Object::InstanceId> targets;
    // Spheres of radius 1 stand 3 apart, leaving a gap of 1 between neighbours. Ray i runs along x
    // = 3i through the centre of sphere i alone, so a result written to a wrong slot shows up as a
    // wrong id.
    for (int i = 0; i < kRays; ++i)
        targets.push_back(Sphere("t", {static_cast<float>(i) * 3.0f, 0, 10}, 1).GetInstanceId());
    NativeBuffer<RaycastCommand> commands(kRays);
    NativeBuffer<RaycastHit> results(kRays);
    for (int i = 0; i < kRays; ++i)
        commands[static_cast<std::size_t>(i)] = {
            {static_cast<float>(i) * 3.0f, 0, 0}, {0, 0, 1}, 100, kAllLayers, 1};
    RaycastCommand::ScheduleBatch(commands.Span(), results.Span(), 64).Complete();
    // Equal buffer lengths give a stride of one, so the index of the ray is also the index of its
    // result.
    for (int i = 0; i < kRays; ++i)
        EXPECT_EQ(results[static_cast<std::size_t>(i)].colliderInstanceId,
                  targets[static_cast<std::size_t>(i)])
            << "ray " << i;
}

TEST(NativeBuffer, ZeroFilledAndEachAllocationDistinct) {
    NativeBuffer<int> a(4), b(4);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(a[i], 0);
    EXPECT_NE(a.AllocationId(), 0u);
    EXPECT_NE(a.AllocationId(), b.AllocationId());
    // Taken before the move, because the id goes with the storage to the new owner and the old
    // buffer then counts as not created.
    const auto id = a.AllocationId();
    NativeBuffer<int> moved = std::move(a);
    EXPECT_EQ(moved.AllocationId(), id);
    EXPECT_FALSE(a.IsCreated());
    moved.Dispose();
    EXPECT_FALSE(moved.IsCreated());
    EXPECT_EQ(moved.Length(), 0u);
}

TEST_F(RaycastScene, TemplatesCarryCollidersWithTheirFields) {
    // Receives the parser's explanation when no template comes back; the assertion below prints
    // it.
    std::string problem;
    auto view = ViewTemplate::ParseText("physics", R"({
        "name": "Target", "layer": 3,
        "transform": {"fields": {"localPosition": [0, 0, 10]}},
        "components": [{"type": "SphereCollider", "fields": {"center": [0, 0, 2], "radius": 1.5}}],
        "children": [{"name": "Wall",
                      "components": [{"type": "BoxCollider",
                                      "fields": {"center": [0, 0, 10], "size": [4, 4, 2]}}]}]
    })",
                                        problem);
    ASSERT_TRUE(view) << problem;
    SceneObject* root = Instantiate(*view);
    ASSERT_TRUE(root);
    // Only the root is given layer 3. The mask finds "Target" and not "Wall", so a child doesn't
    // take over its parent's layer.
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, 1u << 3)),
              (std::vector<std::string>{"Target"}));
    const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(hits.size(), 2u);
    // Object position and collider centre add up: 10 + 2 = 12, less the radius of 1.5.
    EXPECT_FLOAT_EQ(hits[0].distance, 10.5f);  // sphere at z 12, radius 1.5
    // "Wall" has no position of its own, so it sits at the root's z of 10; its centre adds 10 and
    // half its depth of 2 is taken off.
    EXPECT_FLOAT_EQ(hits[1].distance, 19.0f);  // box face at z 20 - 1
}

// Each value set in the template is meant to differ from what an untouched field might hold, and
// is read back from the component after Instantiate, which shows that the fields travel by name
// from the text to the live object.
TEST_F(RaycastScene, TemplatesCarryTheShapesQueriesDoNotHitYetAndTheBody) {
    std::string problem;
    auto view = ViewTemplate::ParseText("physics", R"({
        "name": "Hero",
        "transform": {"fields": {"localPosition": [0, 0, 10]}},
        "components": [
            {"type": "CapsuleCollider", "fields": {"isTrigger": true, "center": [0, 1, 0],
                                                   "radius": 0.25, "height": 3, "direction": 2}},
            {"type": "MeshCollider", "fields": {"convex": true}},
            {"type": "CharacterBody", "fields": {"center": [0, 0.9, 0], "height": 1.8,
                                                 "radius": 0.3}},
            {"type": "PhysicsBody", "fields": {"useGravity": false, "kinematic": true,
                                               "velocity": [1, 2, 3]}}]
    })",
                                        problem);
    ASSERT_TRUE(view) << problem;
    SceneObject* hero = Instantiate(*view);
    ASSERT_TRUE(hero);
    const auto* capsule = hero->GetComponent<CapsuleCollider>();
    ASSERT_TRUE(capsule);
    EXPECT_TRUE(capsule->isTrigger);
    ExpectNear(capsule->center, {0, 1, 0});
    EXPECT_FLOAT_EQ(capsule->radius, 0.25f);
    EXPECT_FLOAT_EQ(capsule->height, 3.0f);
    EXPECT_EQ(capsule->direction, 2);
    ASSERT_TRUE(hero->GetComponent<MeshCollider>());
    EXPECT_TRUE(hero->GetComponent<MeshCollider>()->convex);
    const auto* character = hero->GetComponent<CharacterBody>();
    ASSERT_TRUE(character);
    EXPECT_FLOAT_EQ(character->height, 1.8f);
    EXPECT_FLOAT_EQ(character->radius, 0.3f);
    const auto* body = hero->GetComponent<PhysicsBody>();
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(body->kinematic);
    ExpectNear(body->velocity, {1, 2, 3});

    // Four components were added, but only the capsule, the mesh and the character count as
    // colliders; the PhysicsBody doesn't.
    EXPECT_EQ(Collider::Enabled().size(), 3u);
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).empty())
        << "capsules, meshes and characters take no part in queries yet";
}

}  // namespace
}  // namespace engine
