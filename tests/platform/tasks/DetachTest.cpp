/*
 * Checks what becomes of a task once it is handed to Detach with a callback for its end. Detaching
 * gives up the caller's handle; the coroutine keeps running on the scheduler, and its end reaches
 * the callback as a null or non-null exception pointer. The tests record those ends as text and
 * count live coroutine frames, so they see both the report and the release of the frame. A task
 * that is empty or already awaited is refused.
 */
#include "platform/tasks/Task.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/tasks/Awaitables.h"
#include "platform/tasks/CompletionSource.h"
#include "tests/platform/tasks/TaskTestSupport.h"

namespace tasks {
namespace {

using testing::Alive;
using testing::FramesTest;

// What an end callback saw: "success", "cancelled" or "fault: <what>".
std::string Outcome(std::exception_ptr failure) {
    // A null pointer stands for success and must be caught here, since rethrowing a null exception
    // pointer is undefined.
    if (!failure) return "success";
    try {
        std::rethrow_exception(failure);
    } catch (const CancelledError&) {
        return "cancelled";
    } catch (const std::exception& e) {
        return std::string("fault: ") + e.what();
    }
}

class DetachTest : public FramesTest {
protected:
    std::vector<std::string> ends;
    // The callback holds the fixture pointer and appends to its list, so it must not run after the
    // test object is gone.
    std::function<void(std::exception_ptr)> Record() {
        return [this](std::exception_ptr failure) { ends.push_back(Outcome(failure)); };
    }
};

enum class End { Success, Fault, Cancel };

// Each way a task can end, with what its end callback reports.
struct EndCase {
    End end;
    const char* expected;
};
constexpr EndCase kEnds[] = {
    {End::Success, "success"}, {End::Fault, "fault: went wrong"}, {End::Cancel, "cancelled"}};

// With a count of 0 the coroutine never suspends and has ended by the time the call returns. The
// local counter object lives in the coroutine frame, so its count shows whether the body is still
// alive.
Task<int> EndAfter(int frameCount, End end) {
    Alive alive;
    for (int i = 0; i < frameCount; ++i) co_await NextFrame();
    if (end == End::Fault) throw std::runtime_error("went wrong");
    if (end == End::Cancel) throw CancelledError();
    co_return 1;
}

TEST_F(DetachTest, ARunningTaskFinishesAfterItsOwnerIsGoneAndReportsItsEndOnce) {
    for (const EndCase& c : kEnds) {
        SCOPED_TRACE(c.expected);
        ends.clear();
        {
            Task<int> task = EndAfter(2, c.end);
            Detach(std::move(task), Record());
            // The handle is empty right after the call, so leaving this scope releases nothing and
            // the coroutine lives on by itself.
            EXPECT_FALSE(task.IsValid());  // NOLINT(bugprone-use-after-move)
        }
        EXPECT_EQ(Alive::count, 1);
        EXPECT_TRUE(ends.empty());
        // The task ends in the second frame. The two extra frames would bring out a second report.
        frames.Steps(4);
        EXPECT_EQ(ends, std::vector<std::string>{c.expected});
        EXPECT_EQ(Alive::count, 0);
    }
}

TEST_F(DetachTest, AFinishedTaskReportsItsEndAtOnce) {
    for (const EndCase& c : kEnds) {
        SCOPED_TRACE(c.expected);
        ends.clear();
        Task<int> task = EndAfter(0, c.end);
        ASSERT_TRUE(task.IsDone());
        // The task has already ended, so the callback runs inside this call and no frame is
        // needed.
        Detach(std::move(task), Record());
        EXPECT_EQ(ends, std::vector<std::string>{c.expected});
        EXPECT_EQ(Alive::count, 0);
        frames.Steps(2);
        EXPECT_EQ(ends.size(), 1u) << "reported again";
    }
}

TEST_F(DetachTest, ATaskCompletedFromAWorkerReportsItsEndOnTheMainThread) {
    // The source's task continues on the main thread, so that is where it completes and reports.
    CompletionSource<int> source;
    std::thread::id reportedOn;
    Detach(source.GetTask(),
           [&reportedOn](std::exception_ptr) { reportedOn = std::this_thread::get_id(); });
    std::thread([&source] { source.SetResult(1); }).join();
    // A default thread id means that the callback has not run yet, neither on the worker nor here.
    EXPECT_EQ(reportedOn, std::thread::id{});
    frames.Frames().RunPosted();
    EXPECT_EQ(reportedOn, std::this_thread::get_id());
}

TEST_F(DetachTest, AFailingEndCallbackIsReportedNotThrown) {
    Task<int> task = EndAfter(1, End::Success);
    // The callback runs while the frame is being stepped. Its exception goes to the
    // unhandled-failure reporter, because nobody is left to catch it and it must not break the
    // frame.
    Detach(std::move(task), [](std::exception_ptr) { throw std::runtime_error("callback broke"); });
    EXPECT_NO_THROW(frames.Step());
    EXPECT_EQ(reported.Texts(), std::vector<std::string>{"callback broke"});
}

TEST_F(DetachTest, DetachingTwiceOrAnAwaitedTaskIsRejected) {
    Task<int> empty;
    EXPECT_THROW(Detach(std::move(empty), Record()), std::logic_error);

    Task<int> inner = EndAfter(1, End::Success);
    // Awaiting through a reference leaves the task owned by the test, so the handle can still be
    // offered to Detach while it has an awaiter.
    auto await = [](Task<int>& t) -> Task<int> { co_return co_await t; };
    Task<int> awaiting = await(inner);
    EXPECT_THROW(Detach(std::move(inner), Record()), std::logic_error);
    EXPECT_TRUE(inner.IsValid());  // NOLINT(bugprone-use-after-move): the failed detach kept it
    ASSERT_TRUE(frames.RunUntil(awaiting, 3));
    // The refused calls left no callback behind, so the later end of the inner task is not
    // recorded.
    EXPECT_TRUE(ends.empty());
}

TEST_F(DetachTest, ADetachedTaskThatCanNeverEndIsFreedWithoutAReport) {
    // The inner task is held by value in the waiting coroutine's frame, so the source is the last
    // thing that can still bring this chain to an end.
    auto waitOn = [](Task<int> inner) -> Task<int> {
        Alive alive;
        co_return co_await std::move(inner);
    };
    auto source = std::make_unique<CompletionSource<int>>();
    Detach(waitOn(source->GetTask()), Record());
    EXPECT_EQ(Alive::count, 1);
    // Dropping the source removes the last way to complete the wait. The suspended frame is
    // destroyed, not resumed, so there is no end to report.
    source.reset();
    EXPECT_EQ(Alive::count, 0);
    EXPECT_TRUE(ends.empty());
}

}  // namespace
}  // namespace tasks
