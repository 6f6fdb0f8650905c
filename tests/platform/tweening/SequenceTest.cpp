// Sequences: placement on the timeline, callbacks, nesting, loops and ease of the whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tweening/TransformTweens.h"
#include "tests/platform/tweening/TweenFixture.h"

namespace {

using tweening::Ease;
using tweening::LoopType;
using tweening::Sequence;
using tweening::Tween;
using tweentest::Probe;
using Log = std::vector<std::string>;

class SequenceTest : public tweentest::TweenTest {
protected:
    // Linear easing keeps the expected values to plain arithmetic: a tween from 0 to 10 over 1 s
    // reads 2.5 after 0.25 s.
    Tween Linear(Probe& p, float end, float duration) {
        return p.To(end, duration).SetEasing(Ease::Linear);
    }
};

struct PlacementCase {
    // Time since the start of the sequence, not the length of a frame; the test steps by the
    // difference from the previous row.
    double at;
    float a;
    float b;
    float c;
};

TEST_F(SequenceTest, AppendJoinInsertAndIntervalPlaceTweens) {
    // a: 0..1 s; interval 1..1.5; b: 1.5..2.5 (appended); c joins b: 1.5..2; and a tween inserted
    // at 0.5 writes d over 0.5..1.
    Probe a, b, c, d;
    Sequence s = tweening::NewSequence();
    // Join places c at the start of the last appended tween, 1.5, and not at its end. As c ends at
    // 2.0, before b does, it adds nothing to the length.
    s.Append(Linear(a, 10, 1)).AppendGap(0.5f).Append(Linear(b, 10, 1)).Join(Linear(c, 10, 0.5f));
    s.Insert(0.5f, Linear(d, 10, 0.5f));
    // 1 + 0.5 + 1; the tween inserted at 0.5 ends at 1.0, inside the timeline, and does not
    // lengthen it.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    const PlacementCase cases[] = {
        {0.25, 2.5f, 0, 0},  {0.75, 7.5f, 0, 0},   {1.25, 10, 0, 0},
        {1.75, 10, 2.5f, 5}, {2.25, 10, 7.5f, 10}, {2.5, 10, 10, 10},
    };
    double now = 0.0;
    for (const PlacementCase& k : cases) {
        SCOPED_TRACE(k.at);
        // All row times are multiples of a quarter second, which binary floating point holds
        // exactly, so the last step lands on 2.5 and ends the sequence.
        Frames(1, k.at - now);
        now = k.at;
        EXPECT_NEAR(a.value, k.a, 1e-3f);
        EXPECT_NEAR(b.value, k.b, 1e-3f);
        EXPECT_NEAR(c.value, k.c, 1e-3f);
    }
    EXPECT_NEAR(d.value, 10.0f, 1e-3f);
    EXPECT_FALSE(s.IsAlive());
}

TEST_F(SequenceTest, CallbacksFireInTimelineOrderWithNestedTweenCallbacks) {
    Log log;
    Probe a, b;
    Sequence s = tweening::NewSequence();
    s.AppendCall([&] { log.push_back("cb@0"); })
        .Append(Linear(a, 1, 0.5f).OnStart([&] { log.push_back("a:start"); }).OnComplete([&] {
            log.push_back("a:complete");
        }))
        .AppendCall([&] { log.push_back("cb@0.5"); })
        .AppendGap(0.5f)
        .InsertCall(0.75f, [&] { log.push_back("cb@0.75"); })
        .Append(Linear(b, 1, 0.5f).OnComplete([&] { log.push_back("b:complete"); }))
        .AppendCall([&] { log.push_back("cb@end"); });
    // These belong to the sequence as a whole: its start comes before even the callback at time 0,
    // and its kill comes after its completion.
    s.OnStart([&] { log.push_back("seq:start"); })
        .OnComplete([&] { log.push_back("seq:complete"); })
        .OnKill([&] { log.push_back("seq:kill"); });
    Frames(1, 0.25);
    EXPECT_EQ(log, (Log{"seq:start", "cb@0", "a:start"}));
    // One frame crosses 0.5 and lands on 0.75. What lies between must fire in timeline order, and
    // a callback exactly at the frame's end belongs to this frame.
    Frames(1, 0.5);  // to 0.75
    EXPECT_EQ(log, (Log{"seq:start", "cb@0", "a:start", "a:complete", "cb@0.5", "cb@0.75"}));
    // A frame far longer than the rest of the timeline still runs each remaining callback once, in
    // order.
    Frames(1, 10.0);
    EXPECT_EQ(log, (Log{"seq:start", "cb@0", "a:start", "a:complete", "cb@0.5", "cb@0.75",
                        "b:complete", "cb@end", "seq:complete", "seq:kill"}));
}

