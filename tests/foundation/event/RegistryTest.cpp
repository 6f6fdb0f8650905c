// The service registry of a bus instance and of the shared bus.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/event/EventMgr.h"
#include "platform/engine/Exceptions.h"
#include "tests/foundation/event/RegistryOtherUnit.h"

namespace registrytest {
struct Service {
    std::string id;
};
// No test here registers this type, so looking it up shows the answer for a missing entry.
struct Unregistered {};
// Used on the shared bus, whose first lookup expects null, so nothing else in the same process may
// register this type before that test.
struct SharedService {
    int value = 0;
};
}  // namespace registrytest

namespace {

using registrytest::Service;

// Prints as "(anonymous namespace)::LookAlike", like the one in RegistryOtherUnit.cpp.
struct LookAlike {
    int mine = 1;
};

TEST(ServiceRegistry, GetReturnsWhatWasRegisteredAndASecondRegistrationFails) {
    EventDispatcher::Event bus;
    auto x = std::make_shared<Service>(Service{"x"});
    bus.RegWrapInterface<Service>(x);
    EXPECT_EQ(bus.GetInterface<Service>(), x);
    // The refused object leaves the first entry in place: the id read afterwards is still "x", not
    // "y".
    EXPECT_THROW(bus.RegWrapInterface<Service>(std::make_shared<Service>(Service{"y"})),
                 engine::ArgumentError);
    EXPECT_EQ(bus.GetInterface<Service>()->id, "x");
}

TEST(ServiceRegistry, NothingOrANullObjectGivesNull) {
    EventDispatcher::Event bus;
    EXPECT_EQ(bus.GetInterface<registrytest::Unregistered>(), nullptr);
    // A null pointer still takes the entry. The lookup gives null as if nothing were there, yet
    // the next registration throws, so a null result does not prove that the type is free.
    bus.RegWrapInterface<Service>(nullptr);
    EXPECT_EQ(bus.GetInterface<Service>(), nullptr);
    EXPECT_THROW(bus.RegWrapInterface<Service>(std::make_shared<Service>()), engine::ArgumentError);
}

// Types that print alike are still different types: each has its own entry, in either order.
TEST(ServiceRegistry, TypesThatPrintAlikeHaveTheirOwnEntries) {
    // A registry keyed by printed names would fail at a different point in each order: at this
    // unit's lookup or registration when the other comes first, at the other unit's registration
    // when it comes second.
    for (const bool otherFirst : {true, false}) {
        SCOPED_TRACE(otherFirst ? "other unit first" : "this unit first");
        EventDispatcher::Event bus;
        if (otherFirst) registrytest::RegisterOtherLookAlike(bus);
        EXPECT_EQ(bus.GetInterface<LookAlike>(), nullptr);
        auto mine = std::make_shared<LookAlike>();
        EXPECT_NO_THROW(bus.RegWrapInterface<LookAlike>(mine));
        if (!otherFirst) {
            // -1.0 is the helper's answer for no entry, so this unit's registration has not been
            // taken for the other's.
            EXPECT_EQ(registrytest::OtherLookAlikeValue(bus), -1.0);
            registrytest::RegisterOtherLookAlike(bus);
        }
        EXPECT_EQ(bus.GetInterface<LookAlike>(), mine);
        EXPECT_EQ(registrytest::OtherLookAlikeValue(bus), 2.0);
        EXPECT_THROW(bus.RegWrapInterface<LookAlike>(std::make_shared<LookAlike>()),
                     engine::ArgumentError);
    }
}

TEST(ServiceRegistry, InstancesHaveTheirOwnRegistries) {
    EventDispatcher::Event first, second;
    first.RegWrapInterface<Service>(std::make_shared<Service>(Service{"first"}));
    EXPECT_EQ(second.GetInterface<Service>(), nullptr);
}

TEST(ServiceRegistry, TheSharedBusRegistry) {
    EXPECT_EQ(EventMgr::Get<registrytest::SharedService>(), nullptr);
    auto service = std::make_shared<registrytest::SharedService>();
    EventMgr::Register<registrytest::SharedService>(service);
    EXPECT_EQ(EventMgr::Get<registrytest::SharedService>(), service);
    // The type is deduced from the pointer here, and it must reach the same entry as the explicit
    // form above for the duplicate to be refused.
    EXPECT_THROW(EventMgr::Register(std::make_shared<registrytest::SharedService>()),
                 engine::ArgumentError);
    EXPECT_EQ(EventMgr::Get<registrytest::SharedService>(), service);
}

}  // namespace
