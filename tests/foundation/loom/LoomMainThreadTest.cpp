/*
 * Tests Loom as seen from the main thread: the life of its instance, the order and timing of
 * queued actions, and what a throwing action leaves behind. Most tests queue labelled actions,
 * advance the manual clock with Frame and compare the labels that Take returns. Take also empties
 * the log, so each check covers just the frames since the one before it. The order and failure
 * rules are tables run through parameterized tests.
 */
#include <gtest/gtest.h>

#include <any>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/loom/Loom.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/FindObjects.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "tests/foundation/loom/LoomFixture.h"
#include "tests/support/EngineOptions.h"

namespace {

using loom_test::kStep;
using Lines = std::vector<std::string>;

// Compared as a whole line with the logged warning, so any change of wording in Loom has to be
// made here too.
constexpr const char* kDropped =
    "Loom: there is no Loom to queue the action on (the game is not running, or Loom.Current was "
    "never used on the main thread); the action is dropped.";

// ---- the instance ----

using LoomInstanceTest = loom_test::LoomFixture;

TEST_F(LoomInstanceTest, FirstUseMakesOnePersistentObjectNamedLoom) {
    Loom* loom = Loom::Current();
    ASSERT_NE(loom, nullptr);
    EXPECT_EQ(loom->Owner().Name(), "Loom");
    EXPECT_EQ(loom->Owner().GetScene(), &engine.PersistentScene());
    EXPECT_EQ(Loom::Current(), loom);
    Loom::Initialize();
    EXPECT_EQ(engine::FindAllComponents<Loom>(), std::vector<Loom*>{loom});

    // An equal pointer alone would not prove that the object survived the scene change, so the
    // test also asks whether it is alive and runs an action through it.
    engine.LoadScene("Next");
    EXPECT_EQ(Loom::Current(), loom);
    ASSERT_TRUE(loom->IsAlive());
    Queue("after load", 0);
    Frame();
    EXPECT_EQ(Take(), Lines{"after load"});
}

TEST_F(LoomInstanceTest, AComponentAddedLaterReplacesTheInstanceAndKeepsItsObject) {
    Loom* first = Loom::Current();
    Queue("to first", 0);
    engine::SceneObject& other = engine::SceneObject::Create("Other");
    Loom& second = other.AddComponent<Loom>();
    EXPECT_EQ(Loom::Current(), &second);
    // The object that was given the second Loom must now outlive scene loads, as the one Loom
    // makes for itself does.
    EXPECT_EQ(other.GetScene(), &engine.PersistentScene());
    Queue("to second", 0);
    Frame();
    // Each runs its own list; nothing runs twice.
    EXPECT_EQ(Take(), (Lines{"to first", "to second"}));
    // The instance now belongs to the second component, so the end of the replaced one must not
    // clear it. The frame comes first so that the destruction has taken effect before the check.
    engine::Object::Destroy(first);
    Frame();
    EXPECT_EQ(Loom::Current(), &second);
}

TEST_F(LoomInstanceTest, ADestroyedInstanceIsForgottenAndTheNextUseMakesANewOne) {
    Loom* first = Loom::Current();
    Queue("lost with it", 0);
    // The waiting action goes with its Loom: the final Take holds "kept" alone, so nothing was
    // carried over to the new instance.
    engine::Object::DestroyAtOnce(&first->Owner());
    Loom* second = Loom::Current();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsAlive());
    EXPECT_EQ(engine::FindAllComponents<Loom>(), std::vector<Loom*>{second});
    Queue("kept", 0);
    Frame();
    EXPECT_EQ(Take(), Lines{"kept"});
}

TEST_F(LoomInstanceTest, ADisabledLoomHoldsItsWorkUntilEnabledAgain) {
    Loom* loom = Loom::Current();
    loom->SetEnabled(false);
    Queue("now", 0);
    Queue("soon", static_cast<float>(kStep));
    // Two steps bring the clock to 2/16 s, past the 1/16 s at which "soon" is due. After enabling,
    // a frame of zero length is enough to run both, so time spent disabled counts towards a delay.
    Frame(kStep);
    Frame(kStep);
    EXPECT_EQ(Take(), Lines{});
    loom->SetEnabled(true);
    Frame();
    EXPECT_EQ(Take(), (Lines{"now", "soon"}));
}

