#pragma once

#include <memory>

namespace engine {

// Gives a plain object (not an engine object) the `Lifetime()` that handlers watch: the token
// expires when its owner is destroyed, so a handler bound to a method of the owner is passed over
// instead of being called on freed memory. A copy of the owner is a new object with a token of its
// own.
class LifetimeToken {
public:
    LifetimeToken() = default;
    LifetimeToken(const LifetimeToken&) {}
    LifetimeToken& operator=(const LifetimeToken&) { return *this; }

    std::weak_ptr<const void> Get() const { return alive_; }

private:
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace engine
