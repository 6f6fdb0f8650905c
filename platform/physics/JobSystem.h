#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace detail {
class JobState;
}

// Completion of a scheduled job. A default handle stands for no job and reads as completed.
// Copies share the job. IsCompleted may be polled from any thread; Complete blocks the caller until
// the job (and so everything it was scheduled after) has run, after which the job's writes are
// visible to the caller.
class JobHandle {
public:
    JobHandle() = default;

    bool IsCompleted() const;
    void Complete() const;

private:
    friend class JobSystem;
    explicit JobHandle(std::shared_ptr<detail::JobState> state) : state_(std::move(state)) {}

    std::shared_ptr<detail::JobState> state_;
};

// Worker threads that run jobs split into index ranges. A job scheduled after another starts only
// once that one has completed, so a chain of jobs needs no waiting in between. Work that throws is
// written to the console as an exception entry; its range still counts as done, so a handle never
// hangs on a failed job.
class JobSystem {
public:
    // The process's workers, started on first use and joined when the process exits.
    static JobSystem& Shared();

    explicit JobSystem(unsigned workerCount);
    // Lets queued work finish, then joins the workers.
    ~JobSystem();
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    unsigned WorkerCount() const { return static_cast<unsigned>(workers_.size()); }

    // Runs `range(begin, end)` over [0, length) in consecutive pieces of `batchSize` indices (below
    // 1 counts as 1), each piece on some worker, once `dependsOn` has completed. Any thread.
    JobHandle ScheduleRanges(int length, int batchSize, std::function<void(int, int)> range,
                             JobHandle dependsOn = {});

private:
    void Enqueue(std::function<void()> work);
    void RunWorker();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

// Schedules a parallel job: `job.Execute(i)` for every i in [0, length), `innerBatchCount` indices
// per piece of work. Each piece runs on its own copy of `job`, so the job's fields are shared
// read-only (buffers it points into are the caller's to keep alive until completion).
template <class Job>
JobHandle ScheduleParallelFor(const Job& job, int length, int innerBatchCount,
                              JobHandle dependsOn = {}) {
    return JobSystem::Shared().ScheduleRanges(
        length, innerBatchCount,
        [job](int begin, int end) {
            Job local = job;
            for (int i = begin; i < end; ++i) local.Execute(i);
        },
        std::move(dependsOn));
}

}  // namespace engine
