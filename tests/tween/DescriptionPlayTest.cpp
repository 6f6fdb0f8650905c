// How a description configures its tween and how it plays, pauses, reverses and kills it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/tweening/Tweens.h"
#include "tests/tween/TweenTestFixture.h"

namespace {

using testing::ElementsAre;
using tweening::Ease;
using tweening::LoopType;
using tweening::UpdateType;
using tweentests::CallLog;
using tweentests::Targets;

// Each test takes a one-second linear move from MoveX, changes its fields, plays it, advances time
// with Frames and reads the result through X(). Fields have to be set before the call that makes
// the tween, because callbacks and the speed factor are fixed at that moment. m_Tweener holds the
// handle while a tween exists and is empty again once it is killed, so tests that need to look at
// a dead tween copy the handle first.
class DescriptionPlay : public tweentests::TweenTest {
protected:
    Targets targets = Targets::Make();

    // Local x from 0 to 10 over one second, linear.
    std::unique_ptr<TweenLocalMoveX> MoveX() {
        // The numbers make x ten times the tween's own elapsed seconds, so 0.4 seconds reads as 4.
        // Looping, delay and update type stay at their defaults.
        auto d = std::make_unique<TweenLocalMoveX>();
        d->m_Transfrom = targets.transform;
        d->m_From = 0;
        d->m_To = 10;
        d->m_Duration = 1;
        d->m_Curve = Ease::Linear;
        return d;
    }
    float X() const { return targets.transform->LocalPosition().x; }
};

// The default m_LoopTime of -1 does not make an endless tween, because m_IsLoop is false and the
// tween then gets a single cycle.
TEST_F(DescriptionPlay, DefaultsPlayOneShortCycle) {
    TweenLocalMoveX d;
    EXPECT_EQ(d.m_Duration, 0.02f);
    EXPECT_EQ(d.m_Curve, Ease::Unset);
    EXPECT_EQ(d.m_LoopTime, -1);
    EXPECT_TRUE(d.m_IgnoreTimeScale);
    EXPECT_FALSE(d.m_IsLoop);
    EXPECT_TRUE(d.m_Id.empty());
    // A target has to be set before Play, since without one no tween is made and m_Tweener stays
    // empty.
    d.m_Transfrom = targets.transform;
    d.Play();
    ASSERT_TRUE(d.m_Tweener.has_value());
    const tweening::Tween t = *d.m_Tweener;
    EXPECT_FLOAT_EQ(t.Duration(false), 0.02f);
    EXPECT_EQ(t.GetEasing(), Ease::Unset);
    EXPECT_EQ(t.Delay(), 0.0f);
    EXPECT_EQ(t.TimeScale(), 1.0f);
    EXPECT_EQ(t.Loops(), 1);
    EXPECT_EQ(t.GetLoopType(), LoopType::Restart);
    EXPECT_EQ(t.GetUpdateType(), UpdateType::Normal);
    // m_IgnoreTimeScale is true by default, yet the tween's own flag stays false: the setting only
    // decides the factor read by TimeScale().
    EXPECT_FALSE(t.IgnoresTimeScale());
    EXPECT_FALSE(d.m_CustomCurve.has_value());
    // The colour kind starts from and goes to white.
    TweenCorlor color;
    EXPECT_EQ(color.m_From, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(color.m_To, engine::Color(1, 1, 1, 1));
}

TEST_F(DescriptionPlay, LoopSettings) {
    // The first three fields go into the description, the last two are what the tween must report.
    struct LoopCase {
        bool isLoop;
        int loopTime;
        LoopType type;
        int loops;
        LoopType expectedType;
    };
    // The count reaches the tween only when m_IsLoop is set, so {false, 5} still gives 1. The loop
    // type is taken over only for a count other than 1; a single cycle reports Restart even if
    // Yoyo was asked for.
    const LoopCase cases[] = {
        {true, -1, LoopType::Yoyo, -1, LoopType::Yoyo},
        {true, 3, LoopType::Incremental, 3, LoopType::Incremental},
        {true, 1, LoopType::Yoyo, 1, LoopType::Restart},
        {false, 5, LoopType::Yoyo, 1, LoopType::Restart},
        {false, -1, LoopType::Incremental, 1, LoopType::Restart},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.isLoop) + " " + std::to_string(c.loopTime));
        auto d = MoveX();
        d->m_IsLoop = c.isLoop;
        d->m_LoopTime = c.loopTime;
        d->m_LoopType = c.type;
        d->Play();
        ASSERT_TRUE(d->m_Tweener.has_value());
        EXPECT_EQ(d->m_Tweener->Loops(), c.loops);
        EXPECT_EQ(d->m_Tweener->GetLoopType(), c.expectedType);
    }
}

