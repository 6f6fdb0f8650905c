#pragma once

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/tasks/Task.h"

namespace engine {

inline constexpr double kDefaultFrameStep = 1.0 / 60.0;

// Runs frames of `engine` with a fixed unscaled step until `done` holds, at most `maxFrames`
// frames. `done` is asked before the first frame and after each one. True when it held.
inline bool PumpFramesUntil(Engine& engine, const std::function<bool()>& done, int maxFrames = 600,
                            double step = kDefaultFrameStep) {
    if (done()) return true;
    for (int i = 0; i < maxFrames; ++i) {
        engine.Tick(step);
        if (done()) return true;
    }
    return false;
}

// Runs frames until `task` is done (succeeded, faulted or cancelled), at most `maxFrames` frames.
template <class T>
bool PumpFramesUntilDone(Engine& engine, const tasks::Task<T>& task, int maxFrames = 600,
                         double step = kDefaultFrameStep) {
    return PumpFramesUntil(
        engine, [&task] { return task.IsDone(); }, maxFrames, step);
}

// Exactly `frames` frames.
inline void PumpFrames(Engine& engine, int frames, double step = kDefaultFrameStep) {
    for (int i = 0; i < frames; ++i) engine.Tick(step);
}

}  // namespace engine
