#include "platform/engine/SingletonResets.h"

#include <vector>

namespace engine {

namespace {

// Filled by registration, like the type registry: process-wide by nature.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

}  // namespace

bool SingletonResets::Add(std::function<void()> reset) {
    if (reset) Resets().push_back(std::move(reset));
    return true;
}

void SingletonResets::RunAll() {
    // A reset may make another singleton, which registers while this runs: walk a copy.
    const std::vector<std::function<void()>> resets = Resets();
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

}  // namespace engine
