/*
 * Holds the process-wide host resolver in a slot that is ready before dynamic initialisation, and
 * falls back to one shared SystemHostResolver, created on first need.
 */
#include <utility>

#include "platform/device/HostResolver.h"
#include "platform/engine/ServiceSlot.h"

namespace device {
namespace {

constinit engine::ServiceSlot<HostResolver> slot;

}  // namespace

std::shared_ptr<HostResolver> CurrentHostResolver() {
    return slot.Get([] {
        static const auto system = std::make_shared<SystemHostResolver>();
        return std::shared_ptr<HostResolver>(system);
    });
}

std::shared_ptr<HostResolver> SetCurrentHostResolver(std::shared_ptr<HostResolver> resolver) {
    return slot.Set(std::move(resolver));
}

}  // namespace device
