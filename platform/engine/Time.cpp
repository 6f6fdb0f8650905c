/*
 * Answers time queries from the current engine's TimeState, looked up on every call, and falls
 * back to fixed values when no engine runs.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace engine {
namespace {
const TimeState* State() {
    Engine* e = Engine::Current();
    return e ? &e->Clock() : nullptr;
}
}  // namespace

double Time::GameTime() {
    return State() ? State()->time : 0.0;
}
double Time::RealTime() {
    return State() ? State()->unscaledTime : 0.0;
}
// One call serves both kinds of update: while inFixedStep is set it returns the fixed step,
// otherwise the scaled frame time.
double Time::FrameDelta() {
    const TimeState* s = State();
    if (!s) return 0.0;
    return s->inFixedStep ? s->fixedDeltaTime : s->deltaTime;
}
double Time::RealFrameDelta() {
    return State() ? State()->unscaledDeltaTime : 0.0;
}
double Time::TimeScale() {
    return State() ? State()->timeScale : 1.0;
}
// Written as a test for greater than zero so that NaN also becomes 0.
void Time::SetTimeScale(double scale) {
    if (Engine* e = Engine::Current()) e->Clock().timeScale = scale > 0.0 ? scale : 0.0;
}
// The fallback equals the initial fixedDeltaTime in TimeState.
double Time::FixedStep() {
    return State() ? State()->fixedDeltaTime : 0.02;
}
void Time::SetFixedStep(double seconds) {
    if (Engine* e = Engine::Current(); e && seconds > 0.0) e->Clock().fixedDeltaTime = seconds;
}
double Time::FixedStepTime() {
    return State() ? State()->fixedTime : 0.0;
}
std::int64_t Time::FrameNumber() {
    return State() ? State()->frameCount : 0;
}
double Time::SecondsSinceStart() {
    Engine* e = Engine::Current();
    return e ? e->RealtimeSinceStartup() : 0.0;
}

}  // namespace engine
