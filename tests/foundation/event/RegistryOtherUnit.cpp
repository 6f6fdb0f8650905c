/*
 * Registers and reads back a service keyed by a struct local to this translation unit, whose value
 * 2.0 tells it from its namesake elsewhere.
 */
#include "tests/foundation/event/RegistryOtherUnit.h"

#include <memory>

namespace {
struct LookAlike {
    double theirs = 2.0;
};
}  // namespace

namespace registrytest {

void RegisterOtherLookAlike(EventDispatcher::Event& bus) {
    bus.RegWrapInterface<LookAlike>(std::make_shared<LookAlike>());
}

double OtherLookAlikeValue(const EventDispatcher::Event& bus) {
    const auto theirs = bus.GetInterface<LookAlike>();
    return theirs ? theirs->theirs : -1.0;
}

}  // namespace registrytest
