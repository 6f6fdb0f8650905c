/*
 * Turns a linear progress fraction into an eased one through a single switch over the easing
 * kinds. Evaluate clamps the fraction first, then computes the formula directly or calls a helper
 * for the bounce and flash shapes. Several in-out kinds are joined from their two halves by InOut,
 * partly by calling Evaluate again. No state is kept between calls, so the result depends on the
 * arguments alone.
 */
#include "platform/tweening/Ease.h"

#include <algorithm>
#include <cmath>

namespace tweening {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Four parabolas of equal steepness, split at t = 4/11, 8/11 and 10/11. The first rises from 0 to
// 1; each later one is shifted so that its lowest point sits at 0.75, 0.9375 or 0.984375, and they
// meet at 1. At t = 1 the last gives 0.015625 + 0.984375 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Blinks between 0 and 1 an odd number of half-waves, so it ends at 1.
float FlashWave(float t, int flashes) {
    // An odd count leaves the cosine at -1 when t = 1. With 3 flashes there are 5 half-waves:
    // peaks at t = 0.2, 0.6 and 1, zeros at 0, 0.4 and 0.8. Counts below 1 act as 1.
    const int halfWaves = 2 * std::max(1, flashes) - 1;
    return (1.0f - std::cos(kPi * static_cast<float>(halfWaves) * t)) * 0.5f;
}

// The peaks grow with t while the troughs stay at 0: with 3 flashes the first peak, at t = 0.2,
// reaches only 0.2.
float InFlash(float t, int flashes) {
    return t * FlashWave(t, flashes);
}
// The mirror case: peaks reach 1 and the troughs rise with t, so with 3 flashes the trough at t =
// 0.4 is 0.4.
float OutFlash(float t, int flashes) {
    return 1.0f - (1.0f - t) * (1.0f - FlashWave(t, flashes));
}

// The In and Out halves of a family, joined at t = 0.5.
template <class In, class Out>
float InOut(float t, In in, Out out) {
    // Each half runs over its own full [0, 1] and is scaled to half height. At t = 0.25 this is
    // half of in(0.5); at t = 0.5 it is 0.5 + 0.5 * out(0), so the halves meet only if in(1) is 1
    // and out(0) is 0.
    return t < 0.5f ? 0.5f * in(2.0f * t) : 0.5f + 0.5f * out(2.0f * t - 1.0f);
}

}  // namespace

Ease EaseFromInt(int value) {
    // The upper bound is the last enumerator, so a kind added after InternalCustom reads as Unset
    // until this check is moved.
    if (value < 0 || value > static_cast<int>(Ease::InternalCustom)) return Ease::Unset;
    return static_cast<Ease>(value);
}

float Evaluate(Ease ease, float t, const EaseParams& params) {
    // Besides holding the ends, this keeps the square roots of the Circ kinds from getting a
    // negative argument.
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = params.overshoot;
    const int flashes = params.flashes;
    constexpr float elastic = 2.0f * kPi / 3.0f;
    switch (ease) {
        case Ease::Unset:
            // kDefaultEase must not be Unset itself, or this call would never end.
            return Evaluate(kDefaultEase, t, params);
        case Ease::Linear:
        case Ease::InternalCustom:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) * 0.5f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) * 0.5f;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1.0f - std::pow(1.0f - t, 4.0f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) * 0.5f;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            return 1.0f - std::pow(1.0f - t, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16.0f * t * t * t * t * t
                            : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) * 0.5f;
        case Ease::InExpo:
            // The power alone would give 2^-10, about 0.001, at t = 0; the explicit end makes the
            // start exact. OutExpo has the same gap at t = 1.
            return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) * 0.5f;
        case Ease::InElastic:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            // The phase puts the sine at -1 when t = 1, so the swing grows towards 1.
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * elastic);
        case Ease::OutElastic:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * elastic) + 1.0f;
        case Ease::InOutElastic:
            return InOut(
                t, [](float u) { return Evaluate(Ease::InElastic, u); },
                [](float u) { return Evaluate(Ease::OutElastic, u); });
        case Ease::InBack:
            // At t = 1 the overshoot terms cancel to 1 whatever s is. With the default s, t = 0.5
            // gives about -0.088, the dip below the start; OutBack mirrors it to about 1.088.
            return (s + 1.0f) * t * t * t - s * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
        }
        case Ease::InOutBack:
            return InOut(
                t, [&](float u) { return Evaluate(Ease::InBack, u, params); },
                [&](float u) { return Evaluate(Ease::OutBack, u, params); });
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut(
                t, [](float u) { return 1.0f - OutBounce(1.0f - u); }, OutBounce);
        case Ease::Flash:
            return FlashWave(t, flashes);
        case Ease::InFlash:
            return InFlash(t, flashes);
        case Ease::OutFlash:
            return OutFlash(t, flashes);
        case Ease::InOutFlash:
            return InOut(
                t, [&](float u) { return InFlash(u, flashes); },
                [&](float u) { return OutFlash(u, flashes); });
        case Ease::InternalZero:
            return 1.0f;
    }
    // Reached only by a value that is no enumerator, which then eases linearly.
    return t;
}

}  // namespace tweening