// m_LoopTime keeps its default of -1, which together with m_IsLoop means no end. After 1.5 seconds
// the move has gone 0 to 10 and half of the way back, giving 5.
TEST_F(DescriptionPlay, EndlessYoyoKeepsGoingBackAndForth) {
    auto d = MoveX();
    d->m_IsLoop = true;
    d->m_LoopType = LoopType::Yoyo;
    d->Play();
    Frames(1, 1.5);
    EXPECT_NEAR(X(), 5.0f, 1e-3f);
    // Ten whole legs are an even number, so the tween is again halfway through a backward leg at
    // 11.5 seconds and x is 5 once more.
    Frames(10, 1.0);
    EXPECT_TRUE(d->IsPlaying());
    EXPECT_NEAR(X(), 5.0f, 1e-3f);
}

TEST_F(DescriptionPlay, SettingsReachTheTween) {
    auto d = MoveX();
    d->m_Delay = 0.5f;
    d->m_UpdateType = UpdateType::Late;
    d->m_Curve = Ease::InQuad;
    d->Play();
    ASSERT_TRUE(d->m_Tweener.has_value());
    EXPECT_EQ(d->m_Tweener->Delay(), 0.5f);
    EXPECT_EQ(d->m_Tweener->GetUpdateType(), UpdateType::Late);
    EXPECT_EQ(d->m_Tweener->GetEasing(), Ease::InQuad);
    // This frame uses up exactly the delay, so the next half second is the first that moves x.
    // InQuad then gives 0.5 * 0.5 = 0.25 of the way, which is 2.5.
    Frames(1, 0.5);
    EXPECT_NEAR(X(), 0.0f, 1e-4f);  // the delay
    Frames(1, 0.5);
    EXPECT_NEAR(X(), 2.5f, 1e-3f);  // InQuad at one half
}

TEST_F(DescriptionPlay, ManualUpdateTypeWaitsForTheGame) {
    auto d = MoveX();
    d->m_UpdateType = UpdateType::Manual;
    d->Play();
    // These 1.5 seconds would finish a one-second tween on any clock that frames drive. The
    // position staying at 0 shows that only ManualUpdate advances this one.
    Frames(3, 0.5);
    EXPECT_NEAR(X(), 0.0f, 1e-4f);
    tweening::ManualUpdate(0.25f);
    EXPECT_NEAR(X(), 2.5f, 1e-3f);
}

// Kind 37 without a curve makes and keeps a two-key S curve with flat tangents.
TEST_F(DescriptionPlay, CustomEaseWithoutCurveStoresTheDefaultCurve) {
    auto d = MoveX();
    d->m_Curve = Ease::InternalCustom;
    d->Play();
    // Stops the test here if Play stored no curve, because the lines below dereference it.
    ASSERT_TRUE(d->m_CustomCurve.has_value());
    const auto& keys = d->m_CustomCurve->Keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].time, 0.0f);
    EXPECT_EQ(keys[0].value, 0.0f);
    EXPECT_EQ(keys[1].time, 1.0f);
    EXPECT_EQ(keys[1].value, 1.0f);
    for (const tweening::Keyframe& k : keys) {
        EXPECT_EQ(k.inTangent, 0.0f);
        EXPECT_EQ(k.outTangent, 0.0f);
    }
    EXPECT_EQ(d->m_Tweener->GetEasing(), Ease::InternalCustom);
    Frames(1, 0.25);
    // The expected value comes from the stored curve itself, so the tween must be using that
    // curve. With flat tangents at both keys the value at 0.25 is 3 * 0.0625 - 2 * 0.015625 =
    // 0.15625, hence x is about 1.56.
    EXPECT_NEAR(X(), 10.0f * d->m_CustomCurve->Evaluate(0.25f), 1e-3f);
    EXPECT_LT(X(), 2.5f);  // an S starts slower than linear
}

