#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Exceptions.h"
#include "platform/engine/ScopedService.h"

namespace device {

// The bridge could not make the call: no platform code to call into, a class or method that is
// not there, or a failure raised on the other side.
class BridgeError : public engine::Exception {
public:
    using engine::Exception::Exception;
};

// Calls into the application's own platform-side code (outside this program), by class and
// static method name. Only the one call shape the launcher needs: one text argument, a boolean
// answer.
class AppCodeBridge {
public:
    virtual ~AppCodeBridge() = default;
    // The method's answer; raises BridgeError when the call cannot be made or fails there.
    virtual bool CallStaticBool(std::string_view className, std::string_view method,
                                std::string_view argument) = 0;
};

struct BridgeCall {
    std::string className;
    std::string method;
    std::string argument;
    bool operator==(const BridgeCall&) const = default;
};

// What this machine has: no platform-side code at all. Each call is recorded, writes a console
// warning that the call (an installation, in practice) is not available here, and raises
// BridgeError.
class UnavailableAppCodeBridge final : public AppCodeBridge {
public:
    bool CallStaticBool(std::string_view className, std::string_view method,
                        std::string_view argument) override;
    std::vector<BridgeCall> Calls() const;

private:
    mutable std::mutex mutex_;
    std::vector<BridgeCall> calls_;
};

// Records each call and gives a set answer, or raises BridgeError with a set text; for tests.
class RecordingAppCodeBridge final : public AppCodeBridge {
public:
    explicit RecordingAppCodeBridge(bool answer = true) : answer_(answer) {}

    void AnswerWith(bool answer);
    void FailWith(std::string message);

    bool CallStaticBool(std::string_view className, std::string_view method,
                        std::string_view argument) override;
    std::vector<BridgeCall> Calls() const;

private:
    mutable std::mutex mutex_;
    bool answer_;
    std::optional<std::string> failure_;
    std::vector<BridgeCall> calls_;
};

// The text UnavailableAppCodeBridge writes (as a warning) for a call.
std::string UnavailableBridgeMessage(std::string_view className, std::string_view method,
                                     std::string_view argument);

// The process-wide bridge: an UnavailableAppCodeBridge until another is set.
std::shared_ptr<AppCodeBridge> CurrentAppCodeBridge();
// Replaces the current bridge (null restores the default); returns the one it replaced (null when
// that was the default).
std::shared_ptr<AppCodeBridge> SetCurrentAppCodeBridge(std::shared_ptr<AppCodeBridge> bridge);

// Makes `bridge` current for as long as it lives, then restores the previous one.
using ScopedAppCodeBridge = engine::ScopedService<AppCodeBridge, &SetCurrentAppCodeBridge>;

}  // namespace device
