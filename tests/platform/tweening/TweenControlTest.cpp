// Controls, callbacks, kills, dead targets and re-entrant use from inside callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/tweening/TransformTweens.h"
#include "tests/platform/tweening/TweenFixture.h"

namespace {

using tweening::Ease;
using tweening::LoopType;
using tweening::Tween;
using tweentest::Probe;
using Log = std::vector<std::string>;

// Adds only a recorder to the shared fixture. Time moves just when a test calls Frames, so each
// expected value and log can be worked out by hand from the step lengths.
class TweenControl : public tweentest::TweenTest {
protected:
    // Records every callback of `t` into `log` as "<label>:<callback>".
    static void Record(Tween& t, Log& log, const std::string& label = "t") {
        // `label` is captured by copy because the parameter ends with this call. `log` is captured
        // by reference, so it has to exist whenever one of these callbacks runs.
        t.OnPlay([&log, label] { log.push_back(label + ":play"); })
            .OnStart([&log, label] { log.push_back(label + ":start"); })
            .OnUpdate([&log, label] { log.push_back(label + ":update"); })
            .OnStepComplete([&log, label] { log.push_back(label + ":step"); })
            .OnComplete([&log, label] { log.push_back(label + ":complete"); })
            .OnPause([&log, label] { log.push_back(label + ":pause"); })
            .OnRewind([&log, label] { log.push_back(label + ":rewind"); })
            .OnKill([&log, label] { log.push_back(label + ":kill"); });
    }
};

TEST_F(TweenControl, CallbackOrderOverALoopingLife) {
    Probe p;
    Log log;
    // The whole life takes 1.1 s: 0.1 s of delay, then two cycles of 0.5 s each.
    Tween t = p.To(1.0f, 0.5f).SetCycles(2).SetDelay(0.1f);
    Record(t, log);
    // Not even OnPlay fires here; play and start are both held back until the delay has run out.
    Frames(1, 0.05);  // inside the delay
    EXPECT_TRUE(log.empty());
    Frames(1, 0.55);  // the rest of the delay, then the whole first cycle
    Frames(1, 0.25);  // into the second
    Frames(1, 0.25);  // the end
    // By frame: 0.60 s gives play, start, update and step; 0.85 s gives one update; 1.10 s gives
    // update, step, complete and kill. Within a frame the value is written before the step is
    // reported, and kill comes last.
    const Log expected = {"t:play",   "t:start", "t:update",   "t:step", "t:update",
                          "t:update", "t:step",  "t:complete", "t:kill"};
    EXPECT_EQ(log, expected);
}

TEST_F(TweenControl, OneStepPastSeveralCyclesReportsEachCycle) {
    Probe p;
    int steps = 0, updates = 0, completes = 0;
    // The returned handle is dropped at the end of this statement, and the tween still runs: the
    // engine's side keeps it alive, not the handle.
    p.To(1.0f, 0.1f)
        .SetCycles(5)
        .OnStepComplete([&] { ++steps; })
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] { ++completes; });
    // Five cycles of 0.1 s need 0.5 s, so this single frame passes every cycle end. Each of them
    // must still be reported, and completion only once.
    Frames(1, 2.0);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 5);  // one write per cycle end
    EXPECT_FLOAT_EQ(p.value, 1.0f);
}

TEST_F(TweenControl, PauseResumeAndToggle) {
    Probe p;
    Log log;
    Tween t = p.To(1.0f, 1.0f).SetEasing(Ease::Linear);
    Frames(1, 0.25);
    // Recording begins after the first frame, so the initial play and start are not in the log.
    // The plays that do appear come from resuming.
    Record(t, log);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsAlive());
    // Half a second passes while paused. It must not be caught up on later: after Play the next
    // 0.25 s leads to 0.5, not to 1.0.
    Frames(2, 0.25);
    EXPECT_NEAR(p.value, 0.25f, 1e-5f);
    t.Play();
    Frames(1, 0.25);
    EXPECT_NEAR(p.value, 0.5f, 1e-5f);
    t.TogglePause();
    Frames(1, 0.25);
    EXPECT_NEAR(p.value, 0.5f, 1e-5f);
    t.TogglePause();
    t.Pause();
    t.Pause();  // a second pause is no change
    // There is a single update because only one frame ran while the tween was playing. The last
    // toggle and pause have no frame between them, so play and pause are reported by the calls
    // themselves.
    const Log expected = {"t:pause", "t:play", "t:update", "t:pause", "t:play", "t:pause"};
    EXPECT_EQ(log, expected);
}