TEST_F(DescriptionPlay, CustomEaseUsesTheGivenCurve) {
    auto d = MoveX();
    d->m_Curve = Ease::InternalCustom;
    // Straight up to 0.8 at a quarter, then flat.
    d->m_CustomCurve =
        tweening::AnimationCurve({{0, 0, 3.2f, 3.2f}, {0.25f, 0.8f, 3.2f, 0.0f}, {1, 0.8f, 0, 0}});
    // The slope of 3.2 is 0.8 / 0.25, which makes the first segment a straight line. The second
    // segment has zero tangents and equal values, so it holds 0.8.
    d->Play();
    Frames(1, 0.5);
    EXPECT_NEAR(X(), 8.0f, 1e-3f);
    // The total of 1.1 seconds is past the end. The tween rests on the curve's last value, 0.8 of
    // the way, and not on m_To.
    Frames(1, 0.6);
    EXPECT_NEAR(X(), 8.0f, 1e-3f);
}

TEST_F(DescriptionPlay, OtherEaseKindsLeaveTheCurveAlone) {
    // Only InternalCustom fills in a missing curve. These kinds pass through unchanged, the
    // internal InternalZero included.
    for (const Ease ease : {Ease::Unset, Ease::Linear, Ease::OutBounce, Ease::InternalZero}) {
        SCOPED_TRACE(static_cast<int>(ease));
        auto d = MoveX();
        d->m_Curve = ease;
        d->Play();
        EXPECT_FALSE(d->m_CustomCurve.has_value());
        EXPECT_EQ(d->m_Tweener->GetEasing(), ease);
    }
}

// With the flag off, the factor is the time scale read when Play makes the tween; with it on, the
// factor is 1.
TEST_F(DescriptionPlay, SpeedFactorFollowsIgnoreTimeScaleAtTheStart) {
    struct ScaleCase {
        bool ignore;
        float factor;
        // 5 per second of tween time, after one second of unscaled time at a time scale of 0.5:
        // half a second of scaled time, times the factor.
        float xAfterOneSecond;
    };
    for (const ScaleCase& c : {ScaleCase{false, 0.5f, 1.25f}, ScaleCase{true, 1.0f, 2.5f}}) {
        SCOPED_TRACE(c.ignore);
        // Must come before Play, which reads the scale. It is set in every pass because the
        // previous pass ends with a scale of 1.
        engine::Time::SetTimeScale(0.5);
        auto d = MoveX();
        d->m_Duration = 4;
        d->m_To = 20;
        d->m_IgnoreTimeScale = c.ignore;
        d->Play();
        EXPECT_EQ(d->m_Tweener->TimeScale(), c.factor);
        // Either way the tween still runs on the scaled clock of its update type.
        EXPECT_FALSE(d->m_Tweener->IgnoresTimeScale());
        Frames(1, 1.0);
        EXPECT_NEAR(X(), c.xAfterOneSecond, 1e-3f);
        // The factor was fixed when the tween was made.
        engine::Time::SetTimeScale(1.0);
        EXPECT_EQ(d->m_Tweener->TimeScale(), c.factor);
    }
}

// On a paused tween Play continues, whereas on a playing one it starts over. The 0.8 seconds spent
// paused do not count: x stays at 4, and 0.3 seconds after resuming it is 7.
TEST_F(DescriptionPlay, PlayOnAPausedTweenResumesWithoutReset) {
    auto d = MoveX();
    d->Play();
    Frames(1, 0.4);
    d->Pause();
    EXPECT_TRUE(d->IsPause());
    EXPECT_FALSE(d->IsPlaying());
    Frames(2, 0.4);
    EXPECT_NEAR(X(), 4.0f, 1e-3f);
    // The copied handle lets the test check that resuming keeps the same tween and does not make a
    // new one at the same position.
    const tweening::Tween before = *d->m_Tweener;
    d->Play();
    EXPECT_TRUE(d->IsPlaying());
    EXPECT_TRUE(*d->m_Tweener == before);
    EXPECT_NEAR(X(), 4.0f, 1e-3f);
    Frames(1, 0.3);
    EXPECT_NEAR(X(), 7.0f, 1e-3f);
}

