// The host name resolver (the system one on names that never leave this machine, the table-driven
// fake) and the bridge into the application's platform code, with the process-wide choice of each.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/device/AppCodeBridge.h"
#include "platform/device/HostResolver.h"
#include "platform/engine/Console.h"

namespace {

using namespace std::string_literals;

TEST(SystemHostResolverTest, ResolvesLocalNamesToDistinctAddresses) {
    struct Case {
        std::string host;
        std::vector<std::string> anyOf;  // at least one of these must be among the answers
        // Left empty for localhost, because whether it yields the IPv4 address, the IPv6 one or
        // both depends on the machine. A literal address must come back as the single answer.
        std::optional<std::vector<std::string>> exactly;
    };
    const std::vector<Case> cases = {
        {"localhost", {"127.0.0.1", "::1"}, std::nullopt},
        {"127.0.0.1", {"127.0.0.1"}, std::vector<std::string>{"127.0.0.1"}},
        {"::1", {"::1"}, std::vector<std::string>{"::1"}},
    };
    device::SystemHostResolver resolver;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const std::vector<std::string> addresses = resolver.Resolve(c.host);
        EXPECT_TRUE(std::any_of(c.anyOf.begin(), c.anyOf.end(), [&](const std::string& a) {
            return std::find(addresses.begin(), addresses.end(), a) != addresses.end();
        }));
        // A set drops repeats, so its size equals the list's only when the addresses are distinct.
        EXPECT_EQ(std::set<std::string>(addresses.begin(), addresses.end()).size(),
                  addresses.size())
            << "an address is listed twice";
        if (c.exactly) {
            EXPECT_EQ(addresses, *c.exactly);
        }
    }
}

TEST(SystemHostResolverTest, RefusesNamesThatCannotBeLookedUp) {
    device::SystemHostResolver resolver;
    // The s suffix keeps the embedded zero characters. As plain C strings the second name would
    // shrink to "local" and the third would be empty, so neither would test a zero inside a name.
    for (const std::string& host : {""s, "local\0host"s, "\0"s}) {
        SCOPED_TRACE(host);
        EXPECT_THROW(resolver.Resolve(host), device::ResolveError);
    }
}

TEST(FakeHostResolverTest, AnswersFromItsTableAndRecordsEveryLookup) {
    device::FakeHostResolver fake;
    fake.Answer("one.test", {"10.0.0.1"});
    // An empty list is a successful lookup that found no address, unlike Fail, which makes Resolve
    // throw.
    fake.Answer("none.test", {});
    fake.Fail("down.test", "no network");
    fake.Answer("changed.test", {"10.0.0.2"});
    fake.Fail("changed.test", "gone");  // a later entry replaces the earlier one

    EXPECT_EQ(fake.Resolve("one.test"), std::vector<std::string>{"10.0.0.1"});
    EXPECT_EQ(fake.Resolve("none.test"), std::vector<std::string>{});
    struct Failure {
        std::string host;
        std::string message;
    };
    // The last row has no entry in the table: the fake throws for it as well, with a message of
    // its own that quotes the host.
    for (const Failure& f : std::vector<Failure>{{"down.test", "no network"},
                                                 {"changed.test", "gone"},
                                                 {"unknown.test", "Unknown host 'unknown.test'"}}) {
        SCOPED_TRACE(f.host);
        try {
            fake.Resolve(f.host);
            // Reached only when Resolve returns normally. The try block is used so that the
            // message can be compared as well as the type.
            ADD_FAILURE() << "resolved";
        } catch (const device::ResolveError& error) {
            EXPECT_EQ(std::string(error.what()), f.message);
        }
    }
    // A lookup is recorded before its outcome matters, so the three that threw are listed too, in
    // call order.
    EXPECT_EQ(fake.Lookups(), (std::vector<std::string>{"one.test", "none.test", "down.test",
                                                        "changed.test", "unknown.test"}));
}

