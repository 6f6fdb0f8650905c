#pragma once

#include <cmath>
#include <functional>
#include <utility>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "platform/tweening/detail/TweenCore.h"

namespace tweening::detail {

inline float Snap(float v) {
    return std::round(v);
}
inline engine::Vector2 Snap(engine::Vector2 v) {
    return {std::round(v.x), std::round(v.y)};
}
inline engine::Vector3 Snap(engine::Vector3 v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
}
inline engine::Vector4 Snap(engine::Vector4 v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w)};
}
// Colour components live in [0, 1]; rounding them would only give black or white.
inline engine::Color Snap(engine::Color c) {
    return c;
}

// A tween of one value through a getter and a setter. The start value is read when the tween starts
// (after its delay); the end is the given value, or start + value when relative. Eases that
// overshoot are not clamped.
template <class T>
class ValueTween final : public TweenCore {
public:
    ValueTween(std::function<T()> get, std::function<void(T)> set, T end, double duration)
        : TweenCore(duration), set_(std::move(set)), end_(end), get_(std::move(get)) {}

    void SetRelative(bool relative) override {
        if (!startedUp_ && !from_) relative_ = relative;
    }
    void SetRounding(bool snap) override { snap_ = snap; }

    void MakeFrom(bool relative) override {
        if (startedUp_ || from_) return;
        from_ = true;
        const T current = get_();
        start_ = relative ? current + end_ : end_;
        end_ = current;
        change_ = end_ - start_;
        startedUp_ = true;
        Put(start_);
    }

    T StartValue() const { return start_; }
    T EndValue() const { return end_; }

protected:
    void Startup() override {
        start_ = get_();
        if (relative_) end_ = start_ + end_;
        change_ = end_ - start_;
    }

    // The base's write path without its second virtual call.
    void ApplyCycle(double cycle, int loop, bool /*fire*/) override {
        Write(EasedFraction(cycle, loop), loop);
    }

    void Write(float eased, int loop) override {
        float amount = eased;
        if (loopType == LoopType::Incremental) amount += static_cast<float>(loop);
        Put(start_ + change_ * amount);
    }

private:
    void Put(T value) {
        if (TargetLost()) return;
        set_(snap_ ? Snap(value) : value);
    }

    // What each frame's write reads first; the getter is needed once.
    std::function<void(T)> set_;
    T end_;
    T start_{};
    T change_{};
    bool relative_ = false;
    bool from_ = false;
    bool snap_ = false;
    std::function<T()> get_;
};

}  // namespace tweening::detail
