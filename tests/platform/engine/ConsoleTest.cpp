/*
 * Follows console entries along their two routes: straight to the sinks, observed through a scoped
 * capture, and to subscribed listeners, which depends on the writing thread. It also checks the
 * stack text attached to entries and the switch that turns the console off. The main-thread mark
 * and the enabled flag outlive a test, so the tests that change them set them back.
 */
#include "platform/engine/Console.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/Exceptions.h"
#include "platform/tasks/MainThread.h"

namespace engine {
namespace {

struct ThrowingSite {
    // Kept out of line so that the function has its own stack frame, whose name the test looks
    // for.
    [[noreturn, gnu::noinline]] static void Raise() { throw ArgumentError("bad name"); }
};

TEST(Console, EntriesReachSinksWithKindMessageAndStack) {
    ScopedConsoleCapture capture;
    Console::Log("plain");
    Console::Warning("warn");
    Console::Error("err");
    Console::Exception("boom");

    const auto entries = capture.Sink().Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].kind, LogKind::Plain);
    EXPECT_EQ(entries[0].message, "plain");
    EXPECT_EQ(entries[1].kind, LogKind::Warning);
    EXPECT_EQ(entries[2].kind, LogKind::Error);
    EXPECT_EQ(entries[3].kind, LogKind::Exception);
    // The stack starts at the writer, with function names and source lines.
    EXPECT_NE(entries[2].stack.find("ConsoleTest.cpp:"), std::string::npos) << entries[2].stack;
}

TEST(Console, ExceptionEntryCarriesTypeAndThrowSite) {
    ScopedConsoleCapture capture;
    try {
        ThrowingSite::Raise();
    } catch (const std::exception& e) {
        Console::Exception(e);
        EXPECT_NE(DescribeException(e).find("engine::ArgumentError: bad name"), std::string::npos);
    }
    const auto entries = capture.Sink().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "engine::ArgumentError: bad name");
    // The stack is that of the throw, not of the catch block that reports it.
    EXPECT_NE(entries[0].stack.find("ThrowingSite::Raise"), std::string::npos) << entries[0].stack;
}

TEST(Console, ListenersHearMainThreadEntriesAtOnceAndOthersOnDelivery) {
    ScopedConsoleCapture capture;
    // Listeners are called directly only for entries written on the main thread, so the test's
    // thread takes that role first.
    tasks::SetMainThread();
    std::vector<std::string> heard;
    const auto id = Console::Subscribe([&](const LogEntry& e) {
        heard.push_back(e.message);
        if (e.message == "outer") Console::Log("inner");  // re-entrant: announced after this one
    });

    Console::Log("outer");
    EXPECT_EQ(heard, (std::vector<std::string>{"outer", "inner"}));

    // Joining at once guarantees that the entry has been written before the checks below.
    std::thread([] { Console::Warning("from worker"); }).join();
    EXPECT_EQ(heard.size(), 2u);  // not yet: other threads wait for the main thread's delivery
    EXPECT_EQ(capture.Sink().Count(LogKind::Warning), 1u);  // but the sink already has it
    Console::DeliverPending();
    EXPECT_EQ(heard.back(), "from worker");

    // The listener refers to the local heard, so it must be removed before the test returns.
    Console::Unsubscribe(id);
    Console::Log("after");
    EXPECT_EQ(heard.size(), 3u);
    tasks::ClearMainThread();
}

TEST(Console, DisabledConsoleDropsEntries) {
    ScopedConsoleCapture capture;
    Console::SetEnabled(false);
    Console::Error("dropped");
    Console::SetEnabled(true);
    // Counting after the console is back on shows that the entry was discarded, not held for
    // later.
    EXPECT_EQ(capture.Sink().Count(), 0u);
}

}  // namespace
}  // namespace engine
