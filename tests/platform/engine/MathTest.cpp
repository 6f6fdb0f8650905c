/*
 * Checks the vector, colour, quaternion and matrix helpers against known results. Angles are in
 * degrees, with x as pitch, y as yaw and z as roll. The expected values also pin down the axes:
 * right is +x, up is +y and forward is +z. Computed rotations are compared with a tolerance, since
 * float rounding keeps them from being exact.
 */
#include <gtest/gtest.h>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
namespace {

// The angles given to Quaternion::Euler, and those that EulerAngles must read back from the
// result.
struct EulerCase {
    Vector3 input;
    Vector3 expected;
};

TEST(Quaternion, EulerAnglesComeBackNormalisedIntoZeroTo360) {
    // In the last row pitch 90 makes yaw and roll turn about the same line in opposite directions:
    // 10 - 20 = -10, which is reported as yaw 350 with roll 0.
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-90 + 1, 0, 0}, {271, 0, 0}},
        {{0, 450, 0}, {0, 90, 0}},
        {{0, -30, 0}, {0, 330, 0}},
        {{0, 0, 720 + 45}, {0, 0, 45}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, -360, 0}, {0, 0, 0}},
        // At pitch +-90 roll and yaw are one degree of freedom: it is reported as yaw.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 10, 20}, {90, 350, 0}},
    };
    for (const auto& c : cases) {
        const Vector3 got = Quaternion::Euler(c.input).EulerAngles();
        EXPECT_TRUE(Vector3::Approximately(got, c.expected, 1e-3f))
            << "input " << c.input << " got " << got << " expected " << c.expected;
        // The range is half open: a full turn has to read 0, not 360.
        for (float v : {got.x, got.y, got.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        // Whatever the angles read, they name the same rotation.
        EXPECT_TRUE(Quaternion::Approximately(Quaternion::Euler(got), Quaternion::Euler(c.input)))
            << c.input;
    }
}

// Rows with a single nonzero angle fix the direction of each turn; the others fix the order. For
// {0, 90, 90} the roll takes right to up, and the yaw leaves up alone. With the yaw first, right
// would end at minus forward.
TEST(Quaternion, RotationOrderIsRollThenPitchThenYaw) {
    struct Case {
        Vector3 euler, in, out;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {{90, 0, 0}, Vector3::Forward(), -Vector3::Up()},
        {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
        // Roll first turns right into up; the pitch then tips up to forward; the yaw turns
        // forward to right.
        {{90, 90, 90}, Vector3::Right(), Vector3::Right()},
        {{0, 90, 90}, Vector3::Right(), Vector3::Up()},
    };
    for (const auto& c : cases) {
        const Vector3 got = Quaternion::Euler(c.euler) * c.in;
        EXPECT_TRUE(Vector3::Approximately(got, c.out, 1e-4f))
            << c.euler << " * " << c.in << " = " << got << ", expected " << c.out;
    }
}

TEST(Quaternion, InverseSlerpAndLookRotation) {
    const Quaternion q = Quaternion::Euler(30, 40, 50);
    EXPECT_TRUE(Quaternion::Approximately(q * q.Inverse(), Quaternion::Identity()));
    const Quaternion a = Quaternion::Euler(0, 0, 0);
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(
        Quaternion::Approximately(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(Quaternion::Approximately(Quaternion::Slerp(a, b, 2.0f), b));  // clamped
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    // Looking along right is the same as a yaw of 90, so look must also match b.
    const Quaternion look = Quaternion::LookRotation(Vector3::Right());
    EXPECT_TRUE(Vector3::Approximately(look * Vector3::Forward(), Vector3::Right(), 1e-4f));
    EXPECT_TRUE(Quaternion::Approximately(look, b));
    // A zero axis names no direction, so the result is no rotation at all, whatever the angle.
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity());
}

TEST(Vectors, HelpersAndEdgeValues) {
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).Magnitude(), 5.0f);
    EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());  // no NaN from a zero vector
    EXPECT_TRUE(Vector3::Approximately(Vector3(0, 0, 9).Normalized(), Vector3::Forward()));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 0.5f), Vector3(5, 10, 15));
    // The factor is clamped at both ends: -1 gives the start value here, and 3 gives the end value
    // in the next line.
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, -1.0f), Vector3(0, 0, 0));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 3.0f), Vector2(2, 4));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_TRUE(math::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(math::Approximately(1.0f, 1.001f));
    // In float, 360 - 1e-9 rounds to exactly 360, which lies outside the range, so the angle has
    // to become 0.
    EXPECT_FLOAT_EQ(math::NormalizeAngle(-1e-9f), 0.0f);
}

TEST(Matrix4x4, TrsComposesAndInverts) {
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // Scale comes first, then rotation, then translation: {1, 0, 0} grows to {2, 0, 0}, the yaw
    // turns it to {0, 0, -2}, and adding {1, 2, 3} gives {1, 2, 1}.
    EXPECT_TRUE(Vector3::Approximately(m.MultiplyPoint3x4({1, 0, 0}), {1, 2, 1}, 1e-5f));
    // A vector is scaled and turned but not moved, so the translation plays no part.
    EXPECT_TRUE(Vector3::Approximately(m.MultiplyVector({0, 0, 1}), {2, 0, 0}, 1e-5f));
    const auto inv = m.Inverse();
    ASSERT_TRUE(inv.has_value());
    EXPECT_TRUE(Vector3::Approximately(inv->MultiplyPoint3x4({1, 2, 1}), {1, 0, 0}, 1e-5f));
    // A zero scale on y flattens space, which cannot be undone, so there is no inverse to return.
    EXPECT_FALSE(Matrix4x4::Scale({1, 0, 1}).Inverse().has_value());
}

}  // namespace
}  // namespace engine
