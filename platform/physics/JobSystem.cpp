/*
 * Splits index ranges into pieces and runs them on a fixed set of worker threads. Scheduling
 * creates a completion state that counts the pieces, then queues them at once or leaves that to
 * the job it depends on. Workers take pieces from one queue in order; the last piece to end marks
 * the job done, wakes the waiters and starts the jobs chained to it. Handles and queued pieces
 * share the state, so a job runs on even when every handle is dropped.
 */
#include "platform/physics/JobSystem.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

#include "platform/engine/Console.h"

namespace engine {

namespace detail {

class JobState {
public:
    explicit JobState(int pieces) : remaining_(pieces) {}

    bool Done() const { return done_.load(std::memory_order_acquire); }

    void Wait() {
        std::unique_lock lock(mutex_);
        // `mutex_` already orders this read after the finishing thread's writes, so a relaxed load
        // is enough.
        finished_.wait(lock, [this] { return done_.load(std::memory_order_relaxed); });
    }

    // One piece of work has ended; the last one finishes the job.
    void PieceDone() {
        // fetch_sub returns the count before the subtraction, so 1 means the last piece. The
        // acquire-release order gathers the writes of all pieces in the finishing thread, which
        // passes them on to waiters.
        if (remaining_.fetch_sub(1, std::memory_order_acq_rel) == 1) Finish();
    }

    void Finish() {
        std::vector<std::function<void()>> next;
        {
            std::lock_guard lock(mutex_);
            done_.store(true, std::memory_order_release);
            // Taken under the same lock that sets `done_`: Then either adds its entry before this
            // swap or sees the flag, so no continuation is lost or started twice.
            next.swap(continuations_);
        }
        finished_.notify_all();
        // Called without the lock because a continuation takes other locks and, for an empty job,
        // finishes that job right here.
        for (auto& start : next) start();
    }

    // Runs `start` once the job is done: at once when it already is.
    void Then(std::function<void()> start) {
        {
            std::lock_guard lock(mutex_);
            if (!done_.load(std::memory_order_relaxed)) {
                continuations_.push_back(std::move(start));
                return;
            }
        }
        start();
    }

private:
    std::atomic<int> remaining_;
    std::atomic<bool> done_{false};
    std::mutex mutex_;
    std::condition_variable finished_;
    std::vector<std::function<void()>> continuations_;
};

}  // namespace detail

bool JobHandle::IsCompleted() const {
    return !state_ || state_->Done();
}

void JobHandle::Complete() const {
    if (state_) state_->Wait();
}

JobSystem& JobSystem::Shared() {
    static JobSystem shared([] {
        const unsigned hardware = std::thread::hardware_concurrency();
        // One fewer than the hardware threads, held between 2 and 8: 6 gives 5, 16 gives 8, and 0
        // (unknown) gives 2.
        return std::clamp(hardware > 1 ? hardware - 1 : 1u, 2u, 8u);
    }());
    return shared;
}

JobSystem::JobSystem(unsigned workerCount) {
    workerCount = std::max(workerCount, 1u);
    workers_.reserve(workerCount);
    for (unsigned i = 0; i < workerCount; ++i) workers_.emplace_back([this] { RunWorker(); });
}

JobSystem::~JobSystem() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that a worker cannot miss the wake-up between testing the
        // condition and going to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

JobHandle JobSystem::ScheduleRanges(int length, int batchSize, std::function<void(int, int)> range,
                                    JobHandle dependsOn) {
    length = std::max(length, 0);
    batchSize = std::max(batchSize, 1);
    // Rounds up: length 10 in batches of 4 gives 9 / 4 + 1 = 3 pieces, namely 0-4, 4-8 and 8-10.
    // The count is fixed before anything is queued, so early pieces cannot finish the job while
    // later ones are still being added.
    const int pieces = length == 0 ? 0 : (length - 1) / batchSize + 1;
    auto state = std::make_shared<detail::JobState>(pieces);

    // All pieces call this one function object, possibly at the same time, so it must bear
    // parallel calls.
    auto shared = std::make_shared<const std::function<void(int, int)>>(std::move(range));
    auto start = [this, state, shared, length, batchSize, pieces] {
        // No piece would ever report the end of an empty job, so it finishes here, though still
        // only after its dependency.
        if (pieces == 0) {
            state->Finish();
            return;
        }
        for (int begin = 0; begin < length; begin += batchSize) {
            const int end = std::min(length, begin + batchSize);
            Enqueue([state, shared, begin, end] {
                // An exception leaving a worker thread would end the process, and PieceDone must
                // be reached or waiters would hang.
                try {
                    (*shared)(begin, end);
                } catch (const std::exception& e) {
                    Console::Exception(e);
                } catch (...) {
                    Console::Exception("A job failed with an unknown exception.");
                }
                state->PieceDone();
            });
        }
    };
    if (dependsOn.state_)
        dependsOn.state_->Then(std::move(start));
    else
        start();
    return JobHandle(std::move(state));
}

void JobSystem::Enqueue(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void JobSystem::RunWorker() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left to do
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        // Run outside the lock so that other workers can take pieces meanwhile and the work itself
        // can queue more.
        work();
    }
}

}  // namespace engine
