/*
 * Checks that WatchTime writes its elapsed time to the console, and that Stopwatch holds its value
 * once stopped. WatchTime keeps its start time in static state, so the fixture clears it before
 * and after a test, while the fixture's console capture collects what is written.
 */
#include "foundation/utility/WatchTime.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/engine/Console.h"

namespace {

// Deriving from WatchTime gives Forget access to the static _startTime. Without the reset, a Start
// in one test would still count in the next.
struct WatchTimeState : WatchTime {
    static void Forget() { _startTime.reset(); }
};

class WatchTimeTest : public ::testing::Test {
protected:
    void SetUp() override { WatchTimeState::Forget(); }
    void TearDown() override { WatchTimeState::Forget(); }
    engine::ScopedConsoleCapture capture;
};

TEST_F(WatchTimeTest, ShowTimeBeforeAnyStartWritesNothing) {
    WatchTime::ShowTime("nothing");
    EXPECT_EQ(capture.Sink().Count(), 0u);
}

TEST_F(WatchTimeTest, ShowTimeWritesOneErrorEntryAndKeepsTheStoppedTime) {
    WatchTime::Start();
    WatchTime::ShowTime("加载");
    WatchTime::ShowTime("加载");  // stopped: the same elapsed time again
    const auto lines = capture.Sink().Messages(engine::LogKind::Error);
    ASSERT_EQ(lines.size(), 2u);
    // The number of milliseconds varies between runs, so only its form is matched.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("加载 测试时间为 [0-9]+ ms"))) << lines[0];
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_EQ(capture.Sink().Count(), 2u);
}

TEST(Stopwatch, StoppedWatchDoesNotAdvanceAndResetClears) {
    Stopwatch watch;
    EXPECT_EQ(watch.ElapsedMilliseconds(), 0);
    watch.Start();
    EXPECT_TRUE(watch.IsRunning());
    watch.Stop();
    const auto stopped = watch.ElapsedMilliseconds();
    EXPECT_EQ(watch.ElapsedMilliseconds(), stopped);
    watch.Reset();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.ElapsedMilliseconds(), 0);
}

}  // namespace
