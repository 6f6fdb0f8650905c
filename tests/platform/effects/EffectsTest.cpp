/*
 * Checks the playback components by advancing the engine's clock by hand with Tick and comparing
 * their times with values worked out from their speeds. Other tests build the same components from
 * JSON templates and from copies of live objects, to see that fields survive both routes and that
 * malformed clip data is refused. Components are configured before the first Tick because that is
 * when playback starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/effects/ClipAnimation.h"
#include "platform/effects/EffectTypes.h"
#include "platform/effects/ParticleEmitter.h"
#include "platform/effects/StateAnimator.h"
#include "platform/effects/TimelinePlayer.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/ViewTemplate.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace engine {
namespace {

class Effects : public testing::EngineTest {};

// Playback clocks follow the game's time times each component's own speed; one-shot things stop at
// their end.
TEST_F(Effects, ClocksRunAtTheirSpeedsOnTheManualClock) {
    SceneObject& o = SceneObject::Create("fx");
    auto& ps = o.AddComponent<ParticleEmitter>();
    // The emitter needs 0.5 of delay, 1 of emission and 0.5 for its last particle, 2 simulated
    // seconds in all. At speed 2 that is 1 second of game time.
    ps.looping = false;
    ps.startDelay = 0.5f;
    ps.duration = 1.0f;
    ps.startLifetime = 0.5f;
    ps.simulationSpeed = 2.0f;
    auto& clip = o.AddComponent<ClipAnimation>();
    clip.SetClips({{"once", 1.0f, WrapMode::Once}, {"loop", 1.0f, WrapMode::Loop}});
    clip.State("once")->speed = 0.5f;
    auto& animator = o.AddComponent<StateAnimator>();
    animator.states = {{"idle", 1.0f}};
    animator.speed = 3.0f;

    engine.Tick(0.5);  // Start plays everything; this frame's update already advances
    EXPECT_TRUE(ps.IsPlaying());
    // Half a second of game time at speed 2.
    EXPECT_FLOAT_EQ(ps.PlaybackTime(), 1.0f);
    // Stops the test here if nothing is playing, since the next lines use the pointer.
    ASSERT_NE(clip.Playing(), nullptr);
    EXPECT_EQ(clip.Playing()->name, "once");
    EXPECT_FLOAT_EQ(clip.Playing()->time, 0.25f);
    EXPECT_EQ(animator.CurrentState(), "idle");
    // 0.5 seconds at speed 3 gives 1.5, which is past the state's length of 1: the state's time is
    // neither capped nor wrapped.
    EXPECT_FLOAT_EQ(animator.StateTime(), 1.5f);

    engine.Tick(0.5);  // 2 simulated seconds: the last particle of the one-shot system has died
    EXPECT_FALSE(ps.IsPlaying());
    engine.Tick(1.0);
    EXPECT_FALSE(clip.IsPlaying());  // a once clip at half speed is over after 2 seconds
    EXPECT_TRUE(clip.Play("loop"));
    // Play reports whether the name is known. A missing name does not stop the clip already
    // playing, as the last check shows.
    EXPECT_FALSE(clip.Play("missing"));
    engine.Tick(0.25);
    EXPECT_TRUE(clip.IsPlaying());
}

TEST_F(Effects, TimelineStopsAtItsDuration) {
    SceneObject& o = SceneObject::Create("fx");
    auto& t = o.AddComponent<TimelinePlayer>();
    t.duration = 1.0;
    ASSERT_EQ(t.RootPlayableCount(), 1u);  // a timeline without tracks still has its root
    // The timeline's own clock follows the speed of its root, so 0.25 seconds of game time become
    // 0.5.
    t.RootPlayable(0).speed = 2.0;
    engine.Tick(0.25);
    EXPECT_DOUBLE_EQ(t.PlaybackTime(), 0.5);
    EXPECT_TRUE(t.IsPlaying());
    // The total of 0.55 seconds at speed 2 would be 1.1, so the time is held at the duration of 1
    // and playback ends.
    engine.Tick(0.3);
    EXPECT_DOUBLE_EQ(t.PlaybackTime(), 1.0);
    EXPECT_FALSE(t.IsPlaying());
}

// Templates carry every field, and copies of a live tree keep them.
TEST_F(Effects, FieldsRoundTripThroughTemplatesAndCopies) {
    std::string problem;
    auto view = ViewTemplate::ParseText("fx", R"({"components": [
        {"type": "ParticleEmitter", "fields": {"duration": 2, "looping": false, "startDelay": 0.2,
            "startLifetime": 1, "simulationSpeed": 0.5, "emissionEnabled": false,
            "rateOverTime": 0, "playOnAwake": false}},
        {"type": "ClipAnimation", "fields": {"clips": [{"name": "a", "length": 2, "wrapMode": 3}],
            "playAutomatically": false}},
        {"type": "StateAnimator", "fields": {"speed": 2, "states": [{"name": "s", "length": 4}]}},
        {"type": "TimelinePlayer", "fields": {"duration": 6, "tracks": ["one", "two"], "playOnAwake": false}}]})",
                                        problem);
    ASSERT_TRUE(view) << problem;
    SceneObject* made = Instantiate(*view);
    ASSERT_TRUE(made);
    // The first object comes from the template and this one from a live object. Running the same
    // checks on both shows which route lost a field.
    SceneObject* copy = Instantiate(*made);
    ASSERT_TRUE(copy);
    for (SceneObject* o : {made, copy}) {
        auto* ps = o->GetComponent<ParticleEmitter>();
        EXPECT_FLOAT_EQ(ps->duration, 2);
        EXPECT_FALSE(ps->looping);
        EXPECT_FLOAT_EQ(ps->startDelay, 0.2f);
        EXPECT_FLOAT_EQ(ps->startLifetime, 1);
        EXPECT_FLOAT_EQ(ps->simulationSpeed, 0.5f);
        EXPECT_FALSE(ps->emissionEnabled);
        EXPECT_FLOAT_EQ(ps->rateOverTime, 0);
        EXPECT_FALSE(ps->playOnAwake);
        auto* clip = o->GetComponent<ClipAnimation>();
        ASSERT_EQ(clip->States().size(), 1u);
        EXPECT_EQ(clip->States()[0].name, "a");
        EXPECT_FLOAT_EQ(clip->States()[0].length, 2);
        // The number 3 in the template's wrapMode is read as ClampForever.
        EXPECT_EQ(clip->States()[0].wrapMode, WrapMode::ClampForever);
        auto* animator = o->GetComponent<StateAnimator>();
        EXPECT_FLOAT_EQ(animator->speed, 2);
        ASSERT_EQ(animator->states.size(), 1u);
        EXPECT_FLOAT_EQ(animator->states[0].length, 4);
        auto* t = o->GetComponent<TimelinePlayer>();
        EXPECT_DOUBLE_EQ(t->duration, 6);
        // Two tracks give two roots, whereas a timeline without tracks has one.
        EXPECT_EQ(t->RootPlayableCount(), 2u);
    }
}

TEST_F(Effects, BadClipDataRefusesTheTemplate) {
    // The cases are a clip without a name, a wrap mode outside the known values, a length that is
    // text, and an entry that is not an object. All four are well-formed JSON, so it is the
    // field's content that gets refused, not the syntax.
    for (const char* clips :
         {R"([{"length": 1}])", R"([{"name": "a", "length": 1, "wrapMode": 9}])",
          R"([{"name": "a", "length": "long"}])", R"([3])"}) {
        std::string problem;
        auto view = ViewTemplate::ParseText(
            "fx",
            std::string(R"({"components": [{"type": "ClipAnimation", "fields": {"clips": )") +
                clips + "}}]}",
            problem);
        EXPECT_FALSE(view) << clips;
        // The problem text has to name the field, so that whoever wrote the template can find the
        // mistake.
        EXPECT_NE(problem.find("clips"), std::string::npos) << problem;
    }
}

}  // namespace
}  // namespace engine
