#pragma once

namespace tweening {

// Easing kinds. The integer values are stored with scenes and hot-update data: never renumber them.
// 2..31 are ten families of three, In / Out / InOut each.
enum class Ease : int {
    Unset = 0,  // eases as the library default, OutQuad
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
    InternalZero = 36,    // no curve at all: the value sits at its end
    InternalCustom = 37,  // eased by an animation curve (linear while none is set)
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

struct EaseParams {
    // How far the Back kinds overshoot.
    float overshoot = 1.70158f;
    // How many times the Flash kinds blink between start and end (at least 1).
    int flashes = 3;
};

// The eased fraction for `t` in [0, 1] (t outside is clamped). Every kind gives 0 at t = 0 and 1 at
// t = 1, except InternalZero (1 throughout); Elastic and Back overshoot in between.
float Evaluate(Ease ease, float t, const EaseParams& params = {});

// Kinds outside the known range read as Unset, so a bad stored value still animates.
Ease EaseFromInt(int value);

}  // namespace tweening