// Play first kills the running tween, which runs onKill, then writes m_From to the target and
// makes a fresh tween. Half a second later x is 5, with nothing left of the 6 reached before.
TEST_F(DescriptionPlay, PlayOnAPlayingTweenStartsOverFromFrom) {
    auto d = MoveX();
    CallLog log;
    d->onKill = log.Note("kill");
    d->Play();
    Frames(1, 0.6);
    const tweening::Tween first = *d->m_Tweener;
    d->Play();
    EXPECT_NEAR(X(), 0.0f, 1e-4f);
    EXPECT_FALSE(first.IsAlive());
    EXPECT_TRUE(d->m_Tweener.has_value() && d->m_Tweener->IsAlive());
    EXPECT_THAT(log.calls, ElementsAre("kill"));
    Frames(1, 0.5);
    EXPECT_NEAR(X(), 5.0f, 1e-3f);
}

TEST_F(DescriptionPlay, CallbacksOfAPlay) {
    auto d = MoveX();
    CallLog log;
    d->m_Delay = 0.2f;
    d->onStart = log.Note("start");
    d->onComPlete = log.Note("complete");
    d->onKill = log.Note("kill");
    d->onStepComplete = log.Note("step");  // nothing hands it on
    d->Play();
    Frames(1, 0.1);
    EXPECT_TRUE(log.calls.empty());
    Frames(1, 0.2);
    EXPECT_THAT(log.calls, ElementsAre("start"));
    Frames(1, 1.0);
    // Completion kills a tween made by Play, so onKill follows onComPlete, and the description
    // then drops its handle.
    EXPECT_THAT(log.calls, ElementsAre("start", "complete", "kill"));
    EXPECT_FALSE(d->m_Tweener.has_value());
}

// The callbacks are those the fields held when the tween was made.
TEST_F(DescriptionPlay, CallbacksAreTakenWhenTheTweenIsMade) {
    auto d = MoveX();
    CallLog log;
    d->onComPlete = log.Note("old");
    // The tween takes its callbacks here. Assigning a field later affects only the next tween that
    // is made.
    d->Play();
    d->onComPlete = log.Note("new");
    Frames(1, 1.1);
    EXPECT_THAT(log.calls, ElementsAre("old"));
}

// PlayForwards takes 4, the current x, as the start and still needs the full second to reach 10,
// so halfway is 7.
TEST_F(DescriptionPlay, PlayForwardsThenBackwardsGoesOutAndBack) {
    auto d = MoveX();
    CallLog log;
    d->onComPlete = log.Note("complete");
    d->onKill = log.Note("kill");
    targets.transform->SetLocalPosition({4, 2, 3});
    d->PlayForwards();  // from the current value, no reset
    EXPECT_NEAR(X(), 4.0f, 1e-4f);
    Frames(1, 0.5);
    EXPECT_NEAR(X(), 7.0f, 1e-3f);
    Frames(1, 0.6);
    EXPECT_NEAR(X(), 10.0f, 1e-3f);
    EXPECT_THAT(log.calls, ElementsAre("complete"));
    // Unlike after Play, the finished tween is kept alive, because PlayBackwards needs it to run
    // the way back.
    ASSERT_TRUE(d->m_Tweener.has_value());
    EXPECT_TRUE(d->m_Tweener->IsAlive());
    EXPECT_TRUE(d->m_Tweener->IsComplete());
    EXPECT_FALSE(d->IsPause());  // complete is not paused

    d->PlayBackwards();
    Frames(1, 0.5);
    EXPECT_NEAR(X(), 7.0f, 1e-3f);
    Frames(1, 0.6);
    EXPECT_NEAR(X(), 4.0f, 1e-3f);
    // Arriving back at the start counts as a completion too, and this time the tween is killed, so
    // onKill comes last.
    EXPECT_THAT(log.calls, ElementsAre("complete", "complete", "kill"));
    EXPECT_FALSE(d->m_Tweener.has_value());
}

