#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/tasks/Task.h"

// The boot sequence's reachability check: resolves the login server's host name before anything
// goes to the network. A failed lookup stops start-up with a message box whose both buttons start
// the boot sequence again. Used only through its static members. Main thread only.
class HostCheckHelper : public engine::Component {
public:
    // The login server's host name, fixed at build time (the GC_LOGIN_HOST build setting).
    static const std::string LoginHost;
    // Set by every failed check and never reset; for the hot-update code.
    static inline bool IsReport = false;

    // Blocks the main thread on a lookup of LoginHost. True when it answers, whatever the number
    // of addresses; false after a failed lookup, once the retry box is on its way to the screen.
    // No lookup failure leaves this call.
    static bool CheckHost();

    // What both answers of the retry box run. Made once and reused, so each failed check sets the
    // same handler.
    static const std::function<void(bool)>& RetryHandler();

    // How the retry handler starts the boot sequence; empty restores the default, the OnStart of
    // Boot::Instance(). The task is left to run fire-and-forget.
    static void SetRestart(std::function<tasks::Task<void>()> restart);
};
