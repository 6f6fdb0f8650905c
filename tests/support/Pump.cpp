/*
 * Drives frames by hand against the wall clock, either until a condition holds or for a set time.
 * Both loops measure with the steady clock, so a change of system time does not shift their
 * deadlines.
 */
#include "tests/support/Pump.h"

#include <chrono>
#include <thread>

namespace testsupport {

bool PumpUntil(tasks::ManualFrames& frames, const std::function<bool()>& done,
               double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // The condition is checked before the deadline, so one that already holds succeeds without
    // running a frame, even with a timeout of zero.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        frames.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void PumpFor(tasks::ManualFrames& frames, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        frames.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace testsupport
