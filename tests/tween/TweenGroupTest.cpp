// The group component: automatic plays, operations by identifier, group callbacks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/tween/TweenTestFixture.h"
#include "tween/TweenGroup.h"

namespace {

using testing::ElementsAre;
using tweentests::CallLog;
using tweentests::Targets;

// Every entry moves its own object, and a group built on an inactive object shares those entries.
// A test sets the group's fields, calls Activate, and lets the first frame do the automatic play
// before further frames move x. Tests that loop over cases destroy the host at the end of each
// pass, so groups from earlier cases no longer play.
class TweenGroups : public tweentests::TweenTest {
protected:
    // Local x of its own object from `from` to `to`, linear.
    struct Entry {
        engine::Transform* transform;
        // Shared with the group's list, so changes made through the entry are seen by the group,
        // and the description can still be examined after the group is destroyed.
        std::shared_ptr<TweenLocalMoveX> tween;
        float X() const { return transform->LocalPosition().x; }
    };

    // With the default arguments x runs from 0 to 10 in one second and waits at 3 until something
    // plays or resets it.
    Entry NewEntry(std::string id = {}, float delay = 0, float duration = 1, float from = 0,
                   float to = 10) {
        engine::Transform& t = engine::SceneObject::Create("Moved").GetTransform();
        t.SetLocalPosition({from + 3, 0, 0});  // not at the start, so a reset shows
        auto d = std::make_shared<TweenLocalMoveX>();
        d->m_Transfrom = &t;
        d->m_Id = std::move(id);
        d->m_Delay = delay;
        d->m_Duration = duration;
        d->m_From = from;
        d->m_To = to;
        d->m_Curve = tweening::Ease::Linear;
        return {&t, d};
    }

    // A group on an inactive object, so that its fields are set before OnCreate; Activate() wakes
    // it.
    TweenGroup& NewGroup(const std::vector<Entry>& entries) {
        // Overwrites the host of an earlier group, so a test that wants that one gone has to
        // destroy it before calling this again.
        host = &engine::SceneObject::Create("Group");
        host->SetActive(false);
        TweenGroup& g = host->AddComponent<TweenGroup>();
        for (const Entry& e : entries) g.m_Tweens.push_back(e.tween);
        return g;
    }
    void Activate() { host->SetActive(true); }

    engine::SceneObject* host = nullptr;
};

TEST_F(TweenGroups, Defaults) {
    TweenGroup& g = NewGroup({});
    EXPECT_TRUE(g.m_GroupId.empty());
    EXPECT_TRUE(g.m_ResetBeforeAutoPlay);
    EXPECT_FALSE(g.m_PlayOnAwake);
    EXPECT_TRUE(g.m_PlayOnStart);
    EXPECT_TRUE(g.m_Tweens.empty());
    // Called without an argument, onStart and onComplete return the callback the group holds;
    // called with one, they assign it.
    EXPECT_FALSE(g.onStart());
    EXPECT_FALSE(g.onComplete());
    EXPECT_STREQ(TweenGroup::kComponentMenu, "Tween/TweenGroup");
}

// With both flags set the group plays twice: once on activation and again on the first frame,
// where the running tween is killed and replaced.
TEST_F(TweenGroups, AutomaticPlayAtCreationAndOnTheFirstFrame) {
    struct AutoCase {
        bool onAwake;
        bool onStart;
        bool playingAfterAwake;
        bool playingAfterFirstFrame;
        bool restartedOnFirstFrame;
    };
    const AutoCase cases[] = {
        {false, true, false, true, false},  // the defaults: first frame only
        {true, true, true, true, true},
        {true, false, true, true, false},
        {false, false, false, false, false},
    };
    for (const AutoCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.onAwake) + std::to_string(c.onStart));
        Entry a = NewEntry();
        TweenGroup& g = NewGroup({a});
        g.m_PlayOnAwake = c.onAwake;
        g.m_PlayOnStart = c.onStart;
        Activate();
        EXPECT_EQ(a.tween->IsPlaying(), c.playingAfterAwake);
        if (c.playingAfterAwake) {
            EXPECT_FLOAT_EQ(a.X(), 0.0f);  // reset to m_From
        } else {
            EXPECT_FLOAT_EQ(a.X(), 3.0f);
        }
        // Empty when activation played nothing. Otherwise it identifies the tween, so the test can
        // tell a restart from the same tween going on.
        const std::optional<tweening::Tween> afterAwake = a.tween->m_Tweener;
        Frames(1, 0.25);
        EXPECT_EQ(a.tween->IsPlaying(), c.playingAfterFirstFrame);
        if (c.restartedOnFirstFrame) {
            // Safe to dereference, since a restart is expected only in the row where activation
            // already played.
            EXPECT_FALSE(afterAwake->IsAlive());
        } else if (afterAwake) {
            EXPECT_TRUE(*a.tween->m_Tweener == *afterAwake);
        }
        if (!c.playingAfterFirstFrame) {
            EXPECT_FLOAT_EQ(a.X(), 3.0f);
        }
        // Removes the group before the next pass builds its own.
        engine::Object::DestroyAtOnce(host);
    }
}

