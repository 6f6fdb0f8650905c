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

}  // namespace registrytest
