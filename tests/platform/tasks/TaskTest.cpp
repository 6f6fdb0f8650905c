/*
 * Checks the life of a coroutine task: it starts at once, suspends, resumes with the frames, and
 * keeps its value or failure for whoever reads or awaits it. Small coroutines await each other, so
 * that values and exceptions travel from the innermost to the outermost. Ownership is followed by
 * counting live frames: a scheduler or completion source that can still resume a coroutine keeps
 * it alive without its task handle. Once nothing can resume it and no handle is left, the frame is
 * freed.
 */
#include "platform/tasks/Task.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/tasks/Awaitables.h"
#include "platform/tasks/CompletionSource.h"
#include "tests/platform/tasks/TaskTestSupport.h"

namespace tasks {
namespace {

using testing::Alive;
using testing::FramesTest;

// A task is a single owner and can only be moved, so two handles never share one coroutine.
static_assert(!std::is_copy_constructible_v<Task<int>>);
static_assert(!std::is_copy_assignable_v<Task<void>>);
// A move that cannot throw lets a vector of tasks grow without the risk of losing some of them
// halfway.
static_assert(std::is_nothrow_move_constructible_v<Task<int>>);

class TaskTest : public FramesTest {};

// Never suspends, so the body has run and the value is ready when the call returns. The log is
// held by reference and must outlive the coroutine in WaitFrames as well.
Task<int> Immediate(int value, std::vector<std::string>& log) {
    log.push_back("body");
    co_return value;
}

// Logs once before the first wait and once after each frame, so the log shows how far the body has
// come. The result equals the number of frames waited.
Task<int> WaitFrames(int frameCount, std::vector<std::string>& log) {
    log.push_back("start");
    for (int i = 0; i < frameCount; ++i) {
        co_await NextFrame();
        log.push_back("frame " + std::to_string(i + 1));
    }
    co_return frameCount;
}

TEST_F(TaskTest, StartsEagerlyAndRunsUntilItsFirstSuspension) {
    std::vector<std::string> log;
    Task<int> done = Immediate(7, log);
    EXPECT_EQ(log, std::vector<std::string>{"body"});
    ASSERT_TRUE(done.IsDone());
    EXPECT_TRUE(done.IsSucceeded());
    EXPECT_EQ(done.Result(), 7);

    log.clear();
    Task<int> waiting = WaitFrames(2, log);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    EXPECT_FALSE(waiting.IsDone());
    // Asking for the result too early throws; it does not block, since the thread that would wait
    // is the one that has to step the frames.
    EXPECT_THROW(waiting.Result(), std::logic_error);
}

TEST_F(TaskTest, ResumesOneStepPerFrame) {
    std::vector<std::string> log;
    Task<int> task = WaitFrames(3, log);
    frames.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "frame 1"}));
    frames.Step();
    frames.Step();
    EXPECT_EQ(log.back(), "frame 3");
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), 3);
}

// The wait comes first so that the exception is thrown during a later frame, when the callers are
// already suspended, and not inside the first call.
Task<void> Throw(bool cancel) {
    co_await NextFrame();
    if (cancel) throw CancelledError("stopped");
    throw std::runtime_error("broken");
}

// Has no handler, so the exception that comes out of the await ends this coroutine too and passes
// on to its awaiter.
Task<int> Middle(bool cancel) {
    co_await Throw(cancel);
    co_return 1;  // not reached
}

// Handles both kinds of failure two levels above the throw and turns them into text, so the task
// itself succeeds. The text from what() shows that the original exception arrived with its type
// and message.
Task<std::string> Outer(bool cancel) {
    try {
        co_await Middle(cancel);
    } catch (const CancelledError& e) {
        co_return std::string("cancelled: ") + e.what();
    } catch (const std::runtime_error& e) {
        co_return std::string("caught: ") + e.what();
    }
    co_return "none";
}

TEST_F(TaskTest, FailuresPropagateThroughNestedAwaits) {
    struct Case {
        bool cancel;
        const char* expected;
    };
    for (const Case& c : {Case{false, "caught: broken"}, Case{true, "cancelled: stopped"}}) {
        Task<std::string> task = Outer(c.cancel);
        ASSERT_TRUE(frames.RunUntil(task, 5));
        EXPECT_EQ(task.Result(), c.expected);
    }
}