TEST_F(TweenControl, ForwardsThenBackwardsWithoutAutoKill) {
    // The out-and-back pair: play to the end and stay alive, then play back to the start.
    Probe p;
    // `log` collects both directions, which shows how the two ends differ: the far end reports
    // step and complete, the start reports step and rewind.
    Log log;
    Tween t = p.To(10.0f, 1.0f).SetEasing(Ease::Linear).SetKillOnEnd(false);
    t.Pause();
    t.PlayForward();
    // PlayForward has already been called, yet the log still opens with play, because the first
    // play is reported together with start on the first frame that advances the tween.
    Record(t, log);
    // Four frames reach the end at 1 s. The fifth must add no callback, since the tween stays
    // alive but no longer plays.
    Frames(5, 0.25);
    EXPECT_TRUE(t.IsAlive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FLOAT_EQ(p.value, 10.0f);
    t.Play();  // complete at its end: stays
    EXPECT_FALSE(t.IsPlaying());

    t.PlayBackwards();
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_TRUE(t.IsBackwards());
    Frames(1, 0.25);
    EXPECT_NEAR(p.value, 7.5f, 1e-4f);
    EXPECT_FALSE(t.IsComplete());
    // Going back from 7.5, three frames give 5, 2.5 and 0; the fourth finds the tween stopped at
    // its start and writes nothing.
    Frames(4, 0.25);
    EXPECT_FLOAT_EQ(p.value, 0.0f);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsAlive());
    // Neither end logs a pause, although IsPlaying is false at both. OnPause reports a request to
    // pause, not a tween that has run out.
    const Log expected = {"t:play",   "t:start",  "t:update",   "t:update", "t:update",
                          "t:update", "t:step",   "t:complete", "t:play",   "t:update",
                          "t:update", "t:update", "t:update",   "t:step",   "t:rewind"};
    EXPECT_EQ(log, expected);
}

// A tween that has not advanced is already at its start, so there is nothing to play back. The
// write count shows that not even the start value is written again.
TEST_F(TweenControl, BackwardsOnAFreshTweenDoesNothing) {
    Probe p;
    p.value = 3.0f;
    Tween t = p.To(10.0f, 1.0f);
    t.Pause();
    t.PlayBackwards();
    EXPECT_FALSE(t.IsPlaying());
    Frames(2, 0.25);
    EXPECT_EQ(p.writes, 0);
}

TEST_F(TweenControl, RestartRewindCompleteAndGoto) {
    Probe p;
    Tween t = p.To(10.0f, 1.0f).SetEasing(Ease::Linear).SetDelay(0.5f).SetKillOnEnd(false);
    // The delay takes the first 0.5 s of this frame and the rest goes to the tween, so 0.5 of the
    // way from 0 to 10 is 5.
    Frames(1, 1.0);  // 0.5 into the tween
    EXPECT_NEAR(p.value, 5.0f, 1e-4f);

    // Rewind writes the start value at once, with no frame needed, and leaves the tween paused.
    t.Rewind();
    EXPECT_FLOAT_EQ(p.value, 0.0f);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.0f);

    t.Restart();  // with its delay again
    // This frame is used up by the repeated delay, which is why the value is still 0 and the next
    // 0.25 s gives 2.5.
    Frames(1, 0.5);
    EXPECT_FLOAT_EQ(p.value, 0.0f);
    Frames(1, 0.25);
    EXPECT_NEAR(p.value, 2.5f, 1e-4f);

    // The value is 2.5 before this call and 2.5 again after the next frame. Without a real restart
    // it would have gone on to 5.
    t.Restart(false);  // straight away
    Frames(1, 0.25);
    EXPECT_NEAR(p.value, 2.5f, 1e-4f);

    // The position is counted from the end of the delay: 0.8 s gives 8, not the 3 that would be
    // left after taking off the 0.5 s. The value is written at once and the tween is paused.
    t.JumpTo(0.8f);
    EXPECT_NEAR(p.value, 8.0f, 1e-4f);
    EXPECT_FALSE(t.IsPlaying());
    Frames(1, 0.25);
    EXPECT_NEAR(p.value, 8.0f, 1e-4f);
    // With true the tween plays on from the new position: 0.2 s plus a 0.25 s frame is 0.45 s, so
    // 4.5.
    t.JumpTo(0.2f, true);
    Frames(1, 0.25);
    EXPECT_NEAR(p.value, 4.5f, 1e-4f);

    int completes = 0;
    t.OnComplete([&] { ++completes; });
    // Works between frames: the end value is written and OnComplete has run by the time the call
    // returns. The tween can still be asked afterwards because SetKillOnEnd(false) keeps it alive.
    t.Complete();
    EXPECT_FLOAT_EQ(p.value, 10.0f);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(completes, 1);
    // Already complete, so the callback must not run a second time.
    t.Complete();
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenControl, GotoTheEndCompletesAndAutoKills) {
    Probe p;
    int completes = 0;
    Tween t = p.To(4.0f, 1.0f).OnComplete([&] { ++completes; });
    // 5 s lies beyond the 1 s duration, so the position stops at the end. Reaching it by a jump
    // counts as a normal completion, including the default kill.
    t.JumpTo(5.0f);
    EXPECT_FLOAT_EQ(p.value, 4.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsAlive());
}

