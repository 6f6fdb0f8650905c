#pragma once

#include <memory>
#include <utility>

namespace engine {

// Makes a service current for as long as it lives, then restores the one current before.
// `SetCurrent` is the service's own setter: it takes the new service (null: the default) and
// returns the one it replaced.
template <class T, std::shared_ptr<T> (*SetCurrent)(std::shared_ptr<T>)>
class ScopedService {
public:
    explicit ScopedService(std::shared_ptr<T> service)
        : previous_(SetCurrent(std::move(service))) {}
    ~ScopedService() { SetCurrent(std::move(previous_)); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    std::shared_ptr<T> previous_;
};

}  // namespace engine
