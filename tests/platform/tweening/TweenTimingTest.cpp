// Where a tween's value is along the clock: easing, delay, loops, speed and clocks, from /
// relative.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/tweening/TransformTweens.h"
#include "tests/platform/tweening/TweenFixture.h"

namespace {

using tweening::Ease;
using tweening::LoopType;
using tweening::Tween;
using tweening::UpdateType;
using tweentest::Probe;

// Where a test sets Ease::Linear, the expected value is the start plus the change times elapsed
// time over duration. The default ease is a curve, so tests that check plain fractions have to set
// it.
class TweenTiming : public tweentest::TweenTest {};

TEST_F(TweenTiming, LinearValueAlongTheClockAndEndExactly) {
    Probe p;
    Tween t = p.To(10.0f, 1.0f).SetEasing(Ease::Linear);
    // A tween plays from its creation; no call to Play is needed.
    EXPECT_TRUE(t.IsAlive());
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_FLOAT_EQ(p.value, 0.0f);  // nothing written before the first frame
    EXPECT_EQ(p.writes, 0);
    const float expected[] = {2.5f, 5.0f, 7.5f, 10.0f};
    for (float e : expected) {
        Frames(1, 0.25);
        EXPECT_NEAR(p.value, e, 1e-4f);
    }
    EXPECT_FALSE(t.IsAlive());  // killed on completion by default
    const int writes = p.writes;
    // Frames after the end must not write again, or a finished tween would overwrite values that
    // other code sets later.
    Frames(3, 0.25);
    EXPECT_EQ(p.writes, writes);
}

TEST_F(TweenTiming, DefaultEaseIsOutQuadAndCustomCurveDrivesTheFraction) {
    Probe a, b;
    a.To(1.0f, 1.0f);
    b.To(1.0f, 1.0f).SetEasing(tweening::AnimationCurve::EaseInOut01());
    Frames(1, 0.25);
    // OutQuad at a quarter: 1 - 0.75^2 = 0.4375.
    EXPECT_NEAR(a.value, 0.4375f, 1e-4f);
    // The curve gives 3t^2 - 2t^3, at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(b.value, 0.15625f, 1e-4f);
}

TEST_F(TweenTiming, DelayIsWaitedOutAndStartValueReadWhenItEnds) {
    Probe p;
    Tween t = p.To(10.0f, 1.0f).SetEasing(Ease::Linear).SetDelay(0.5f);
    Frames(1, 0.25);
    EXPECT_EQ(p.writes, 0);
    EXPECT_TRUE(t.IsPlaying());
    p.value = 2.0f;  // changed during the delay: the tween starts from here
    // 0.75 s have passed, 0.5 s of them in the delay. From 2 towards 10 a quarter of the way is 4;
    // a start value read at creation would have given 2.5.
    Frames(1, 0.5);  // 0.25 s into the tween
    EXPECT_NEAR(p.value, 2.0f + 8.0f * 0.25f, 1e-4f);
    // Elapsed leaves the delay out.
    EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(t.Delay(), 0.5f);
}

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    // Has to be a multiple of 0.25, the frame length the test uses.
    double at;  // seconds since start, cycle of 1 s from 0 to 10
    float value;
    // Compared with the number of OnStepComplete calls, and with CompletedCycles() while the tween
    // is alive.
    int completedLoops;
    bool alive;
};

