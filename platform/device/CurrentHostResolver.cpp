#include <utility>

#include "platform/device/HostResolver.h"

namespace device {
namespace {

struct Current {
    std::mutex mutex;
    std::shared_ptr<HostResolver> chosen;
    std::shared_ptr<HostResolver> system = std::make_shared<SystemHostResolver>();
};

Current& State() {
    static Current current;
    return current;
}

}  // namespace

std::shared_ptr<HostResolver> CurrentHostResolver() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.chosen ? state.chosen : state.system;
}

std::shared_ptr<HostResolver> SetCurrentHostResolver(std::shared_ptr<HostResolver> resolver) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return std::exchange(state.chosen, std::move(resolver));
}

ScopedHostResolver::ScopedHostResolver(std::shared_ptr<HostResolver> resolver)
    : previous_(SetCurrentHostResolver(std::move(resolver))) {}

ScopedHostResolver::~ScopedHostResolver() {
    SetCurrentHostResolver(std::move(previous_));
}

}  // namespace device
