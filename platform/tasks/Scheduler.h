#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace tasks {

enum class TimeKind { Scaled, Unscaled };

// The main thread's queue of work: callbacks posted from any thread, work for the next frame, and
// timers on the scaled or unscaled game clock. The engine owns one and drives it once per frame;
// coroutine awaitables (next frame, delay, main-thread resumption) enqueue through Current().
class Scheduler {
public:
    Scheduler();  // becomes Current() while it lives, when there is none yet
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the running engine, or null when there is none.
    static Scheduler* Current();

    // Any thread. Runs on the main thread at the next RunFrame or RunPosted, in posting order.
    void Post(std::function<void()> work);

    // Any thread. Posts to Current() if there is one, as one step with respect to that scheduler's
    // destruction: other threads must use this rather than keep a Current() pointer, which may be
    // destroyed under them. False (and `work` dropped here) when there is no scheduler.
    static bool PostToCurrent(std::function<void()> work);

    // Unique for the process's lifetime, also across schedulers made at the same address.
    std::uint64_t Id() const noexcept { return id_; }

    // Any thread. Like PostToCurrent, but only while the scheduler `id` is the current one: work
    // meant for an engine that has gone never lands in the next engine's frames.
    static bool PostTo(std::uint64_t id, std::function<void()> work);

    // Any thread. Whether the scheduler `id` is the current one, i.e. its engine still runs.
    static bool IsCurrent(std::uint64_t id);

    // Any thread. Runs `step` at once, on the calling thread, while the scheduler `id` is the
    // current one, as one step with respect to that scheduler's destruction: a worker finishing
    // something for an engine cannot do so after the engine has ended. `step` must be short and
    // must not use any scheduler. Whether it ran.
    static bool RunWhileCurrent(std::uint64_t id, const std::function<void()>& step);

    // Main thread. Runs at the start of the next frame (never within the frame that queued it).
    void NextFrame(std::function<void()> work);

    // Main thread. Runs at the first frame whose clock of `kind` has reached now + seconds; zero or
    // negative seconds wait for the next frame.
    void After(double seconds, TimeKind kind, std::function<void()> work);

    // Engine, main thread, at the start of each frame, with the frame's clocks (seconds since
    // start): posted work, then the next-frame work queued before this call, then the timers now
    // due (in due order, ties in queuing order). Failures of the work are caught and go to the
    // unhandled-failure reporter (FailureReporter.h), which the engine points at the console.
    void RunFrame(double scaledTime, double unscaledTime);

    // Main thread: posted work only, e.g. while the engine waits between frames.
    void RunPosted();

    // The clocks as of the last RunFrame.
    double Now(TimeKind kind) const;

    // Work that has not run yet (posted, next-frame and timers).
    std::size_t PendingCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    std::uint64_t id_;
};

}  // namespace tasks