TEST_F(TweenTiming, LoopTypesAndCounts) {
    // Yoyo runs every second cycle backwards, so 1.25 s is a quarter of the way back: 10 - 2.5 =
    // 7.5. Incremental starts each cycle where the last one ended, so 2.5 s gives 2 * 10 + 5 = 25.
    // An even number of yoyo cycles ends on the start value.
    const LoopCase cases[] = {
        {"restart mid second cycle", LoopType::Restart, 3, 1.25, 2.5f, 1, true},
        {"restart end of all", LoopType::Restart, 3, 3.0, 10.0f, 3, false},
        {"yoyo going back", LoopType::Yoyo, 2, 1.25, 7.5f, 1, true},
        {"yoyo two cycles end at start", LoopType::Yoyo, 2, 2.0, 0.0f, 2, false},
        {"yoyo third cycle forward again", LoopType::Yoyo, 3, 2.5, 5.0f, 2, true},
        {"incremental adds the change", LoopType::Incremental, 3, 2.5, 25.0f, 2, true},
        {"incremental end", LoopType::Incremental, 3, 3.0, 30.0f, 3, false},
        {"endless restart", LoopType::Restart, -1, 7.75, 7.5f, 7, true},
        {"endless yoyo", LoopType::Yoyo, -1, 7.25, 7.5f, 7, true},
        {"zero loops count as one", LoopType::Restart, 0, 1.0, 10.0f, 1, false},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Probe p;
        Tween t = p.To(10.0f, 1.0f).SetEasing(Ease::Linear).SetCycles(c.loops, c.type);
        int steps = 0;
        t.OnStepComplete([&] { ++steps; });
        // For example 7.75 / 0.25 is 31 frames. The clock is stepped rather than jumped, so cycle
        // ends fall exactly on frames.
        const int frames = static_cast<int>(std::lround(c.at / 0.25));
        Frames(frames, 0.25);
        EXPECT_NEAR(p.value, c.value, 1e-3f);
        EXPECT_EQ(t.IsAlive(), c.alive);
        EXPECT_EQ(steps, c.completedLoops);
        // A dead handle answers 0 here, whatever the tween had counted, so finished cases rely on
        // `steps` alone.
        if (c.alive) {
            EXPECT_EQ(t.CompletedCycles(), c.completedLoops);
        }
        // The probe ends with this iteration. A tween still running, such as an endless one, would
        // otherwise write into it during the next case.
        t.Kill();
    }
}

TEST_F(TweenTiming, DurationsWithLoops) {
    Probe p;
    Tween three = p.To(1.0f, 0.5f).SetCycles(3);
    Tween endless = p.To(1.0f, 0.5f).SetCycles(-1);
    // Three cycles of 0.5 s; with false the answer is for one cycle.
    EXPECT_FLOAT_EQ(three.Duration(), 1.5f);
    EXPECT_FLOAT_EQ(three.Duration(false), 0.5f);
    EXPECT_EQ(endless.Duration(), std::numeric_limits<float>::infinity());
}

TEST_F(TweenTiming, SpeedFactorAndTimeScaleIndependence) {
    // Slows the game clock to half, so the two clocks give different values for tweens that are
    // otherwise alike.
    engine::Time::SetTimeScale(0.5);
    Probe scaled, unscaled, fast, fastUnscaled;
    scaled.To(1.0f, 1.0f).SetEasing(Ease::Linear);
    // The flag makes the tween follow real time and leaves it in the normal pass.
    unscaled.To(1.0f, 1.0f).SetEasing(Ease::Linear).SetUpdateMode(true);
    fast.To(1.0f, 1.0f).SetEasing(Ease::Linear).SetTimeScale(2.0f);
    fastUnscaled.To(1.0f, 1.0f)
        .SetEasing(Ease::Linear)
        .SetTimeScale(2.0f)
        .SetUpdateMode(UpdateType::Normal, true);
    // The tween's own speed multiplies whichever clock it follows: 0.2 * 2 = 0.4 on the game clock
    // and 0.4 * 2 = 0.8 on the real one.
    Frames(2, 0.2);  // 0.4 s real, 0.2 s game
    EXPECT_NEAR(scaled.value, 0.2f, 1e-4f);
    EXPECT_NEAR(unscaled.value, 0.4f, 1e-4f);
    EXPECT_NEAR(fast.value, 0.4f, 1e-4f);
    EXPECT_NEAR(fastUnscaled.value, 0.8f, 1e-4f);

    engine::Time::SetTimeScale(0.0);  // the game clock stops
    // With the game clock at zero only the unscaled tween gains the 0.1 s.
    Frames(1, 0.1);
    EXPECT_NEAR(scaled.value, 0.2f, 1e-4f);
    EXPECT_NEAR(unscaled.value, 0.5f, 1e-4f);
}

