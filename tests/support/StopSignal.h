#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport {

// Pauses that end early once the signal is raised: the slow replies of a test server, so that
// stopping the server is quick even with such replies pending. Safe from any thread.
class StopSignal {
public:
    // Sleeps for `seconds` unless the signal is raised first; false when it is raised.
    bool Wait(double seconds) {
        std::unique_lock lock(mutex_);
        if (seconds <= 0) return !raised_;
        return !raised_changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                                         [this] { return raised_; });
    }

    void Raise() {
        {
            std::lock_guard lock(mutex_);
            raised_ = true;
        }
        raised_changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable raised_changed_;
    bool raised_ = false;
};

}  // namespace testsupport
