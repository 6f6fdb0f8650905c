#pragma once

#include <functional>

#include "platform/tasks/Scheduler.h"
#include "platform/tasks/Task.h"

namespace tasks {

// Drives a scheduler by hand, without an engine: for tests and tools. It owns the scheduler, which
// is Current() while it lives unless another scheduler already is.
class ManualFrames {
public:
    static constexpr double kDefaultStep = 1.0 / 60.0;

    ManualFrames() = default;

    Scheduler& Frames() noexcept { return scheduler_; }

    // Scaled time advances by the step times this factor; 0 holds scaled delays.
    void SetTimeScale(double scale) noexcept { timeScale_ = scale; }
    double TimeScale() const noexcept { return timeScale_; }

    double Scaled() const noexcept { return scaled_; }
    double Unscaled() const noexcept { return unscaled_; }
    int FrameCount() const noexcept { return frames_; }

    // Advances both clocks and runs one frame.
    void Step(double unscaledSeconds = kDefaultStep);
    void Steps(int count, double unscaledSeconds = kDefaultStep);

    // Steps until `done` holds or `maxFrames` frames have run; whether it holds. Checked before
    // each frame, so a condition that already holds runs no frame.
    bool RunUntil(const std::function<bool()>& done, int maxFrames,
                  double unscaledSeconds = kDefaultStep);

    template <typename T>
    bool RunUntil(const Task<T>& task, int maxFrames, double unscaledSeconds = kDefaultStep) {
        return RunUntil([&task] { return task.IsDone(); }, maxFrames, unscaledSeconds);
    }

private:
    Scheduler scheduler_;
    double timeScale_ = 1.0;
    double scaled_ = 0.0;
    double unscaled_ = 0.0;
    int frames_ = 0;
};

}  // namespace tasks