TEST_F(TweenTiming, UpdateTypesFollowTheirOwnPass) {
    Probe normal, late, fixed, manual;
    normal.To(1.0f, 1.0f).SetEasing(Ease::Linear);
    late.To(1.0f, 1.0f).SetEasing(Ease::Linear).SetUpdateMode(UpdateType::Late);
    fixed.To(1.0f, 1.0f).SetEasing(Ease::Linear).SetUpdateMode(UpdateType::Fixed);
    manual.To(1.0f, 1.0f).SetEasing(Ease::Linear).SetUpdateMode(UpdateType::Manual);
    // The fixed tween is written once per fixed step, five times in this frame, yet it ends at the
    // same 0.1 as the others.
    Frames(1, 0.1);  // fixed step 0.02: five steps
    EXPECT_NEAR(normal.value, 0.1f, 1e-4f);
    EXPECT_NEAR(late.value, 0.1f, 1e-4f);
    EXPECT_NEAR(fixed.value, 0.1f, 1e-4f);
    EXPECT_EQ(fixed.writes, 5);
    EXPECT_EQ(manual.writes, 0);
    // Manual tweens take their time only from this call; the 0.1 s frame before it has not been
    // saved up for them.
    tweening::ManualUpdate(0.3f);
    EXPECT_NEAR(manual.value, 0.3f, 1e-4f);
    EXPECT_NEAR(normal.value, 0.1f, 1e-4f);  // manual updates move only manual tweens
}

TEST_F(TweenTiming, ChangingTheUpdateTypeMovesATweenToThatPassInCreationOrder) {
    // Each tween's OnUpdate notes its name, so the order inside a pass shows.
    std::vector<std::string> order;
    Probe a, b, c;
    a.To(1.0f, 1.0f).OnUpdate([&] { order.push_back("a"); });
    // Created between `a` and `c`. That place has to hold when it later joins their pass, even
    // though it joins last.
    Tween tb =
        b.To(1.0f, 1.0f).SetUpdateMode(UpdateType::Manual).OnUpdate([&] { order.push_back("b"); });
    c.To(1.0f, 1.0f).OnUpdate([&] { order.push_back("c"); });
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));

    // Back and forth between passes: listed once, in its place of creation.
    tb.SetUpdateMode(UpdateType::Normal);
    // No frame runs between these switches, so an entry left behind in an earlier pass would show
    // as a second "b" or a second write below.
    tb.SetUpdateMode(UpdateType::Late);
    tb.SetUpdateMode(UpdateType::Normal);
    order.clear();
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(b.writes, 1);

    tb.SetUpdateMode(UpdateType::Manual);
    order.clear();
    Frames(1);
    // Runs after the frame, which is why "b" now comes last although it was created second.
    tweening::ManualUpdate(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "b"}));
    // The count covers every pass, the manual one included.
    EXPECT_EQ(tweening::AliveTweenCount(), 3u);
}

TEST_F(TweenTiming, AManualTweenOfADestroyedTargetDiesWithTheNextFrame) {
    engine::SceneObject& object = engine::SceneObject::Create("Doomed");
    bool killed = false;
    Tween t = tweening::LocalMoveX(object.GetTransform(), 5.0f, 1.0f)
                  .SetUpdateMode(UpdateType::Manual)
                  .OnKill([&] { killed = true; });
    // ManualUpdate is never called in this test. The ordinary frame has to find the dead target,
    // or a manual tween that nobody updates would stay alive for good.
    engine::Object::DestroyAtOnce(object);
    Frames(1);
    EXPECT_TRUE(killed);
    EXPECT_FALSE(t.IsAlive());
    EXPECT_EQ(tweening::AliveTweenCount(), 0u);
}

