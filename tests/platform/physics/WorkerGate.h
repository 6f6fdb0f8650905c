#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/physics/JobSystem.h"

namespace physicstest {

// Holds every worker of the shared job system until opened, so that jobs scheduled meanwhile stay
// in flight for as long as a test needs. The gate's own pieces are queued first, so each worker
// takes one and waits; work queued after them cannot start.
class WorkerGate {
public:
    WorkerGate() {
        auto& jobs = engine::JobSystem::Shared();
        held_ = jobs.ScheduleRanges(static_cast<int>(jobs.WorkerCount()), 1, [this](int, int) {
            std::unique_lock lock(mutex_);
            opened_.wait(lock, [this] { return open_; });
        });
    }
    ~WorkerGate() { Open(); }
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;

    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
        held_.Complete();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    engine::JobHandle held_;
};

}  // namespace physicstest
