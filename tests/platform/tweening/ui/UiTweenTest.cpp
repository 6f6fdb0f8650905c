// Tweens of UI elements: layout rects, graphics and alpha groups.
#include <gtest/gtest.h>

#include <functional>

#include "platform/tweening/ui/UiTweens.h"
#include "platform/ui/Image.h"
#include "tests/platform/tweening/TweenFixture.h"

namespace {

using engine::Color;
using engine::LayoutRect;
using engine::Vector2;
using tweening::Ease;
using tweening::Tween;

// Adds a ready-made rect to the base fixture, whose Frames call moves the tweens forward. The
// tests share one pattern: start a tween, step to its midpoint, compare, then go on to its end or
// its early death.
class UiTweens : public tweentest::TweenTest {
protected:
    // Position (10, 20) and size (100, 50) are the start values behind the expected numbers in the
    // case table. The four numbers differ, so a tween that writes the wrong axis or property shows
    // up.
    LayoutRect& NewRect() {
        engine::SceneObject& o = engine::SceneObject::Create("Rect");
        LayoutRect& r = o.ReplaceTransform<LayoutRect>();
        r.SetAnchoredPosition({10, 20});
        r.SetSizeDelta({100, 50});
        return r;
    }
};

// One row of the table: how to start the tween, which property to read back, and its value after
// 0.5 and 1 of a duration of 1.
struct RectCase {
    const char* name;
    std::function<Tween(LayoutRect&)> make;
    bool size;  // reads the size delta, else the anchored position
    Vector2 atHalf;
    Vector2 atEnd;
};

// A one-axis tween must leave the other axis alone. AnchorPosX to 0 goes from (10, 20) through (5,
// 20) to (0, 20).
TEST_F(UiTweens, LayoutRectWholeAndOneAxis) {
    const RectCase cases[] = {
        {"AnchorPos",
         [](LayoutRect& r) {
             return tweening::AnchorPos(r, {30, 0}, 1);
         },
         false,
         {20, 10},
         {30, 0}},
        {"AnchorPosX",
         [](LayoutRect& r) { return tweening::AnchorPosX(r, 0, 1); },
         false,
         {5, 20},
         {0, 20}},
        {"AnchorPosY",
         [](LayoutRect& r) { return tweening::AnchorPosY(r, 40, 1); },
         false,
         {10, 30},
         {10, 40}},
        {"SizeDelta",
         [](LayoutRect& r) {
             return tweening::SizeDelta(r, {0, 0}, 1);
         },
         true,
         {50, 25},
         {0, 0}},
        {"SizeDeltaX",
         [](LayoutRect& r) { return tweening::SizeDeltaX(r, 200, 1); },
         true,
         {150, 50},
         {200, 50}},
        {"SizeDeltaY",
         [](LayoutRect& r) { return tweening::SizeDeltaY(r, 150, 1); },
         true,
         {100, 100},
         {100, 150}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRect& r = NewRect();
        // Captures by reference and reads the rect anew at each call, so the same lambda serves
        // both the midpoint and the end.
        auto read = [&] { return c.size ? r.SizeDelta() : r.AnchoredPosition(); };
        // Linear easing makes half the time equal half the way, which the atHalf column relies on.
        Tween t = c.make(r).SetEasing(Ease::Linear);
        Frames(1, 0.5);
        EXPECT_TRUE(Vector2::Approximately(read(), c.atHalf, 1e-4f)) << read();
        Frames(1, 0.5);
        EXPECT_TRUE(Vector2::Approximately(read(), c.atEnd, 1e-4f)) << read();
        // The handle outlives the tween and reports it as dead once the end value has been
        // reached.
        EXPECT_FALSE(t.IsAlive());
    }
}

TEST_F(UiTweens, GraphicColourAndAlpha) {
    engine::SceneObject& o = engine::SceneObject::Create("Image");
    engine::Image& image = o.AddComponent<engine::Image>();
    image.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    tweening::Fade(image, 0.0f, 1).SetEasing(Ease::Linear);
    Frames(1, 0.5);
    EXPECT_TRUE(Color::Approximately(image.GetColor(), {0.2f, 0.4f, 0.6f, 0.5f}, 1e-4f))
        << image.GetColor();
    // The fade is only half done and would go on writing alpha beside the next tween. Killing it
    // leaves alpha at 0.5, so the colour tween runs from 0.5 to 1 and gives 0.75 halfway.
    tweening::KillTarget(image);
    tweening::GraphicColor(image, Color(1, 1, 1, 1), 1).SetEasing(Ease::Linear);
    Frames(1, 0.5);
    EXPECT_TRUE(Color::Approximately(image.GetColor(), {0.6f, 0.7f, 0.8f, 0.75f}, 1e-4f))
        << image.GetColor();
}

TEST_F(UiTweens, AlphaGroupFadeAndItsDeath) {
    engine::SceneObject& o = engine::SceneObject::Create("Group");
    engine::AlphaGroup& group = o.AddComponent<engine::AlphaGroup>();
    // InOutQuad is symmetric, so 0.4 of 0.8 still gives exactly half the way: alpha 0.5.
    Tween fade = tweening::Fade(group, 0.0f, 0.8f).SetEasing(Ease::InOutQuad);
    Frames(1, 0.4);
    EXPECT_NEAR(group.Alpha(), 0.5f, 1e-4f);
    // The target goes while its tween has half its time left. The next frame has to end the tween
    // instead of writing to the destroyed group.
    engine::Object::DestroyAtOnce(o);
    Frames(1, 0.1);
    EXPECT_FALSE(fade.IsAlive());
}

}  // namespace