TEST_F(TweenTiming, AKilledTweenLetsGoOfItsCallbacksByTheEndOfTheNextPass) {
    // The use count tells who still holds a copy: 1 means only this variable, 2 means a tween
    // still keeps its callback.
    auto held = std::make_shared<int>(0);
    Probe p, other;
    // Outlives the whole test, so there is still a living tween in the pass when the dead ones are
    // cleared away. Its three writes match the three frames.
    other.To(1.0f, 5.0f);
    Tween t = p.To(1.0f, 1.0f).OnComplete([held] {});
    Frames(1);
    // Killed between frames, so the callback may be held until the next pass has ended; that is
    // when it is checked.
    t.Kill();
    Frames(1);
    EXPECT_EQ(held.use_count(), 1);
    // Also when it dies inside a pass, completing there.
    Tween done = p.To(1.0f, 0.05f).OnComplete([held] {});
    // Back to 2 from 1, so the fall to 1 below can only come from this second tween.
    EXPECT_EQ(held.use_count(), 2);
    // 0.1 s is longer than the 0.05 s duration, so the tween completes inside this pass and must
    // have let go by the end of the same one.
    Frames(1);
    EXPECT_FALSE(done.IsAlive());
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(other.writes, 3);
}

TEST_F(TweenTiming, ManualUpdateChoosesTheClockOfEachTween) {
    Probe scaled, unscaled;
    scaled.To(1.0f, 1.0f).SetEasing(Ease::Linear).SetUpdateMode(UpdateType::Manual);
    unscaled.To(1.0f, 1.0f).SetEasing(Ease::Linear).SetUpdateMode(UpdateType::Manual, true);
    // The first argument is the step for tweens on the game clock, the second for those set to
    // ignore it.
    tweening::ManualUpdate(0.1f, 0.4f);
    EXPECT_NEAR(scaled.value, 0.1f, 1e-5f);
    EXPECT_NEAR(unscaled.value, 0.4f, 1e-5f);
}

TEST_F(TweenTiming, LateTweensSeeValuesWrittenThisFrame) {
    // A normal tween writes A; a late tween of B copies A in its OnUpdate after it.
    Probe a, b;
    // A value no tween here writes, so a callback that never ran would be noticed.
    float seen = -1.0f;
    a.To(1.0f, 1.0f).SetEasing(Ease::Linear);
    b.To(1.0f, 1.0f).SetUpdateMode(UpdateType::Late).OnUpdate([&] { seen = a.value; });
    // The normal pass has already moved `a` to 0.5 when the late callback reads it. In the
    // opposite order it would read 0.
    Frames(1, 0.5);
    EXPECT_NEAR(seen, 0.5f, 1e-5f);
}

struct FromCase {
    const char* name;
    bool relative;  // SetRelative on a To tween
    bool from;      // From()
    bool fromRelative;
    float start;  // the value before the tween
    // The end value for a To tween and the start value for a From tween; in the relative cases it
    // is an offset from `start`.
    float given;
    float atStart;  // value right after creation
    float atHalf;
    float atEnd;
};

TEST_F(TweenTiming, FromAndRelative) {
    // Relative adds `start` to the given value: 2 + 10 = 12, with 7 halfway. From swaps the ends,
    // so the tween begins at the given value and returns to the 2 it found.
    const FromCase cases[] = {
        {"to", false, false, false, 2.0f, 10.0f, 2.0f, 6.0f, 10.0f},
        {"to relative", true, false, false, 2.0f, 10.0f, 2.0f, 7.0f, 12.0f},
        {"from", false, true, false, 2.0f, 10.0f, 10.0f, 6.0f, 2.0f},
        {"from relative", false, true, true, 2.0f, 10.0f, 12.0f, 7.0f, 2.0f},
    };
    for (const FromCase& c : cases) {
        SCOPED_TRACE(c.name);
        Probe p;
        p.value = c.start;
        Tween t = p.To(c.given, 1.0f).SetEasing(Ease::Linear);
        if (c.relative) t.SetRelative();
        if (c.from) t.From(c.fromRelative);
        EXPECT_NEAR(p.value, c.atStart, 1e-4f);  // From writes its start at once
        Frames(1, 0.5);
        EXPECT_NEAR(p.value, c.atHalf, 1e-4f);
        Frames(1, 0.5);
        EXPECT_NEAR(p.value, c.atEnd, 1e-4f);
    }
}

