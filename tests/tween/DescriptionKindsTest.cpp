// Every kind of description makes the tween of its property from m_From to m_To, and its reset
// writes m_From while leaving the components it does not own as they are.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Object.h"
#include "tests/tween/TweenTestFixture.h"

namespace {

using engine::Vector4;
using tweentests::Near;
using tweentests::Targets;

using Factory = std::function<std::shared_ptr<BaseTween>(const Targets&, bool withTarget)>;
using Reader = std::function<Vector4(const Targets&)>;

// A description bound to one of the targets (or to none), linear over one second.
template <class T, class Target, class V>
Factory Desc(engine::Ref<Target> T::*field, Target* Targets::*which, V from, V to) {
    // Captures by value, because the factory is kept in a static table long after the arguments
    // are gone. `field` says where the description keeps its target and `which` picks that target
    // from the set passed in, so one factory works for whatever set a test makes. Each call gives
    // a new description, and no tween state passes from one test to another.
    return [=](const Targets& targets, bool withTarget) {
        auto d = std::make_shared<T>();
        // Otherwise the reference keeps its default, which is the "none" case of the missing
        // target test.
        if (withTarget) d.get()->*field = targets.*which;
        d->m_From = from;
        d->m_To = to;
        // Linear over one second makes the value at half time the plain midpoint: alpha from 0.2
        // to 1 reads 0.6 after 0.5 seconds.
        d->m_Curve = tweening::Ease::Linear;
        d->m_Duration = 1.0f;
        // Converted to the base pointer so that descriptions of different types fit into one
        // table.
        return std::shared_ptr<BaseTween>(d);
    };
}

// Brings values of different sizes to one type for comparison. Unused components are 0, so the
// expected vectors need 0 there too.
Vector4 V3(engine::Vector3 v) {
    return {v.x, v.y, v.z, 0};
}
Vector4 V2(engine::Vector2 v) {
    return {v.x, v.y, 0, 0};
}

// World position, with the parent's offset in it: a move along y alone still reads x as 100 + 1 =
// 101.
const Reader kPosition = [](const Targets& t) { return V3(t.transform->Position()); };
// Relative to the parent, so the same untouched x reads 1 here.
const Reader kLocalPosition = [](const Targets& t) { return V3(t.transform->LocalPosition()); };
const Reader kEuler = [](const Targets& t) { return V3(t.transform->LocalEulerAngles()); };
const Reader kScale = [](const Targets& t) { return V3(t.transform->LocalScale()); };
const Reader kAnchored = [](const Targets& t) { return V2(t.rect->AnchoredPosition()); };
const Reader kSize = [](const Targets& t) { return V2(t.rect->SizeDelta()); };
// Reads all four channels, so a tween of alpha alone is also caught if it disturbs red, green or
// blue.
const Reader kColor = [](const Targets& t) {
    const engine::Color c = t.graphic->GetColor();
    return Vector4{c.r, c.g, c.b, c.a};
};
const Reader kAlpha = [](const Targets& t) { return Vector4{t.alphaGroup->Alpha(), 0, 0, 0}; };

// One row of the table: how to make the description, how to read the property it drives, and what
// has to be read at three moments. The reader returns the whole property and not just the driven
// part, which is how a write to a foreign component is noticed.
struct KindCase {
    const char* name;
    Factory make;
    Reader read;
    // m_From in the driven components and the start value in the rest: anchored position (10, 20)
    // with x reset to 5 reads (5, 20).
    Vector4 afterReset;
    // The midpoint of the driven components: x and z from (1, 4) to (5, 3) give 3 and 3.5 around
    // an unchanged y of 2.
    std::optional<Vector4> atHalf;  // none where the path is not linear in the value read
    Vector4 atEnd;
};

using engine::Color;
using engine::Vector2;
using engine::Vector3;
// A pointer to the member, not to a transform; it is applied to the targets each test makes for
// itself.
constexpr auto TF = &Targets::transform;

// Start values (see Targets): local position (1, 2, 3) under a parent at (100, 0, 0), so world
// (101, 2, 3); local Euler angles (10, 20, 30); local scale (2, 3, 4); anchored position (10, 20);
// size delta (100, 50); colour (0.2, 0.4, 0.6, 0.8); alpha group 0.8.
const KindCase kKinds[] = {
    {"TweenAlpha",
     Desc(&TweenAlpha::m_Graphic, &Targets::graphic, 0.2f, 1.0f),
     kColor,
     {0.2f, 0.4f, 0.6f, 0.2f},
     Vector4{0.2f, 0.4f, 0.6f, 0.6f},
     {0.2f, 0.4f, 0.6f, 1.0f}},
    {"TweenCorlor",
     Desc(&TweenCorlor::m_Graphic, &Targets::graphic, Color{1, 0, 0, 1}, Color{0, 0, 1, 0.5f}),
     kColor,
     {1, 0, 0, 1},
     Vector4{0.5f, 0, 0.5f, 0.75f},
     {0, 0, 1, 0.5f}},
    {"TweenCanvasGroup",
     Desc(&TweenCanvasGroup::m_CanvasGroup, &Targets::alphaGroup, 0.2f, 0.6f),
     kAlpha,
     {0.2f, 0, 0, 0},
     Vector4{0.4f, 0, 0, 0},
     {0.6f, 0, 0, 0}},
    {"TweenAnchoredPos",
     Desc(&TweenAnchoredPos::m_RectTransform, &Targets::rect, Vector2{0, 0}, Vector2{40, -20}),
     kAnchored,
     {0, 0, 0, 0},
     Vector4{20, -10, 0, 0},
     {40, -20, 0, 0}},
    {"TweenAnchoredPosX",
     Desc(&TweenAnchoredPosX::m_RectTransform, &Targets::rect, 5.0f, 25.0f),
     kAnchored,
     {5, 20, 0, 0},
     Vector4{15, 20, 0, 0},
     {25, 20, 0, 0}},
    {"TweenAnchoredPosY",
     Desc(&TweenAnchoredPosY::m_RectTransform, &Targets::rect, 5.0f, 25.0f),
     kAnchored,
     {10, 5, 0, 0},
     Vector4{10, 15, 0, 0},
     {10, 25, 0, 0}},
    {"TweenSizeDelta",
     Desc(&TweenSizeDelta::m_RectTransform, &Targets::rect, Vector2{10, 10}, Vector2{30, 50}),
     kSize,
     {10, 10, 0, 0},
     Vector4{20, 30, 0, 0},
     {30, 50, 0, 0}},
    {"TweenSizeDeltaX",
     Desc(&TweenSizeDeltaX::m_RectTransform, &Targets::rect, 0.0f, 200.0f),
     kSize,
     {0, 50, 0, 0},
     Vector4{100, 50, 0, 0},
     {200, 50, 0, 0}},
    {"TweenSizeDeltaY",
     Desc(&TweenSizeDeltaY::m_RectTransform, &Targets::rect, 0.0f, 100.0f),
     kSize,
     {100, 0, 0, 0},
     Vector4{100, 50, 0, 0},
     {100, 100, 0, 0}},

    {"TweenMove",
     Desc(&TweenMove::m_Transfrom, TF, Vector3{0, 0, 0}, Vector3{10, 20, 30}),
     kPosition,
     {0, 0, 0, 0},
     Vector4{5, 10, 15, 0},
     {10, 20, 30, 0}},
    {"TweenMoveX",
     Desc(&TweenMoveX::m_Transfrom, TF, 50.0f, 150.0f),
     kPosition,
     {50, 2, 3, 0},
     Vector4{100, 2, 3, 0},
     {150, 2, 3, 0}},
    {"TweenMoveY",
     Desc(&TweenMoveY::m_Transfrom, TF, 0.0f, 10.0f),
     kPosition,
     {101, 0, 3, 0},
     Vector4{101, 5, 3, 0},
     {101, 10, 3, 0}},
    {"TweenMoveZ",
     Desc(&TweenMoveZ::m_Transfrom, TF, 0.0f, 10.0f),
     kPosition,
     {101, 2, 0, 0},
     Vector4{101, 2, 5, 0},
     {101, 2, 10, 0}},
    {"TweenMoveXY",
     Desc(&TweenMoveXY::m_Transfrom, TF, Vector2{0, 0}, Vector2{10, 20}),
     kPosition,
     {0, 0, 3, 0},
     Vector4{5, 10, 3, 0},
     {10, 20, 3, 0}},
    // From (1, 2, 4) to m_To (5, 3): (5, 2, 3).
    {"TweenMoveXZ",
     Desc(&TweenMoveXZ::m_Transfrom, TF, Vector2{1, 4}, Vector2{5, 3}),
     kPosition,
     {1, 2, 4, 0},
     Vector4{3, 2, 3.5f, 0},
     {5, 2, 3, 0}},
    {"TweenMoveYZ",
     Desc(&TweenMoveYZ::m_Transfrom, TF, Vector2{0, 0}, Vector2{10, 20}),
     kPosition,
     {101, 0, 0, 0},
     Vector4{101, 5, 10, 0},
     {101, 10, 20, 0}},

    {"TweenLocalMove",
     Desc(&TweenLocalMove::m_Transfrom, TF, Vector3{0, 0, 0}, Vector3{10, 20, 30}),
     kLocalPosition,
     {0, 0, 0, 0},
     Vector4{5, 10, 15, 0},
     {10, 20, 30, 0}},
    {"TweenLocalMoveX",
     Desc(&TweenLocalMoveX::m_Transfrom, TF, 0.0f, 10.0f),
     kLocalPosition,
     {0, 2, 3, 0},
     Vector4{5, 2, 3, 0},
     {10, 2, 3, 0}},
    {"TweenLocalMoveY",
     Desc(&TweenLocalMoveY::m_Transfrom, TF, 0.0f, 10.0f),
     kLocalPosition,
     {1, 0, 3, 0},
     Vector4{1, 5, 3, 0},
     {1, 10, 3, 0}},
    {"TweenLocalMoveZ",
     Desc(&TweenLocalMoveZ::m_Transfrom, TF, 0.0f, 10.0f),
     kLocalPosition,
     {1, 2, 0, 0},
     Vector4{1, 2, 5, 0},
     {1, 2, 10, 0}},
    {"TweenLocalMoveXY",
     Desc(&TweenLocalMoveXY::m_Transfrom, TF, Vector2{0, 0}, Vector2{10, 20}),
     kLocalPosition,
     {0, 0, 3, 0},
     Vector4{5, 10, 3, 0},
     {10, 20, 3, 0}},
    {"TweenLocalMoveXZ",
     Desc(&TweenLocalMoveXZ::m_Transfrom, TF, Vector2{0, 0}, Vector2{10, 20}),
     kLocalPosition,
     {0, 2, 0, 0},
     Vector4{5, 2, 10, 0},
     {10, 2, 20, 0}},
    // m_From (7, 8) resets (1, 2, 3) to (1, 7, 8).
    {"TweenLocalMoveYZ",
     Desc(&TweenLocalMoveYZ::m_Transfrom, TF, Vector2{7, 8}, Vector2{9, 10}),
     kLocalPosition,
     {1, 7, 8, 0},
     Vector4{1, 8, 9, 0},
     {1, 9, 10, 0}},

    {"TweenRotation",
     Desc(&TweenRotation::m_Transfrom, TF, Vector3{0, 0, 0}, Vector3{40, 50, 60}),
     kEuler,
     {0, 0, 0, 0},
     std::nullopt,
     {40, 50, 60, 0}},
    {"TweenRotationX",
     Desc(&TweenRotationX::m_Transfrom, TF, 0.0f, 40.0f),
     kEuler,
     {0, 20, 30, 0},
     std::nullopt,
     {40, 20, 30, 0}},
    {"TweenRotationY",
     Desc(&TweenRotationY::m_Transfrom, TF, 0.0f, 50.0f),
     kEuler,
     {10, 0, 30, 0},
     std::nullopt,
     {10, 50, 30, 0}},
    {"TweenRotationZ",
     Desc(&TweenRotationZ::m_Transfrom, TF, 0.0f, 60.0f),
     kEuler,
     {10, 20, 0, 0},
     std::nullopt,
     {10, 20, 60, 0}},
    {"TweenRotationXY",
     Desc(&TweenRotationXY::m_Transfrom, TF, Vector2{0, 5}, Vector2{40, 50}),
     kEuler,
     {0, 5, 30, 0},
     std::nullopt,
     {40, 50, 30, 0}},
    {"TweenRotationXZ",
     Desc(&TweenRotationXZ::m_Transfrom, TF, Vector2{0, 5}, Vector2{40, 60}),
     kEuler,
     {0, 20, 5, 0},
     std::nullopt,
     {40, 20, 60, 0}},
    {"TweenRotationYZ",
     Desc(&TweenRotationYZ::m_Transfrom, TF, Vector2{0, 5}, Vector2{50, 60}),
     kEuler,
     {10, 0, 5, 0},
     std::nullopt,
     {10, 50, 60, 0}},

    {"TweenLocalScale",
     Desc(&TweenLocalScale::m_Transfrom, TF, Vector3{1, 1, 1}, Vector3{3, 5, 7}),
     kScale,
     {1, 1, 1, 0},
     Vector4{2, 3, 4, 0},
     {3, 5, 7, 0}},
    {"TweenLocalScaleX",
     Desc(&TweenLocalScaleX::m_Transfrom, TF, 1.0f, 3.0f),
     kScale,
     {1, 3, 4, 0},
     Vector4{2, 3, 4, 0},
     {3, 3, 4, 0}},
    {"TweenLocalScaleY",
     Desc(&TweenLocalScaleY::m_Transfrom, TF, 1.0f, 5.0f),
     kScale,
     {2, 1, 4, 0},
     Vector4{2, 3, 4, 0},
     {2, 5, 4, 0}},
    {"TweenLocalScaleZ",
     Desc(&TweenLocalScaleZ::m_Transfrom, TF, 0.0f, 8.0f),
     kScale,
     {2, 3, 0, 0},
     Vector4{2, 3, 4, 0},
     {2, 3, 8, 0}},
    {"TweenLocalScaleXY",
     Desc(&TweenLocalScaleXY::m_Transfrom, TF, Vector2{0, 0}, Vector2{4, 6}),
     kScale,
     {0, 0, 4, 0},
     Vector4{2, 3, 4, 0},
     {4, 6, 4, 0}},
    {"TweenLocalScaleXZ",
     Desc(&TweenLocalScaleXZ::m_Transfrom, TF, Vector2{0, 0}, Vector2{4, 8}),
     kScale,
     {0, 3, 0, 0},
     Vector4{2, 3, 4, 0},
     {4, 3, 8, 0}},
    {"TweenLocalScaleYZ",
     Desc(&TweenLocalScaleYZ::m_Transfrom, TF, Vector2{1, 1}, Vector2{5, 7}),
     kScale,
     {2, 1, 1, 0},
     Vector4{2, 3, 4, 0},
     {2, 5, 7, 0}},
};

// Adds nothing of its own; it gives the suite its name and takes the frame stepping and the
// console check from the base.
class DescriptionKinds : public tweentests::TweenTest {};

TEST_F(DescriptionKinds, ResetWritesFromAndLeavesTheOtherComponents) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        // New targets for each row, because the expected values of the untouched components are
        // the start values.
        const Targets targets = Targets::Make();
        std::shared_ptr<BaseTween> d = c.make(targets, true);
        // Works on a description that was never played.
        d->ResetTween();
        EXPECT_TRUE(Near(c.read(targets), c.afterReset)) << c.read(targets);
        // Resetting writes the value directly and must not leave a tween behind.
        EXPECT_FALSE(d->m_Tweener.has_value());
    }
}