TEST(CurrentHostResolverTest, DefaultsToTheSystemResolverAndScopesNest) {
    // Kept so that the later checks can compare by identity: the same resolver object must return,
    // not just another of the same type.
    const auto initial = device::CurrentHostResolver();
    EXPECT_NE(dynamic_cast<device::SystemHostResolver*>(initial.get()), nullptr);
    auto outer = std::make_shared<device::FakeHostResolver>();
    auto inner = std::make_shared<device::FakeHostResolver>();
    {
        // The choice is process-wide. The scope puts back the resolver that was current when it
        // began, so the nested blocks unwind from inner to outer to initial.
        device::ScopedHostResolver outerScope(outer);
        EXPECT_EQ(device::CurrentHostResolver(), outer);
        {
            device::ScopedHostResolver innerScope(inner);
            EXPECT_EQ(device::CurrentHostResolver(), inner);
        }
        EXPECT_EQ(device::CurrentHostResolver(), outer);
    }
    EXPECT_EQ(device::CurrentHostResolver(), initial);
    // Setting null goes back to the system resolver.
    device::SetCurrentHostResolver(outer);
    // The setter returns the resolver it replaces, here outer.
    EXPECT_EQ(device::SetCurrentHostResolver(nullptr), outer);
    EXPECT_EQ(device::CurrentHostResolver(), initial);
}

TEST(AppCodeBridgeTest, TheDefaultRecordsSaysSoAndRaises) {
    engine::ScopedConsoleCapture capture;
    const auto bridge = device::CurrentAppCodeBridge();
    // The cast confirms which bridge is the default and gives access to its list of calls, which
    // the base interface is not used for here.
    auto* unavailable = dynamic_cast<device::UnavailableAppCodeBridge*>(bridge.get());
    ASSERT_NE(unavailable, nullptr);
    // The default bridge is shared by the whole process and may already hold calls from elsewhere,
    // so the test compares against this snapshot instead of expecting an empty list.
    const std::vector<device::BridgeCall> before = unavailable->Calls();

    // The same text must come from the message function, the exception and the console warning.
    const std::string expected =
        "Installation is not available here: a.b.C.Do(\"/data/x.apk\") was not called";
    EXPECT_EQ(device::UnavailableBridgeMessage("a.b.C", "Do", "/data/x.apk"), expected);
    try {
        bridge->CallStaticBool("a.b.C", "Do", "/data/x.apk");
        ADD_FAILURE() << "the call went through";
    } catch (const device::BridgeError& error) {
        EXPECT_EQ(std::string(error.what()), expected);
    }
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Warning),
              std::vector<std::string>{expected});
    std::vector<device::BridgeCall> after = unavailable->Calls();
    // Exactly one call was added. It is recorded even though it could not be carried out.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), (device::BridgeCall{"a.b.C", "Do", "/data/x.apk"}));
}

TEST(AppCodeBridgeTest, TheRecordingBridgeAnswersOrFailsAsSet) {
    // The constructor argument is the answer given until AnswerWith or FailWith changes it.
    device::RecordingAppCodeBridge bridge(false);
    EXPECT_FALSE(bridge.CallStaticBool("C", "M", "1"));
    bridge.AnswerWith(true);
    EXPECT_TRUE(bridge.CallStaticBool("C", "M", "2"));
    // The failure stays in force until the next AnswerWith.
    bridge.FailWith("class not found");
    try {
        bridge.CallStaticBool("C", "M", "3");
        ADD_FAILURE() << "the call went through";
    } catch (const device::BridgeError& error) {
        EXPECT_EQ(std::string(error.what()), "class not found");
    }
    bridge.AnswerWith(false);  // also ends the failure
    EXPECT_FALSE(bridge.CallStaticBool("C", "M", "4"));
    // The third call threw but is still in the list, so a test can see what was attempted.
    EXPECT_EQ(bridge.Calls(),
              (std::vector<device::BridgeCall>{
                  {"C", "M", "1"}, {"C", "M", "2"}, {"C", "M", "3"}, {"C", "M", "4"}}));
}

TEST(AppCodeBridgeTest, ScopedBridgeReplacesAndRestores) {
    const auto initial = device::CurrentAppCodeBridge();
    auto recording = std::make_shared<device::RecordingAppCodeBridge>();
    {
        // Holds the recording bridge as the process-wide choice until the block ends, then
        // restores the previous one so that later tests are unaffected.
        device::ScopedAppCodeBridge scope(recording);
        EXPECT_EQ(device::CurrentAppCodeBridge(), recording);
    }
    EXPECT_EQ(device::CurrentAppCodeBridge(), initial);
}

}  // namespace