TEST_F(TaskTest, CancellationIsDistinctFromFault) {
    struct Case {
        bool cancel;
        bool faulted;
        bool cancelled;
    };
    for (const Case& c : {Case{false, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(c.cancel ? "cancelled" : "faulted");
        Task<int> task = Middle(c.cancel);
        EXPECT_FALSE(task.IsFaulted());
        EXPECT_FALSE(task.IsCancelled());
        // A running task has no exception yet, so a null pointer here does not by itself mean
        // success.
        EXPECT_EQ(task.Exception(), nullptr);
        ASSERT_TRUE(frames.RunUntil(task, 5));
        EXPECT_EQ(task.IsFaulted(), c.faulted);
        EXPECT_EQ(task.IsCancelled(), c.cancelled);
        EXPECT_FALSE(task.IsSucceeded());
        ASSERT_NE(task.Exception(), nullptr);
        // The stored exception and the state flags must agree: a cancellation is carried as an
        // exception, but it does not count as a fault.
        EXPECT_EQ(IsCancellation(task.Exception()), c.cancelled);
        if (c.cancel) {
            EXPECT_THROW(task.Result(), CancelledError);
        } else {
            EXPECT_THROW(task.Result(), std::runtime_error);
        }
    }
}

Task<std::unique_ptr<int>> MakeBoxed(int value) {
    co_return std::make_unique<int>(value);
}

TEST_F(TaskTest, AwaitingAnLvalueKeepsTheValueAndAnRvalueMovesItOut) {
    Task<std::unique_ptr<int>> inner = MakeBoxed(4);
    ASSERT_TRUE(inner.IsDone());

    auto byRef = [](Task<std::unique_ptr<int>>& t) -> Task<int> {
        // Awaiting an lvalue gives a reference to the value stored in the task. Nothing is moved,
        // so the pointer is still there for the check after this coroutine ends.
        std::unique_ptr<int>& ref = co_await t;
        co_return *ref;
    };
    Task<int> viewed = byRef(inner);
    EXPECT_EQ(viewed.Result(), 4);
    ASSERT_NE(inner.Result(), nullptr);

    auto byValue = [](Task<std::unique_ptr<int>> t) -> Task<int> {
        // Awaiting an rvalue hands the stored value over, which is the one way to get a move-only
        // type out. The boxed 4 becomes 4 + 1 = 5.
        std::unique_ptr<int> owned = co_await std::move(t);
        co_return *owned + 1;
    };
    Task<int> taken = byValue(std::move(inner));
    EXPECT_EQ(taken.Result(), 5);
    EXPECT_FALSE(inner.IsValid());  // NOLINT(bugprone-use-after-move): moved-from state is defined
}

TEST_F(TaskTest, EmptyTasksAreNeitherDoneNorAwaitable) {
    Task<int> empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(empty.IsDone());
    EXPECT_THROW(empty.Result(), std::logic_error);
    auto await = [](Task<int>& t) -> Task<int> { co_return co_await t; };
    // The error is thrown inside the awaiting coroutine, so it becomes that task's fault and does
    // not leave this call.
    Task<int> awaiting = await(empty);
    ASSERT_TRUE(awaiting.IsFaulted());
    EXPECT_THROW(awaiting.Result(), std::logic_error);
}

TEST_F(TaskTest, ASecondAwaiterOfOneTaskIsRejected) {
    std::vector<std::string> log;
    Task<int> shared = WaitFrames(1, log);
    auto await = [](Task<int>& t) -> Task<int> { co_return co_await t; };
    Task<int> first = await(shared);
    // The first awaiter is already registered, so the second one faults at once. The first is left
    // undisturbed and still gets its value.
    Task<int> second = await(shared);
    ASSERT_TRUE(second.IsFaulted());
    EXPECT_THROW(second.Result(), std::logic_error);
    ASSERT_TRUE(frames.RunUntil(first, 3));
    EXPECT_EQ(first.Result(), 1);
}

// Shares ownership of the counter, so the coroutine can go on counting after the test's handle is
// gone. The Alive object sits in the frame and is released when the body ends or the frame is
// destroyed.
Task<void> HoldAcrossFrames(int frameCount, std::shared_ptr<int> progress) {
    Alive alive;
    for (int i = 0; i < frameCount; ++i) {
        co_await NextFrame();
        ++*progress;
    }
}

TEST_F(TaskTest, DroppingAnUnfinishedTaskLetsItRunToItsEndAndFreesIt) {
    auto progress = std::make_shared<int>(0);
    {
        Task<void> task = HoldAcrossFrames(3, progress);
        EXPECT_EQ(Alive::count, 1);
    }
    EXPECT_EQ(Alive::count, 1);  // still suspended in the scheduler
    // Three frames match the three waits. The body then ends, and with no handle left the frame is
    // freed.
    frames.Steps(3);
    EXPECT_EQ(*progress, 3);
    EXPECT_EQ(Alive::count, 0);
}

TEST_F(TaskTest, AWaitThatCanNeverEndIsFreedWithItsLastOwner) {
    struct Case {
        const char* name;
        bool dropSourceFirst;
    };
    for (const Case& c : {Case{"source, then task", true}, Case{"task, then source", false}}) {
        SCOPED_TRACE(c.name);
        // The coroutine owns the inner task, and the source can complete that task. The frame is
        // therefore needed as long as either the outer handle or the source exists, and the two
        // cases drop them in both orders.
        auto waitOn = [](Task<int> inner) -> Task<int> {
            Alive alive;
            co_return co_await std::move(inner) + 1;
        };
        auto source = std::make_unique<CompletionSource<int>>();
        Task<int> task = waitOn(source->GetTask());
        EXPECT_EQ(Alive::count, 1);
        if (c.dropSourceFirst) {
            source.reset();
            EXPECT_EQ(Alive::count, 1);  // still owned
            EXPECT_FALSE(task.IsDone());
            // Assigning an empty task releases the old coroutine, here the last owner of the wait.
            task = Task<int>();
        } else {
            task = Task<int>();
            EXPECT_EQ(Alive::count, 1);  // the source may still complete it
            source.reset();
        }
        EXPECT_EQ(Alive::count, 0);
    }
}

TEST(TaskSchedulerLifetime, PendingWorkOfADestroyedSchedulerFreesItsCoroutines) {
    // The test makes its own scheduler, so none may be left over from another test.
    ASSERT_EQ(Scheduler::Current(), nullptr);
    auto progress = std::make_shared<int>(0);
    std::optional<Task<void>> owned;
    {
        ManualFrames frames;
        owned.emplace(HoldAcrossFrames(5, progress));
        // Declared after the frames object, so this handle goes first at the end of the scope. Its
        // coroutine is then held by the scheduler alone and is freed along with it.
        Task<void> dropped = HoldAcrossFrames(5, progress);
        frames.Step();
        // One step resumes both coroutines once, and they share the counter: 1 + 1 = 2.
        EXPECT_EQ(*progress, 2);
    }
    EXPECT_EQ(Alive::count, 1);  // only the owned one is left, and it can never finish
    EXPECT_FALSE(owned->IsDone());
    owned.reset();
    EXPECT_EQ(Alive::count, 0);
}

// Adds one link to a chain. Each link owns the one before it, so the outermost task keeps the
// whole chain alive.
Task<int> AddOne(Task<int> inner) {
    co_return co_await std::move(inner) + 1;
}

TEST_F(TaskTest, LongChainsCompletingSynchronouslyDoNotExhaustTheStack) {
    constexpr int kDepth = 10000;
    CompletionSource<int> source;
    Task<int> chain = source.GetTask();
    // Each link suspends at once on the previous one, so 10000 coroutines wait in a row behind the
    // source.
    for (int i = 0; i < kDepth; ++i) chain = AddOne(std::move(chain));
    EXPECT_FALSE(chain.IsDone());
    // Completes the whole chain within this one call. If each link resumed the next by an ordinary
    // nested call, the stack would grow with the depth. Starting from 0, every link adds 1, which
    // gives 10000.
    source.SetResult(0);
    ASSERT_TRUE(chain.IsDone());
    EXPECT_EQ(chain.Result(), kDepth);
}

TEST_F(TaskTest, ManyTasksWaitingOnOneFrameAllResume) {
    constexpr int kCount = 10000;
    auto progress = std::make_shared<int>(0);
    std::vector<Task<void>> tasks;
    for (int i = 0; i < kCount; ++i) tasks.push_back(HoldAcrossFrames(1, progress));
    // A single step must resume all the waiters, with none held over to a later frame.
    frames.Step();
    EXPECT_EQ(*progress, kCount);
    for (const auto& t : tasks) ASSERT_TRUE(t.IsSucceeded());
    // Finished frames stay alive until their handles go, because the task keeps its state there
    // for the owner to read.
    tasks.clear();
    EXPECT_EQ(Alive::count, 0);
}

// The helpers give tasks that have ended already, so their state and result can be read with no
// frame stepped.
TEST_F(TaskTest, FinishedTaskHelpers) {
    EXPECT_TRUE(CompletedTask().IsSucceeded());
    EXPECT_EQ(FromResult(std::string("x")).Result(), "x");
    Task<int> failed = FromException<int>(std::make_exception_ptr(std::runtime_error("no")));
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_TRUE(CancelledTask().IsCancelled());
    EXPECT_TRUE(CancelledTask<int>().IsCancelled());
}

}  // namespace
}  // namespace tasks
