#pragma once

#include <functional>

#include "platform/tasks/ManualFrames.h"

namespace testsupport {

// Runs frames on `frames` until `done` holds, sleeping a moment between frames so that worker
// threads (network, server) get on. Gives up after `timeoutSeconds` of wall time, a generous bound
// meant only to turn a hang into a failure. Whether `done` held.
bool PumpUntil(tasks::ManualFrames& frames, const std::function<bool()>& done,
               double timeoutSeconds = 30);

// Runs frames for about `seconds` of wall time (to let something that must not happen show itself).
void PumpFor(tasks::ManualFrames& frames, double seconds);

}  // namespace testsupport
