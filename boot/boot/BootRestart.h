#pragma once

#include <functional>
#include <utility>

#include "boot/boot/Boot.h"
#include "platform/tasks/Task.h"

// How a dialog starts the boot sequence again: through the restart set last (the running sequence
// sets its own retry, tests their own), else Boot::StartInstance(). Main thread only.
class BootRestart {
public:
    using Starter = std::function<tasks::Task<void>()>;

    // Empty restores Boot::StartInstance().
    void Set(Starter starter) { starter_ = std::move(starter); }
    tasks::Task<void> Start() const { return starter_ ? starter_() : Boot::StartInstance(); }

private:
    Starter starter_;
};