TEST_F(DescriptionKinds, PlayResetsThenTweensToTheEndValue) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        const Targets targets = Targets::Make();
        std::shared_ptr<BaseTween> d = c.make(targets, true);
        // Play writes m_From at once, so the start value is already there before the first frame
        // is stepped; the check below relies on that.
        d->Play();
        ASSERT_TRUE(d->m_Tweener.has_value());
        EXPECT_TRUE(d->IsPlaying());
        EXPECT_TRUE(Near(c.read(targets), c.afterReset)) << "at start: " << c.read(targets);
        // One frame of half a second, which is half of the duration.
        Frames(1, 0.5);
        // The rotation rows have no value here, as Euler angles read on the way need not lie
        // halfway; their start and end are checked all the same.
        if (c.atHalf) {
            EXPECT_TRUE(Near(c.read(targets), *c.atHalf)) << "half: " << c.read(targets);
        }
        // Takes the time to 1.1 seconds, past the end, so completion does not hang on rounding.
        // The value has to stop at the end: a move in x from 50 to 150 reads 150, not 160.
        Frames(1, 0.6);
        EXPECT_TRUE(Near(c.read(targets), c.atEnd)) << "end: " << c.read(targets);
        // Killed at completion: the handle is forgotten.
        EXPECT_FALSE(d->m_Tweener.has_value());
        EXPECT_FALSE(d->IsPlaying());
    }
    ExpectQuietConsole();
}

