#pragma once

// Engine options for a test in a temporary folder. Header only: the programs that make engines
// link the engine already, the support library does not.

#include <cstddef>
#include <functional>
#include <utility>

#include "platform/engine/Engine.h"
#include "tests/support/TempFolder.h"

namespace testsupport {

// A real-time clock that never moves, so that nothing a test checks depends on the wall clock.
inline std::function<double()> StoppedClock() {
    return [] { return 0.0; };
}

// A real-time clock that reads what the test keeps at `*seconds` (which must outlive the engine).
inline std::function<double()> ClockAt(const double* seconds) {
    return [seconds] { return *seconds; };
}

// For tests that need real time to pass (waits on other threads or sockets): the engine's own
// steady clock.
inline constexpr std::nullptr_t kSteadyClock = nullptr;

// The application in <folder>/app (packaged files and resources below it), stored data in
// <folder>/data, and the given real-time clock.
inline engine::EngineOptions EngineOptionsIn(
    const TempFolder& folder, std::function<double()> realtimeClock = StoppedClock()) {
    engine::EngineOptions options;
    options.applicationFolder = folder / "app";
    options.persistentDataFolder = folder / "data";
    options.realtimeClock = std::move(realtimeClock);
    return options;
}

}  // namespace testsupport