TEST_F(LoomInstanceTest, TheArgumentReachesTheActionAsGiven) {
    std::vector<std::any> seen;
    const auto keep = [&](std::any p) { seen.push_back(std::move(p)); };
    Loom::QueueOnMainThread(keep, 42);
    Loom::QueueOnMainThread(keep, std::any{});
    // The delay of one step sends this argument through the delayed list, so the single frame
    // below covers both ways of queueing. The empty argument above must still lead to a call.
    Loom::QueueOnMainThread(keep, std::string("text"), static_cast<float>(kStep));
    Frame(kStep);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(std::any_cast<int>(seen[0]), 42);
    EXPECT_FALSE(seen[1].has_value());
    EXPECT_EQ(std::any_cast<std::string>(seen[2]), "text");
}

// Without an engine there is no game running: no instance, and queued work has nowhere to go.
TEST(LoomWithoutEngine, CurrentIsNullAndQueuedWorkIsDroppedWithAWarning) {
    engine::ScopedConsoleCapture capture;
    EXPECT_EQ(Loom::Current(), nullptr);
    bool ran = false;
    Loom::QueueOnMainThread([&](std::any) { ran = true; }, {});
    Loom::QueueOnMainThread([&](std::any) { ran = true; }, {}, 1.0f);
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Warning), (Lines{kDropped, kDropped}));
    EXPECT_FALSE(ran);
}

TEST(LoomAcrossEngines, EachEngineGetsItsOwnInstance) {
    engine::ScopedConsoleCapture capture;
    // The second round fails if Loom still holds the first engine's instance. Each engine ends
    // with its round, so after the loop there must be no instance left.
    for (int round = 0; round < 2; ++round) {
        testsupport::TempFolder folder;
        engine::Engine e(testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock));
        Loom* loom = Loom::Current();
        ASSERT_NE(loom, nullptr) << "round " << round;
        bool ran = false;
        Loom::QueueOnMainThread([&](std::any) { ran = true; }, {});
        e.Tick(0.0);
        EXPECT_TRUE(ran) << "round " << round;
    }
    EXPECT_EQ(Loom::Current(), nullptr);
    EXPECT_EQ(capture.Sink().Count(engine::LogKind::Error), 0u);
}

// ---- order and timing of queued work ----

struct OrderCase {
    const char* name;
    double timeScale;
    std::vector<std::pair<const char*, float>> queued;  // label, delay
    std::vector<double> frames;                         // unscaled frame lengths
    // One entry for each frame, with labels in the order they ran; an empty entry means that
    // nothing may run in that frame.
    std::vector<Lines> ranPerFrame;
};
// GoogleTest finds this overload by argument type and prints the case name in place of the
// object's raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class LoomOrder : public loom_test::LoomFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(LoomOrder, Frames) {
    const OrderCase& c = GetParam();
    // Delays follow the scaled clock. At scale 0.5 a frame of 0.25 s advances it by 0.125 s, so a
    // delay of 0.25 s comes due in the second such frame; at scale 0 it never comes due, while
    // immediate work still runs.
    engine::Time::SetTimeScale(c.timeScale);
    for (const auto& [label, delay] : c.queued) Queue(label, delay);
    EXPECT_EQ(Take(), Lines{}) << "nothing runs before a frame";
    // The loop reads ranPerFrame by frame number, so unequal lengths must stop the test here.
    ASSERT_EQ(c.frames.size(), c.ranPerFrame.size());
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        Frame(c.frames[i]);
        EXPECT_EQ(Take(), c.ranPerFrame[i]) << "frame " << i + 1;
    }
}

constexpr float kQuarter = 0.25f;