// A missing target, none or destroyed, is no error: nothing is made, written or logged.
TEST_F(DescriptionKinds, MissingTargetDoesNothing) {
    for (const KindCase& c : kKinds) {
        // First a description that never had a target, then one whose target is destroyed after it
        // was assigned.
        for (const bool destroyed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (destroyed ? " destroyed" : " none"));
            // The set that is watched for changes. In the destroyed case the description belongs
            // to `other`, and this one is a bystander that must stay as it was.
            const Targets targets = Targets::Make();
            const Targets other = Targets::Make();
            // `destroyed` is passed as withTarget too: the destroyed case has to be bound first,
            // the other must not be bound at all.
            std::shared_ptr<BaseTween> d = c.make(destroyed ? other : targets, destroyed);
            if (destroyed) {
                // Two calls, because the transform goes with its parent while the rect has an
                // owner of its own. They come after the binding, so the description is left
                // holding a reference to something destroyed.
                engine::Object::DestroyAtOnce(other.parent);
                engine::Object::DestroyAtOnce(&other.rect->Owner());
            }
            int kills = 0;
            // Counts the callbacks: killing a description that has no tween must not report a
            // kill.
            d->onKill = [&] { ++kills; };
            const std::vector<float> before = targets.Snapshot();

            // Play and then the other controls run on a description without a tween; none of them
            // may make one later or fail for lack of it.
            d->Play();
            EXPECT_FALSE(d->m_Tweener.has_value());
            EXPECT_FALSE(d->IsPlaying());
            EXPECT_FALSE(d->IsPause());
            d->Pause();
            d->PlayForwards();
            EXPECT_FALSE(d->m_Tweener.has_value());
            d->PlayBackwards();
            d->ResetTween();
            d->Kill();
            // One and a half seconds, longer than the duration, so that work put off to a later
            // frame would have shown by now.
            Frames(3, 0.5);
            EXPECT_FALSE(d->m_Tweener.has_value());
            EXPECT_EQ(kills, 0);
            // Compared exactly and not with Near, since the values must not be written at all.
            EXPECT_EQ(targets.Snapshot(), before);
        }
    }
    ExpectQuietConsole();
}

