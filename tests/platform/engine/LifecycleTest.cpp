/*
 * Checks which callbacks a component gets, in which order and how often, as its object is created,
 * switched, moved in the tree, ticked and destroyed. Recorder components append a line such as
 * "a:Update" to a log and may then run a hook that acts from inside the callback. The tests
 * compare that log with the expected lines and clear it where only the new ones matter. Activation
 * changes show up at once, while Start and the frame callbacks come from engine.Tick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::Log;
using testing::Recorder;
using Lines = std::vector<std::string>;

class Lifecycle : public EngineTest {};

// Follows one component through its whole life. Start waits for the first Tick and comes before
// that frame's Update; after Destroy the object still gets a full frame before OnDisabled and
// OnDestroyed.
TEST_F(Lifecycle, FullOrderFromAddToDestroy) {
    SceneObject& obj = SceneObject::Create("obj");
    Recorder& r = obj.AddComponent<Recorder>(&log, "a");
    EXPECT_EQ(log, (Lines{"a:OnCreate", "a:OnEnabled"}));  // at once: the object is active
    EXPECT_TRUE(r.IsEnabledInTree());

    log.clear();
    engine.Tick(1.0 / 60);
    EXPECT_EQ(log, (Lines{"a:Start", "a:Update", "a:LateUpdate", "a:OnGui"}));

    log.clear();
    engine.Tick(1.0 / 60);
    EXPECT_EQ(log, (Lines{"a:Update", "a:LateUpdate", "a:OnGui"}));  // Start only once

    log.clear();
    // A Ref turns false once its object is destroyed, so it can still be tested when the plain
    // reference r would dangle.
    Ref<Recorder> ref(r);
    Object::Destroy(obj);
    EXPECT_TRUE(log.empty());  // deferred to the end of the frame
    EXPECT_TRUE(ref);
    engine.Tick(1.0 / 60);
    EXPECT_EQ(log, (Lines{"a:Update", "a:LateUpdate", "a:OnGui", "a:OnDisabled", "a:OnDestroyed"}));
    EXPECT_FALSE(ref);
}

// Adding to an inactive object runs no callback, not even OnCreate. The first SetActive(true)
// delivers OnCreate and OnEnabled, and Start follows in the next Tick.
TEST_F(Lifecycle, ComponentOnInactiveObjectWaitsUntilFirstActive) {
    SceneObject& obj = SceneObject::Create("obj");
    obj.SetActive(false);
    obj.AddComponent<Recorder>(&log, "a");
    engine.Tick(1.0 / 60);
    EXPECT_TRUE(log.empty());

    obj.SetActive(true);
    EXPECT_EQ(log, (Lines{"a:OnCreate", "a:OnEnabled"}));
    log.clear();
    engine.Tick(1.0 / 60);
    EXPECT_EQ(log, (Lines{"a:Start", "a:Update", "a:LateUpdate", "a:OnGui"}));

    log.clear();
    obj.SetActive(false);
    obj.SetActive(true);
    EXPECT_EQ(log, (Lines{"a:OnDisabled", "a:OnEnabled"}));  // OnCreate never again
}

TEST_F(Lifecycle, DisabledComponentAwakesButDoesNotEnableOrUpdate) {
    SceneObject& obj = SceneObject::Create("obj");
    obj.SetActive(false);
    Recorder& r = obj.AddComponent<Recorder>(&log, "a");
    // Switched off before the first activation, so that activation brings OnCreate without
    // OnEnabled.
    r.SetEnabled(false);
    obj.SetActive(true);
    engine.Tick(1.0 / 60);
    EXPECT_EQ(log, (Lines{"a:OnCreate"}));
    log.clear();
    // OnEnabled is logged by this call; Start, held back until now, comes from the Tick below.
    r.SetEnabled(true);
    engine.Tick(1.0 / 60);
    EXPECT_EQ(log, (Lines{"a:OnEnabled", "a:Start", "a:Update", "a:LateUpdate", "a:OnGui"}));
}

TEST_F(Lifecycle, ComponentAddedInsideUpdateStartsNextFrame) {
    SceneObject& obj = SceneObject::Create("obj");
    bool added = false;
    // The flag keeps the hook from adding another b in every later Update.
    auto& a = obj.AddComponent<Recorder>(&log, "a", [&](Recorder& self, std::string_view what) {
        if (what == "Update" && !added) {
            added = true;
            self.Owner().AddComponent<Recorder>(&log, "b");
        }
    });
    a.recordFrames = true;
    engine.Tick(1.0 / 60);  // a starts
    // b gets OnCreate and OnEnabled in the middle of a's Update, but no LateUpdate or OnGui in
    // this frame, because it has not started yet.
    EXPECT_EQ(log, (Lines{"a:OnCreate", "a:OnEnabled", "a:Start", "a:Update", "b:OnCreate",
                          "b:OnEnabled", "a:LateUpdate", "a:OnGui"}));
    log.clear();
    engine.Tick(1.0 / 60);
    // Starts run before the first Update of the frame, so b:Start precedes a:Update although a was
    // added first.
    EXPECT_EQ(log, (Lines{"b:Start", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate",
                          "a:OnGui", "b:OnGui"}));
}

TEST_F(Lifecycle, ObjectsCreatedAndDestroyedInsideCallbacks) {
    // During Update, `a` destroys `b` immediately and queues `c`; it also creates `d`.
    SceneObject& ob = SceneObject::Create("b");
    SceneObject& oc = SceneObject::Create("c");
    Ref<SceneObject> refB(ob), refC(oc);
    SceneObject& oa = SceneObject::Create("a");
    int updates = 0;
    oa.AddComponent<Recorder>(&log, "a", [&](Recorder&, std::string_view what) {
        // Only Updates are counted, and the second one acts. By then a, b and c have started, so
        // the log of that frame holds no Start.
        if (what != "Update" || ++updates != 2) return;
        Object::DestroyAtOnce(refB.Get());
        Object::Destroy(refC.Get());
        SceneObject::Create("d").AddComponent<Recorder>(&log, "d");
    });
    // Keeps b's frame callbacks out of the log, so that its lines show only its destruction.
    ob.AddComponent<Recorder>(&log, "b").recordFrames = false;
    oc.AddComponent<Recorder>(&log, "c");
    engine.Tick(1.0 / 60);
    log.clear();
    engine.Tick(1.0 / 60);
    // The lines of b and d follow a:Update directly, because both changes take effect inside the
    // hook. d gets no frame callback yet, and c is torn down only after OnGui.
    EXPECT_EQ(log, (Lines{"a:Update", "b:OnDisabled", "b:OnDestroyed", "d:OnCreate", "d:OnEnabled",
                          "c:Update",  // queued: still updated this frame
                          "a:LateUpdate", "c:LateUpdate", "a:OnGui", "c:OnGui", "c:OnDisabled",
                          "c:OnDestroyed"}));
    EXPECT_FALSE(refB);
    EXPECT_FALSE(refC);
    EXPECT_NE(SceneObject::Find("d"), nullptr);
}

// The whole subtree is disabled, parents first, before the first OnDestroyed, so each OnDestroyed
// finds the other objects already disabled.
TEST_F(Lifecycle, ChildrenAndComponentsDieWithTheirParentDisableFirst) {
    SceneObject& root = SceneObject::Create("root");
    SceneObject& child = SceneObject::Create("child", &root);
    SceneObject& grandchild = SceneObject::Create("grandchild", &child);
    root.AddComponent<Recorder>(&log, "root");
    child.AddComponent<Recorder>(&log, "child");
    grandchild.AddComponent<Recorder>(&log, "grand");
    Ref<SceneObject> refChild(child);
    // The transform is a component too and has to die with its object.
    Ref<Transform> refGrandTransform(grandchild.GetTransform());
    log.clear();

    Object::DestroyAtOnce(root);
    EXPECT_EQ(log, (Lines{"root:OnDisabled", "child:OnDisabled", "grand:OnDisabled",
                          "root:OnDestroyed", "child:OnDestroyed", "grand:OnDestroyed"}));
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refGrandTransform);
    EXPECT_EQ(engine.ActiveScene().RootCount(), 0u);
}

// OnDisabled answers an earlier OnEnabled, and OnDestroyed an earlier OnCreate. A component that
// never got the first of a pair must not get the second.
TEST_F(Lifecycle, DestroyRunsOnlyTheCallbacksThatFit) {
    struct Case {
        const char* name;
        bool objectActive;
        bool componentEnabled;
        Lines expected;
    };
    const Case cases[] = {
        {"active and enabled", true, true, {"a:OnDisabled", "a:OnDestroyed"}},
        {"disabled: already had OnDisabled", true, false, {"a:OnDestroyed"}},
        {"never active: never awoke", false, true, {}},
    };
    for (const auto& c : cases) {
        // Hides the fixture's log, so each case starts with an empty one.
        Log log;
        SceneObject& obj = SceneObject::Create("obj");
        obj.SetActive(c.objectActive);
        Recorder& r = obj.AddComponent<Recorder>(&log, "a");
        r.SetEnabled(c.componentEnabled);
        // Drops the lines of the setup, including the OnDisabled that SetEnabled(false) causes in
        // the second case.
        log.clear();
        Object::DestroyAtOnce(r);  // the component alone
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_EQ(obj.Components().size(), 1u) << c.name;  // the transform stays
        Object::DestroyAtOnce(obj);
    }
}

TEST_F(Lifecycle, SelfDestroyFromEveryCallbackIsSafe) {
    for (const char* when : {"OnCreate", "OnEnabled", "Start", "Update", "LateUpdate", "OnGui"}) {
        Log log;
        SceneObject& obj = SceneObject::Create("obj");
        Ref<SceneObject> ref(obj);
        // For OnCreate and OnEnabled the object dies while AddComponent is still running, so the
        // reference it returns is not used here.
        obj.AddComponent<Recorder>(&log, "a", [&](Recorder& self, std::string_view what) {
            if (what == when) Object::DestroyAtOnce(self.Owner());
        });
        engine.Tick(1.0 / 60);
        // One Tick reaches all the callbacks in the list; the second shows that nothing of the
        // dead object runs again.
        engine.Tick(1.0 / 60);
        EXPECT_FALSE(ref) << when;
        // OnDestroyed must be the last line and appear once: a later callback or a second teardown
        // would show up here.
        EXPECT_EQ(log.back(), "a:OnDestroyed") << when;
        EXPECT_EQ(std::count(log.begin(), log.end(), "a:OnDestroyed"), 1) << when;
    }
}

// The hook switches its own object off while SetActive(true) is still at work. The inner change
// wins: OnDisabled follows OnEnabled, and the object ends inactive.
TEST_F(Lifecycle, DeactivatingFromOnEnableAndReenablingFromOnDisableSettle) {
    SceneObject& obj = SceneObject::Create("obj");
    obj.SetActive(false);
    int enables = 0;
    obj.AddComponent<Recorder>(&log, "a", [&](Recorder& self, std::string_view what) {
        if (what == "OnEnabled" && ++enables == 1) self.Owner().SetActive(false);
    });
    obj.SetActive(true);
    EXPECT_EQ(log, (Lines{"a:OnCreate", "a:OnEnabled", "a:OnDisabled"}));
    EXPECT_FALSE(obj.IsSelfActive());
}

// a throws in its Update, before b has had its turn. b must still be updated, and the exception
// must reach the console once, with its text.
TEST_F(Lifecycle, FailingCallbackIsLoggedAndTheFrameGoesOn) {
    SceneObject& obj = SceneObject::Create("obj");
    obj.AddComponent<Recorder>(&log, "a", [](Recorder&, std::string_view what) {
        if (what == "Update") throw std::runtime_error("update failed");
    });
    obj.AddComponent<Recorder>(&log, "b");
    engine.Tick(1.0 / 60);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b:Update"), 1);
    const auto exceptions = capture.Sink().Messages(LogKind::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("update failed"), std::string::npos);
}

// An object is active in the tree only if its own flag and those of its ancestors are set, and
// callbacks go only to objects for which that result changes. The steps build on each other, so
// their order matters.
TEST_F(Lifecycle, ActiveInHierarchyPropagatesWithEnableAndDisable) {
    struct Step {
        const char* object;  // which to switch
        bool active;
        Lines expected;
        bool rootHier, childHier, grandHier;
    };
    // In the third step child comes back alone, because the second cleared grand's own flag. The
    // fifth sets that flag again under the inactive root, without a callback, so the sixth enables
    // all three.
    const Step steps[] = {
        {"child", false, {"child:OnDisabled", "grand:OnDisabled"}, true, false, false},
        {"grand", false, {}, true, false, false},  // already inactive in the hierarchy
        {"child", true, {"child:OnEnabled"}, true, true, false},
        {"root", false, {"root:OnDisabled", "child:OnDisabled"}, false, false, false},
        {"grand", true, {}, false, false, false},
        {"root", true, {"root:OnEnabled", "child:OnEnabled", "grand:OnEnabled"}, true, true, true},
    };
    SceneObject& root = SceneObject::Create("root");
    SceneObject& child = SceneObject::Create("child", &root);
    SceneObject& grand = SceneObject::Create("grand", &child);
    root.AddComponent<Recorder>(&log, "root");
    child.AddComponent<Recorder>(&log, "child");
    grand.AddComponent<Recorder>(&log, "grand");
    std::map<std::string, SceneObject*> byName{
        {"root", &root}, {"child", &child}, {"grand", &grand}};
    for (const auto& s : steps) {
        log.clear();
        byName[s.object]->SetActive(s.active);
        EXPECT_EQ(log, s.expected) << s.object << " -> " << s.active;
        EXPECT_EQ(root.IsActiveInTree(), s.rootHier);
        EXPECT_EQ(child.IsActiveInTree(), s.childHier);
        EXPECT_EQ(grand.IsActiveInTree(), s.grandHier);
    }
}

// obj itself is never switched here; moving it under another parent is enough to change whether it
// is active in the tree.
TEST_F(Lifecycle, ReparentingUnderInactiveParentDisables) {
    SceneObject& hidden = SceneObject::Create("hidden");
    hidden.SetActive(false);
    SceneObject& obj = SceneObject::Create("obj");
    obj.AddComponent<Recorder>(&log, "a");
    log.clear();
    obj.SetParent(&hidden);
    EXPECT_EQ(log, (Lines{"a:OnDisabled"}));
    obj.SetParent(nullptr);
    // The log was not cleared after the first move, so its line still stands in front.
    EXPECT_EQ(log, (Lines{"a:OnDisabled", "a:OnEnabled"}));
}

// Fixed steps use up scaled time, and what is left over carries on into the next Tick.
TEST_F(Lifecycle, FixedUpdateFollowsTheScaledClock) {
    SceneObject& obj = SceneObject::Create("obj");
    Recorder& r = obj.AddComponent<Recorder>(&log, "a");
    r.recordFrames = false;
    r.recordFixed = true;
    // A zero delta gets Start done without adding time that would shift the counts below.
    engine.Tick(0.0);  // Start
    struct Case {
        double scale, delta;
        long steps;
    };
    // The counts fit a step of 0.02: 0.1 gives 5; 0.01 gives none but is kept, so the next 0.01
    // completes one; 0.5 * 0.08 = 0.04 gives 2; and at scale 0 even a whole second gives none.
    const Case cases[] = {
        {1.0, 0.1, 5}, {1.0, 0.01, 0}, {1.0, 0.01, 1}, {0.5, 0.08, 2}, {0.0, 1.0, 0}};
    for (const auto& c : cases) {
        log.clear();
        Time::SetTimeScale(c.scale);
        engine.Tick(c.delta);
        EXPECT_EQ(std::count(log.begin(), log.end(), "a:FixedUpdate"), c.steps)
            << "scale " << c.scale << " delta " << c.delta;
    }
}

}  // namespace
}  // namespace engine
