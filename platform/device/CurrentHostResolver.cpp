#include <utility>

#include "platform/device/HostResolver.h"
#include "platform/engine/ServiceSlot.h"

namespace device {
namespace {

engine::ServiceSlot<HostResolver>& Slot() {
    static engine::ServiceSlot<HostResolver> slot;
    return slot;
}

}  // namespace

std::shared_ptr<HostResolver> CurrentHostResolver() {
    return Slot().Get([] {
        static const auto system = std::make_shared<SystemHostResolver>();
        return std::shared_ptr<HostResolver>(system);
    });
}

std::shared_ptr<HostResolver> SetCurrentHostResolver(std::shared_ptr<HostResolver> resolver) {
    return Slot().Set(std::move(resolver));
}

ScopedHostResolver::ScopedHostResolver(std::shared_ptr<HostResolver> resolver)
    : previous_(SetCurrentHostResolver(std::move(resolver))) {}

ScopedHostResolver::~ScopedHostResolver() {
    SetCurrentHostResolver(std::move(previous_));
}

}  // namespace device
