/*
 * Supplies the two bridges and the process-wide slot that holds the current one. Callers fetch the
 * bridge with CurrentAppCodeBridge and call through it; without a replacement they reach the
 * unavailable bridge, which records the call, warns and throws. Both bridges guard their records
 * with a mutex and hand out copies.
 */
#include "platform/device/AppCodeBridge.h"
#include "platform/engine/ServiceSlot.h"

#include <utility>

#include "platform/engine/Console.h"

namespace device {

std::string UnavailableBridgeMessage(std::string_view className, std::string_view method,
                                     std::string_view argument) {
    return "Installation is not available here: " + std::string(className) + "." +
           std::string(method) + "(\"" + std::string(argument) + "\") was not called";
}

bool UnavailableAppCodeBridge::CallStaticBool(std::string_view className, std::string_view method,
                                              std::string_view argument) {
    {
        // The lock covers only the record, so the console is called without the mutex held.
        std::lock_guard lock(mutex_);
        calls_.push_back({std::string(className), std::string(method), std::string(argument)});
    }
    const std::string message = UnavailableBridgeMessage(className, method, argument);
    engine::Console::Warning(message);
    throw BridgeError(message);
}

std::vector<BridgeCall> UnavailableAppCodeBridge::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void RecordingAppCodeBridge::AnswerWith(bool answer) {
    std::lock_guard lock(mutex_);
    answer_ = answer;
    // A failure set earlier would otherwise still win over the new answer.
    failure_.reset();
}

void RecordingAppCodeBridge::FailWith(std::string message) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(message);
}

bool RecordingAppCodeBridge::CallStaticBool(std::string_view className, std::string_view method,
                                            std::string_view argument) {
    std::lock_guard lock(mutex_);
    // Recorded before the failure check, so calls that throw also appear in Calls.
    calls_.push_back({std::string(className), std::string(method), std::string(argument)});
    if (failure_) throw BridgeError(*failure_);
    return answer_;
}

std::vector<BridgeCall> RecordingAppCodeBridge::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

namespace {

// constinit has the slot ready before any dynamic initialiser runs, so start-up code in other
// files can use it.
constinit engine::ServiceSlot<AppCodeBridge> slot;

}  // namespace

std::shared_ptr<AppCodeBridge> CurrentAppCodeBridge() {
    return slot.Get([] {
        // One shared default for the whole process, so its recorded calls outlast each caller's
        // pointer.
        static const auto unavailable = std::make_shared<UnavailableAppCodeBridge>();
        return std::shared_ptr<AppCodeBridge>(unavailable);
    });
}

std::shared_ptr<AppCodeBridge> SetCurrentAppCodeBridge(std::shared_ptr<AppCodeBridge> bridge) {
    return slot.Set(std::move(bridge));
}

}  // namespace device