// A delay is due once the clock reaches it: two frames of 0.125 s meet 0.25 s exactly. Delayed
// actions taken in one frame run latest queued first, whatever their due times: after 3 s, "a"
// (0.0625), "b" (2.0) and "c" (0.25) run as c, b, a. Neither NaN nor -0.0f compares greater than
// 0, and both count as immediate.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoomOrder,
    ::testing::Values(
        OrderCase{
            "ImmediateInQueueOrder", 1.0, {{"a", 0}, {"b", 0}, {"c", 0}}, {0}, {{"a", "b", "c"}}},
        OrderCase{"DelayedDueTogetherRunInReverse",
                  1.0,
                  {{"a", kQuarter}, {"b", kQuarter}, {"c", kQuarter}},
                  {0.125, 0.125},
                  {{}, {"c", "b", "a"}}},
        OrderCase{"ZeroAndNegativeDelaysAreImmediate",
                  1.0,
                  {{"a", 0}, {"b", -1}, {"c", 0}, {"d", -0.0f}},
                  {0},
                  {{"a", "b", "c", "d"}}},
        OrderCase{"NaNDelayIsImmediate",
                  1.0,
                  {{"a", std::numeric_limits<float>::quiet_NaN()}, {"b", 0}},
                  {0},
                  {{"a", "b"}}},
        OrderCase{"DelaysComeDueInTimeOrder",
                  1.0,
                  {{"late", 0.5f}, {"early", kQuarter}},
                  {0.25, 0.125, 0.125},
                  {{"early"}, {}, {"late"}}},
        OrderCase{"ImmediateRunBeforeDelayedOfTheSameFrame",
                  1.0,
                  {{"delayed", 0.0625f}, {"immediate", 0}},
                  {0.0625},
                  {{"immediate", "delayed"}}},
        OrderCase{"ALongFrameTakesEverythingDue",
                  1.0,
                  {{"a", 0.0625f}, {"b", 2.0f}, {"c", kQuarter}},
                  {3.0},
                  {{"c", "b", "a"}}},
        OrderCase{"TimeScaleZeroHoldsDelayedWork",
                  0.0,
                  {{"delayed", 0.0625f}, {"immediate", 0}},
                  {1.0, 1.0},
                  {{"immediate"}, {}}},
        OrderCase{"DelaysAreInScaledTime",
                  0.5,
                  {{"delayed", kQuarter}},
                  {0.25, 0.25},
                  {{}, {"delayed"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// If work queued by a running action ran in the same frame, an action that queues itself again
// would never let the frame end.
TEST_F(LoomInstanceTest, WorkQueuedWhileTheStepRunsWaitsForALaterFrame) {
    Loom::QueueOnMainThread(
        [this](std::any) {
            log.push_back("outer");
            Queue("inner", 0);
            Queue("inner zero", 0.0f);
            Queue("inner delayed", static_cast<float>(kStep));
        },
        {});
    Loom::QueueOnMainThread(
        [this](std::any) {
            log.push_back("delayed");
            Queue("from delayed", 0);
        },
        {}, static_cast<float>(kStep));
    Frame(kStep);
    EXPECT_EQ(Take(), (Lines{"outer", "delayed"}));
    Frame(0.0);
    EXPECT_EQ(Take(), (Lines{"inner", "inner zero", "from delayed"}));
    // "inner delayed" was queued at 1/16 s with a delay of 1/16 s, so it is due at 2/16 s. The
    // zero-length frame before left the clock at 1/16 s.
    Frame(kStep);
    EXPECT_EQ(Take(), Lines{"inner delayed"});
}

// ---- failures ----

struct FailureCase {
    const char* name;
    Loom::TAction failing;
    const char* line;  // the exception entry
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class LoomFailure : public loom_test::LoomFixture,
                    public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoomFailure, IsLoggedAndTheRestOfTheFrameStillRuns) {
    const FailureCase& c = GetParam();
    // The first round takes the immediate path and the second the delayed one, which is why two
    // exception entries are expected below. The failing action sits between two good ones, so a
    // lost neighbour shows on either side.
    for (const float delay : {0.0f, static_cast<float>(kStep)}) {
        SCOPED_TRACE(delay);
        Queue("before", delay);
        Loom::QueueOnMainThread(c.failing, {}, delay);
        Queue("after", delay);
        Frame(kStep);
        // Delayed work due together runs latest-queued first.
        EXPECT_EQ(Take(), delay > 0 ? (Lines{"after", "before"}) : (Lines{"before", "after"}));
    }
    EXPECT_EQ(Exceptions(), (Lines{c.line, c.line}));
    Frame(kStep);
    EXPECT_EQ(Take(), Lines{}) << "a failed action is not kept";
}

// A thrown int carries no message, hence the fixed text. Calling an empty std::function throws
// std::bad_function_call, and the words after the colon are its what() text, which depends on the
// standard library in use.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoomFailure,
    ::testing::Values(
        FailureCase{"StandardError", [](std::any) { throw std::runtime_error("boom"); },
                    "std::runtime_error: boom"},
        FailureCase{"EngineError", [](std::any) { throw engine::ArgumentError("bad argument"); },
                    "engine::ArgumentError: bad argument"},
        FailureCase{"NotAnException", [](std::any) { throw 7; }, "unknown exception"},
        FailureCase{"EmptyAction", Loom::TAction{}, "std::bad_function_call: bad_function_call"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
