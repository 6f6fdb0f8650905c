/*
 * Checks the gesture rules of EventTriggerListener and the handler lists it calls. Pointer events
 * are fed straight into the listener, while the engine clock moves only through Frame(), so the
 * time of each outcome is exact. A press is reported at once; the choice between click, double
 * click and long press is made in a later frame. Handlers write stamped entries to a shared log
 * that is compared with the expected lines. The last tests use a handler list by itself, for
 * removal, for changes while it runs and for targets that are destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineOptions.h"
#include "tests/ui/support/UiPartsFixture.h"
#include "ui/gesture/EventTriggerListener.h"

namespace {

using engine::PointerEvent;
using engine::SceneObject;
using Lines = std::vector<std::string>;
using uiparts_test::Stamp;

// Steps of 1/16 s are exact in binary, so no case sits on a rounding edge.
constexpr double kStep = 1.0 / 16;

// Builds on the engine fixture, whose log and clock the tests share. The constructor moves the
// clock to 1.0, which is why the tables count from 1.0000.
class GestureTest : public uiparts_test::EngineFixture {
protected:
    GestureTest() {
        // Past the shared guard's first 0.1 s, so the first click of a case is not the process's.
        Frame(1.0);
    }

    // A listener on a new object that writes "<event>@<time>" for every handle.
    EventTriggerListener& Listen(const std::string& name) {
        SceneObject& o = SceneObject::Create(name);
        EventTriggerListener* l = EventTriggerListener::Get(&o);
        // Returns a closure whose data parameter is auto*, so the same recorder fits handlers for
        // pointer, move and plain events alike.
        auto rec = [this, name](const char* what) {
            return [this, name, what](SceneObject* go, auto* data) {
                EXPECT_EQ(go->Name(), name);
                std::string entry = what;
                // Marks a call that came without event data, as a long press does, so the tables
                // show the difference.
                if (data == nullptr) entry += "(null)";
                // Listener "a" gets no prefix, which keeps the tables for a single listener short;
                // others are written as "b:click@...".
                log.push_back(Stamp((name == "a" ? "" : name + ":") + entry));
            };
        };
        l->onClick.AddListener(rec("click"));
        l->onDoubleClick.AddListener(rec("double"));
        l->onPress.AddListener(rec("press"));
        l->onUp.AddListener(rec("up"));
        l->onDown.AddListener(rec("down"));
        l->onBeginDrag.AddListener(rec("begin"));
        l->onDrag.AddListener(rec("drag"));
        l->onEndDrag.AddListener(rec("end"));
        l->onEnter.AddListener(rec("enter"));
        l->onExit.AddListener(rec("exit"));
        l->onSelect.AddListener(rec("select"));
        l->onUpdateSelect.AddListener(rec("updateSelect"));
        l->onDeselect.AddListener(rec("deselect"));
        l->onDrop.AddListener(rec("drop"));
        l->onScroll.AddListener(rec("scroll"));
        l->onMove.AddListener(rec("move"));
        return *l;
    }

    // One event object serves all calls, so a listener that needs a value later has to keep its
    // own copy.
    PointerEvent data;
};

// One script per gesture: D press, U release, B/G/E begin drag/drag/end drag, '.' a frame of 1/16
// s.
struct GestureCase {
    const char* name;
    bool doubleClick;
    // Letters with no dot between them fall at the same time and in the same step; only a dot
    // moves the clock and lets the listener decide.
    const char* script;
    Lines expected;
};

class GestureRules : public GestureTest, public ::testing::WithParamInterface<GestureCase> {};

// Feeds the listener one script character at a time. Calls to the listener log their immediate
// events at the current time, and whatever is decided in a frame is stamped with the time after
// that frame.
TEST_P(GestureRules, Script) {
    const GestureCase& c = GetParam();
    EventTriggerListener& l = Listen("a");
    l.SetIsEnableDoubleClick(c.doubleClick);
    for (const char* p = c.script; *p != '\0'; ++p) {
        switch (*p) {
            case 'D':
                l.OnPressDown(data);
                break;
            case 'U':
                l.OnPressUp(data);
                break;
            case 'B':
                l.OnDragStart(data);
                break;
            case 'G':
                l.OnDragMove(data);
                break;
            case 'E':
                l.OnDragEnd(data);
                break;
            case '.':
                Frame(kStep);
                break;
            default:
                // FAIL() also returns from the test, so a mistyped script cannot go on to the
                // comparison.
                FAIL() << "bad script step " << *p;
        }
    }
    EXPECT_EQ(log, c.expected);
}

// In "D.......U.." seven frames reach 1.4375, still under half a second, so the click follows at
// 1.5. An eighth frame before the release makes it a long press. An up is logged only after a long
// press, and neither a tap nor a drag produces one. With double clicks on, a single click waits
// until 1.25, counted from the press at 1.0 and not from the release.
INSTANTIATE_TEST_SUITE_P(
    Gestures, GestureRules,
    ::testing::Values(
        GestureCase{"TapClicksInTheNextStep", false, "D..U...", {"down@1.0000", "click@1.1875"}},
        GestureCase{"HoldJustUnderPressTimeIsStillATap",
                    false,
                    "D.......U..",
                    {"down@1.0000", "click@1.5000"}},
        GestureCase{"LongPressFiresOnceAtHalfASecondThenUpNotClick",
                    false,
                    "D........"
                    "...U..",
                    {"down@1.0000", "press(null)@1.5000", "up@1.6875"}},
        GestureCase{"DragCancelsTheClick",
                    false,
                    "D.BG.G.EU..",
                    {"down@1.0000", "begin@1.0625", "drag@1.0625", "drag@1.1250", "end@1.1875"}},
        GestureCase{"NextPressAfterADragClicksAgain",
                    false,
                    "DBGEU.DU.",
                    {"down@1.0000", "begin@1.0000", "drag@1.0000", "end@1.0000", "down@1.0625",
                     "click@1.1250"}},
        GestureCase{"TwoReleasesInOneStepDeliverNothing",
                    false,
                    "DUDU....",
                    {"down@1.0000", "down@1.0000"}},
        GestureCase{"DoubleClickHandlerNeverRunsWhileDoubleClickIsOff",
                    false,
                    "DU.DU.",
                    {"down@1.0000", "click@1.0625", "down@1.0625", "click@1.1250"}},
        GestureCase{"DoubleClickOnSingleTapWaitsForTheWindowOfItsPress",
                    true,
                    "DU.....",
                    {"down@1.0000", "click@1.2500"}},
        GestureCase{"DoubleTapIsOneDoubleClickAndNoClick",
                    true,
                    "DU.DU.......",
                    {"down@1.0000", "down@1.0625", "double@1.1250"}},
        GestureCase{"SecondTapAfterTheWindowIsTwoClicks",
                    true,
                    "DU....DU.....",
                    {"down@1.0000", "click@1.2500", "down@1.2500", "click@1.5000"}}),
    [](const ::testing::TestParamInfo<GestureCase>& info) { return std::string(info.param.name); });

TEST_F(GestureTest, ClickCarriesTheReleaseDataAndPressCarriesNone) {
    EventTriggerListener& l = Listen("a");
    std::vector<engine::Vector2> positions;
    // A second handler beside the recorder, which keeps positions because the log holds only names
    // and times.
    l.onClick.AddListener([&](SceneObject*, PointerEvent* d) { positions.push_back(d->position); });
    data.position = {3, 4};
    l.OnPressDown(data);
    data.position = {7, 9};
    l.OnPressUp(data);
    data.position = {100, 100};  // the engine reuses its data for later events
    Frame(kStep);
    // Neither the press position nor the later one: the release data was copied when the release
    // came, as the handler runs only in the next frame.
    EXPECT_EQ(positions, (std::vector<engine::Vector2>{{7, 9}}));
    EXPECT_FALSE(l.IsPress());
}

TEST_F(GestureTest, IsPressHoldsFromLongPressUntilRelease) {
    EventTriggerListener& l = Listen("a");
    l.OnPressDown(data);
    Frame(0.25);
    EXPECT_FALSE(l.IsPress());
    // Together with the frame before it this makes exactly 0.5 s, the moment at which the press
    // becomes a long press.
    Frame(0.25);
    EXPECT_TRUE(l.IsPress());
    Frame(1.0);
    EXPECT_TRUE(l.IsPress());
    l.OnPressUp(data);
    // Cleared by the release itself, with no frame in between.
    EXPECT_FALSE(l.IsPress());
}

TEST_F(GestureTest, PassThroughEventsReachTheirHandles) {
    EventTriggerListener& l = Listen("a");
    engine::UiEvent base;
    engine::MoveEvent axis;
    l.OnHoverEnter(data);
    l.OnHoverExit(data);
    l.OnSelect(base);
    l.OnSelectedTick(base);
    l.OnDeselect(base);
    l.OnDrop(data);
    l.OnScroll(data);
    l.OnMove(axis);
    // Nine calls are made and eight entries expected. Clicks come from the press and release
    // alone, so forwarding this event as well would report a tap twice.
    l.OnTap(data);  // the engine's own click: ignored
    Frame(kStep);
    EXPECT_EQ(log, (Lines{"enter@1.0000", "exit@1.0000", "select@1.0000", "updateSelect@1.0000",
                          "deselect@1.0000", "drop@1.0000", "scroll@1.0000", "move@1.0000"}));
}

// The guard shared by all listeners: after a click on one, clicks on any other are dropped for
// 0.1 s; the same listener is never held back by its own click.
struct GuardCase {
    const char* name;
    bool sameListener;
    // The second click is evaluated this many 1/32 s after the first: 3 gives 0.094 s, inside the
    // guard, and 4 gives 0.125 s, past it.
    int framesBetween;  // of 1/32 s between the first click's step and the second release
    bool secondDelivered;
};

class ClickGuard : public GestureTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(ClickGuard, SecondClick) {
    const GuardCase& c = GetParam();
    EventTriggerListener& a = Listen("a");
    EventTriggerListener& b = c.sameListener ? a : Listen("b");
    a.OnPressDown(data);
    a.OnPressUp(data);
    Frame(1.0 / 32);
    // The first click must have been delivered, a down and a click, or there would be no guard to
    // test.
    ASSERT_EQ(log.size(), 2u);
    b.OnPressDown(data);
    // Starts at 1 because the frame after the second release is the last of the count. With a
    // count of 1 the loop does not run.
    for (int i = 1; i < c.framesBetween; ++i) Frame(1.0 / 32);
    b.OnPressUp(data);
    Frame(1.0 / 32);
    const std::string prefix = c.sameListener ? "" : "b:";
    // The press of the second tap is logged either way, so a dropped click leaves three entries.
    // Searching backwards from position 0 makes rfind a test for a prefix.
    const bool clicked = log.size() == 4 && log[3].rfind(prefix + "click@", 0) == 0;
    EXPECT_EQ(clicked, c.secondDelivered) << ::testing::PrintToString(log);
}

INSTANTIATE_TEST_SUITE_P(
    Guard, ClickGuard,
    ::testing::Values(GuardCase{"OtherListenerWithinGuardIsDropped", false, 2, false},
                      GuardCase{"OtherListenerJustUnderGuardIsDropped", false, 3, false},
                      GuardCase{"OtherListenerAfterGuardIsDelivered", false, 4, true},
                      GuardCase{"SameListenerWithinGuardIsDelivered", true, 1, true}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

// At 10, 20 and 40 frames per second the spans end exactly on a frame, in steps that binary
// doubles hold only nearly: the frame at the edge already counts.
class FrameRateEdges : public GestureTest, public ::testing::WithParamInterface<int> {
protected:
    double Step() const { return 1.0 / GetParam(); }
    // Adding 0.5 rounds to the nearest whole frame, since the product may fall just under a whole
    // number. 0.1 s is 1, 2, 4 or 6 frames at 10, 20, 40 or 60 per second; 0.25 s at 10 per second
    // is 2.5 and becomes 3, the first frame past the end.
    int FramesIn(double seconds) const { return static_cast<int>(seconds * GetParam() + 0.5); }
};

TEST_P(FrameRateEdges, OtherListenerClickedExactlyAtTheGuardsEndIsDelivered) {
    EventTriggerListener& a = Listen("a");
    EventTriggerListener& b = Listen("b");
    a.OnPressDown(data);
    a.OnPressUp(data);
    Frame(Step());  // a's click
    // One frame short of the guard's length, because the frame after b's release completes it. At
    // 10 frames per second the loop does not run at all.
    for (int i = 1; i < FramesIn(EventTriggerListener::CLICK_TIME); ++i) Frame(Step());
    b.OnPressDown(data);
    b.OnPressUp(data);
    Frame(Step());  // exactly CLICK_TIME after a's click
    // Four entries: the down and the click of each listener.
    ASSERT_EQ(log.size(), 4u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[3].rfind("b:click@", 0), 0u) << log[3];
}

TEST_P(FrameRateEdges, SingleClickArrivesInTheFrameTheDoubleClickWindowEnds) {
    EventTriggerListener& a = Listen("a");
    a.SetIsEnableDoubleClick(true);
    a.OnPressDown(data);
    a.OnPressUp(data);
    int frames = 0;
    // The down is the first entry, so a second one is the click. The limit of 100 turns a click
    // that never comes into a failed count instead of an endless loop.
    while (log.size() < 2 && frames < 100) {
        Frame(Step());
        ++frames;
    }
    EXPECT_EQ(frames, FramesIn(EventTriggerListener::DOUBLE_CLICK_TIME))
        << ::testing::PrintToString(log);
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRateEdges, ::testing::Values(10, 20, 40, 60),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique.
                             return std::to_string(info.param) + "fps";
                         });

using ProcessStartTest = uiparts_test::EngineFixture;

// Uses the plain engine fixture, whose clock has not been moved on, because the constructor of the
// gesture fixture would skip the very span tested here.
TEST_F(ProcessStartTest, FirstClickWithinTheFirstTenthOfASecondIsDropped) {
    SceneObject& o = SceneObject::Create("a");
    EventTriggerListener& l = *EventTriggerListener::Get(&o);
    int clicks = 0;
    l.onClick.AddListener([&](SceneObject*, PointerEvent*) { ++clicks; });
    PointerEvent d;
    l.OnPressDown(d);
    l.OnPressUp(d);
    Frame(1.0 / 32);  // 0.031 s: inside the guard of "a click at 0 by nobody"
    EXPECT_EQ(clicks, 0);
    // Brings the clock to 0.281 s, well past the guard. The dropped click is not delivered late
    // either: the count after the second tap is 1.
    Frame(0.25);
    l.OnPressDown(d);
    l.OnPressUp(d);
    Frame(1.0 / 32);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GestureTest, NoGestureWhileTwoFingersAreDownThenThePendingClickIsEvaluated) {
    EventTriggerListener& l = Listen("a");
    input.TouchDown(0, {10, 10});
    input.TouchDown(1, {20, 20});
    // The touches need a frame before they count, which is why the down below is stamped 1.0625.
    Frame(kStep);
    ASSERT_EQ(engine::Input::TouchCount(), 2);
    l.OnPressDown(data);
    l.OnPressUp(data);
    // Twelve steps are 0.75 s, more than the half second of a long press. The release stays
    // counted all that time, but nothing is decided while two fingers are down.
    for (int i = 0; i < 12; ++i) Frame(kStep);  // long enough for a long press: none either
    EXPECT_EQ(log, (Lines{"down@1.0625"}));
    input.TouchUp(1);
    Frame(kStep);  // the lifted finger still counts in the frame it ends
    Frame(kStep);
    // 1.0625 plus twelve steps is 1.8125, and the two frames after the finger lifts lead to
    // 1.9375. The old release gives a click, not a long press, although 0.875 s have passed since
    // the press.
    EXPECT_EQ(log, (Lines{"down@1.0625", "click@1.9375"})) << ::testing::PrintToString(log);
}

// A failing click handler is written to the console once by the frame loop; the release it came
// from must not stay counted and fire again every frame.
TEST_F(GestureTest, ThrowingClickHandlerRunsOnce) {
    SceneObject& o = SceneObject::Create("a");
    EventTriggerListener& l = *EventTriggerListener::Get(&o);
    int calls = 0;
    l.onClick.AddListener([&](SceneObject*, PointerEvent*) {
        ++calls;
        throw std::runtime_error("click handler broke");
    });
    l.OnPressDown(data);
    l.OnPressUp(data);
    // More frames than the click needs, so a release still counted after the throw would call the
    // handler again.
    for (int i = 0; i < 5; ++i) Frame(kStep);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ConsoleLines(engine::LogKind::Exception).size(), 1u);
}

// A view hidden in the middle of a gesture hears no release: when it is shown again, nothing of
// the old gesture may fire, and the next tap is an ordinary click.
struct HiddenCase {
    const char* name;
    const char* shown;  // steps while shown: D press, U release, G drag, '.' a frame of 1/16 s
    Lines whileShown;
};

class HiddenMidGesture : public GestureTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenMidGesture, NothingStaleFiresAfterShowingAgain) {
    const HiddenCase& c = GetParam();
    EventTriggerListener& l = Listen("a");
    SceneObject& view = l.Owner();
    for (const char* p = c.shown; *p != '\0'; ++p) {
        if (*p == 'D') l.OnPressDown(data);
        if (*p == 'U') l.OnPressUp(data);
        if (*p == 'G') l.OnDragMove(data);
        // Letters other than these four are skipped without a message, unlike in the gesture
        // scripts above.
        if (*p == '.') Frame(kStep);
    }
    ASSERT_EQ(log, c.whileShown);
    view.SetActive(false);
    // Longer than a long press and the double-click window, so anything kept from before would be
    // due as soon as the view is shown.
    Frame(1.0);
    view.SetActive(true);
    Frame(kStep);
    Frame(kStep);
    EXPECT_FALSE(l.IsPress());
    EXPECT_EQ(log, c.whileShown) << ::testing::PrintToString(log);

    // Clears the old gesture's entries, so the two checked below belong to the new tap alone.
    log.clear();
    // Taken before the press, as the down entry carries the time of the call and not of the frame
    // after it.
    const std::string pressedAt = Stamp("down");
    l.OnPressDown(data);
    l.OnPressUp(data);
    Frame(kStep);
    ASSERT_EQ(log.size(), 2u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[0], pressedAt);
    EXPECT_EQ(log[1].rfind("click@", 0), 0u) << log[1];
}

// A long press in progress ends without an up: the log still holds only the down and the press
// after the view is shown again, and IsPress() is false.
INSTANTIATE_TEST_SUITE_P(
    Hidden, HiddenMidGesture,
    ::testing::Values(
        HiddenCase{"HeldPressDoesNotBecomeALongPress", "D", {"down@1.0000"}},
        HiddenCase{"CountedReleaseDoesNotBecomeAClick", "DU", {"down@1.0000"}},
        HiddenCase{"DraggedPressDoesNotBecomeALongPress", "DG", {"down@1.0000", "drag@1.0000"}},
        HiddenCase{"LongPressInProgressEnds", "D........", {"down@1.0000", "press(null)@1.5000"}}),
    [](const ::testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.name); });

// Asking twice must give the same component. A second listener on the object would report each
// gesture twice.
TEST_F(GestureTest, GetAddsOneListenerAndRefusesMissingObjects) {
    SceneObject& o = SceneObject::Create("a");
    EventTriggerListener* first = EventTriggerListener::Get(&o);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(EventTriggerListener::Get(&o), first);
    EXPECT_EQ(o.GetComponents<EventTriggerListener>().size(), 1u);
    EXPECT_EQ(EventTriggerListener::Get(nullptr), nullptr);
}

TEST_F(GestureTest, DestroyingTheListenerDropsEveryHandler) {
    SceneObject& o = SceneObject::Create("a");
    auto token = std::make_shared<int>(0);
    EventTriggerListener& l = *EventTriggerListener::Get(&o);
    l.onClick.AddListener([token](SceneObject*, PointerEvent*) {});
    l.onMove.AddListener([token](SceneObject*, engine::MoveEvent*) {});
    // One count for the local pointer and one for each closure held by the two lists.
    ASSERT_EQ(token.use_count(), 3);
    // Destroyed immediately and not at the end of a frame, so the count can be read on the next
    // line.
    engine::Object::DestroyAtOnce(&o);
    EXPECT_EQ(token.use_count(), 1);
}

// ---- the handle lists ----

struct Row {
    // Points to the log of the test, so that both rows write to one list and the order of calls
    // can be seen.
    std::vector<std::string>* log;
    std::string name;
    void OnClick(SceneObject*, PointerEvent*) { log->push_back(name + ".OnClick"); }
    void OnOther(SceneObject*, PointerEvent*) { log->push_back(name + ".OnOther"); }
};

using Handle = UIEventHandle<PointerEvent>;

// Needs no engine: the lists are called directly with null arguments. The log is declared before
// the rows that point to it, and the list last, so it is destroyed first.
class HandleListTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    Row a{&log, "a"};
    Row b{&log, "b"};
    EventTriggerListener::PointerHandle list;

    Lines Run() {
        // Cleared first, so each result holds the calls of one invocation only.
        log.clear();
        list.Invoke(nullptr, nullptr);
        return log;
    }
};

TEST_F(HandleListTest, RemoveListenerGoesByTargetAndMethod) {
    struct Step {
        const char* name;
        std::vector<Handle> add;
        std::vector<Handle> remove;
        Lines expected;
    };
    // These build a new handle on each call, so a removal can succeed only by comparing target and
    // method, not by finding the same handle object.
    auto A = [&] { return Handle::From<&Row::OnClick>(a); };
    auto B = [&] { return Handle::From<&Row::OnClick>(b); };
    auto A2 = [&] { return Handle::From<&Row::OnOther>(a); };
    // The row with A, B, A shows which of two equal entries goes: dropping the last leaves a, b,
    // while dropping the first would leave b, a.
    const std::vector<Step> table = {
        {"added twice runs twice", {A(), A()}, {}, {"a.OnClick", "a.OnClick"}},
        {"added twice, removed once: one left", {A(), A()}, {A()}, {"a.OnClick"}},
        {"same method, other target stays", {A(), B()}, {B()}, {"a.OnClick"}},
        {"same target, other method stays", {A(), A2()}, {A2()}, {"a.OnClick"}},
        {"the last-added occurrence goes", {A(), B(), A()}, {A()}, {"a.OnClick", "b.OnClick"}},
        {"removing one not listed does nothing", {A()}, {B(), A2()}, {"a.OnClick"}},
    };
    for (const Step& s : table) {
        list.RemoveAllListener();
        for (const Handle& h : s.add) list.AddListener(h);
        for (const Handle& h : s.remove) list.RemoveListener(h);
        EXPECT_EQ(Run(), s.expected) << s.name;
    }
}

TEST_F(HandleListTest, LambdaEqualsOnlyItsCopies) {
    // This and the next lambda have the same text but are separate handles. Removing the one that
    // was never added must leave the other in the list.
    Handle h([this](SceneObject*, PointerEvent*) { log.push_back("lambda"); });
    Handle other([this](SceneObject*, PointerEvent*) { log.push_back("lambda"); });
    list.AddListener(h);
    list.RemoveListener(other);
    EXPECT_EQ(Run(), (Lines{"lambda"}));
    list.RemoveListener(h);
    EXPECT_EQ(Run(), Lines{});
    list.AddListener(Handle());  // a null handler is not listed
    EXPECT_EQ(list.Count(), 0u);
}

// The running invocation works on the handlers listed when it began. So a still runs after its
// removal in the first round, and b, added in that round, waits for the second. The second round
// adds b once more, yet b is logged once, as that addition is again for later.
TEST_F(HandleListTest, ChangesDuringAnInvocationApplyToTheNextOne) {
    Handle second = Handle::From<&Row::OnClick>(b);
    Handle first([&](SceneObject*, PointerEvent*) {
        log.push_back("first");
        list.AddListener(second);
        list.RemoveListener(Handle::From<&Row::OnClick>(a));
    });
    list.AddListener(first);
    list.AddListener(Handle::From<&Row::OnClick>(a));
    EXPECT_EQ(Run(), (Lines{"first", "a.OnClick"}));
    EXPECT_EQ(Run(), (Lines{"first", "b.OnClick"}));
}

TEST_F(HandleListTest, HandlerOfADestroyedComponentIsPassedOver) {
    // Declared before the engine, so the folder outlives the engine that uses it.
    testsupport::TempFolder folder;
    engine::Engine engine(testsupport::EngineOptionsIn(folder));
    struct Clicker : engine::Component {
        int clicks = 0;
        void OnClick(SceneObject*, PointerEvent*) { ++clicks; }
    };
    SceneObject& obj = SceneObject::Create("x");
    Clicker& c = obj.AddComponent<Clicker>();
    list.AddListener(Handle::From<&Clicker::OnClick>(c));
    list.Invoke(nullptr, nullptr);
    // Shows that the handle reaches the component while it lives, so the silence after the
    // destruction means something.
    EXPECT_EQ(c.clicks, 1);
    engine::Object::DestroyAtOnce(&obj);
    // The list still holds the handle. It has to notice that the target is gone before calling, as
    // the component's memory no longer belongs to it.
    list.Invoke(nullptr, nullptr);  // would touch freed memory if called
    SUCCEED();
}

}  // namespace
