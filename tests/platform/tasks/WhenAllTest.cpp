/*
 * Checks how WhenAll turns a group of tasks into one: values come back in task order, the joined
 * task ends only after its last member, and a mix of endings yields one outcome. The members are
 * coroutines that wait a set number of frames and then return, throw or cancel, so a test fixes
 * the order of endings through the frame counts and then steps the fixture's frames.
 */
#include "platform/tasks/WhenAll.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tasks/Awaitables.h"
#include "platform/tasks/CompletionSource.h"
#include "tests/platform/tasks/TaskTestSupport.h"

namespace tasks {
namespace {

using testing::FramesTest;

class WhenAllTest : public FramesTest {};

enum class End { Success, Fault, Cancel };

Task<int> EndAfter(int frameCount, End end, int value) {
    for (int i = 0; i < frameCount; ++i) co_await NextFrame();
    // The value doubles as a label: "fault 1" in an error tells which member threw it.
    if (end == End::Fault) throw std::runtime_error("fault " + std::to_string(value));
    if (end == End::Cancel) throw CancelledError();
    co_return value;
}

Task<void> EndAfterVoid(int frameCount, End end, int value) {
    co_await EndAfter(frameCount, end, value);
}

TEST_F(WhenAllTest, ValuesComeInTaskOrderOnceAllHaveEnded) {
    std::vector<Task<int>> tasks;
    tasks.push_back(EndAfter(3, End::Success, 10));
    tasks.push_back(EndAfter(0, End::Success, 20));
    tasks.push_back(EndAfter(1, End::Success, 30));
    Task<std::vector<int>> all = WhenAll(std::move(tasks));
    // Two steps finish the members that wait 0 and 1 frames; the first still needs a third, so the
    // group must stay open.
    frames.Steps(2);
    EXPECT_FALSE(all.IsDone());
    frames.Step();
    ASSERT_TRUE(all.IsDone());
    EXPECT_EQ(all.Result(), (std::vector<int>{10, 20, 30}));
}

TEST_F(WhenAllTest, OutcomeOfAGroup) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, End>> members;  // frames, end
        const char* expected;
    };
    const Case cases[] = {
        {"empty", {}, "success"},
        {"all succeed", {{1, End::Success}, {2, End::Success}}, "success"},
        {"one fault", {{1, End::Success}, {2, End::Fault}}, "fault 1"},
        {"first fault in order, not in time", {{3, End::Fault}, {1, End::Fault}}, "fault 0"},
        {"fault outranks cancellation", {{1, End::Cancel}, {2, End::Fault}}, "fault 1"},
        {"cancellation only", {{1, End::Success}, {0, End::Cancel}}, "cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Task<void>> tasks;
        for (std::size_t i = 0; i < c.members.size(); ++i) {
            // The member's index goes in as its value, so {3, Fault}, {1, Fault} must report
            // "fault 0" although member 1 throws two frames earlier.
            tasks.push_back(
                EndAfterVoid(c.members[i].first, c.members[i].second, static_cast<int>(i)));
        }
        Task<void> all = WhenAll(std::move(tasks));
        ASSERT_TRUE(frames.RunUntil(all, 10));
        std::string outcome = "success";
        try {
            all.Result();
        } catch (const CancelledError&) {
            outcome = "cancelled";
        } catch (const std::exception& e) {
            outcome = e.what();
        }
        EXPECT_EQ(outcome, c.expected);
        EXPECT_EQ(all.IsCancelled(), outcome == "cancelled");
    }
}

TEST_F(WhenAllTest, AFailureDoesNotEndTheGroupBeforeTheOthers) {
    CompletionSource<int> slow;
    std::vector<Task<int>> tasks;
    tasks.push_back(EndAfter(0, End::Fault, 0));
    tasks.push_back(slow.GetTask());
    Task<std::vector<int>> all = WhenAll(std::move(tasks));
    frames.Steps(3);
    EXPECT_FALSE(all.IsDone());
    // This ends the last open member, and the group must end with it, without another frame.
    slow.SetResult(1);
    ASSERT_TRUE(all.IsFaulted());
    EXPECT_THROW(all.Result(), std::runtime_error);
}

TEST_F(WhenAllTest, TenThousandFinishedTasks) {
    std::vector<Task<int>> tasks;
    for (int i = 0; i < 10000; ++i) tasks.push_back(FromResult(i));
    Task<std::vector<int>> all = WhenAll(std::move(tasks));
    // No frame is stepped: a group whose members have all finished is itself done when WhenAll
    // returns.
    ASSERT_TRUE(all.IsDone());
    const std::vector<int>& values = all.Result();
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(values[i], i);
}

}  // namespace
}  // namespace tasks