// The one-axis size delta reads the other axis when the tween is made and holds it.
TEST_F(DescriptionKinds, SizeDeltaXOverwritesAHeightChangedDuringTheTween) {
    const Targets targets = Targets::Make();
    TweenSizeDeltaX d;
    d.m_RectTransform = targets.rect;
    d.m_From = 0;
    d.m_To = 200;
    d.m_Duration = 1;
    d.m_Curve = tweening::Ease::Linear;
    d.Play();
    Frames(1, 0.5);
    // Changes the height from 50 to 80 in the middle of the tween and keeps the width the tween
    // has reached.
    targets.rect->SetSizeDelta({targets.rect->SizeDelta().x, 80});
    Frames(1, 0.6);
    // The height is back at the 50 it had when Play was called, because each step writes both axes
    // of the size.
    EXPECT_TRUE(Near(V2(targets.rect->SizeDelta()), {200, 50, 0, 0})) << targets.rect->SizeDelta();
}

// One-axis position kinds write their axis alone: the others may change under the tween.
TEST_F(DescriptionKinds, OneAxisMoveLeavesTheOtherAxesToOthers) {
    const Targets targets = Targets::Make();
    TweenLocalMoveX d;
    d.m_Transfrom = targets.transform;
    // m_From and the curve keep their defaults, as the end value alone is compared.
    d.m_To = 10;
    d.m_Duration = 1;
    d.Play();
    Frames(1, 0.5);
    // Moves y and z from (2, 3) to (7, 8) halfway through; the last step must write x = 10 and
    // leave these two.
    targets.transform->SetLocalPosition({targets.transform->LocalPosition().x, 7, 8});
    Frames(1, 0.6);
    EXPECT_TRUE(Near(V3(targets.transform->LocalPosition()), {10, 7, 8, 0}));
}