// Playing on the first frame from an object whose value moved since creation: starts over from
// m_From each time.
TEST_F(TweenGroups, SecondAutomaticPlayStartsFromFrom) {
    Entry a = NewEntry();
    TweenGroup& g = NewGroup({a});
    g.m_PlayOnAwake = true;
    Activate();
    a.transform->SetLocalPosition({8, 0, 0});
    // A frame of zero length triggers the first-frame play without advancing the tween, so x shows
    // the reset from 8 to 0 alone.
    Frames(1, 0.0);
    EXPECT_FLOAT_EQ(a.X(), 0.0f);
    Frames(1, 0.5);
    EXPECT_NEAR(a.X(), 5.0f, 1e-3f);
}

// A group callback is carried by one of the entries. With no entry to carry it the assignment is
// dropped, so the group still reports none.
TEST_F(TweenGroups, CallbackAssignmentOnAnEmptyGroupStoresNone) {
    TweenGroup& g = NewGroup({});
    bool ran = false;
    g.onStart([&] { ran = true; });
    g.onComplete([&] { ran = true; });
    EXPECT_FALSE(g.onStart());
    EXPECT_FALSE(g.onComplete());
    Activate();
    Frames(2);
    EXPECT_FALSE(ran);
}

// The start callback goes by the smallest delay, the complete callback by the largest sum of delay
// and duration.
TEST_F(TweenGroups, StartGoesToTheFirstSmallestDelayCompleteToTheFirstLargestEnd) {
    struct PickCase {
        std::vector<std::pair<float, float>> delayAndDuration;
        std::size_t startPick;
        std::size_t completePick;
    };
    // In the first row the delay 0.1 occurs at 1 and 2, so the start pick is 1; the ends are 1.3,
    // 1.1, 2.1 and 1.2, so the complete pick is 2. In the last row the second entry has both the
    // smaller delay and the later end, 3.5 against 1.
    const PickCase cases[] = {
        {{{0.3f, 1}, {0.1f, 1}, {0.1f, 2}, {0.2f, 1}}, 1, 2},
        {{{0, 1}, {0.5f, 0.5f}, {0, 0.2f}}, 0, 0},  // equal ends: the earlier wins
        {{{0.2f, 0.1f}, {0.2f, 0.1f}}, 0, 0},
        {{{1, 0}, {0.5f, 3}}, 1, 1},
    };
    for (const PickCase& c : cases) {
        std::vector<Entry> entries;
        for (const auto& [delay, duration] : c.delayAndDuration)
            entries.push_back(NewEntry({}, delay, duration));
        TweenGroup& g = NewGroup(entries);
        // Empty callbacks are enough, because only their presence on the entries is checked.
        g.onStart([] {});
        g.onComplete([] {});
        EXPECT_TRUE(g.onStart());
        EXPECT_TRUE(g.onComplete());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(static_cast<bool>(entries[i].tween->onStart), i == c.startPick);
            EXPECT_EQ(static_cast<bool>(entries[i].tween->onComPlete), i == c.completePick);
        }
        engine::Object::DestroyAtOnce(host);
    }
}

