#pragma once

#include <array>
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
//
// Each update type keeps its own list in creation order, so a pass walks only its own tweens; the
// lists are tidied only after tweens have left them (killed, nested or moved to another type).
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
    // One pass over the tweens of `type`. Tweens whose target has been destroyed are killed before
    // they could write, in the next pass of their own type; Fixed and Manual tweens, which may go
    // long without one, also in the next regular (Normal) pass.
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
    friend class detail::TweenCore;

    static constexpr std::size_t kTypes = 4;
    static std::size_t Index(UpdateType type) { return static_cast<std::size_t>(type) % kTypes; }

    // Told by a tween that it left the top level (killed or nested); it no longer calls back.
    void Left(detail::TweenCore& tween);
    // Told by a top-level tween that its update type changed.
    void Retyped(detail::TweenCore& tween);

    std::vector<std::shared_ptr<detail::TweenCore>> Snapshot() const;
    void KillLostTargetsOutside();
    void Compact();

    // Ownership, in creation order. The per-type lists point into it: nothing is released while a
    // pass runs, so a pass needs no reference count per tween.
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    std::array<std::vector<detail::TweenCore*>, kTypes> byType_;
    std::array<bool, kTypes> unordered_{};  // a moved tween was appended behind newer ones
    std::size_t left_ = 0;                  // tweens that left since the last tidy-up
    std::uint64_t made_ = 0;
    int iterating_ = 0;
    std::mt19937 random_{5489u};
};

}  // namespace tweening