// The rotate mode goes with every rotation tween: beyond 360 takes the long way round.
TEST_F(DescriptionKinds, RotationPassesItsRotateMode) {
    // The mode and the z angle, in degrees, that is expected after half of the turn.
    struct ModeCase {
        tweening::RotateMode mode;
        float atHalf;
    };
    // A target of 360 is the same direction as 0. Fast takes the short way and so does not turn,
    // which reads 0 at half time; FastBeyond360 makes the full turn and stands at 180.
    for (const ModeCase& m : {ModeCase{tweening::RotateMode::Fast, 0.0f},
                              ModeCase{tweening::RotateMode::FastBeyond360, 180.0f}}) {
        SCOPED_TRACE(static_cast<int>(m.mode));
        const Targets targets = Targets::Make();
        // With x and y at zero the rotation is about z alone, so the z angle read back is the turn
        // itself and not a mix of three axes.
        targets.transform->SetLocalEulerAngles({0, 0, 0});
        TweenRotationZ d;
        d.m_Transfrom = targets.transform;
        d.m_RotateMode = m.mode;
        d.m_To = 360;
        d.m_Duration = 1;
        d.m_Curve = tweening::Ease::Linear;
        d.Play();
        Frames(1, 0.5);
        const float z = targets.transform->LocalEulerAngles().z;
        // Brings the angle into the range from 0 to 360, whichever sign it is read with: -180
        // becomes 180.
        const float wrapped = std::fmod(z + 360.0f, 360.0f);
        // The distance is measured the shorter way round the circle, so 359.995 lies 0.005 from 0
        // and not almost a full turn away.
        EXPECT_NEAR(std::min(std::fabs(wrapped - m.atHalf), 360.0f - std::fabs(wrapped - m.atHalf)),
                    0.0f, 1e-2f)
            << z;
    }
}

}  // namespace
