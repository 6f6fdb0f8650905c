#pragma once

#include <random>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"
#include "platform/tweening/detail/TweenCore.h"

namespace tweening::detail {

enum class ShakeKind { Position, Rotation, Scale };

struct ShakeOptions {
    engine::Vector3 strength;
    int vibrato = 10;
    float randomness = 90.0f;
    bool snapping = false;
    bool fadeOut = true;
};

// Offsets between waypoints laid out when the shake is made: about `vibrato` swings per second,
// each roughly opposite the last, turned by up to `randomness` degrees; every axis within its
// strength, fading linearly to zero over the duration when asked, and always back to zero at the
// end. Offsets go onto the local position, the local rotation (Euler degrees, about its own axes)
// or the local scale as they were when the shake started.
class ShakeTween final : public TweenCore {
public:
    ShakeTween(engine::Ref<engine::Transform> transform, ShakeKind kind, double duration,
               const ShakeOptions& options, std::mt19937& random);

    void SetRounding(bool snap) override { snapping_ = snap; }

    // The offset at a fraction of the cycle (for checks of its bounds).
    engine::Vector3 OffsetAt(float fraction) const;

protected:
    void Startup() override;
    void Write(float eased, int loop) override;

private:
    engine::Ref<engine::Transform> transform_;
    ShakeKind kind_;
    bool snapping_;
    std::vector<engine::Vector3> points_;  // points_.front() and points_.back() are zero
    engine::Vector3 startVector_;
    engine::Quaternion startRotation_;
};

// Waypoint offsets for a shake (exposed for tests of their bounds).
std::vector<engine::Vector3> ShakeWaypoints(double duration, const ShakeOptions& options,
                                            std::mt19937& random);

}  // namespace tweening::detail
