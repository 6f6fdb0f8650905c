/*
 * Samples a curve of keyframes by finding the two keys around a time and blending them with a
 * cubic Hermite polynomial. The constructor and AddKey both keep keys_ in time order, and
 * Evaluate's binary search depends on that order.
 */
#include "platform/tweening/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace tweening {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::EaseInOut01() {
    return AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Linear01() {
    return AnimationCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
}

void AnimationCurve::AddKey(Keyframe key) {
    // Lands after keys of equal time, as the constructor's stable sort would place it.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // The end checks above leave only times strictly inside the curve, so both next and next - 1
    // exist.
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    if (!(span > 0.0f)) return b.value;
    // Tangents are slopes per unit of time; the Hermite basis works on the unit interval.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;  // a stepped key
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Multiplying by span turns slopes per time into slopes per unit of s. EaseInOut01 at 0.25
    // gives 0.15625; Linear01 gives 0.25.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace tweening