TEST_F(SequenceTest, ConsecutiveTweensOfOneValueHandOver) {
    // The second tween reads its start value when it starts: where the first one ended.
    Probe p;
    Sequence s = tweening::NewSequence();
    // Each cycle lasts 2 s: up to 10 in the first second, back to 0 in the next. Two cycles end at
    // 4 s.
    s.Append(Linear(p, 10, 1)).Append(Linear(p, 0, 1)).SetCycles(2, LoopType::Restart);
    Frames(1, 0.5);
    EXPECT_NEAR(p.value, 5.0f, 1e-3f);
    Frames(1, 1.0);
    EXPECT_NEAR(p.value, 5.0f, 1e-3f);  // half way back
    Frames(1, 1.0);                     // 2.5: second cycle, first tween half way again
    EXPECT_NEAR(p.value, 5.0f, 1e-3f);
    Frames(1, 0.75);  // 3.25
    // 3.25 is 1.25 s into the second cycle, so the tween going down has covered a quarter of its
    // way: 10 - 2.5.
    EXPECT_NEAR(p.value, 7.5f, 1e-3f);
    Frames(1, 10.0);
    EXPECT_NEAR(p.value, 0.0f, 1e-3f);
    EXPECT_FALSE(s.IsAlive());
}

TEST_F(SequenceTest, LoopsOfTheWholeRerunCallbacks) {
    struct Case {
        LoopType type;
        int calls;      // of a callback at 0.25 over 3 cycles of 0.5 s
        float valueAt;  // after 1.25 s
    };
    const Case cases[] = {
        {LoopType::Restart, 3, 5.0f},
        {LoopType::Yoyo, 3, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Probe p;
        int calls = 0;
        Sequence s = tweening::NewSequence();
        s.Append(Linear(p, 10, 0.5f)).InsertCall(0.25f, [&] { ++calls; }).SetCycles(3, c.type);
        // 1.25 s is the middle of the third cycle. A yoyo runs its second cycle backwards and its
        // third forwards, so both loop types read 5 here.
        Frames(5, 0.25);
        EXPECT_NEAR(p.value, c.valueAt, 1e-3f);
        Frames(2, 0.25);
        // The backward cycle of the yoyo passes the callback too, hence three calls for either
        // type.
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(s.IsAlive());
    }
}

TEST_F(SequenceTest, EaseOfTheWholeTimeline) {
    Probe p;
    Sequence s = tweening::NewSequence();
    // The ease bends the sequence's own time: at 0.5 s the timeline stands at 0.5^2 = 0.25, and
    // the linear tween inside shows just that.
    s.Append(Linear(p, 1, 1)).SetEasing(Ease::InQuad);
    Frames(1, 0.5);
    EXPECT_NEAR(p.value, 0.25f, 1e-4f);
}

TEST_F(SequenceTest, DelaysOfTheSequenceAndOfNestedTweens) {
    Probe a, b;
    Sequence s = tweening::NewSequence();
    s.Append(Linear(a, 1, 1).SetDelay(0.5f)).Append(Linear(b, 1, 1));
    s.SetDelay(1.0f);
    // The nested delay takes up room on the timeline, 0.5 + 1 + 1; the sequence's own delay of 1 s
    // is not part of its duration.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    Frames(1, 1.25);  // in the nested delay
    // 1.25 s less the outer delay is 0.25, within the nested delay of 0.5, and a waiting tween
    // must not write at all.
    EXPECT_EQ(a.writes, 0);
    Frames(1, 0.75);  // 1.0 into the sequence
    EXPECT_NEAR(a.value, 0.5f, 1e-4f);
    Frames(1, 1.0);
    // 3.0 s is 2.0 into the sequence; b starts at 1.5 there, so it is half way.
    EXPECT_NEAR(b.value, 0.5f, 1e-4f);
}

TEST_F(SequenceTest, NestedSequences) {
    Probe a, b, c;
    Sequence inner = tweening::NewSequence();
    inner.Append(Linear(a, 1, 0.5f)).Append(Linear(b, 1, 0.5f));
    Sequence outer = tweening::NewSequence();
    // The inner sequence becomes one item of 1 s in the outer one, which then drives it; c follows
    // at 1.0.
    outer.Append(inner).Append(Linear(c, 1, 1));
    EXPECT_TRUE(inner.IsNested());
    EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
    Frames(1, 0.75);
    EXPECT_NEAR(a.value, 1.0f, 1e-4f);
    EXPECT_NEAR(b.value, 0.5f, 1e-4f);
    // Counting writes tells "not started" from "wrote its start value", which a look at the value
    // alone could not.
    EXPECT_EQ(c.writes, 0);
    Frames(1, 0.75);
    EXPECT_NEAR(c.value, 0.5f, 1e-4f);
}

TEST_F(SequenceTest, NestedTweensBelongToTheSequence) {
    Probe p;
    Tween t = Linear(p, 1, 1);
    Sequence s = tweening::NewSequence();
    s.Append(t);
    t.Pause();  // ignored: the sequence plays it
    // A nested tween cannot be killed by its own handle; it ends with its sequence, as the kill
    // further down shows.
    t.Kill();
    EXPECT_TRUE(t.IsAlive());
    Frames(1, 0.5);
    EXPECT_NEAR(p.value, 0.5f, 1e-4f);
    s.Kill();
    EXPECT_FALSE(t.IsAlive());
    // Killing the sequence must release the nested tween as well, leaving no live tween behind.
    EXPECT_EQ(tweening::AliveTweenCount(), 0u);
}

TEST_F(SequenceTest, RefusedAdditionsAreWarnedAndChangeNothing) {
    Probe p;
    Sequence s = tweening::NewSequence();
    Tween nested = Linear(p, 1, 1);
    s.Append(nested);
    Sequence other = tweening::NewSequence();
    other.Append(nested);  // already in a sequence
    s.Append(s);           // itself
    // The first update starts the sequence, and from then on its timeline is closed to additions.
    Frames(1, 0.1);
    s.Append(Linear(p, 5, 1));  // started
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    EXPECT_FLOAT_EQ(other.Duration(), 0.0f);
    // One warning for each refusal: the tween already nested, the sequence added to itself, and
    // the late addition.
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Warning).size(), 3u);
    // A killed sequence refuses quietly.
    s.Kill();
    s.Append(Linear(p, 1, 1));
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Warning).size(), 3u);
}

