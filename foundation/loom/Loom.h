#pragma once

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/loom/GuardedList.h"
#include "platform/engine/Component.h"

// Hands work to the main thread, at the next frame or after a delay in scaled game time, and runs
// work on pooled worker threads with a cap on how many run at once. One instance, on a persistent
// scene object named "Loom", made on first use.
//
// Threads: the immediate form of QueueOnMainThread may be called from any thread once the instance
// exists. Current, its first use above all, and the delayed form belong on the main thread; the
// delayed form called elsewhere is handed to the main thread first and its delay counts from the
// frame that takes it. RunAsync may be called from any thread and blocks while the cap is reached.
class Loom : public engine::Component {
public:
    // A callable without arguments or result.
    using Action = std::function<void()>;
    // A callable taking one object argument; queued with its argument, it becomes one action.
    using TAction = std::function<void(std::any)>;

    struct DelayedQueueItem {
        float time = 0.0f;  // due, in scaled game seconds as read at the start of a frame
        Action action;
    };

    // Cap on worker actions running at once; callers may change it. At 0 or below RunAsync waits
    // for ever.
    static inline std::atomic<int> maxThreads{16};

    // The instance, made first when the game runs and there is none yet (main thread). Null while
    // no engine runs, and off the main thread while none has been made.
    static Loom* Current();
    // Makes the instance unless one is registered or no engine runs. Main thread only; elsewhere
    // it does nothing.
    static void Initialize();

    // Runs taction(tparam) on the main thread in the next frame's step. Any thread. Without an
    // instance to queue on (no engine runs, or none made and not on the main thread) the action is
    // dropped with a warning line.
    static void QueueOnMainThread(TAction taction, std::any tparam);
    // With `time` above 0, runs it in the first frame whose game time has reached now + `time`;
    // otherwise as the form above.
    static void QueueOnMainThread(TAction taction, std::any tparam, float time);

    // Takes a worker slot, sleeping 1 ms at a time on the calling thread while `maxThreads` worker
    // actions run, then runs `a` on the process's worker pool and returns. A failure of `a` is
    // written to the console as an exception entry; the slot is freed in every case. The result is
    // always null: the worker thread is the pool's.
    static std::thread* RunAsync(Action a);

    Loom();

protected:
    void OnCreate() override;
    void Update() override;
    void OnDestroyed() override;

private:
    static void QueueAction(Action action);
    static void Run(const Action& action) noexcept;

    // Worker actions running now; changed only atomically.
    static inline std::atomic<int> numThreads{0};
    static inline std::atomic<Loom*> _current{nullptr};
    static inline std::atomic<bool> initialized{false};

    // Shared with the threads that queue onto it, so that one still holding it while the component
    // is destroyed appends to a live list that merely goes unread.
    std::shared_ptr<GuardedList<Action>> _actions;
    GuardedList<DelayedQueueItem> _delayed;
    // Scratch lists of the per-frame step, kept between frames so that a frame allocates nothing
    // beyond their growth. Main thread only.
    std::vector<Action> curActions;
    std::vector<DelayedQueueItem> curDelayeds;
};