// Play's tween was killed on completion, so PlayBackwards finds nothing to reverse. It makes no
// tween of its own and x remains at 10.
TEST_F(DescriptionPlay, PlayBackwardsAfterACompletedPlayDoesNothing) {
    auto d = MoveX();
    CallLog log;
    d->onComPlete = log.Note("complete");
    d->Play();
    Frames(1, 1.1);
    ASSERT_THAT(log.calls, ElementsAre("complete"));
    d->PlayBackwards();
    Frames(3, 0.5);
    EXPECT_NEAR(X(), 10.0f, 1e-3f);
    EXPECT_THAT(log.calls, ElementsAre("complete"));
    EXPECT_FALSE(d->m_Tweener.has_value());
}

TEST_F(DescriptionPlay, PlayBackwardsMidwayReturnsToTheStart) {
    auto d = MoveX();
    CallLog log;
    d->onComPlete = log.Note("complete");
    d->Play();
    Frames(1, 0.6);
    d->PlayBackwards();
    Frames(1, 0.3);
    EXPECT_NEAR(X(), 3.0f, 1e-3f);
    Frames(1, 0.4);
    EXPECT_NEAR(X(), 0.0f, 1e-3f);
    EXPECT_THAT(log.calls, ElementsAre("complete"));
    EXPECT_FALSE(d->m_Tweener.has_value());
}

TEST_F(DescriptionPlay, KillRunsOnKillOnceAndForgetsTheTween) {
    auto d = MoveX();
    int kills = 0;
    d->onKill = [&] { ++kills; };
    d->Kill();  // no tween: nothing
    EXPECT_EQ(kills, 0);
    d->Play();
    Frames(1, 0.5);
    // Kill empties m_Tweener, so the handle is copied beforehand to ask about the tween
    // afterwards.
    const tweening::Tween t = *d->m_Tweener;
    d->Kill();
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(d->m_Tweener.has_value());
    EXPECT_FALSE(t.IsAlive());
    d->Kill();
    Frames(2, 0.5);
    EXPECT_EQ(kills, 1);
    EXPECT_NEAR(X(), 5.0f, 1e-3f);  // killed, not completed
}

// The tween is killed before m_From is written, and onKill runs as for Kill. The later frames show
// that nothing moves the target away from 0 again.
TEST_F(DescriptionPlay, ResetKillsAndWritesFrom) {
    auto d = MoveX();
    int kills = 0;
    d->onKill = [&] { ++kills; };
    d->Play();
    Frames(1, 0.5);
    d->ResetTween();
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(d->m_Tweener.has_value());
    EXPECT_NEAR(X(), 0.0f, 1e-4f);
    Frames(2, 0.5);
    EXPECT_NEAR(X(), 0.0f, 1e-4f);
}