TEST_F(TweenControl, GotoFarAheadOnEndlessLoopsStaysInsideACycle) {
    // With 1 s cycles, 1e10 is more cycles than a 32-bit int can count, and 3e38 is close to the
    // largest float. A plain conversion to int would overflow.
    for (const float seconds : {1e10f, 3e38f}) {
        SCOPED_TRACE(seconds);
        Probe p;
        Tween t = p.To(1.0f, 1.0f).SetEasing(Ease::Linear).SetCycles(-1);
        t.JumpTo(seconds);
        // Only ranges are checked. Neighbouring floats near 1e10 are 1024 apart, so no exact place
        // inside a cycle can be expected.
        EXPECT_GE(t.CompletedCycles(), 0);
        EXPECT_GE(t.Elapsed(false), 0.0f);
        EXPECT_LE(t.Elapsed(false), 1.0f);
        EXPECT_GE(p.value, 0.0f);
        EXPECT_LE(p.value, 1.0f);
        EXPECT_TRUE(t.IsAlive());
    }
}

TEST_F(TweenControl, CompleteLeavesEndlessTweensAlone) {
    Probe p;
    Tween t = p.To(1.0f, 1.0f).SetCycles(-1);
    Frames(1, 0.5);
    const float before = p.value;
    // Endless cycles have no last value to write, so Complete changes nothing: the tween is
    // neither moved nor killed.
    t.Complete();
    EXPECT_TRUE(t.IsAlive());
    EXPECT_FLOAT_EQ(p.value, before);
}