TEST_F(TweenTiming, ZeroOrNegativeDurationCompletesOnFirstUpdateAfterDelay) {
    // A negative duration has to act like zero rather than run backwards or never end.
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        Probe p;
        int completes = 0;
        Tween t = p.To(5.0f, duration).SetDelay(0.2f).OnComplete([&] { ++completes; });
        EXPECT_EQ(p.writes, 0);  // not at once: the chained callback above still counts
        Frames(1, 0.1);
        EXPECT_EQ(p.writes, 0);  // still in its delay
        // The delay ends exactly on this frame. With no length left to play, the same frame writes
        // the end value, completes and kills the tween.
        Frames(1, 0.1);
        EXPECT_FLOAT_EQ(p.value, 5.0f);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(t.IsAlive());
        t.Kill();  // the probe goes out of scope
    }
}

TEST_F(TweenTiming, SnappingRoundsEveryWrite) {
    Probe p;
    p.To(10.0f, 1.0f).SetEasing(Ease::Linear).SetRounding();
    // 3.3 rounds to 3.
    Frames(1, 0.33);
    EXPECT_FLOAT_EQ(p.value, 3.0f);
    // 6.6 rounds to 7. Only the written value is rounded; going on from the rounded 3 would give
    // 6.3 and a write of 6.
    Frames(1, 0.33);
    EXPECT_FLOAT_EQ(p.value, 7.0f);
}

TEST_F(TweenTiming, VectorAndColourValues) {
    engine::Vector2 v2;
    engine::Vector3 v3{1, 1, 1};
    engine::Vector4 v4;
    engine::Color c = engine::Color::Black();
    tweening::To([&] { return v2; }, [&](engine::Vector2 v) { v2 = v; }, engine::Vector2{4, -4}, 1)
        .SetEasing(Ease::Linear);
    tweening::To([&] { return v3; }, [&](engine::Vector3 v) { v3 = v; }, engine::Vector3{3, 5, 7},
                 1)
        .SetEasing(Ease::Linear);
    tweening::To([&] { return v4; }, [&](engine::Vector4 v) { v4 = v; },
                 engine::Vector4{2, 4, 6, 8}, 1)
        .SetEasing(Ease::Linear);
    tweening::To([&] { return c; }, [&](engine::Color v) { c = v; }, engine::Color(1, 0.5f, 0, 0),
                 1)
        .SetEasing(Ease::Linear);
    // All four are halfway, each component on its own: v3 goes from 1, 1, 1 towards 3, 5, 7 and
    // gives 2, 3, 4. Alpha is blended like the rest, from black's 1 to 0.5.
    Frames(1, 0.5);
    EXPECT_TRUE(engine::Vector2::Approximately(v2, {2, -2}, 1e-4f)) << v2;
    EXPECT_TRUE(engine::Vector3::Approximately(v3, {2, 3, 4}, 1e-4f)) << v3;
    EXPECT_TRUE(engine::Vector4::Approximately(v4, {1, 2, 3, 4}, 1e-4f)) << v4;
    EXPECT_TRUE(engine::Color::Approximately(c, {0.5f, 0.25f, 0, 0.5f}, 1e-4f)) << c;
}

TEST_F(TweenTiming, OvershootingEasesAreNotClamped) {
    Probe p;
    p.To(10.0f, 1.0f).SetEasing(Ease::OutBack);
    Frames(1, 0.5);
    // OutBack at 0.5 is about 1.0877, so the value passes the end of 10 before settling on it.
    // Clamping the eased fraction to 1 would flatten this to 10.
    EXPECT_NEAR(p.value, 10.876975f, 1e-3f);
}

}  // namespace