TEST_F(SequenceTest, EndlessNestedTweenPlaysOnce) {
    Probe p;
    Sequence s = tweening::NewSequence();
    // -1 asks for endless cycles, which would give the timeline no finite length, so inside a
    // sequence the tween counts as a single cycle of 1 s.
    s.Append(Linear(p, 1, 1).SetCycles(-1));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Frames(1, 2.0);
    EXPECT_FALSE(s.IsAlive());
    EXPECT_FLOAT_EQ(p.value, 1.0f);
}

TEST_F(SequenceTest, KillTargetKillsSequencesHoldingItsTweens) {
    // A toast: rise, wait, fade, hide; disabling it mid-way kills the tweens of its transform.
    engine::Transform& toast = NewTransform("Toast");
    float alpha = 1.0f;
    bool hidden = false;
    Sequence s = tweening::NewSequence();
    s.Append(tweening::LocalMoveY(toast, 180.0f, 0.8f).SetEasing(Ease::InOutQuad))
        .AppendGap(0.8f)
        .Append(tweening::To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.8f)
                    .SetEasing(Ease::InOutQuad))
        .AppendCall([&] { hidden = true; });
    EXPECT_FLOAT_EQ(s.Duration(), 2.4f);
    Frames(1, 0.4);
    // Half way through the rise InOutQuad is at 0.5, so y is half of 180.
    EXPECT_NEAR(toast.LocalPosition().y, 90.0f, 1e-3f);
    // Only the move has the toast as its target, yet the kill takes the whole sequence, with the
    // fade and the callback. The result counts that as one.
    EXPECT_EQ(tweening::KillTarget(toast), 1);
    EXPECT_FALSE(s.IsAlive());
    // 3 s more, beyond the full 2.4 s, so a fade or callback that had survived would show.
    Frames(30, 0.1);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    EXPECT_FALSE(hidden);
}

