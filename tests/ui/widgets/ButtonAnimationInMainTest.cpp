/*
 * Presses a button with the simulated pointer and follows the scale of its rect while the bounce
 * plays. The raw scale is 2 and the press scale 1.1, so a press shrinks the button here, and a
 * wrongly multiplied 2.2 can't pass for the right end value. Each test starts after the one frame
 * in which the component takes its starting values.
 */
#include "platform/engine/Object.h"
#include "platform/tweening/Tweens.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/ButtonAnimationInMain.h"

namespace widgets_test {
namespace {

using engine::Vector3;

// The screen's centre, where the button sits; far outside it.
constexpr engine::Vector2 kOnButton{640, 360};
constexpr engine::Vector2 kOffButton{20, 20};

class ButtonAnimationTest : public WidgetFixture {
protected:
    ButtonAnimationTest() {
        engine::SceneObject& canvas = PointerStage();
        rect = &RectChild("Button", canvas);
        // Pivot and scale are set before the first frame, as the component picks up the scale
        // then. Starting from a corner makes the centring of the pivot visible.
        rect->SetPivot({0.0f, 0.0f});
        rect->GetTransform().SetLocalScale({2, 2, 2});
        rect->Owner().AddComponent<engine::Image>();
        anim = &rect->Owner().AddComponent<ButtonAnimationInMain>();
        Frame();
    }
    // The time scale is global, so a test that set it to 0 must not pass that on to the next.
    ~ButtonAnimationTest() override { engine::Time::SetTimeScale(1.0); }

    Vector3 Scale() const { return rect->GetTransform().LocalScale(); }

    engine::LayoutRect* rect = nullptr;
    ButtonAnimationInMain* anim = nullptr;
};

TEST_F(ButtonAnimationTest, FirstFrameTakesTheRawScaleAndCentresThePivot) {
    EXPECT_FLOAT_EQ(anim->_rawScale, 2.0f);
    EXPECT_FLOAT_EQ(anim->_pressScale, 1.1f);
    EXPECT_EQ(rect->Pivot(), (engine::Vector2{0.5f, 0.5f}));
}

TEST_F(ButtonAnimationTest, PressScalesToThePressScaleAndReleaseBack) {
    input.Press(kOnButton);
    Frame();
    Frames(0.1);
    const Vector3 midway = Scale();
    EXPECT_LT(midway.x, 2.0f);
    EXPECT_GT(midway.x, 1.1f);
    Frames(0.15);
    // Every axis to the press scale itself, not to the raw scale times it.
    EXPECT_EQ(Scale(), (Vector3{1.1f, 1.1f, 1.1f}));

    input.Release();
    Frame();
    Frames(0.15);
    EXPECT_EQ(Scale(), (Vector3{2, 2, 2}));
}

TEST_F(ButtonAnimationTest, BounceIgnoresTheGameTimeScale) {
    engine::Time::SetTimeScale(0.0);
    input.Press(kOnButton);
    Frame();
    Frames(0.25);
    EXPECT_EQ(Scale(), (Vector3{1.1f, 1.1f, 1.1f}));
    input.Release();
    Frame();
    Frames(0.15);
    EXPECT_EQ(Scale(), (Vector3{2, 2, 2}));
}

TEST_F(ButtonAnimationTest, DragOutScalesBackAndTheLaterReleaseChangesNothing) {
    input.Press(kOnButton);
    Frame();
    Frames(0.25);
    ASSERT_EQ(Scale(), (Vector3{1.1f, 1.1f, 1.1f}));

    input.Move(kOffButton);
    Frame();
    Frames(0.15);
    EXPECT_EQ(Scale(), (Vector3{2, 2, 2}));

    // Leaving the button has already played the way back. Checking each frame catches a short
    // second bounce that one check at the end could miss.
    input.Release();
    for (int i = 0; i < 6; ++i) {
        Frame();
        EXPECT_EQ(Scale(), (Vector3{2, 2, 2}));
    }
}

TEST_F(ButtonAnimationTest, ReleaseMidwayReplacesThePressTween) {
    input.Press(kOnButton);
    Frame();
    Frame();
    input.Release();
    Frame();
    // Had the press tween lived on, it would pull the scale back to 1.1 by now.
    Frames(0.5);
    EXPECT_EQ(Scale(), (Vector3{2, 2, 2}));
}

TEST_F(ButtonAnimationTest, DestroyedMidwayLeavesTheScaleWhereItWas) {
    input.Press(kOnButton);
    Frame();
    Frames(0.1);
    // Only the component goes; the rect stays, so its scale can still be read. A tween left
    // running would carry it on towards 1.1.
    engine::Object::DestroyAtOnce(*anim);
    const Vector3 stopped = Scale();
    Frames(0.5);
    EXPECT_EQ(Scale(), stopped);
    EXPECT_TRUE(Lines(engine::LogKind::Exception).empty());
}

}  // namespace
}  // namespace widgets_test
