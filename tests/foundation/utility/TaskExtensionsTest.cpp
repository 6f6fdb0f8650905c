/*
 * Checks what Forget logs for tasks nobody waits on: a fault gives one exception line, while
 * success, cancellation and an empty task give none. Tasks are either finished beforehand or
 * completed later through a CompletionSource. Pump runs scheduler frames before the captured
 * console is read, so reports that arrive in such a frame are counted too.
 */
#include "foundation/utility/TaskExtensions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/engine/Console.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/Scheduler.h"

namespace {

class ForgetTest : public ::testing::Test {
protected:
    ForgetTest() { tasks::SetMainThread(); }
    ~ForgetTest() override { tasks::ClearMainThread(); }

    std::vector<std::string> Exceptions() const {
        return capture.Sink().Messages(engine::LogKind::Exception);
    }
    void Pump() { scheduler.RunFrame(0, 0); }

    tasks::Scheduler scheduler;
    engine::ScopedConsoleCapture capture;
};

TEST_F(ForgetTest, FinishedWithoutFaultLogsNothing) {
    TaskExtensions::Forget(tasks::CompletedTask());
    TaskExtensions::Forget(tasks::FromResult(3));
    TaskExtensions::Forget(tasks::CancelledTask<int>());
    TaskExtensions::Forget(tasks::Task<int>());  // empty
    Pump();
    EXPECT_EQ(capture.Sink().Count(), 0u);
}

TEST_F(ForgetTest, FaultedTaskLogsOnceAndNeverThrows) {
    EXPECT_NO_THROW(TaskExtensions::Forget(
        tasks::FromException(std::make_exception_ptr(std::runtime_error("disk gone")))));
    Pump();
    const auto lines = Exceptions();
    // ASSERT stops here if nothing was logged, since lines[0] would then be out of range.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("disk gone"), std::string::npos) << lines[0];
    EXPECT_EQ(capture.Sink().Count(), 1u);
}

TEST_F(ForgetTest, RunningTaskReportsItsEnd) {
    struct Row {
        std::string name;
        std::exception_ptr failure;  // null: success
        bool logged;
    };
    const std::vector<Row> rows = {
        {"success", nullptr, false},
        {"cancelled", std::make_exception_ptr(tasks::CancelledError()), false},
        {"fault", std::make_exception_ptr(std::logic_error("late failure")), true},
    };
    for (const auto& row : rows) {
        // The capture is shared by all rows, so it is cleared to let each row count from zero.
        capture.Sink().Clear();
        tasks::CompletionSource<int> source;
        TaskExtensions::Forget(source.GetTask());
        Pump();
        EXPECT_EQ(capture.Sink().Count(), 0u) << row.name;  // nothing while it runs
        if (row.failure) {
            source.TrySetException(row.failure);
        } else {
            source.TrySetResult(1);
        }
        Pump();
        // The second frame gives a repeated report the chance to show up in the count.
        Pump();
        const auto lines = Exceptions();
        ASSERT_EQ(lines.size(), row.logged ? 1u : 0u) << row.name;
        if (row.logged) {
            EXPECT_NE(lines[0].find("late failure"), std::string::npos) << lines[0];
        }
        // The total covers every log kind, so equality shows that nothing but exception lines came
        // out.
        EXPECT_EQ(capture.Sink().Count(), lines.size()) << row.name;
    }
}

}  // namespace