TEST_F(TweenControl, KillWithAndWithoutCompleting) {
    struct Case {
        // Passed to Kill; true means go to the end before dying.
        bool complete;
        float value;
        Log log;
    };
    // Both cases are killed at 0.25 s of 1 s, where the linear value is 2.5. Completing first
    // writes 10 and reports update, step and complete ahead of the kill.
    const Case cases[] = {
        {false, 2.5f, {"t:kill"}},
        {true, 10.0f, {"t:update", "t:step", "t:complete", "t:kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete);
        Probe p;
        Log log;
        Tween t = p.To(10.0f, 1.0f).SetEasing(Ease::Linear);
        Frames(1, 0.25);
        Record(t, log);
        t.Kill(c.complete);
        EXPECT_FALSE(t.IsAlive());
        EXPECT_NEAR(p.value, c.value, 1e-4f);
        EXPECT_EQ(log, c.log);
        t.Kill();  // again: nothing
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(TweenControl, EveryOperationIsSafeOnDeadAndEmptyHandles) {
    Probe p;
    Tween dead = p.To(1.0f, 1.0f);
    dead.Kill();
    const int writes = p.writes;
    // Each `t` is a copy of a handle. A copy of `dead` refers to the same killed tween, while
    // Tween() refers to none; both must behave alike.
    for (Tween t : {dead, Tween()}) {
        // On a living tween From() writes its start value immediately, so the write count compared
        // below would reveal a setter that still reached the tween.
        t.SetDelay(1)
            .SetEasing(Ease::InQuad)
            .SetCycles(3)
            .SetTimeScale(2)
            .SetKillOnEnd(false)
            .SetRelative()
            .From()
            .OnComplete([] {});
        t.Play();
        t.Pause();
        t.TogglePause();
        t.PlayForward();
        t.PlayBackwards();
        t.Restart();
        t.Rewind();
        t.Complete();
        t.JumpTo(0.5f);
        t.Kill(true);
        EXPECT_FALSE(t.IsAlive());
        EXPECT_FALSE(t.IsPlaying());
        EXPECT_FALSE(t.IsComplete());
        EXPECT_FLOAT_EQ(t.Elapsed(), 0.0f);
        EXPECT_FLOAT_EQ(t.Duration(), 0.0f);
        EXPECT_EQ(t.CompletedCycles(), 0);
    }
    // Two frames show that none of the calls above, Restart and Play among them, brought the tween
    // back.
    Frames(2);
    EXPECT_EQ(p.writes, writes);
    // Empty handles are equal to each other, but a handle whose tween has died keeps its identity
    // and does not turn into an empty one.
    EXPECT_TRUE(Tween() == Tween());
    EXPECT_FALSE(dead == Tween());
}

TEST_F(TweenControl, KillTargetKillsOnlyThatTargetsTweens) {
    engine::Transform& a = NewTransform("A");
    engine::Transform& b = NewTransform("B");
    Log log;
    Tween a1 = tweening::LocalMoveX(a, 5.0f, 1.0f);
    Tween a2 = tweening::Scale(a, 2.0f, 1.0f);
    Tween b1 = tweening::LocalMoveX(b, 5.0f, 1.0f);
    Probe p;
    // SetTarget replaces the idea of a target for a plain value tween: it is tied here to the
    // object that owns the transform, so that the two can be told apart.
    Tween tagged = p.To(1.0f, 1.0f).SetTarget(engine::Ref<engine::Object>(a.Owner()));
    Record(a1, log, "a1");
    // The result is the number of tweens killed, here a1 and a2.
    EXPECT_EQ(tweening::KillTarget(a), 2);
    EXPECT_FALSE(a1.IsAlive());
    EXPECT_FALSE(a2.IsAlive());
    EXPECT_TRUE(b1.IsAlive());
    EXPECT_TRUE(tagged.IsAlive());  // its target is the object, not the transform
    EXPECT_EQ(log, Log{"a1:kill"});
    EXPECT_EQ(tweening::KillTarget(a.Owner(), true), 1);
    EXPECT_FLOAT_EQ(p.value, 1.0f);  // completed first
    EXPECT_EQ(tweening::KillTarget(a), 0);
    Frames(1, 0.5);
    // a1 was killed before any frame and without completing, so its transform was never moved.
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 0.0f);
    // OutQuad gives 1 - (1 - 0.5)^2 = 0.75, and 0.75 of 5 is 3.75.
    EXPECT_NEAR(b.LocalPosition().x, 3.75f, 1e-4f);  // OutQuad at 0.5
}

TEST_F(TweenControl, KillAllKillsEverything) {
    Probe p;
    Tween t1 = p.To(1.0f, 1.0f);
    // Frames do not advance a manual tween, but KillAll has to reach it all the same.
    Tween t2 = p.To(1.0f, 1.0f).SetUpdateMode(tweening::UpdateType::Manual);
    EXPECT_EQ(tweening::KillAll(), 2);
    EXPECT_FALSE(t1.IsAlive());
    EXPECT_FALSE(t2.IsAlive());
    EXPECT_EQ(tweening::AliveTweenCount(), 0u);
}

TEST_F(TweenControl, DestroyedTargetKillsTheTweenWithoutWriting) {
    // A paused tween is not advanced, so its dead target has to be noticed by a check that does
    // not depend on playing.
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        engine::SceneObject& object = engine::SceneObject::Create("Doomed");
        engine::Transform& transform = object.GetTransform();
        Log log;
        Tween t = tweening::LocalMove(transform, {5, 5, 5}, 1.0f);
        Record(t, log);
        Frames(1, 0.25);
        if (paused) t.Pause();
        // Drops what the first frame and the pause have logged. What remains must be the kill
        // alone, with no update, which would mean a write to the destroyed transform.
        log.clear();
        engine::Object::DestroyAtOnce(object);
        Frames(1, 0.25);
        EXPECT_FALSE(t.IsAlive());
        EXPECT_EQ(log, Log{"t:kill"});
    }
}

TEST_F(TweenControl, DestroyedTargetMidFrameIsNeverWritten) {
    // A component-free check that the write itself is guarded: destroy the target from the OnUpdate
    // of another tween that runs earlier in the same pass.
    engine::SceneObject& object = engine::SceneObject::Create("Doomed");
    // Turns false once the transform is destroyed, so the callback below asks for the destruction
    // only once.
    engine::Ref<engine::Transform> ref(object.GetTransform());
    Probe first;
    // Made before the tween of the doomed object, because tweens in a pass run in order of
    // creation. The other way round the target would already have been written this frame.
    first.To(1.0f, 1.0f).OnUpdate([&] {
        if (ref) engine::Object::DestroyAtOnce(ref->Owner());
    });
    Tween t = tweening::LocalMoveX(object.GetTransform(), 5.0f, 1.0f);
    Frames(1, 0.25);
    EXPECT_FALSE(t.IsAlive());
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(TweenControl, MissingTargetMakesNoTween) {
    engine::SceneObject& object = engine::SceneObject::Create("Gone");
    engine::Ref<engine::Transform> ref(object.GetTransform());
    engine::Object::DestroyAtOnce(object);
    // Each factory is given a reference whose transform is gone and hands back a handle that is
    // not alive. A null target gives the same result.
    EXPECT_FALSE(tweening::LocalMove(ref, {1, 1, 1}, 1.0f).IsAlive());
    EXPECT_FALSE(tweening::Rotate(ref, {0, 0, 90}, 1.0f).IsAlive());
    EXPECT_FALSE(tweening::ShakePosition(ref, 1.0f).IsAlive());
    EXPECT_FALSE(tweening::LocalMove(nullptr, {1, 1, 1}, 1.0f).IsAlive());
}

TEST_F(TweenControl, KillingAndCreatingFromInsideEveryCallback) {
    // Each callback kills its own tween, kills another and creates a new one; nothing may crash,
    // the killed tweens stop at once, and the new ones wait for the next frame.
    const char* kinds[] = {"start", "update", "step", "complete", "play"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        Probe a, b, c;
        // Also lasts 1 s and is created before `t`, so in the "complete" case it has already
        // finished when `act` kills it. That kill must then do nothing.
        Tween other = b.To(1.0f, 1.0f);
        Tween made;
        Tween t = a.To(1.0f, 0.5f).SetCycles(2);
        // `act` goes on using its captures after t.Kill(), so the tween must not free the callback
        // it is running until that callback returns.
        auto act = [&] {
            t.Kill();
            other.Kill();
            made = c.To(1.0f, 10.0f).SetEasing(Ease::Linear);
        };
        const std::string k = kind;
        if (k == "start") t.OnStart(act);
        if (k == "update") t.OnUpdate(act);
        if (k == "step") t.OnStepComplete(act);
        if (k == "complete") t.OnComplete(act);
        if (k == "play") t.OnPlay(act);
        int kills = 0;
        t.OnKill([&] { ++kills; });
        // 1.25 s in all. `t` completes at 1.0 s in the fourth frame, which leaves the fifth for
        // the new tween to move `c` in the "complete" case.
        Frames(5, 0.25);
        EXPECT_FALSE(t.IsAlive());
        EXPECT_FALSE(other.IsAlive());
        // The kill comes from inside the tween's own callback, while the pass is still busy with
        // it; OnKill must still run exactly once.
        EXPECT_EQ(kills, 1);
        EXPECT_TRUE(made.IsAlive());
        EXPECT_GT(c.value, 0.0f);
        // `c` ends with this iteration, while the 10 s tween would go on writing into it during
        // the next one.
        made.Kill();
    }
}

TEST_F(TweenControl, RestartFromInsideOnCompleteStartsOver) {
    Probe p;
    int completes = 0;
    Tween t = p.To(10.0f, 0.5f).SetEasing(Ease::Linear).SetKillOnEnd(false);
    t.OnComplete([&] {
        // The restart happens while the completion is still being handled, so the code after the
        // callback must not mark the tween as finished again. The third completion leaves it at
        // its end.
        if (++completes < 3) t.Restart();
    });
    // Each run of 0.5 s takes two frames, so completions fall on frames 2, 4 and 6. The last two
    // frames show that nothing runs on.
    Frames(8, 0.25);
    EXPECT_EQ(completes, 3);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FLOAT_EQ(p.value, 10.0f);
}

TEST_F(TweenControl, KillTargetFromInsideAnotherTargetsCallback) {
    engine::Transform& a = NewTransform("A");
    Probe p;
    Tween moves = tweening::LocalMoveX(a, 5.0f, 1.0f);
    // `moves` was created first, so the running pass has already been past it when it is killed.
    // On the second frame KillTarget finds nothing left.
    p.To(1.0f, 1.0f).OnUpdate([&] { tweening::KillTarget(a); });
    Frames(2, 0.25);
    EXPECT_FALSE(moves.IsAlive());
}

TEST_F(TweenControl, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    Probe p;
    Tween t = p.To(1.0f, 1.0f).SetEasing(Ease::Linear).OnUpdate([] {
        throw std::runtime_error("boom in update");
    });
    Frames(2, 0.25);
    // The value is written before OnUpdate runs, so the throw does not cost the write. Two frames
    // of 0.25 s give 0.5, with one logged exception for each.
    EXPECT_NEAR(p.value, 0.5f, 1e-5f);
    EXPECT_EQ(Exceptions().size(), 2u);
    EXPECT_TRUE(t.IsAlive());
}

}  // namespace

// Without any engine at all.
TEST(TweenWithoutEngine, MakesNothingAndSaysSo) {
    // There is no fixture here, and so no engine; the test captures the console itself in order to
    // read the error.
    engine::ScopedConsoleCapture capture;
    float v = 0.0f;
    tweening::Tween t = tweening::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    EXPECT_FALSE(t.IsAlive());
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Error),
              std::vector<std::string>{"Tweens need a running engine; no tween was made."});
    // These calls must also cope with there being no engine: they do nothing and leave `v` as it
    // was.
    EXPECT_EQ(tweening::KillAll(), 0);
    tweening::ManualUpdate(1.0f);
    EXPECT_FLOAT_EQ(v, 0.0f);
}