TEST_F(SequenceTest, ToastRunsToItsEnd) {
    engine::Transform& toast = NewTransform("Toast");
    float alpha = 1.0f;
    int hides = 0;
    Sequence s = tweening::NewSequence();
    s.Append(tweening::LocalMoveY(toast, 180.0f, 0.8f).SetEasing(Ease::InOutQuad))
        .AppendGap(0.8f)
        .Append(tweening::To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.8f)
                    .SetEasing(Ease::InOutQuad))
        .AppendCall([&] {
            ++hides;
            // What hiding the toast does: kill its transform's tweens, from inside the sequence.
            tweening::KillTarget(toast);
        });
    // 1.2 s: the rise ended at 0.8 and the gap lasts until 1.6, so alpha is still untouched.
    Frames(12, 0.1);
    EXPECT_NEAR(toast.LocalPosition().y, 180.0f, 1e-3f);
    EXPECT_NEAR(alpha, 1.0f, 1e-4f);
    Frames(8, 0.1);  // 2.0
    EXPECT_NEAR(alpha, 0.5f, 1e-3f);
    Frames(5, 0.1);
    // The kill comes while the sequence is running this very callback; it must neither run the
    // callback again nor keep the sequence from ending.
    EXPECT_EQ(hides, 1);
    EXPECT_NEAR(alpha, 0.0f, 1e-4f);
    EXPECT_FALSE(s.IsAlive());
}

TEST_F(SequenceTest, NestedTweenOfADestroyedTargetStopsWritingAndTheRestGoesOn) {
    engine::SceneObject& doomed = engine::SceneObject::Create("Doomed");
    engine::Ref<engine::Transform> ref(doomed.GetTransform());
    Probe after;
    bool called = false;
    Sequence s = tweening::NewSequence();
    s.Append(tweening::LocalMoveX(doomed.GetTransform(), 10, 1).SetEasing(Ease::Linear))
        .Append(Linear(after, 1, 1))
        .AppendCall([&] { called = true; });
    Frames(1, 0.5);
    engine::Object::DestroyAtOnce(doomed);
    // The dead tween keeps its place on the timeline: the next one still runs from 1.0 to 2.0,
    // which these three frames reach.
    Frames(3, 0.5);
    EXPECT_FALSE(ref);
    EXPECT_NEAR(after.value, 1.0f, 1e-4f);
    EXPECT_TRUE(called);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SequenceTest, IntervalThenCallbackAsAShowTimer) {
    // Shown for d seconds, then the callback hides it; a new show kills the running timer.
    int stops = 0;
    // Returns the handle, so that the caller can kill a running timer before it starts another.
    auto show = [&](float d) {
        Sequence timer = tweening::NewSequence();
        timer.AppendGap(d).AppendCall([&] { ++stops; });
        return timer;
    };
    Sequence first = show(0.6f);
    Frames(5, 0.1);
    EXPECT_EQ(stops, 0);
    first.Kill();
    Sequence second = show(0.6f);
    // The first timer would have fired in the first of these frames, at 0.6; a count of 0 shows
    // that its kill held.
    Frames(5, 0.1);
    EXPECT_EQ(stops, 0);
    Frames(1, 0.1);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(second.IsAlive());
}

TEST_F(SequenceTest, EmptySequenceCompletesOnItsFirstUpdate) {
    int completes = 0;
    Sequence s = tweening::NewSequence();
    s.OnComplete([&] { ++completes; });
    // Without any length there is nothing to play, but completion still waits for an update and
    // comes only once.
    Frames(1, 0.1);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(s.IsAlive());
}

TEST_F(SequenceTest, BackwardsAndRewind) {
    Probe a, b;
    Log log;
    Sequence s = tweening::NewSequence();
    s.Append(Linear(a, 1, 1)).AppendCall([&] { log.push_back("mid"); }).Append(Linear(b, 1, 1));
    s.SetKillOnEnd(false);
    Frames(1, 1.5);
    EXPECT_EQ(log, Log{"mid"});
    s.PlayBackwards();
    Frames(1, 1.0);  // back to 0.5: passes the callback going back
    EXPECT_EQ(log, (Log{"mid", "mid"}));
    // At 0.5 the first tween is half way again, while b, whose start at 1.0 was passed going back,
    // has returned to its start value.
    EXPECT_NEAR(a.value, 0.5f, 1e-4f);
    EXPECT_NEAR(b.value, 0.0f, 1e-4f);
    // Rewind writes the start values at once, with no frame needed, and leaves the sequence
    // stopped.
    s.Rewind();
    EXPECT_NEAR(a.value, 0.0f, 1e-4f);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(SequenceTest, PrependIntervalShiftsEverything) {
    Probe p;
    Sequence s = tweening::NewSequence();
    // The gap goes in front of what is already placed: the tween moves to 0.5..1.5 and is half way
    // at 1.0.
    s.Append(Linear(p, 1, 1)).PrependGap(0.5f);
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    Frames(1, 1.0);
    EXPECT_NEAR(p.value, 0.5f, 1e-4f);
}

}  // namespace
