#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/physics/PhysicsControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Colliders.h"
#include "tests/platform/engine/EngineTestSupport.h"
#include "tests/platform/physics/WorkerGate.h"

namespace {

using engine::RaycastCommand;
using engine::RaycastHit;
using engine::Vector3;

// Aims one ray straight ahead from `from` and keeps what it is told.
class Probe : public IPhysicsRaycast {
public:
    Probe(std::string name, Vector3 from, std::vector<std::string>* calls = nullptr)
        : name_(std::move(name)), from_(from), calls_(calls) {}

    RaycastCommand CreateRaycastCommand(bool checkRound) override {
        rounds.push_back(checkRound);
        if (calls_) calls_->push_back("cmd:" + name_);
        if (throwOnCommand) throw std::runtime_error(name_ + " cannot aim");
        return {from_, {0, 0, 1}, 100.0f, engine::kAllLayers, 1};
    }
    void SetRaycastResult(RaycastHit hit) override {
        hits.push_back(hit);
        if (calls_) calls_->push_back("hit:" + name_);
        if (onResult) onResult();
    }

    std::vector<bool> rounds;
    std::vector<RaycastHit> hits;
    bool throwOnCommand = false;
    std::function<void()> onResult;

private:
    std::string name_;
    Vector3 from_;
    std::vector<std::string>* calls_;
};

class PhysicsControlTest : public engine::testing::EngineTest {
protected:
    PhysicsControl& control = *PhysicsControl::Instance();

    static constexpr double kStep = 1.0 / 60;

    // A sphere at x, z 10 for a probe at (x, 0, 0) to hit.
    engine::Object::InstanceId Target(float x) {
        engine::SceneObject& o = engine::SceneObject::Create("target");
        o.GetTransform().SetPosition({x, 0, 10});
        return o.AddComponent<engine::SphereCollider>().GetInstanceId();
    }

    // One frame, then frames until the pass it started has ended (the workers are real, so the
    // end may fall in the first frame's late step or a later one).
    void RunPass() {
        ASSERT_FALSE(control.isChecking);
        engine.Tick(kStep);
        FinishPass();
    }
    void FinishPass() {
        for (int i = 0; i < 100000 && control.isChecking; ++i) {
            std::this_thread::yield();
            engine.Tick(kStep);
        }
        ASSERT_FALSE(control.isChecking);
    }
};

TEST_F(PhysicsControlTest, InstanceIsOnePersistentObjectNamedPhysicsControl) {
    EXPECT_EQ(PhysicsControl::Instance(), &control);
    EXPECT_EQ(control.Owner().Name(), "PhysicsControl");
    EXPECT_TRUE(control.Owner().GetScene()->IsPersistent());
    engine.LoadScene("Next");
    EXPECT_EQ(PhysicsControl::Instance(), &control);
}

TEST_F(PhysicsControlTest, InstanceFindsOneAlreadyInTheScene) {
    engine::Object::DestroyAtOnce(control.Owner());
    engine::SceneObject& other = engine::SceneObject::Create("Placed");
    auto& placed = other.AddComponent<PhysicsControl>();
    EXPECT_EQ(PhysicsControl::Instance(), &placed);
    EXPECT_EQ(PhysicsControl::Instance(), &placed);
}

// Each object gets the hit of its own ray, in the order the commands were made, within the frames
// of one pass.
TEST_F(PhysicsControlTest, HitsReachTheirObjectsInCommandOrder) {
    std::vector<std::string> calls;
    std::vector<std::unique_ptr<Probe>> probes;
    std::vector<engine::Object::InstanceId> targets;
    for (int i = 0; i < 5; ++i) {
        targets.push_back(Target(static_cast<float>(i) * 4));
        probes.push_back(std::make_unique<Probe>(std::to_string(i),
                                                 Vector3{static_cast<float>(i) * 4, 0, 0}, &calls));
        control.AddCheck(probes.back().get());
    }
    auto blind = std::make_unique<Probe>("blind", Vector3{100, 0, 0}, &calls);
    control.AddCheck(blind.get());

    RunPass();

    std::vector<std::string> commands, results;
    for (const std::string& c : calls)
        (c.starts_with("cmd:") ? commands : results).push_back(c.substr(4));
    EXPECT_EQ(commands, (std::vector<std::string>{"0", "1", "2", "3", "4", "blind"}));
    EXPECT_EQ(results, commands);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(probes[static_cast<std::size_t>(i)]->hits.size(), 1u);
        EXPECT_EQ(probes[static_cast<std::size_t>(i)]->hits[0].colliderInstanceId,
                  targets[static_cast<std::size_t>(i)]);
        EXPECT_FLOAT_EQ(probes[static_cast<std::size_t>(i)]->hits[0].distance, 9.5f);
    }
    ASSERT_EQ(blind->hits.size(), 1u);
    EXPECT_FALSE(blind->hits[0].HasHit());

