#include <cmath>

#include "platform/tweening/Tweens.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/LoadingScroll.h"

namespace widgets_test {
namespace {

// Steps of 1/8 s: a quarter turn is two frames.
constexpr double kEighth = 0.125;

// The turn about z in [0, 360).
float Angle(const engine::SceneObject& o) {
    return o.GetTransform().EulerAngles().z;
}

// The difference a - b folded into (-180, 180].
float Turned(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d <= -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

class LoadingScrollTest : public WidgetFixture {
protected:
    engine::SceneObject& icon = engine::SceneObject::Create("Loading");
};

TEST_F(LoadingScrollTest, TurnsClockwiseOnceASecondWithoutEnd) {
    icon.AddComponent<LoadingScroll>();
    Frames(0.5, kEighth);
    const float start = Angle(icon);
    Frames(0.25, kEighth);
    EXPECT_NEAR(Turned(Angle(icon), start), -90.0f, 0.01f);  // clockwise: z decreasing
    Frames(0.75, kEighth);
    EXPECT_NEAR(Turned(Angle(icon), start), 0.0f, 0.01f);  // a whole turn later
    Frames(10.25, kEighth);
    EXPECT_NEAR(Turned(Angle(icon), start), -90.0f, 0.01f);  // still turning, same pace
}

TEST_F(LoadingScrollTest, GameTimeScaleSlowsIt) {
    icon.AddComponent<LoadingScroll>();
    Frames(0.5, kEighth);
    const float start = Angle(icon);
    engine::Time::SetTimeScale(0.5);
    Frames(0.5, kEighth);
    engine::Time::SetTimeScale(1.0);
    EXPECT_NEAR(Turned(Angle(icon), start), -90.0f, 0.01f);
}

TEST_F(LoadingScrollTest, DisableStopsItAndKillsOnlyItsOwnTweens) {
    auto& scroll = icon.AddComponent<LoadingScroll>();
    engine::SceneObject& other = engine::SceneObject::Create("Other");
    other.AddComponent<LoadingScroll>();
    Frames(0.25, kEighth);

    scroll.SetEnabled(false);
    const float stopped = Angle(icon);
    const float otherBefore = Angle(other);
    Frames(0.25, kEighth);
    EXPECT_FLOAT_EQ(Angle(icon), stopped);
    EXPECT_NEAR(Turned(Angle(other), otherBefore), -90.0f, 0.01f);
}

TEST_F(LoadingScrollTest, EnablingAgainStartsFromWhereItStopped) {
    auto& scroll = icon.AddComponent<LoadingScroll>();
    Frames(0.375, kEighth);
    scroll.SetEnabled(false);
    const float stopped = Angle(icon);
    ASSERT_GT(std::fabs(Turned(stopped, 0.0f)), 1.0f);

    scroll.SetEnabled(true);
    Frame(kEighth);
    Frame(kEighth);
    const float early = Angle(icon);
    // It moves on from where it stopped, clockwise, with no jump back to the start.
    const float moved = Turned(early, stopped);
    EXPECT_LT(moved, 0.0f);
    EXPECT_GT(moved, -180.0f);
    // A new turn each second: the same angle one second on.
    Frames(1.0, kEighth);
    EXPECT_NEAR(Turned(Angle(icon), early), 0.0f, 0.01f);
}

TEST_F(LoadingScrollTest, DeactivatingTheObjectStopsIt) {
    icon.AddComponent<LoadingScroll>();
    Frames(0.25, kEighth);
    icon.SetActive(false);
    const float stopped = Angle(icon);
    Frames(0.5, kEighth);
    EXPECT_FLOAT_EQ(Angle(icon), stopped);
}

}  // namespace
}  // namespace widgets_test
