#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace threading {

// Threads that run posted work off the main thread. A thread is made whenever work arrives and no
// idle thread is free to take it, and is kept afterwards for later work, so posted work never waits
// behind other work: two pieces of work that wait on each other both run. The pool caps nothing;
// callers that need a cap on concurrent work keep their own count.
//
// Work that throws is written to the engine console as an exception entry. Destroying the pool
// lets the queued and running work finish, then joins every thread.
class WorkerPool {
public:
    WorkerPool() = default;
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The process's pool, made on first use and joined when the process exits.
    static WorkerPool& Shared();

    // Any thread. Throws std::system_error when a needed thread cannot be made (the work is then
    // not queued).
    void Post(std::function<void()> work);

    // Threads made so far (for diagnostics).
    std::size_t ThreadCount() const;

private:
    void RunWorker();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;  // threads waiting for work
    bool stopping_ = false;
};

}  // namespace threading
