#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/tweening/TweenSettings.h"

namespace tweening {

namespace detail {
class TweenCore;
}

// Owns the running tweens of one engine and advances them. The engine's manager lives on a hidden
// object kept across scene loads (made on first use), whose per-frame, late and fixed callbacks
// drive the tweens of those update types; Manual tweens move only through ManualUpdate. When the
// engine shuts down its tweens die without callbacks.
//
// Re-entrancy: callbacks may create and kill tweens at any point. Tweens made during a pass wait
// for the next one; killed tweens are dropped once no pass is running.
class TweenManager {
public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The running engine's manager, made on first use; null when no engine runs.
    static TweenManager* Current();
    // The manager if one has been made and still lives; never makes one (so that kills from destroy
    // callbacks during shutdown do not raise a new host object).
    static TweenManager* Existing();

    void Add(std::shared_ptr<detail::TweenCore> tween);
    // One pass over the tweens of `type`. Tweens whose target has been destroyed are killed in any
    // pass, before they could write.
    void Update(UpdateType type, double scaledDelta, double unscaledDelta);

    // Kills every tween that animates `target` (a sequence counts for the targets of the tweens in
    // it). Returns how many were killed.
    int KillTarget(engine::Object::InstanceId target, bool complete);
    int KillAll(bool complete);
    // Every tween dies without running any callback (shutdown).
    void KillAllSilently();
    // Tweens alive at the top level (nested tweens belong to their sequence).
    std::size_t AliveCount() const;

    // The random source of shakes; seed it for repeatable shakes.
    std::mt19937& Random() { return random_; }
    void SeedRandom(std::uint32_t seed) { random_.seed(seed); }

private:
    std::vector<std::shared_ptr<detail::TweenCore>> Snapshot() const;
    void Compact();

    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    int iterating_ = 0;
    std::mt19937 random_{5489u};
};

}  // namespace tweening