// Killing the target's object mid-play kills the tween with it; the description forgets it.
TEST_F(DescriptionPlay, TargetDestroyedWhilePlaying) {
    auto d = MoveX();
    int kills = 0;
    d->onKill = [&] { ++kills; };
    d->Play();
    Frames(1, 0.5);
    // Destroying the parent takes the moved child with it. The tween finds its target gone during
    // the next frame, which is why a frame is run before the count is checked.
    engine::Object::DestroyAtOnce(targets.parent);
    Frames(1, 0.1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(d->m_Tweener.has_value());
    // With the target gone Play makes no tween and logs nothing.
    d->Play();
    EXPECT_FALSE(d->m_Tweener.has_value());
    ExpectQuietConsole();
}

// A description going away takes its tween with it, without calling back into the dead record.
TEST_F(DescriptionPlay, DestroyingADescriptionKillsItsTweenQuietly) {
    // The counter and the handle are declared outside the block because both are read after the
    // description has been destroyed.
    int kills = 0;
    tweening::Tween t;
    {
        auto d = MoveX();
        d->onKill = [&] { ++kills; };
        d->PlayForwards();
        Frames(1, 1.1);
        // The finished forward tween is set running again, so the description is destroyed while
        // its tween is active. Its onKill must not run then, unlike with an explicit Kill.
        d->PlayBackwards();
        t = *d->m_Tweener;
    }
    EXPECT_FALSE(t.IsAlive());
    Frames(3, 0.5);
    EXPECT_EQ(kills, 0);
    ExpectQuietConsole();
}

// A callback may destroy the description that runs it.
TEST_F(DescriptionPlay, CallbackDestroyingItsDescription) {
    // The callback shares ownership of the slot that holds the description, so the slot outlives
    // the description it empties. Until reset() runs this is a cycle: the slot owns the
    // description, whose callback owns the slot.
    auto owner = std::make_shared<std::unique_ptr<TweenLocalMoveX>>(MoveX());
    TweenLocalMoveX& d = **owner;
    bool ran = false;
    d.onComPlete = [owner, &ran] {
        ran = true;
        owner->reset();
    };
    d.PlayForwards();
    // The callback runs inside this frame and destroys the description, so the reference d must
    // not be used from here on.
    Frames(1, 1.1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(*owner, nullptr);
    owner.reset();
    Frames(2, 0.5);
    ExpectQuietConsole();
}

// Pairs a factory for one kind of shake with a reader for the transform value that this kind
// changes, so one test body serves them all.
struct ShakeCase {
    const char* name;
    std::function<std::unique_ptr<BaseTween>(engine::Transform&, float strength)> make;
    std::function<engine::Vector3(const engine::Transform&)> read;
};

// Works for types with m_Transform and the shake fields, and returns the base type so that the
// instances fit one table. The target must outlive the running shake.
template <class T>
std::unique_ptr<BaseTween> Shake(engine::Transform& t, float strength) {
    auto d = std::make_unique<T>();
    d->m_Transform = &t;
    d->m_Strength = strength;
    d->m_Vibrota = 10;
    d->m_Randomness = 90;
    d->m_Duration = 1;
    return d;
}

const ShakeCase kShakes[] = {
    {"TweenShakePosition", Shake<TweenShakePosition>,
     [](const engine::Transform& t) { return t.LocalPosition(); }},
    {"TweenShakeRotation", Shake<TweenShakeRotation>,
     [](const engine::Transform& t) { return t.LocalEulerAngles(); }},
    {"TweenShakeScale", Shake<TweenShakeScale>,
     [](const engine::Transform& t) { return t.LocalScale(); }},
};

TEST_F(DescriptionPlay, ShakesMoveAndReturnWithoutReset) {
    // A fixed seed makes the random shake directions the same on each run, so the check that the
    // value has moved cannot pass or fail by chance.
    tweening::SeedRandom(7);
    for (const ShakeCase& c : kShakes) {
        SCOPED_TRACE(c.name);
        // Each kind gets its own objects, so an earlier shake cannot have changed the start value.
        const Targets t = Targets::Make();
        const engine::Vector3 start = c.read(*t.transform);
        auto d = c.make(*t.transform, 5.0f);
        int kills = 0;
        d->onKill = [&] { ++kills; };
        d->Play();
        EXPECT_TRUE(engine::Vector3::Approximately(c.read(*t.transform), start, 1e-4f));
        Frames(1, 0.33);
        EXPECT_FALSE(engine::Vector3::Approximately(c.read(*t.transform), start, 1e-2f));
        // Playing again kills the running shake and starts anew; nothing is reset.
        const tweening::Tween first = *d->m_Tweener;
        // Read before the second Play, since a shake has no m_From to return to: the new one
        // begins at the displaced value.
        const engine::Vector3 midway = c.read(*t.transform);
        d->Play();
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(first.IsAlive());
        EXPECT_TRUE(engine::Vector3::Approximately(c.read(*t.transform), midway, 1e-4f));
        // ResetTween only kills.
        d->ResetTween();
        EXPECT_EQ(kills, 2);
        EXPECT_TRUE(engine::Vector3::Approximately(c.read(*t.transform), midway, 1e-4f));
    }
}

TEST_F(DescriptionPlay, ShakeOfStrengthZeroMovesNothing) {
    for (const ShakeCase& c : kShakes) {
        SCOPED_TRACE(c.name);
        const Targets t = Targets::Make();
        const engine::Vector3 start = c.read(*t.transform);
        auto d = c.make(*t.transform, 0.0f);
        d->Play();
        // A strength of zero still makes a tween that lasts its full duration.
        ASSERT_TRUE(d->m_Tweener.has_value());
        // Six frames of 0.2 seconds make 1.2, enough to pass the one-second end, so the still
        // value is checked during the shake and after it.
        for (int i = 0; i < 6; ++i) {
            Frames(1, 0.2);
            EXPECT_TRUE(engine::Vector3::Approximately(c.read(*t.transform), start, 1e-4f));
        }
        EXPECT_FALSE(d->m_Tweener.has_value());
    }
}

}  // namespace