// Only an assignment made while the group holds a callback takes the entries' callbacks off.
TEST_F(TweenGroups, AssignmentsClearEntriesOnlyWhenTheGroupHeldACallback) {
    // Lets the same steps run for both callbacks: assign calls the group's setter, and entry
    // points to the matching field of a description.
    struct Slot {
        const char* name;
        std::function<void(TweenGroup&, BaseTween::Callback)> assign;
        BaseTween::Callback BaseTween::*entry;
    };
    const Slot slots[] = {
        {"start", [](TweenGroup& g, BaseTween::Callback v) { g.onStart(std::move(v)); },
         &BaseTween::onStart},
        {"complete", [](TweenGroup& g, BaseTween::Callback v) { g.onComplete(std::move(v)); },
         &BaseTween::onComPlete},
    };
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.name);
        // The second ends last and starts first.
        Entry a = NewEntry({}, 0.5f, 0.2f);
        // This entry is the pick for both callbacks: its delay is 0 against 0.5, and its end is 2
        // against 0.7.
        Entry b = NewEntry({}, 0.0f, 2.0f);
        TweenGroup& g = NewGroup({a, b});
        CallLog log;
        // The raw pointer is needed because shared_ptr has no operator for pointers to members.
        a.tween.get()->*s.entry = log.Note("own");

        s.assign(g, log.Note("first"));
        ASSERT_TRUE(a.tween.get()->*s.entry);  // kept: the group held none before
        (a.tween.get()->*s.entry)();
        (b.tween.get()->*s.entry)();
        EXPECT_THAT(log.calls, ElementsAre("own", "first"));

        // The group now holds a callback, so this assignment first empties the field on all
        // entries, the entry's own callback included, and then gives the new one to the pick.
        s.assign(g, log.Note("second"));
        EXPECT_FALSE(a.tween.get()->*s.entry);
        ASSERT_TRUE(b.tween.get()->*s.entry);
        (b.tween.get()->*s.entry)();
        EXPECT_THAT(log.calls, ElementsAre("own", "first", "second"));

        // A description added later takes no part until the next assignment.
        Entry c = NewEntry({}, 0.0f, 9.0f);
        c.tween.get()->*s.entry = log.Note("late own");
        // Inserting into the list directly does not go through the group's setters, so neither the
        // new entry's own callback nor the current pick changes.
        g.m_Tweens.insert(g.m_Tweens.begin(), c.tween);
        EXPECT_TRUE(c.tween.get()->*s.entry);

        // None, while the group holds one, clears every entry.
        s.assign(g, nullptr);
        EXPECT_FALSE(a.tween.get()->*s.entry);
        EXPECT_FALSE(b.tween.get()->*s.entry);
        EXPECT_FALSE(c.tween.get()->*s.entry);
        // The name is compared as a string because comparing two character pointers would compare
        // addresses.
        EXPECT_FALSE(s.name == std::string("start") ? g.onStart() : g.onComplete());

        // After none, the next assignment clears nothing again.
        a.tween.get()->*s.entry = log.Note("own again");
        // The group holds nothing at this point, so the callback set on the first entry survives.
        // The new one goes to the late entry, which ties for the smallest delay but stands first,
        // and has the largest end, 9.
        s.assign(g, log.Note("third"));
        EXPECT_TRUE(a.tween.get()->*s.entry);
        EXPECT_TRUE(c.tween.get()->*s.entry);  // first in the list with the pick's key
        EXPECT_FALSE(b.tween.get()->*s.entry);
        engine::Object::DestroyAtOnce(host);
    }
}

// The early entry runs from 0 to 0.5 and the late one from 0.3 to 1.3. The group start therefore
// belongs to the early entry although it is second in the list, and the group complete to the late
// one.
TEST_F(TweenGroups, GroupCallbacksRunWhenTheFirstStartsAndTheLastEnds) {
    Entry early = NewEntry({}, 0.0f, 0.5f);
    Entry late = NewEntry({}, 0.3f, 1.0f);
    TweenGroup& g = NewGroup({late, early});
    CallLog log;
    g.onStart(log.Note("group start"));
    g.onComplete(log.Note("group complete"));
    early.tween->onKill = log.Note("early killed");
    // The callbacks have to be in place by now, because each tween takes them over when the
    // automatic play makes it.
    Activate();
    Frames(1, 0.1);  // the first frame plays both
    Frames(1, 0.1);
    EXPECT_THAT(log.calls, ElementsAre("group start"));
    // Passes the early entry's end but not the late one's. The early tween is killed without a
    // group complete, since only the late entry carries that callback.
    Frames(5, 0.1);
    EXPECT_THAT(log.calls, ElementsAre("group start", "early killed"));
    Frames(7, 0.1);
    EXPECT_THAT(log.calls, ElementsAre("group start", "early killed", "group complete"));
}

