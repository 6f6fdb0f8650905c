#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace engine {

// A process-wide, swappable service (a host resolver, an analytics client, ...): the one a caller
// chose, or a fallback. Safe from any thread; callers get a shared pointer, so a service in use
// outlives its replacement.
template <class T>
class ServiceSlot {
public:
    // The chosen service, else what `fallback` gives; `fallback` runs under the slot's lock.
    template <class Fallback>
    std::shared_ptr<T> Get(Fallback&& fallback) {
        std::lock_guard lock(mutex_);
        if (chosen_) return chosen_;
        return std::forward<Fallback>(fallback)();
    }

    // Chooses `service` (none goes back to the fallback); returns the one chosen before.
    std::shared_ptr<T> Set(std::shared_ptr<T> service) {
        std::lock_guard lock(mutex_);
        return std::exchange(chosen_, std::move(service));
    }

private:
    std::mutex mutex_;
    std::shared_ptr<T> chosen_;
};

}  // namespace engine
