#pragma once

#include <cstdint>

namespace engine {

// The clocks of one engine, advanced once per frame by Engine::Tick.
struct TimeState {
    double time = 0.0;  // scaled, since start
    double unscaledTime = 0.0;
    double deltaTime = 0.0;  // scaled, this frame
    double unscaledDeltaTime = 0.0;
    double timeScale = 1.0;
    double fixedDeltaTime = 0.02;
    double fixedTime = 0.0;  // scaled time of the last fixed step
    // Longest stretch of scaled time one frame catches up on with fixed steps, so a stalled frame
    // does not turn into a burst of thousands of steps.
    double maximumDeltaTime = 1.0 / 3.0;
    double fixedAccumulator = 0.0;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

// The running engine's clocks, in seconds. With no engine every reading is zero (the time scale
// one).
class Time {
public:
    static double GameTime();
    static double RealTime();
    // Within FixedUpdate this reads FixedStep().
    static double FrameDelta();
    static double RealFrameDelta();
    static double TimeScale();
    // Negative values are taken as zero (the game clock stops; unscaled time goes on).
    static void SetTimeScale(double scale);
    static double FixedStep();
    // Ignored unless positive.
    static void SetFixedStep(double seconds);
    static double FixedStepTime();
    static std::int64_t FrameNumber();
    // Wall-clock seconds since the engine was made (its options may supply the clock).
    static double SecondsSinceStart();
};

}  // namespace engine