    RunPass();  // registered objects take part in every pass
    EXPECT_EQ(blind->hits.size(), 2u);
}

TEST_F(PhysicsControlTest, NothingRegisteredSchedulesNothing) {
    engine.Tick(kStep);
    EXPECT_FALSE(control.isChecking);
    EXPECT_FALSE(control.RaycastCommands().IsCreated());

    Probe p("p", {});
    control.AddCheck(&p);
    control.RemoveCheck(&p);  // cancelled before it joined
    engine.Tick(kStep);
    EXPECT_FALSE(control.isChecking);
    EXPECT_TRUE(p.rounds.empty());
}

struct RoundCase {
    int objects;
    bool checkRound;
};

class CheckRound : public PhysicsControlTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(CheckRound, TellsEveryObjectWhetherFewerThanTheThresholdTakePart) {
    const RoundCase c = GetParam();
    std::vector<Probe> probes;
    probes.reserve(static_cast<std::size_t>(c.objects));
    for (int i = 0; i < c.objects; ++i) probes.emplace_back("p", Vector3{});
    for (Probe& p : probes) control.AddCheck(&p);
    RunPass();
    for (const Probe& p : probes) {
        ASSERT_EQ(p.rounds, std::vector<bool>{c.checkRound});
        ASSERT_EQ(p.hits.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Threshold, CheckRound,
                         ::testing::Values(RoundCase{1, true}, RoundCase{3999, true},
                                           RoundCase{4000, false}, RoundCase{4001, false}));

TEST_F(PhysicsControlTest, BuffersAreReusedWhileTheCountStaysAndRemadeWhenItChanges) {
    Probe a("a", {}), b("b", {}), c("c", {});
    control.AddCheck(&a);
    control.AddCheck(&b);
    RunPass();
    const auto commands = control.RaycastCommands().AllocationId();
    const auto results = control.RaycastResults().AllocationId();
    EXPECT_EQ(control.RaycastCommands().Length(), 2u);
    EXPECT_EQ(control.RaycastResults().Length(), 2u);

    RunPass();
    EXPECT_EQ(control.RaycastCommands().AllocationId(), commands);
    EXPECT_EQ(control.RaycastResults().AllocationId(), results);

    control.AddCheck(&c);
    RunPass();
    EXPECT_NE(control.RaycastCommands().AllocationId(), commands);
    EXPECT_NE(control.RaycastResults().AllocationId(), results);
    EXPECT_EQ(control.RaycastCommands().Length(), 3u);
    EXPECT_EQ(control.RaycastResults().Length(), 3u);
}

// AddCheck of a registered object does nothing, not even cancel its pending removal.
TEST_F(PhysicsControlTest, AddCheckOfARegisteredObjectKeepsItsRemoval) {
    Probe p("p", {});
    control.AddCheck(&p);
    RunPass();
    control.RemoveCheck(&p);
    control.AddCheck(&p);
    RunPass();  // still registered for this pass; leaves at its end
    EXPECT_EQ(p.hits.size(), 2u);
    engine.Tick(kStep);
    EXPECT_FALSE(control.isChecking);
    EXPECT_EQ(p.hits.size(), 2u);
}

TEST_F(PhysicsControlTest, RemoveThenAddOfAnUnregisteredObjectJoinsAtTheNextPass) {
    Probe p("p", {});
    control.RemoveCheck(&p);
    control.AddCheck(&p);
    RunPass();
    EXPECT_EQ(p.hits.size(), 1u);
    RunPass();
    EXPECT_EQ(p.hits.size(), 2u);  // the earlier removal was cancelled for good
}

// While the workers are held the pass stays in flight over frames: a removal still gets this
// pass's hit and then no more; a registration waits for the next pass.
TEST_F(PhysicsControlTest, ChangesDuringAPassWaitForItsEnd) {
    Target(0);
    Probe staying("staying", {}), leaving("leaving", {}), joining("joining", {});
    control.AddCheck(&staying);
    control.AddCheck(&leaving);
    {
        physicstest::WorkerGate gate;
        engine.Tick(kStep);
        ASSERT_TRUE(control.isChecking);
        control.RemoveCheck(&leaving);
        control.AddCheck(&joining);
        engine.Tick(kStep);
        engine.Tick(kStep);
        EXPECT_TRUE(control.isChecking);  // polled, never waited for
        EXPECT_TRUE(staying.hits.empty());
        EXPECT_EQ(staying.rounds.size(), 1u);  // no second pass starts meanwhile
    }
    FinishPass();
    ASSERT_EQ(leaving.hits.size(), 1u);
    EXPECT_TRUE(leaving.hits[0].HasHit());
    EXPECT_TRUE(joining.rounds.empty());

    RunPass();
    EXPECT_EQ(staying.hits.size(), 2u);
    EXPECT_EQ(leaving.hits.size(), 1u);
    EXPECT_EQ(joining.hits.size(), 1u);
}

// Disabling empties the registrations and forgets the instance but leaves the pass in flight, which
// still delivers once the component runs its late step again.
TEST_F(PhysicsControlTest, DisablingKeepsThePassInFlight) {
    Probe p("p", {}), pending("pending", {});
    control.AddCheck(&p);
    {
        physicstest::WorkerGate gate;
        engine.Tick(kStep);
        ASSERT_TRUE(control.isChecking);
        control.AddCheck(&pending);
        control.SetEnabled(false);
    }
    engine.Tick(kStep);
    EXPECT_TRUE(p.hits.empty());
    EXPECT_TRUE(control.isChecking);

    control.SetEnabled(true);
    FinishPass();
    EXPECT_EQ(p.hits.size(), 1u);
    engine.Tick(kStep);  // the sets were emptied: nothing left to probe
    EXPECT_FALSE(control.isChecking);
    EXPECT_EQ(p.hits.size(), 1u);
    EXPECT_TRUE(pending.rounds.empty());
    EXPECT_NE(PhysicsControl::Instance(), nullptr);
}

TEST_F(PhysicsControlTest, FailingObjectIsLoggedAndTheOthersGoOn) {
    Target(0);
    Probe bad("bad", {}), good("good", {});
    bad.throwOnCommand = true;
    good.onResult = [] { throw std::logic_error("result handler broke"); };
    control.AddCheck(&bad);
    control.AddCheck(&good);
    RunPass();
    ASSERT_EQ(bad.hits.size(), 1u);
    EXPECT_FALSE(bad.hits[0].HasHit());  // its ray was never cast
    ASSERT_EQ(good.hits.size(), 1u);
    EXPECT_TRUE(good.hits[0].HasHit());
    const auto lines = capture.Sink().Messages(engine::LogKind::Exception);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("bad cannot aim"), std::string::npos);
    EXPECT_NE(lines[1].find("result handler broke"), std::string::npos);
    RunPass();  // the next pass is a fresh one
    EXPECT_EQ(good.hits.size(), 2u);
}

// An object that ends while registered (even in the middle of delivery) is never called again.
TEST_F(PhysicsControlTest, DestroyedObjectsAreDropped) {
    auto first = std::make_unique<Probe>("first", Vector3{});
    auto second = std::make_unique<Probe>("second", Vector3{});
    auto gone = std::make_unique<Probe>("gone", Vector3{});
    control.AddCheck(first.get());
    control.AddCheck(second.get());
    control.AddCheck(gone.get());
    RunPass();
    gone.reset();
    first->onResult = [&] { second.reset(); };
    RunPass();
    EXPECT_EQ(first->hits.size(), 2u);
    EXPECT_FALSE(second);
    RunPass();
    EXPECT_EQ(first->hits.size(), 3u);
    EXPECT_EQ(control.RaycastCommands().Length(), 1u);
}

// A new object at the address of one that ended is a different object: it registers anew.
TEST_F(PhysicsControlTest, NewObjectInADeadOnesPlaceRegisters) {
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    auto* old = new (storage) Probe("old", {});
    control.AddCheck(old);
    RunPass();
    old->~Probe();
    auto* fresh = new (storage) Probe("fresh", {});
    control.AddCheck(fresh);
    RunPass();
    EXPECT_EQ(fresh->hits.size(), 1u);
    fresh->~Probe();
}

// Destroying the component with a pass in flight waits for the workers before the buffers go.
TEST_F(PhysicsControlTest, DestroyWithAPassInFlightFinishesIt) {
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < 500; ++i) {
        probes.push_back(std::make_unique<Probe>("p", Vector3{}));
        control.AddCheck(probes.back().get());
    }
    Target(0);
    engine.Tick(kStep);
    engine::Object::DestroyAtOnce(control.Owner());
    PhysicsControl* again = PhysicsControl::Instance();
    EXPECT_NE(again, nullptr);
    engine.Tick(kStep);
    EXPECT_FALSE(again->isChecking);
}

}  // namespace
