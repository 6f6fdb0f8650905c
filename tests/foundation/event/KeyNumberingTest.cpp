// Key numbering from a fresh name table; this binary holds only this test, so nothing has used a
// name before it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/event/EventMgr.h"
#include "platform/engine/Console.h"
#include "tests/foundation/event/Probe.h"

namespace {

using EventDispatcher::MakeHandler;
using EventDispatcher::StringExtension;

TEST(KeyNumbering, KeysCountFromOneInOrderOfFirstUse) {
    engine::ScopedConsoleCapture capture;
    std::vector<std::string> log;
    eventtest::Probe p("p", log);

    // Registered under key 1 before any name has it.
    EXPECT_TRUE(EventMgr::AddEventListener(1, MakeHandler<&eventtest::Probe::OnInt>(p)));
    EXPECT_EQ(StringExtension::HashToString(1), "");

    EventMgr::Dispatch("First", 10);  // first use of any name: key 1, the list above
    EventMgr::RemoveEventListener("Second", MakeHandler<&eventtest::Probe::OnInt>(p));
    EXPECT_TRUE(EventMgr::AddEventListener("Third", MakeHandler<&eventtest::Probe::OnInt>(p)));
    EventMgr::Dispatch("First", 11);

    EXPECT_EQ(StringExtension::StringToHash("First"), 1);
    EXPECT_EQ(StringExtension::StringToHash("Second"), 2);
    EXPECT_EQ(StringExtension::StringToHash("Third"), 3);
    EXPECT_EQ(StringExtension::StringToHash("Fourth"), 4);
    EXPECT_EQ(StringExtension::HashToString(1), "First");
    EXPECT_EQ(StringExtension::HashToString(3), "Third");
    EXPECT_EQ(log, (std::vector<std::string>{"p:10", "p:11"}));
    EXPECT_TRUE(capture.Sink().AllMessages().empty());
}

}  // namespace