TEST_F(TweenGroups, PlayByIdentifier) {
    // An empty identifier selects all entries, including those without one. Anything else must
    // match exactly.
    struct IdCase {
        const char* id;
        std::vector<bool> playing;  // entries "a", "b", "a", none
    };
    const IdCase cases[] = {
        {"a", {true, false, true, false}},   {"b", {false, true, false, false}},
        {"A", {false, false, false, false}},  // letter case counts
        {"", {true, true, true, true}},      {"c", {false, false, false, false}},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<Entry> entries{NewEntry("a"), NewEntry("b"), NewEntry("a"), NewEntry()};
        TweenGroup& g = NewGroup(entries);
        // Keeps the automatic play out, so whatever is playing was selected by the call below.
        g.m_PlayOnStart = false;
        Activate();
        g.Play(c.id);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(entries[i].tween->IsPlaying(), c.playing[i]);
        }
        // The lookup must select the same number of entries as Play did for that identifier.
        EXPECT_EQ(g.GetTweensById(c.id).size(),
                  static_cast<std::size_t>(std::count(c.playing.begin(), c.playing.end(), true)));
        engine::Object::DestroyAtOnce(host);
    }
    // No argument selects all.
    std::vector<Entry> entries{NewEntry("a"), NewEntry()};
    // This group is never activated: explicit operations work without it.
    TweenGroup& g = NewGroup(entries);
    g.Play();
    EXPECT_TRUE(entries[0].tween->IsPlaying());
    EXPECT_TRUE(entries[1].tween->IsPlaying());
}

TEST_F(TweenGroups, GetTweensByIdGivesANewListInOrder) {
    std::vector<Entry> entries{NewEntry("a"), NewEntry("b"), NewEntry("a")};
    TweenGroup& g = NewGroup(entries);
    std::vector<std::shared_ptr<BaseTween>> all = g.GetTweensById("");
    ASSERT_EQ(all.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(all[i], entries[i].tween);
    // Clearing the returned list must leave the group's own list intact. Only the list is a copy;
    // the descriptions in it are the group's own.
    all.clear();
    EXPECT_EQ(g.m_Tweens.size(), 3u);
    const auto as = g.GetTweensById("a");
    ASSERT_EQ(as.size(), 2u);
    EXPECT_EQ(as[0], entries[0].tween);
    EXPECT_EQ(as[1], entries[2].tween);
    EXPECT_TRUE(g.GetTweensById("x").empty());
}

// Each operation reaches only the selected descriptions.
TEST_F(TweenGroups, OperationsByIdentifier) {
    // Each operation is followed by a quarter second, after which the selected entry is compared
    // with selectedX and the other must have moved on undisturbed.
    struct OpCase {
        const char* name;
        std::function<void(TweenGroup&, std::string_view)> run;
        // x of a selected and of an unselected entry, both played for half a second first.
        float selectedX;  // PlayForwards starts a new tween from the current 5
        bool selectedAlive;
    };
    // Both entries stand at 5 when the operation runs. PlayBackwards falls by 2.5 to 2.5, while
    // Play restarts at 0 and climbs to the same 2.5. PlayForwards covers the remaining 5 in a new
    // full second, so a quarter of it gives 6.25.
    const OpCase cases[] = {
        {"Pause", [](TweenGroup& g, std::string_view id) { g.Pause(id); }, 5.0f, true},
        {"Kill", [](TweenGroup& g, std::string_view id) { g.Kill(id); }, 5.0f, false},
        {"ResetTween", [](TweenGroup& g, std::string_view id) { g.ResetTween(id); }, 0.0f, false},
        {"PlayBackwards", [](TweenGroup& g, std::string_view id) { g.PlayBackwards(id); }, 2.5f,
         true},
        {"PlayForwards", [](TweenGroup& g, std::string_view id) { g.PlayForwards(id); }, 6.25f,
         true},
        {"Play", [](TweenGroup& g, std::string_view id) { g.Play(id); }, 2.5f, true},
    };
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.name);
        Entry selected = NewEntry("on");
        Entry other = NewEntry("off");
        TweenGroup& g = NewGroup({selected, other});
        Activate();
        Frames(1, 0.0);  // the automatic play
        Frames(1, 0.5);
        ASSERT_NEAR(selected.X(), 5.0f, 1e-3f);
        c.run(g, "on");
        Frames(1, 0.25);
        EXPECT_NEAR(selected.X(), c.selectedX, 1e-3f);
        EXPECT_EQ(selected.tween->m_Tweener.has_value(), c.selectedAlive);
        // The unselected entry continues from 5 to 7.5, as if the operation had not happened.
        EXPECT_NEAR(other.X(), 7.5f, 1e-3f);
        EXPECT_TRUE(other.tween->IsPlaying());
        engine::Object::DestroyAtOnce(host);
    }
}

