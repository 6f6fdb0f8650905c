/*
 * Sums steps into two clocks and hands the scheduler the totals, not the increments.
 */
#include "platform/tasks/ManualFrames.h"

namespace tasks {

void ManualFrames::Step(double unscaledSeconds) {
    unscaled_ += unscaledSeconds;
    scaled_ += unscaledSeconds * timeScale_;
    ++frames_;
    scheduler_.RunFrame(scaled_, unscaled_);
}

void ManualFrames::Steps(int count, double unscaledSeconds) {
    for (int i = 0; i < count; ++i) Step(unscaledSeconds);
}

bool ManualFrames::RunUntil(const std::function<bool()>& done, int maxFrames,
                            double unscaledSeconds) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step(unscaledSeconds);
    }
    // The last frame may have met the condition; with maxFrames 0 this is the only check.
    return done();
}

}  // namespace tasks
