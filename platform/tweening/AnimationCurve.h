#pragma once

#include <vector>

namespace tweening {

// One key of an animation curve: the value at a time and the slopes on either side of it.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A curve of keyframes, each span between two keys a cubic Hermite segment built from the keys'
// values and their out / in tangents. Before the first key and after the last the curve holds the
// end value. Used as a custom ease: time and value both in [0, 1] by convention.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; equal times keep their given order.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // (0, 0) to (1, 1) with flat tangents: a gentle in-out S.
    static AnimationCurve EaseInOut01();
    static AnimationCurve Linear01();

    void AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }

    // 0 for a curve without keys.
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace tweening