TEST_F(TweenGroups, MissingTargetsAndEmptyEntriesDoNotStopTheOthers) {
    Entry missing = NewEntry();
    missing.tween->m_Transfrom = nullptr;
    Entry live = NewEntry();
    TweenGroup& g = NewGroup({missing, live});
    // Puts an empty pointer between the two descriptions, so the group has to step over it to
    // reach the live one.
    g.m_Tweens.insert(g.m_Tweens.begin() + 1, nullptr);
    bool started = false;
    g.onStart([&] { started = true; });
    Activate();
    Frames(1, 0.0);
    Frames(1, 0.5);
    EXPECT_FALSE(missing.tween->m_Tweener.has_value());
    EXPECT_NEAR(live.X(), 5.0f, 1e-3f);
    // The empty pointer is left out of the result, while the description without a target is still
    // counted.
    EXPECT_EQ(g.GetTweensById("").size(), 2u);
    // The first entry with a description took the callback, although its target is missing.
    EXPECT_TRUE(missing.tween->onStart);
    // Both delays are 0, so the earlier description carries the callback. It never gets a tween,
    // and so the group start never runs although the live entry plays.
    EXPECT_FALSE(started);
    ExpectQuietConsole();
}

TEST_F(TweenGroups, DestroyingTheGroupKillsItsTweensAndTakesItsCallbacksOff) {
    Entry a = NewEntry({}, 0.0f, 1.0f);
    Entry b = NewEntry({}, 0.5f, 2.0f);
    TweenGroup& g = NewGroup({a, b});
    CallLog log;
    g.onStart(log.Note("start"));
    g.onComplete(log.Note("complete"));
    a.tween->onKill = log.Note("a killed");
    b.tween->onKill = log.Note("b killed");
    Activate();
    Frames(1, 0.0);
    Frames(1, 0.2);
    ASSERT_THAT(log.calls, ElementsAre("start"));
    // The group takes back the two callbacks it handed out but leaves the entries' own onKill,
    // which runs in list order. The second tween is still within its delay of 0.5 and is killed
    // all the same.
    engine::Object::DestroyAtOnce(host);
    EXPECT_THAT(log.calls, ElementsAre("start", "a killed", "b killed"));
    EXPECT_FALSE(a.tween->onStart);
    EXPECT_FALSE(b.tween->onComPlete);
    EXPECT_FALSE(a.tween->m_Tweener.has_value());
    EXPECT_FALSE(b.tween->m_Tweener.has_value());
    const float x = a.X();
    // Long enough for both tweens to have finished, so a surviving one would have moved x or
    // logged a completion.
    Frames(5, 0.5);
    EXPECT_FLOAT_EQ(a.X(), x);
    EXPECT_THAT(log.calls, ElementsAre("start", "a killed", "b killed"));
}

// Both an unknown identifier and the default selection find nothing to act on, and that is not
// reported as an error.
TEST_F(TweenGroups, OperationsOnAnEmptyGroupDoNothing) {
    TweenGroup& g = NewGroup({});
    Activate();
    g.Play();
    g.PlayForwards("x");
    g.PlayBackwards();
    g.Pause();
    g.ResetTween();
    g.Kill();
    EXPECT_TRUE(g.GetTweensById({}).empty());
    Frames(2);
    ExpectQuietConsole();
}

}  // namespace
