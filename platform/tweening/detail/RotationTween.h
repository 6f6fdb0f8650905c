#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/tweening/detail/TweenCore.h"

namespace tweening::detail {

// A rotation given as Euler degrees, taken the way the rotate mode says (see RotateMode). The
// fraction runs past 1 for incremental loops, which keeps turning by the same amount.
class RotationTween final : public TweenCore {
public:
    // `axis` 0, 1 or 2 turns that Euler axis alone (`value` then holds the angle on that axis and
    // zero elsewhere); -1 takes the whole of `value`.
    RotationTween(engine::Ref<engine::Transform> transform, bool world, engine::Vector3 value,
                  RotateMode mode, double duration, int axis = -1)
        : TweenCore(duration),
          transform_(std::move(transform)),
          world_(world),
          value_(value),
          mode_(mode),
          axis_(axis) {}

    void SetRelative(bool relative) override {
        if (!startedUp_ && !from_) relative_ = relative;
    }
    void MakeFrom(bool relative) override;

protected:
    void Startup() override;
    void Write(float eased, int loop) override;

private:
    engine::Quaternion Read() const;
    void Put(engine::Quaternion q);
    void PrepareShortest();
    // An absolute target: for one axis, the given angle on it and the current angles elsewhere.
    engine::Vector3 Absolute(engine::Vector3 current) const;

    engine::Ref<engine::Transform> transform_;
    bool world_;
    engine::Vector3 value_;
    RotateMode mode_;
    int axis_;
    bool relative_ = false;
    bool from_ = false;
    engine::Quaternion start_;
    engine::Vector3 startEuler_;
    engine::Vector3 endEuler_;
    // Fast: the shortest turn from start to end as an angle about an axis.
    float turnDegrees_ = 0.0f;
    engine::Vector3 turnAxis_ = engine::Vector3::Up();
};

}  // namespace tweening::detail
