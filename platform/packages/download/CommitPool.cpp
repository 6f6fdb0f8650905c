/*
 * Passes work between the caller and the pool threads through two queues under one mutex: Push
 * fills jobs_, Run commits the jobs and fills results_, and TakeResults empties that. Neither a
 * job nor wake_ runs while the mutex is held.
 */
#include "platform/packages/download/CommitPool.h"

namespace packages::detail {

CommitPool::CommitPool(int threads, std::function<void()> wake) : wake_(std::move(wake)) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

CommitPool::~CommitPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void CommitPool::Push(std::size_t token, CommitJob job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.emplace_back(token, std::move(job));
    }
    queued_.notify_one();
}

std::vector<CommitPool::Result> CommitPool::TakeResults() {
    std::lock_guard lock(mutex_);
    return std::exchange(results_, {});
}

void CommitPool::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left to commit
        auto [token, job] = std::move(jobs_.front());
        jobs_.pop_front();
        // Unlocked during the disk work, so that other threads can commit and Push does not block.
        lock.unlock();
        std::string error = job.Run(folders_);
        lock.lock();
        results_.push_back(Result{token, std::move(error)});
        // The result is stored before the wake, so the woken side finds it; unlocked, so that its
        // TakeResults can take the mutex.
        lock.unlock();
        wake_();
        lock.lock();
    }
}

}  // namespace packages::detail
