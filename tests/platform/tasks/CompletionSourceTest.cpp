/*
 * Checks how a result, failure or cancellation set on a completion source reaches the tasks handed
 * out by it. An awaiting coroutine turns the outcome into text and notes the thread it resumed on.
 * Completion on the main thread resumes the awaiter inside the completing call, while completion
 * on a worker posts the continuation, which waits until the main thread runs its posted work. The
 * first completion settles the source for good.
 */
#include "platform/tasks/CompletionSource.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/tasks/TaskTestSupport.h"

namespace tasks {
namespace {

using testing::FramesTest;

class CompletionSourceTest : public FramesTest {};

// Folds the three outcomes into one string so that tests can compare them alike. The cancellation
// handler stands first so that the general one cannot claim a cancellation. The thread id is
// written through a reference after the wait, so the caller's variable must outlive the coroutine.
Task<std::string> Describe(Task<int> inner, std::thread::id& resumedOn) {
    std::string text;
    try {
        text = "value " + std::to_string(co_await std::move(inner));
    } catch (const CancelledError&) {
        text = "cancelled";
    } catch (const std::exception& e) {
        text = std::string("failed: ") + e.what();
    }
    resumedOn = std::this_thread::get_id();
    co_return text;
}

TEST_F(CompletionSourceTest, EachWayOfCompletingReachesTheAwaiter) {
    struct Case {
        const char* name;
        std::function<void(CompletionSource<int>&)> complete;
        const char* expected;
    };
    const Case cases[] = {
        {"result", [](auto& s) { s.SetResult(5); }, "value 5"},
        {"exception", [](auto& s) { s.SetException(std::runtime_error("io")); }, "failed: io"},
        {"cancelled", [](auto& s) { s.SetCancelled(); }, "cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh source for each case, since a source can be completed just once.
        CompletionSource<int> source;
        std::thread::id resumedOn;
        Task<std::string> task = Describe(source.GetTask(), resumedOn);
        EXPECT_FALSE(task.IsDone());
        c.complete(source);  // on the main thread the awaiter resumes at once
        ASSERT_TRUE(task.IsDone());
        EXPECT_EQ(task.Result(), c.expected);
        EXPECT_TRUE(source.IsDone());
    }
}

TEST_F(CompletionSourceTest, CompletedFromAnotherThreadResumesOnTheMainThread) {
    const std::thread::id mainId = std::this_thread::get_id();
    CompletionSource<int> source;
    std::thread::id resumedOn;
    Task<std::string> task = Describe(source.GetTask(), resumedOn);
    // The worker completes its own copy of the source, yet the task still gets the value, because
    // copies share one state. The lambda is mutable since a captured copy would otherwise be const
    // and could not be completed.
    std::thread([source]() mutable { source.SetResult(9); }).join();
    EXPECT_FALSE(task.IsDone());  // waits for the main thread's posted work
    frames.Frames().RunPosted();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), "value 9");
    EXPECT_EQ(resumedOn, mainId);
}

TEST_F(CompletionSourceTest, OnlyTheFirstCompletionCounts) {
    CompletionSource<int> source;
    Task<int> task = source.GetTask();
    // After the first success the Try calls answer false and the plain Set calls throw. The value
    // 1 stays in place through all five later attempts.
    EXPECT_TRUE(source.TrySetResult(1));
    EXPECT_FALSE(source.TrySetResult(2));
    EXPECT_FALSE(source.TrySetException(std::runtime_error("late")));
    EXPECT_FALSE(source.TrySetCancelled());
    EXPECT_THROW(source.SetResult(3), std::logic_error);
    EXPECT_THROW(source.SetCancelled(), std::logic_error);
    EXPECT_EQ(task.Result(), 1);
}

TEST_F(CompletionSourceTest, EveryTaskOfOneSourceSeesTheSameOutcome) {
    CompletionSource<std::string> source;
    Task<std::string> before = source.GetTask();
    Task<std::string> alsoBefore = source.GetTask();
    source.SetResult("shared");
    Task<std::string> after = source.GetTask();
    // Tasks taken before and after completion read the same stored result, so asking for a task
    // late loses nothing.
    for (Task<std::string>* t : {&before, &alsoBefore, &after}) EXPECT_EQ(t->Result(), "shared");
}

TEST_F(CompletionSourceTest, VoidSourceAndNullException) {
    CompletionSource<> source;
    Task<void> task = source.GetTask();
    // A null exception is refused before the source changes state, which is why the task is still
    // open and SetResult succeeds afterwards.
    EXPECT_THROW(source.TrySetException(std::exception_ptr{}), std::invalid_argument);
    EXPECT_FALSE(task.IsDone());
    source.SetResult();
    EXPECT_TRUE(task.IsSucceeded());
}

TEST_F(CompletionSourceTest, ManyCompletionsFromWorkersAllResumeOnTheMainThread) {
    constexpr int kCount = 200;
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<CompletionSource<int>> sources(kCount);
    // Sized up front because each coroutine holds a reference to its element across the wait.
    // Growing the vector later would leave those references dangling.
    std::vector<std::thread::id> resumedOn(kCount);
    std::vector<Task<std::string>> tasks;
    for (int i = 0; i < kCount; ++i) tasks.push_back(Describe(sources[i].GetTask(), resumedOn[i]));
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&sources, w] {
            // Worker w takes every fourth source from w on, so worker 1 completes 1, 5, 9 up to
            // 197. No source is completed twice, which would throw on the worker thread.
            for (int i = w; i < kCount; i += 4) sources[i].SetResult(i);
        });
    }
    // Joining first means every continuation has been posted, so a single RunPosted call is enough
    // to resume them all.
    for (auto& worker : workers) worker.join();
    frames.Frames().RunPosted();
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(tasks[i].IsDone()) << i;
        EXPECT_EQ(tasks[i].Result(), "value " + std::to_string(i));
        EXPECT_EQ(resumedOn[i], mainId);
    }
}

}  // namespace
}  // namespace tasks
