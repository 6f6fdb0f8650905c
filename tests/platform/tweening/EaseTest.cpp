/*
 * Pins down the numbers behind easing: the integer code of each ease kind, its value at fixed
 * points, and the evaluation of keyframe curves. One parameterized test runs over a table with a
 * row per ordinary kind; plain tests cover the two internal kinds, codes out of range, and the
 * overshoot and flash count. The curve tests build AnimationCurve objects from keys and compare
 * interpolated values with ones worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/tweening/AnimationCurve.h"
#include "platform/tweening/Ease.h"

namespace {

using tweening::AnimationCurve;
using tweening::Ease;
using tweening::Evaluate;

struct EaseCase {
    Ease ease;
    int code;
    float at25;
    float at50;
};

// The test framework needs a distinct name made of letters, digits or underscores for each row;
// the code is different in every row, giving Code0, Code1 and so on.
std::string Name(const testing::TestParamInfo<EaseCase>& info) {
    return "Code" + std::to_string(info.param.code);
}

class EaseValues : public testing::TestWithParam<EaseCase> {};

// Known values of each curve at 0, 0.25, 0.5 and 1, and the stored integer code of each kind.
TEST_P(EaseValues, HitKnownPointsAndKeepTheirCode) {
    const EaseCase& c = GetParam();
    // Both directions are checked, enum to integer and back, so moving or inserting an enumerator
    // fails here.
    EXPECT_EQ(static_cast<int>(c.ease), c.code);
    EXPECT_EQ(tweening::EaseFromInt(c.code), c.ease);
    EXPECT_NEAR(Evaluate(c.ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.at25, 2e-5f);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.at50, 2e-5f);
    EXPECT_NEAR(Evaluate(c.ease, 1.0f), 1.0f, 1e-6f);
    // Outside [0, 1] the ends hold.
    EXPECT_NEAR(Evaluate(c.ease, -0.5f), 0.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(c.ease, 1.5f), 1.0f, 1e-6f);
}

// The numbers follow from the formulas: InCubic at a quarter is 0.25^3 = 0.015625, and OutCubic,
// its mirror, is 1 - 0.75^3 = 0.578125. Every InOut kind passes 0.5 at the middle. Elastic and
// back kinds leave the range 0 to 1, as with -0.0876975 for InBack, so a result must not be
// clamped.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, EaseValues,
    testing::Values(
        EaseCase{Ease::Unset, 0, 0.4375f, 0.75f},  // the default, OutQuad
        EaseCase{Ease::Linear, 1, 0.25f, 0.5f}, EaseCase{Ease::InSine, 2, 0.0761205f, 0.2928932f},
        EaseCase{Ease::OutSine, 3, 0.3826834f, 0.7071068f},
        EaseCase{Ease::InOutSine, 4, 0.1464466f, 0.5f}, EaseCase{Ease::InQuad, 5, 0.0625f, 0.25f},
        EaseCase{Ease::OutQuad, 6, 0.4375f, 0.75f}, EaseCase{Ease::InOutQuad, 7, 0.125f, 0.5f},
        EaseCase{Ease::InCubic, 8, 0.015625f, 0.125f},
        EaseCase{Ease::OutCubic, 9, 0.578125f, 0.875f},
        EaseCase{Ease::InOutCubic, 10, 0.0625f, 0.5f},
        EaseCase{Ease::InQuart, 11, 0.00390625f, 0.0625f},
        EaseCase{Ease::OutQuart, 12, 0.68359375f, 0.9375f},
        EaseCase{Ease::InOutQuart, 13, 0.03125f, 0.5f},
        EaseCase{Ease::InQuint, 14, 0.0009765625f, 0.03125f},
        EaseCase{Ease::OutQuint, 15, 0.7626953f, 0.96875f},
        EaseCase{Ease::InOutQuint, 16, 0.015625f, 0.5f},
        EaseCase{Ease::InExpo, 17, 0.0055243f, 0.03125f},
        EaseCase{Ease::OutExpo, 18, 0.8232233f, 0.96875f},
        EaseCase{Ease::InOutExpo, 19, 0.015625f, 0.5f},
        EaseCase{Ease::InCirc, 20, 0.0317542f, 0.1339746f},
        EaseCase{Ease::OutCirc, 21, 0.6614378f, 0.8660254f},
        EaseCase{Ease::InOutCirc, 22, 0.0669873f, 0.5f},
        EaseCase{Ease::InElastic, 23, -0.0055243f, -0.0156250f},
        EaseCase{Ease::OutElastic, 24, 0.9116117f, 1.015625f},
        EaseCase{Ease::InOutElastic, 25, -0.0078125f, 0.5f},
        EaseCase{Ease::InBack, 26, -0.0641366f, -0.0876975f},
        EaseCase{Ease::OutBack, 27, 0.8174097f, 1.0876975f},
        EaseCase{Ease::InOutBack, 28, -0.0438488f, 0.5f},
        EaseCase{Ease::InBounce, 29, 0.02734375f, 0.234375f},
        EaseCase{Ease::OutBounce, 30, 0.47265625f, 0.765625f},
        EaseCase{Ease::InOutBounce, 31, 0.1171875f, 0.5f},
        // Three flashes: five half-waves of blinking between start and end.
        EaseCase{Ease::Flash, 32, 0.8535534f, 0.5f}, EaseCase{Ease::InFlash, 33, 0.2133883f, 0.25f},
        EaseCase{Ease::OutFlash, 34, 0.8901650f, 0.75f},
        EaseCase{Ease::InOutFlash, 35, 0.125f, 0.5f}),
    Name);

TEST(EaseKinds, InternalKindsAndBadCodes) {
    // The zero-length kind sits at the end; the custom kind is linear until a curve is given.
    EXPECT_EQ(static_cast<int>(Ease::InternalZero), 36);
    EXPECT_EQ(static_cast<int>(Ease::InternalCustom), 37);
    // The zero-length kind is already at its end at 0.3, since a tween without length has nothing
    // to interpolate.
    EXPECT_FLOAT_EQ(Evaluate(Ease::InternalZero, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InternalCustom, 0.3f), 0.3f);
    // 38 is the first code past the last kind and -1 lies just below the first; both fall back to
    // Unset instead of becoming an invalid enum value.
    for (int bad : {-1, 38, 1000}) EXPECT_EQ(tweening::EaseFromInt(bad), Ease::Unset) << bad;
}

TEST(EaseKinds, BackOvershootAndFlashCountAreParameters) {
    // InBack is t^2 * ((s + 1) * t - s) for overshoot s; with s = 0 that leaves t^3, here 0.5^3 =
    // 0.125.
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, {0.0f, 3}), 0.125f, 1e-6f);  // no overshoot: cubic
    // One flash is a single half-wave: no blinking, a smooth S.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, {1.70158f, 1}), 0.5f, 1e-6f);
    // One half-wave gives (1 - cos(0.25 * pi)) / 2 = 0.1464466; the five half-waves in the table
    // give (1 - cos(1.25 * pi)) / 2 = 0.8535534 at the same time.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.25f, {1.70158f, 1}), 0.1464466f, 1e-5f);
}

struct CurveCase {
    const char* name;
    AnimationCurve curve;
    float time;
    float value;
};

TEST(AnimationCurveEvaluate, HermiteSegmentsAndClampedEnds) {
    const AnimationCurve flat = AnimationCurve::EaseInOut01();
    const AnimationCurve linear = AnimationCurve::Linear01();
    // Three keys, out of order on purpose: the curve sorts them.
    const AnimationCurve hill(
        {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}});
    // A slope of 2 leaving the first key, flat into the second.
    const AnimationCurve steep({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    // A segment between flat keys follows 3s^2 - 2s^3, where s runs from 0 to 1 within that
    // segment: at s = 0.25 this is 0.1875 - 0.03125 = 0.15625. The hill at time 0.25 is half way
    // through its first segment, so s is 0.5 and the value 0.5.
    const CurveCase cases[] = {
        {"flat start", flat, 0.0f, 0.0f},
        {"flat quarter (smoothstep)", flat, 0.25f, 0.15625f},
        {"flat middle", flat, 0.5f, 0.5f},
        {"flat end", flat, 1.0f, 1.0f},
        {"linear quarter", linear, 0.25f, 0.25f},
        {"hill top", hill, 0.5f, 1.0f},
        {"hill rising", hill, 0.25f, 0.5f},
        {"hill falling", hill, 0.75f, 0.5f},
        // h00*0 + h10*1*2 + h01*1 at s=0.25: 2*(0.015625-0.125+0.25) + (-0.03125+0.1875)
        {"steep quarter", steep, 0.25f, 0.4375f},
        {"before first key", hill, -3.0f, 0.0f},
        {"after last key", flat, 7.0f, 1.0f},
    };
    for (const CurveCase& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5f) << c.name;
    // A curve without keys has no end value to hold and yields 0.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurveEvaluate, AddKeyKeepsTimeOrder) {
    AnimationCurve curve;
    // The keys arrive last, first, middle, so each AddKey has to find its place by time and not
    // just append.
    curve.AddKey({1.0f, 1.0f, 0.0f, 0.0f});
    curve.AddKey({0.0f, 0.0f, 0.0f, 0.0f});
    curve.AddKey({0.5f, 2.0f, 0.0f, 0.0f});
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_FLOAT_EQ(curve.Keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(curve.Keys()[1].time, 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 2.0f);
}

}  // namespace
