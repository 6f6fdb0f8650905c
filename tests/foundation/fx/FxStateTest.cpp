/*
 * Builds effect trees from JSON template text and checks the length and speed control that FxState
 * gives them. FxState measures the tree and collects its animations at creation, so most tests add
 * it once the tree is complete, then change speeds and read them back from the components. The two
 * halves are linked: the measuring walk stops at a looping particle system, and the systems it
 * recorded before that are the ones a speed change reaches. A timeline on the root takes over both
 * the length and the speed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/fx/FxState.h"
#include "platform/effects/EffectTypes.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/ViewTemplate.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using engine::ClipAnimation;
using engine::ParticleEmitter;
using engine::SceneObject;
using engine::StateAnimator;
using engine::TimelinePlayer;

class FxStateTest : public engine::testing::EngineTest {
protected:
    // Builds an effect from template text with FxState added on its root last, so that the whole
    // tree exists when FxState is created.
    SceneObject& Effect(const std::string& text) {
        std::string problem;
        view = engine::ViewTemplate::ParseText("effect", text, problem);
        // A failed parse fails the test here with the parser's message; the empty object returned
        // below just gives the caller a valid reference to go on with.
        EXPECT_TRUE(view) << problem;
        SceneObject* root = view ? engine::Instantiate(*view) : nullptr;
        if (!root) return SceneObject::Create("broken");
        return *root;
    }
    // Held by the fixture so that the template outlives the call to Effect; a second call in the
    // same test replaces it.
    std::shared_ptr<engine::ViewTemplate> view;
};

// A one-shot particle system as a template component.
std::string Ps(double delay, double lifetime, double duration, double rate, bool looping = false,
               bool emission = true, double speed = 1) {
    // The result is one component object without a trailing comma, so callers join several with
    // commas themselves. Booleans are spelled out because std::to_string would turn them into 1
    // and 0, which are numbers in JSON.
    return R"({"type": "ParticleEmitter", "fields": {"startDelay": )" + std::to_string(delay) +
           R"(, "startLifetime": )" + std::to_string(lifetime) + R"(, "duration": )" +
           std::to_string(duration) + R"(, "rateOverTime": )" + std::to_string(rate) +
           R"(, "looping": )" + (looping ? "true" : "false") + R"(, "emissionEnabled": )" +
           (emission ? "true" : "false") + R"(, "simulationSpeed": )" + std::to_string(speed) +
           "}}";
}

// The name becomes part of the generated test's name, so it must be unique and made of letters and
// digits. An expected length of -1 stands for an endless effect, and 0 for one with nothing to
// measure.
struct LengthCase {
    const char* name;
    std::string tree;
    float expected;
};

class EffectLength : public FxStateTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(EffectLength, MaxDurationOfTheTree) {
    SceneObject& root = Effect(GetParam().tree);
    FxState& fx = root.AddComponent<FxState>();
    // Compared with a tolerance because sums such as 0.2 + 2 are not exact in binary.
    EXPECT_NEAR(fx.MaxDuration(), GetParam().expected, 1e-5);
}

// The value 3.5 differs from the particle lengths it is combined with, so the result shows which
// source was used.
const std::string kTimeline = R"({"type": "TimelinePlayer", "fields": {"duration": 3.5}})";

// A one-shot system lasts its delay plus the longer of lifetime and duration, or delay plus
// lifetime when its rate is zero: 0.2 + 2 = 2.2, but 0.2 + 1 = 1.2 without a rate. The tree takes
// the largest of these, as with 1.5, 2.2 and 1 in LongestChildWins. An emitting looping system
// turns the whole result into -1, unless a timeline on the root decides first.
INSTANTIATE_TEST_SUITE_P(
    Trees, EffectLength,
    ::testing::Values(
        LengthCase{"Empty", R"({"name": "fx"})", 0.0f},
        LengthCase{"DelayPlusDuration", R"({"components": [)" + Ps(0.2, 1, 2, 10) + "]}", 2.2f},
        LengthCase{"NoRateUsesLifetime", R"({"components": [)" + Ps(0.2, 1, 2, 0) + "]}", 1.2f},
        LengthCase{"LifetimeLongerThanDuration", R"({"components": [)" + Ps(0.5, 3, 2, 10) + "]}",
                   3.5f},
        LengthCase{"EmissionOffAddsNothing",
                   R"({"components": [)" + Ps(0, 9, 9, 10, false, false) + "]}", 0.0f},
        LengthCase{"LongestChildWins",
                   R"({"children": [{"components": [)" + Ps(0, 1.5, 1, 10) +
                       R"(]}, {"children": [{"components": [)" + Ps(0.2, 1, 2, 10) +
                       R"(]}]}, {"components": [)" + Ps(0, 1, 1, 10) + "]}]}",
                   2.2f},
        LengthCase{"InactiveChildCounts",
                   R"({"children": [{"active": false, "components": [)" + Ps(1, 1, 4, 10) + "]}]}",
                   5.0f},
        LengthCase{"LoopingChildMakesItEndless",
                   R"({"children": [{"components": [)" + Ps(0, 1, 5, 10) +
                       R"(]}, {"components": [)" + Ps(0, 1, 1, 10, true) + "]}]}",
                   -1.0f},
        LengthCase{"LoopingWithEmissionOffIsSkipped",
                   R"({"children": [{"components": [)" + Ps(0, 1, 1, 10, true, false) + R"(, )" +
                       Ps(0, 1, 2, 10) + "]}]}",
                   2.0f},
        LengthCase{"TimelineOnTheRootDecides",
                   R"({"components": [)" + kTimeline + R"(, )" + Ps(0, 1, 1, 10, true) +
                       R"(], "children": [{"components": [)" + Ps(0, 9, 9, 10) + "]}]}",
                   3.5f},
        LengthCase{
            "TimelineOnAChildIsNotTheEffects",
            R"({"children": [{"components": [)" + kTimeline + R"(, )" + Ps(0, 1, 1, 10) + "]}]}",
            1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Speeds of everything the effect holds, for before-and-after comparisons.
struct Speeds {
    // The order of these fields and of their values matters, since the tests compare with
    // positional literals.
    std::vector<float> animationStates, animators, particles;
    std::vector<double> timeline;
    // Exact comparison works because the expected speeds, such as 0.5 and 1.5, have exact binary
    // forms.
    bool operator==(const Speeds&) const = default;
};

class FxSpeed : public FxStateTest {
protected:
    // Root: an animation (two clips) and an animator; children: a measured particle system at
    // recorded speed 0.5, a looping one that ends the walk, and one after it.
    void SetUp() override {
        // The starting speeds are chosen to tell rules apart: an animator at 1.5 shows whether a
        // reset goes to 1 or to the start, and a particle system at 0.5 shows whether a speed is
        // multiplied in or simply assigned.
        root = &Effect(R"({"name": "fx", "components": [
            {"type": "ClipAnimation", "fields": {"clips": [{"name": "a", "length": 1},
                                                           {"name": "b", "length": 2, "wrapMode": 1}]}},
            {"type": "StateAnimator", "fields": {"speed": 1.5, "states": [{"name": "idle", "length": 1}]}}],
          "children": [
            {"name": "measured", "components": [)" +
                       Ps(0, 1, 1, 10, false, true, 0.5) + R"(]},
            {"name": "off", "components": [)" +
                       Ps(0, 1, 1, 10, false, false, 1) + R"(]},
            {"name": "loop", "components": [)" +
                       Ps(0, 1, 1, 10, true, true, 1) + R"(]},
            {"name": "after", "components": [)" +
                       Ps(0, 1, 1, 10, false, true, 1) + R"(]}]})");
        // Added after the children exist, because creation is when the tree is measured and its
        // animations are collected.
        fx = &root->AddComponent<FxState>();
    }

    // Particle speeds are read by child name, which fixes their order as measured, off, loop,
    // after. The children are used without a null check, so the names must match the template in
    // SetUp. The timeline list stays empty for this tree.
    Speeds Read() const {
        Speeds s;
        for (ClipAnimation* a : root->FindComponentsInTree<ClipAnimation>(true))
            for (const auto& state : a->States()) s.animationStates.push_back(state.speed);
        for (StateAnimator* a : root->FindComponentsInTree<StateAnimator>(true))
            s.animators.push_back(a->speed);
        for (const char* name : {"measured", "off", "loop", "after"})
            s.particles.push_back(
                root->FindChild(name)->GetComponent<ParticleEmitter>()->simulationSpeed);
        for (TimelinePlayer* t : root->FindComponentsInTree<TimelinePlayer>(true))
            for (std::size_t i = 0; i < t->RootPlayableCount(); ++i)
                s.timeline.push_back(t->RootPlayable(i).speed);
        return s;
    }

    SceneObject* root = nullptr;
    FxState* fx = nullptr;
};

// Calls of 2 and then 3 multiply up on animations: the clip states go from 1 to 6 and the animator
// from 1.5 to 9. The measured particle system is computed from its recorded speed instead, 0.5 * 3
// = 1.5, so the first call leaves no trace. The length of -1 comes from the looping child.
TEST_F(FxSpeed, AnimationsCompoundParticlesFollowTheLastCall) {
    EXPECT_FLOAT_EQ(fx->MaxDuration(), -1.0f);
    fx->SetSpeed(2);
    fx->SetSpeed(3);
    // Only the particle system measured before the looping one is re-speeded.
    EXPECT_EQ(Read(), (Speeds{{6, 6}, {9}, {1.5f, 1, 1, 1}, {}}));
    EXPECT_FLOAT_EQ(fx->Speed, 3.0f);
}

TEST_F(FxSpeed, SpeedOneChangesNothingAndResetRestores) {
    fx->SetSpeed(2);
    const Speeds doubled = Read();
    fx->SetSpeed(1);
    EXPECT_EQ(Read(), doubled);
    // A call with 1 is ignored altogether, so Speed keeps the last value that was applied; the
    // reset below does not touch it either.
    EXPECT_FLOAT_EQ(fx->Speed, 2.0f);
    fx->OnResetSpeed();
    // Animators go back to 1, not to the speed they started at; particles to their recorded one.
    EXPECT_EQ(Read(), (Speeds{{1, 1}, {1}, {0.5f, 1, 1, 1}, {}}));
    EXPECT_FLOAT_EQ(fx->Speed, 2.0f);
}

// Differences of 0.0005 from 1 are ignored and differences of 0.002 are applied, on both sides, so
// the limit lies somewhere between.
TEST_F(FxSpeed, ToleranceAroundOne) {
    struct Case {
        float speed;
        bool applies;
    };
    for (const Case c :
         {Case{1.0005f, false}, Case{0.9995f, false}, Case{1.002f, true}, Case{0.998f, true}}) {
        // Each round needs a clean start: animator speeds would otherwise compound from the
        // previous round, and Speed is set by hand because the reset leaves it alone.
        fx->OnResetSpeed();
        fx->Speed = 1;
        fx->SetSpeed(c.speed);
        EXPECT_EQ(fx->Speed == c.speed, c.applies) << c.speed;
        EXPECT_EQ(Read().animators[0] != 1.0f, c.applies) << c.speed;
    }
}

TEST_F(FxSpeed, DisablingResetsTheSpeeds) {
    // Covers disabling the component itself and deactivating its object. Both switch back on
    // before the check, which shows that enabling does not bring the speed of 4 back.
    for (const bool viaObject : {false, true}) {
        fx->SetSpeed(4);
        if (viaObject) {
            root->SetActive(false);
            root->SetActive(true);
        } else {
            fx->SetEnabled(false);
            fx->SetEnabled(true);
        }
        EXPECT_EQ(Read(), (Speeds{{1, 1}, {1}, {0.5f, 1, 1, 1}, {}})) << viaObject;
    }
}

// With a timeline on the root the speed is assigned, not multiplied: 2 and then 3 leave both root
// playables at 3, not 6. The animator and the particle system beside it keep their own speeds.
TEST_F(FxStateTest, TimelineTakesTheSpeedAndNothingElseDoes) {
    SceneObject& root = Effect(R"({"components": [
        {"type": "TimelinePlayer", "fields": {"duration": 2, "tracks": ["x", "y"]}},
        {"type": "StateAnimator"}, )" +
                               Ps(0, 1, 1, 10, false, true, 0.5) + R"(]})");
    FxState& fx = root.AddComponent<FxState>();
    EXPECT_FLOAT_EQ(fx.MaxDuration(), 2.0f);
    fx.SetSpeed(2);
    fx.SetSpeed(3);
    auto* timeline = root.GetComponent<TimelinePlayer>();
    ASSERT_EQ(timeline->RootPlayableCount(), 2u);
    EXPECT_DOUBLE_EQ(timeline->RootPlayable(0).speed, 3.0);
    EXPECT_DOUBLE_EQ(timeline->RootPlayable(1).speed, 3.0);
    EXPECT_FLOAT_EQ(root.GetComponent<StateAnimator>()->speed, 1.0f);
    EXPECT_FLOAT_EQ(root.GetComponent<ParticleEmitter>()->simulationSpeed, 0.5f);
    fx.SetEnabled(false);  // resets the others only
    EXPECT_DOUBLE_EQ(timeline->RootPlayable(0).speed, 3.0);
    EXPECT_FLOAT_EQ(fx.Speed, 3.0f);

    // The timeline's speed is what its clock runs at.
    engine.Tick(0.25);
    // One tick of 0.25 at speed 3 moves the clock by 0.75; disabling FxState above did not slow
    // it.
    EXPECT_NEAR(timeline->PlaybackTime(), 0.75, 1e-9);
}

// The length is worked out at creation and kept; only ParticleSystemLength measures again.
TEST_F(FxStateTest, LengthIsCachedUntilRecomputed) {
    SceneObject& root = Effect(R"({"components": [)" + Ps(0, 1, 2, 10) + "]}");
    FxState& fx = root.AddComponent<FxState>();
    auto* ps = root.GetComponent<ParticleEmitter>();
    // Changed behind FxState's back: the cached 2 stays until ParticleSystemLength measures 7,
    // which also replaces the cached value that MaxDuration returns.
    ps->duration = 7;
    EXPECT_FLOAT_EQ(fx.MaxDuration(), 2.0f);
    EXPECT_FLOAT_EQ(fx.ParticleSystemLength(), 7.0f);
    EXPECT_FLOAT_EQ(fx.MaxDuration(), 7.0f);
}

// On an object not yet active, creation waits; the first read measures.
TEST_F(FxStateTest, FirstReadBeforeCreationMeasures) {
    SceneObject& root = Effect(R"({"components": [)" + Ps(0.5, 1, 1, 10) + "]}");
    // Must come before AddComponent, or creation would run at once and measure before the first
    // read.
    root.SetActive(false);
    FxState& fx = root.AddComponent<FxState>();
    EXPECT_FLOAT_EQ(fx.MaxDuration(), 1.5f);
    // A second measurement at creation would give 0.5 + 9 = 9.5, so the unchanged 1.5 below proves
    // that the earlier read counts.
    root.GetComponent<ParticleEmitter>()->duration = 9;
    root.SetActive(true);  // creation now: already measured, not again
    EXPECT_FLOAT_EQ(fx.MaxDuration(), 1.5f);
}

// Animations are collected once, at creation: one added later is not re-speeded, and one that has
// been destroyed is skipped.
TEST_F(FxStateTest, AnimationsAreCollectedAtCreation) {
    // The inactive child shows that collection includes objects that are switched off.
    SceneObject& root = Effect(R"({"children": [{"name": "early", "active": false,
        "components": [{"type": "StateAnimator"}]}, {"name": "doomed", "components": [{"type": "StateAnimator"}]}]})");
    FxState& fx = root.AddComponent<FxState>();
    auto& late = SceneObject::Create("late", &root).AddComponent<StateAnimator>();
    // Destroyed after collection and before SetSpeed, so the speed change meets an animator that
    // no longer exists and must pass over it.
    engine::Object::DestroyAtOnce(root.FindChild("doomed"));
    fx.SetSpeed(2);
    EXPECT_FLOAT_EQ(root.FindChild("early")->GetComponent<StateAnimator>()->speed, 2.0f);
    EXPECT_FLOAT_EQ(late.speed, 1.0f);
}

// Here FxState comes from the template itself, listed after the emitter it has to measure, and
// still finds 0.2 + 2 = 2.2.
TEST_F(FxStateTest, TemplatesCarryFxState) {
    SceneObject& root =
        Effect(R"({"components": [)" + Ps(0.2, 1, 2, 10) + R"(, {"type": "FxState"}]})");
    FxState* fx = root.GetComponent<FxState>();
    ASSERT_NE(fx, nullptr);
    EXPECT_NEAR(fx->MaxDuration(), 2.2f, 1e-5);
}

}  // namespace
