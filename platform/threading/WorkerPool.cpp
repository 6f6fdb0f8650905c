#include "platform/threading/WorkerPool.h"

#include <exception>
#include <utility>

#include "platform/engine/Console.h"
#include "platform/engine/Exceptions.h"

namespace threading {

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool;
    return pool;
}

void WorkerPool::Post(std::function<void()> work) {
    std::unique_lock lock(mutex_);
    queue_.push_back(std::move(work));
    // Every waiting thread takes one item; items beyond them need a thread of their own, or they
    // would wait behind running work that may be waiting for them.
    if (queue_.size() > idle_) {
        try {
            threads_.emplace_back([this] { RunWorker(); });
        } catch (...) {
            queue_.pop_back();
            throw;
        }
        return;
    }
    lock.unlock();
    wake_.notify_one();
}

std::size_t WorkerPool::ThreadCount() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void WorkerPool::RunWorker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (queue_.empty()) {
            if (stopping_) return;
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            --idle_;
            continue;
        }
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        try {
            work();
        } catch (const std::exception& error) {
            engine::Console::Exception(error);
        } catch (...) {
            engine::Console::Exception(engine::DescribeCurrentException());
        }
        work = nullptr;  // release what the work holds before waiting again
        lock.lock();
    }
}

}  // namespace threading