namespace {

class TweenHost : public tweentest::TweenTest {
protected:
    // Searches by name on each call and keeps no pointer, so it shows whether the host exists at
    // this moment. Null means there is none.
    engine::SceneObject* Host() {
        for (engine::SceneObject* o : engine.PersistentScene().RootObjects())
            if (o->Name() == "[Tweens]") return o;
        return nullptr;
    }
};

TEST_F(TweenHost, HiddenHostIsMadeOnceAndItsEndKillsSilently) {
    EXPECT_EQ(Host(), nullptr);
    EXPECT_EQ(tweening::KillAll(), 0);  // asking does not make a host
    EXPECT_EQ(Host(), nullptr);

    tweentest::Probe p;
    int kills = 0;
    tweening::Tween t = p.To(1.0f, 1.0f).OnKill([&] { ++kills; });
    // No handle is kept for this one; it is the second of the two tweens counted after the scene
    // load.
    p.To(2.0f, 1.0f);
    engine::SceneObject* host = Host();
    ASSERT_NE(host, nullptr);
    // Tests the one bit, so other flags on the host do not matter.
    EXPECT_TRUE((host->GetObjectFlags() & engine::ObjectFlags::HiddenInTree) ==
                engine::ObjectFlags::HiddenInTree);
    engine.LoadScene("Next");  // kept across loads
    EXPECT_EQ(Host(), host);
    EXPECT_EQ(tweening::AliveTweenCount(), 2u);

    // Destroying the host ends its tweens without running OnKill, unlike Kill or a destroyed
    // target, which do report it.
    engine::Object::DestroyAtOnce(host);
    EXPECT_FALSE(t.IsAlive());
    EXPECT_EQ(kills, 0);
    // Kills asked for afterwards (as destroy callbacks at shutdown do) find nothing and make
    // nothing.
    EXPECT_EQ(tweening::KillTarget(engine::SceneObject::Create("X")), 0);
    EXPECT_EQ(Host(), nullptr);
    // A new tween raises a new host.
    EXPECT_TRUE(p.To(3.0f, 1.0f).IsAlive());
    // The lookup finds a host again, so losing one does not stop tweens from being made for the
    // rest of the engine's life.
    EXPECT_NE(Host(), nullptr);
}

}  // namespace
