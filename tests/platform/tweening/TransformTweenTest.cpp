// Tweens of transforms: moves, axes, rotate modes, scales and shakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/math/Quaternion.h"
#include "platform/tweening/TransformTweens.h"
#include "platform/tweening/detail/ShakeTween.h"
#include "tests/platform/tweening/TweenFixture.h"

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using tweening::Ease;
using tweening::RotateMode;
using tweening::Tween;

class TransformTweens : public tweentest::TweenTest {};

// Each case builds a tween of 1 s and names the reader that matches its space; both expected
// vectors are in that same space, world or local.
struct MoveCase {
    const char* name;
    std::function<Tween(Transform&)> make;
    std::function<Vector3(const Transform&)> read;
    Vector3 atHalf;
    Vector3 atEnd;
};

TEST_F(TransformTweens, MovesAndScalesWholeOrOneAxis) {
    // Every target starts at local position (1, 2, 3) and scale (1, 1, 1) under a parent at (10, 0,
    // 0), so world and local differ.
    auto pos = [](const Transform& t) { return t.Position(); };
    auto local = [](const Transform& t) { return t.LocalPosition(); };
    auto scale = [](const Transform& t) { return t.LocalScale(); };
    // World cases start at (11, 2, 3), the parent's offset plus the local position. Move to (20,
    // 0, 0) is therefore at (15.5, 1, 1.5) half way, and MoveX to 21 at 16. Single-axis cases also
    // show that the other two components stay as they were.
    const MoveCase cases[] = {
        {"Move",
         [](Transform& t) {
             return tweening::Move(t, {20, 0, 0}, 1);
         },
         pos,
         {15.5f, 1, 1.5f},
         {20, 0, 0}},
        {"MoveX",
         [](Transform& t) { return tweening::MoveX(t, 21, 1); },
         pos,
         {16, 2, 3},
         {21, 2, 3}},
        {"MoveY",
         [](Transform& t) { return tweening::MoveY(t, 4, 1); },
         pos,
         {11, 3, 3},
         {11, 4, 3}},
        {"MoveZ",
         [](Transform& t) { return tweening::MoveZ(t, -3, 1); },
         pos,
         {11, 2, 0},
         {11, 2, -3}},
        {"LocalMove",
         [](Transform& t) {
             return tweening::LocalMove(t, {3, 4, 5}, 1);
         },
         local,
         {2, 3, 4},
         {3, 4, 5}},
        {"LocalMoveX",
         [](Transform& t) { return tweening::LocalMoveX(t, 5, 1); },
         local,
         {3, 2, 3},
         {5, 2, 3}},
        {"LocalMoveY",
         [](Transform& t) { return tweening::LocalMoveY(t, 0, 1); },
         local,
         {1, 1, 3},
         {1, 0, 3}},
        {"LocalMoveZ",
         [](Transform& t) { return tweening::LocalMoveZ(t, 7, 1); },
         local,
         {1, 2, 5},
         {1, 2, 7}},
        {"Scale",
         [](Transform& t) {
             return tweening::Scale(t, {3, 5, 1}, 1);
         },
         scale,
         {2, 3, 1},
         {3, 5, 1}},
        {"ScaleUniform",
         [](Transform& t) { return tweening::Scale(t, 1.1f, 1); },
         scale,
         {1.05f, 1.05f, 1.05f},
         {1.1f, 1.1f, 1.1f}},
        {"ScaleX",
         [](Transform& t) { return tweening::ScaleX(t, 3, 1); },
         scale,
         {2, 1, 1},
         {3, 1, 1}},
        {"ScaleY",
         [](Transform& t) { return tweening::ScaleY(t, 0, 1); },
         scale,
         {1, 0.5f, 1},
         {1, 0, 1}},
        {"ScaleZ",
         [](Transform& t) { return tweening::ScaleZ(t, 2, 1); },
         scale,
         {1, 1, 1.5f},
         {1, 1, 2}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new parent and child for each case, so that no case begins where the one before ended.
        engine::SceneObject& parent = engine::SceneObject::Create("Parent");
        parent.GetTransform().SetLocalPosition({10, 0, 0});
        engine::SceneObject& child = engine::SceneObject::Create("Child", &parent);
        Transform& t = child.GetTransform();
        t.SetLocalPosition({1, 2, 3});
        // The easing is set on the tween that the case returns, so the value at half time is the
        // plain midpoint.
        Tween tween = c.make(t).SetEasing(Ease::Linear);
        Frames(1, 0.5);
        EXPECT_TRUE(Vector3::Approximately(c.read(t), c.atHalf, 1e-4f)) << c.read(t);
        Frames(1, 0.5);
        EXPECT_TRUE(Vector3::Approximately(c.read(t), c.atEnd, 1e-4f)) << c.read(t);
        EXPECT_FALSE(tween.IsAlive());
        engine::Object::DestroyAtOnce(parent);
    }
}

TEST_F(TransformTweens, OneAxisLeavesTheOtherAxesToOthers) {
    // A change of y during an x tween survives: the x tween writes x alone.
    Transform& t = NewTransform();
    tweening::LocalMoveX(t, 10, 1).SetEasing(Ease::Linear);
    Frames(1, 0.25);
    // x is written back as the tween left it, 2.5, so only y changes. A tween that wrote the whole
    // vector would undo the 7 in the next frame.
    t.SetLocalPosition({t.LocalPosition().x, 7, 0});
    Frames(1, 0.25);
    EXPECT_TRUE(Vector3::Approximately(t.LocalPosition(), {5, 7, 0}, 1e-4f)) << t.LocalPosition();
}

TEST_F(TransformTweens, SnappedMoveWritesWholeNumbers) {
    Transform& t = NewTransform();
    // The last argument turns snapping on: at 0.33 s the move is at 3.3, which is written as 3.
    // Whole numbers allow the exact comparison below.
    tweening::LocalMove(t, {10, 10, 0}, 1, true).SetEasing(Ease::Linear);
    Frames(1, 0.33);
    EXPECT_EQ(t.LocalPosition(), (Vector3{3, 3, 0}));
}

struct RotateCase {
    const char* name;
    Vector3 startEuler;
    Vector3 value;
    // Decides how the value is read: as a target orientation, as angles to run through in full, or
    // as a turn to add to the start.
    RotateMode mode;
    Vector3 halfEuler;  // local Euler angles half way (linear ease)
    Vector3 endEuler;
};

TEST_F(TransformTweens, RotateModes) {
    // From 0 to 270 the short way is -90 degrees, so half way is -45, or 315; running through the
    // full angle gives 135. The turn of -360 ends where it began, and only its half-way value of
    // 180 shows that it turned at all.
    const RotateCase cases[] = {
        {"fast takes the short way",
         {0, 0, 0},
         {0, 0, 270},
         RotateMode::Fast,
         {0, 0, 315},
         {0, 0, 270}},
        {"fast beyond 360 takes the long way",
         {0, 0, 0},
         {0, 0, 270},
         RotateMode::FastBeyond360,
         {0, 0, 135},
         {0, 0, 270}},
        {"fast beyond 360 turns fully",
         {0, 0, 0},
         {0, 0, -360},
         RotateMode::FastBeyond360,
         {0, 0, 180},
         {0, 0, 0}},
        {"local axis add",
         {0, 90, 0},
         {90, 0, 0},
         RotateMode::LocalAxisAdd,
         {45, 90, 0},
         {90, 90, 0}},
        {"world axis add",
         {0, 90, 0},
         {0, 0, 90},
         RotateMode::WorldAxisAdd,
         {0, 90, 0},
         {0, 90, 0}},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = NewTransform();
        t.SetLocalEulerAngles(c.startEuler);
        tweening::LocalRotate(t, c.value, 1, c.mode).SetEasing(Ease::Linear);
        // Read before the first frame, while the transform still has its starting rotation; the
        // world-axis case builds its expectations on it.
        const Quaternion start = t.LocalRotation();
        Frames(1, 0.5);
        Quaternion half = Quaternion::Euler(c.halfEuler);
        Quaternion end = Quaternion::Euler(c.endEuler);
        // The expected rotations for this mode are composed here and replace the table's Euler
        // angles. The added turn stands to the left of the start rotation, which applies it about
        // the fixed z axis and not about the object's own turned one.
        if (c.mode == RotateMode::WorldAxisAdd) {
            half = Quaternion::AngleAxis(45, Vector3::Forward()) * start;
            end = Quaternion::AngleAxis(90, Vector3::Forward()) * start;
        }
        // Rotations are compared as quaternions because different Euler angles can describe the
        // same orientation.
        EXPECT_TRUE(Quaternion::Approximately(t.LocalRotation(), half, 0.01f))
            << t.LocalEulerAngles();
        Frames(1, 0.5);
        EXPECT_TRUE(Quaternion::Approximately(t.LocalRotation(), end, 0.01f))
            << t.LocalEulerAngles();
    }
}

TEST_F(TransformTweens, EndlessWorldSpinKeepsTurning) {
    // A loading spinner: a full turn about z per second, over and over.
    engine::SceneObject& parent = engine::SceneObject::Create("Parent");
    // The child has no rotation of its own, so its world z starts at the parent's 30, while the
    // tween's target is a world angle.
    parent.GetTransform().SetLocalEulerAngles({0, 0, 30});
    Transform& t = engine::SceneObject::Create("Spinner", &parent).GetTransform();
    // From a world z of 30, down to -330: one whole turn.
    Tween spin = tweening::Rotate(t, {0, 0, -330}, 1, RotateMode::FastBeyond360)
                     .SetCycles(-1, tweening::LoopType::Restart)
                     .SetEasing(Ease::Linear);
    // World z after each quarter second of the first turn, from 30 going down.
    const float expected[] = {300, 210, 120, 30};
    // A quarter second turns by -90 degrees: 30 becomes -60, read as 300, then 210, 120 and 30
    // again.
    for (float z : expected) {
        Frames(1, 0.25);
        EXPECT_NEAR(t.EulerAngles().z, z, 0.01f);
    }
    Frames(8, 0.25);  // two more turns
    EXPECT_TRUE(spin.IsAlive());
    // 1 s in the loop above and 2 s here make three whole turns, and an endless tween goes on
    // counting them.
    EXPECT_EQ(spin.CompletedCycles(), 3);
    EXPECT_NEAR(t.EulerAngles().z, 30.0f, 0.01f);
    Frames(1, 0.25);
    // The fourth turn begins at 30 like the first, so its first quarter is again at 300; a restart
    // must not drift.
    EXPECT_NEAR(t.EulerAngles().z, 300.0f, 0.01f);
    // An endless tween does not end by itself; the count of 1 shows that it was still the only one
    // on this target.
    EXPECT_EQ(tweening::KillTarget(t), 1);
}

TEST_F(TransformTweens, OneEulerAxisAlone) {
    // The half values are midpoints of the one moving angle: x from 10 to 50 gives 30, and y from
    // 20 to 380 gives 200 before it comes round to 20 again.
    struct Case {
        const char* name;
        std::function<Tween(Transform&)> make;
        Vector3 half;
        Vector3 end;
    };
    // Every target starts at Euler (10, 20, 30).
    const Case cases[] = {
        {"x",
         [](Transform& t) { return tweening::LocalRotateX(t, 50, 1); },
         {30, 20, 30},
         {50, 20, 30}},
        {"y beyond 360",
         [](Transform& t) { return tweening::LocalRotateY(t, 380, 1, RotateMode::FastBeyond360); },
         {10, 200, 30},
         {10, 20, 30}},
        {"z",
         [](Transform& t) { return tweening::LocalRotateZ(t, 0, 1); },
         {10, 20, 15},
         {10, 20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = NewTransform();
        t.SetLocalEulerAngles({10, 20, 30});
        c.make(t).SetEasing(Ease::Linear);
        Frames(1, 0.5);
        // All three angles go into the comparison, so a tween that disturbed one of the other two
        // would fail as well.
        EXPECT_TRUE(Quaternion::Approximately(t.LocalRotation(), Quaternion::Euler(c.half), 0.01f))
            << t.LocalEulerAngles();
        Frames(1, 0.5);
        EXPECT_TRUE(Quaternion::Approximately(t.LocalRotation(), Quaternion::Euler(c.end), 0.01f))
            << t.LocalEulerAngles();
    }
}

TEST_F(TransformTweens, IncrementalRotationKeepsAdding) {
    Transform& t = NewTransform();
    tweening::LocalRotate(t, {0, 0, 90}, 1, RotateMode::FastBeyond360)
        .SetCycles(3, tweening::LoopType::Incremental)
        .SetEasing(Ease::Linear);
    // Incremental cycles start where the last one ended: two full cycles of 90 and half of the
    // third make 225. With restarting cycles the angle would be 45.
    Frames(1, 2.5);
    EXPECT_NEAR(t.LocalEulerAngles().z, 225.0f, 0.01f);
}

TEST_F(TransformTweens, RelativeAndFromRotation) {
    Transform& a = NewTransform("A");
    a.SetLocalEulerAngles({0, 0, 10});
    // A relative value is added to the start: 10 + 20 makes the end 30, and half way is 20.
    tweening::LocalRotate(a, {0, 0, 20}, 1, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEasing(Ease::Linear);
    Transform& b = NewTransform("B");
    b.SetLocalEulerAngles({0, 0, 10});
    // From swaps the ends: the tween starts at the given 50 and returns to the 10 that the
    // transform had, passing 30 half way.
    tweening::LocalRotate(b, {0, 0, 50}, 1, RotateMode::Fast).From().SetEasing(Ease::Linear);
    EXPECT_NEAR(b.LocalEulerAngles().z, 50.0f, 0.01f);  // From writes its start at once
    Frames(1, 0.5);
    EXPECT_NEAR(a.LocalEulerAngles().z, 20.0f, 0.01f);
    EXPECT_NEAR(b.LocalEulerAngles().z, 30.0f, 0.01f);
    Frames(1, 0.5);
    EXPECT_NEAR(a.LocalEulerAngles().z, 30.0f, 0.01f);
    EXPECT_NEAR(b.LocalEulerAngles().z, 10.0f, 0.01f);
}

TEST_F(TransformTweens, ScaleTweenFromAnyStartGoesToItsEnd) {
    // A pressed button on a (2, 2, 2) object scales to 1.1 on every axis, not 2.2, and back to 2.
    Transform& t = NewTransform();
    t.SetLocalScale({2, 2, 2});
    Tween press = tweening::Scale(t, 1.1f, 0.2f).SetUpdateMode(true);
    // The tween lasts two of these frames; the third leaves room for rounding in the summed frame
    // times.
    Frames(3, 0.1);
    EXPECT_TRUE(Vector3::Approximately(t.LocalScale(), {1.1f, 1.1f, 1.1f}, 1e-4f));
    EXPECT_FALSE(press.IsAlive());
    // Starts from the 1.1 that the first tween left; the 2 is a target scale, not a factor.
    tweening::Scale(t, 2.0f, 0.1f).SetUpdateMode(true);
    Frames(2, 0.1);
    EXPECT_TRUE(Vector3::Approximately(t.LocalScale(), {2, 2, 2}, 1e-4f));
}

// One setup for the waypoint generator, which is called directly below, without a transform or
// frames.
struct ShakeCase {
    const char* name;
    Vector3 strength;
    bool uniform;  // the strength bounds the length rather than each axis
    int vibrato;
    float randomness;
    bool fadeOut;
};

TEST_F(TransformTweens, ShakeOffsetsStayWithinStrengthAndFadeToZero) {
    const ShakeCase cases[] = {
        {"uniform fading", {2, 2, 2}, true, 10, 90, true},
        {"uniform steady", {2, 2, 2}, true, 10, 90, false},
        {"x only", {3, 0, 0}, false, 20, 45, true},
        {"xy vector", {1, 4, 0}, false, 10, 180, true},
        {"no randomness", {1, 1, 1}, true, 5, 0, true},
        {"no vibrato", {1, 1, 1}, true, 0, 90, false},
    };
    for (const ShakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fixed seeds make a failure repeatable, and several of them try the bounds on different
        // random paths.
        for (std::uint32_t seed : {1u, 7u, 12345u}) {
            std::mt19937 random(seed);
            const double duration = 1.0;
            const auto points = tweening::detail::ShakeWaypoints(
                duration, {c.strength, c.vibrato, c.randomness, false, c.fadeOut}, random);
            // Even with a vibrato of 0 there must be a point between the two zero ends, or nothing
            // would move.
            ASSERT_GE(points.size(), 3u);
            EXPECT_EQ(points.front(), Vector3::Zero());
            EXPECT_EQ(points.back(), Vector3::Zero());
            const float n = static_cast<float>(points.size() - 1);
            float largest = 0.0f;
            for (std::size_t k = 0; k < points.size(); ++k) {
                const Vector3 p = points[k];
                // The limit falls linearly with the index: with n = 10 and strength 2, point 5 may
                // reach 1 and point 10 only 0. Without fading the full strength holds throughout.
                const float fade = c.fadeOut ? (n - static_cast<float>(k)) / n : 1.0f;
                if (c.uniform) {
                    // One component can stand for the strength because the uniform cases have the
                    // same value on all three axes.
                    EXPECT_LE(p.Magnitude(), c.strength.x * fade + 1e-4f) << k;
                } else {
                    // Here each axis has its own limit, so an axis with strength 0 must stay at
                    // zero, give or take the tolerance.
                    EXPECT_LE(std::fabs(p.x), c.strength.x * fade + 1e-4f) << k;
                    EXPECT_LE(std::fabs(p.y), c.strength.y * fade + 1e-4f) << k;
                    EXPECT_LE(std::fabs(p.z), c.strength.z * fade + 1e-4f) << k;
                }
                largest = std::max(largest, p.Magnitude());
            }
            // A path of nothing but zeros would meet every limit above, so some movement is
            // required as well.
            EXPECT_GT(largest, 0.0f);  // it does shake
        }
    }
}

TEST_F(TransformTweens, ShakePositionMovesAroundItsStartAndReturns) {
    Transform& t = NewTransform();
    t.SetLocalPosition({5, 5, 0});
    const Vector3 start = t.LocalPosition();
    Tween shake = tweening::ShakePosition(t, 1.0f, Vector3{2, 2, 0}, 10, 90, false, true);
    float largest = 0.0f;
    for (int i = 0; i < 20; ++i) {
        Frames(1, 0.05);
        const Vector3 offset = t.LocalPosition() - start;
        // The z strength is 0, and z must not pick up even a rounding error.
        EXPECT_EQ(offset.z, 0.0f);
        const float elapsed = 0.05f * static_cast<float>(i + 1);
        // Fading: the bound shrinks linearly, with one swing of slack.
        const float bound = 2.0f * (1.0f - elapsed + 0.1f) + 1e-3f;
        // After 0.5 s the limit is 2 * (1 - 0.5 + 0.1) = 1.2. The slack is needed because a frame
        // can fall between two waypoints, where the earlier, larger swing still counts.
        EXPECT_LE(std::fabs(offset.x), bound) << elapsed;
        EXPECT_LE(std::fabs(offset.y), bound) << elapsed;
        largest = std::max(largest, offset.Magnitude());
    }
    EXPECT_GT(largest, 0.2f);
    // Twenty frames of 0.05 s cover the whole second, so the shake has to be back at its start and
    // over.
    EXPECT_TRUE(Vector3::Approximately(t.LocalPosition(), start, 1e-5f)) << t.LocalPosition();
    EXPECT_FALSE(shake.IsAlive());
}

TEST_F(TransformTweens, SeededShakesRepeat) {
    // Each run takes a new transform, since the shake lasts 0.5 s and only 0.25 s is sampled: the
    // previous one may still be moving its own target.
    auto path = [&](std::uint32_t seed) {
        Transform& t = NewTransform();
        // The generator is seeded right before the shake is made, so that its draws start from the
        // same state in each run with that seed.
        tweening::SeedRandom(seed);
        tweening::ShakeRotation(t, 0.5f, 30.0f);
        std::vector<Vector3> seen;
        for (int i = 0; i < 5; ++i) {
            Frames(1, 0.05);
            seen.push_back(t.LocalEulerAngles());
        }
        return seen;
    };
    const auto a = path(42);
    const auto b = path(42);
    const auto c = path(43);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(Vector3::Approximately(a[i], b[i], 1e-4f)) << i;
    // Two seeds may agree at single samples, so one clear difference along the path is enough.
    bool differs = false;
    for (std::size_t i = 0; i < a.size(); ++i)
        differs |= !Vector3::Approximately(a[i], c[i], 1e-3f);
    EXPECT_TRUE(differs);
}

TEST_F(TransformTweens, ZeroStrengthShakeMovesNothing) {
    Transform& t = NewTransform();
    t.SetLocalScale({2, 2, 2});
    // Strength, vibrato and randomness are all 0, an input that could lead to a division by zero
    // or an empty path.
    tweening::ShakeScale(t, 0.5f, 0.0f, 0, 0, true);
    Frames(3, 0.1);
    // Checked while the shake is still running, 0.3 s into 0.5 s, and exactly: the scale must not
    // change even by rounding.
    EXPECT_EQ(t.LocalScale(), (Vector3{2, 2, 2}));
}

}  // namespace
