/*
 * Checks how anchors, pivot, anchored position and size delta turn into a rectangle, a local
 * position and world corners, and back again. Tests place rects on an overlay canvas, some of them
 * scaled by two, change one property and read the others without a frame between; a screen resize
 * is the exception and needs one. The expected numbers follow one rule: size is the anchor span in
 * the parent plus the size delta, and the pivot sits at the anchor point plus the anchored
 * position.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/CanvasSizer.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace engine {
namespace {

using uitest::UiTest;

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

class LayoutRectTest : public UiTest {
protected:
    // 1280 x 720 screen, layout made for 640 x 360: canvas units are 2 pixels.
    Canvas& ScaledCanvas() {
        // Width and height both give a ratio of 2 (1280 / 640 and 720 / 360), so the scale doesn't
        // depend on which of them is matched. The sizer is set up before Refresh, which applies it
        // without waiting for a frame.
        SceneObject& o = SceneObject::Create("Canvas");
        CanvasSizer& scaler = o.AddComponent<CanvasSizer>();
        scaler.uiScaleMode = CanvasSizer::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {640.0f, 360.0f};
        Canvas& canvas = o.AddComponent<Canvas>();
        canvas.Refresh();
        return canvas;
    }
};

struct RectCase {
    const char* name;
    // The inputs. Size delta is added to the anchor span, so it is the full size when the anchors
    // meet in a point and a negative margin when they are apart.
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect rect;         // in the rect's own space
    Vector2 local;     // local position in the canvas (640 x 360, pivot at its centre)
    Vector2 worldMin;  // lower left corner on the 1280 x 720 screen
    Vector2 worldMax;  // upper right corner
};

// In "stretch with margins" the span of 640 x 360 plus (-20, -40) gives 620 x 320, which leaves 10
// and 20 units at the sides, or 20 and 40 pixels. In "lower left corner" the local position is
// (-320 + 10, -180 + 20) = (-310, -160). In "horizontal band" the pivot is at the bottom, 5 units
// above the middle: 360 + 10 = 370 pixels, and 30 units of height reach 430.
const RectCase kRectCases[] = {
    {"centred point",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 50},
     {-50, -25, 100, 50},
     {0, 0},
     {540, 310},
     {740, 410}},
    {"full stretch",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {-320, -180, 640, 360},
     {0, 0},
     {0, 0},
     {1280, 720}},
    {"stretch with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-20, -40},
     {-310, -160, 620, 320},
     {0, 0},
     {20, 40},
     {1260, 680}},
    {"lower left corner",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 20},
     {100, 50},
     {0, 0, 100, 50},
     {-310, -160},
     {20, 40},
     {220, 140}},
    {"upper right corner",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -10},
     {50, 50},
     {-50, -50, 50, 50},
     {310, 170},
     {1160, 600},
     {1260, 700}},
    {"horizontal band",
     {0, 0.5f},
     {1, 0.5f},
     {0.5f, 0},
     {0, 5},
     {0, 30},
     {-320, 0, 640, 30},
     {0, 5},
     {0, 370},
     {1280, 430}},
};

TEST_F(LayoutRectTest, AnchorsPivotAndSizeGiveRectAndWorldCornersUnderScaledCanvas) {
    Canvas& canvas = ScaledCanvas();
    // The world columns of the table hold for this factor alone, so going on with another would
    // fail every row.
    ASSERT_FLOAT_EQ(canvas.ScaleFactor(), 2.0f);
    for (const RectCase& c : kRectCases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = SceneObject::Create(c.name, &canvas.Owner());
        LayoutRect& r = o.ReplaceTransform<LayoutRect>();
        // All five inputs are written before anything is read, since the results depend on them
        // together.
        r.SetAnchorMin(c.anchorMin);
        r.SetAnchorMax(c.anchorMax);
        r.SetPivot(c.pivot);
        r.SetSizeDelta(c.sizeDelta);
        r.SetAnchoredPosition(c.anchoredPosition);

        EXPECT_EQ(r.GetRect(), c.rect);
        ExpectNear({r.LocalPosition().x, r.LocalPosition().y}, c.local, "local position");
        // Corner order is lower left, upper left, upper right, lower right. The table stores two
        // opposite corners and the others are put together from them.
        const auto corners = r.WorldCorners();
        ExpectNear({corners[0].x, corners[0].y}, c.worldMin, "lower left");
        ExpectNear({corners[2].x, corners[2].y}, c.worldMax, "upper right");
        ExpectNear({corners[1].x, corners[1].y}, {c.worldMin.x, c.worldMax.y}, "upper left");
        ExpectNear({corners[3].x, corners[3].y}, {c.worldMax.x, c.worldMin.y}, "lower right");
        ExpectNear(r.AnchoredPosition(), c.anchoredPosition, "anchored position read back");
    }
}

TEST_F(LayoutRectTest, NestedRectFollowsItsParentRect) {
    Canvas& canvas = ScaledCanvas();
    LayoutRect& panel = MakeRect("panel", canvas.Owner(), {100, 0}, {200, 100});
    // With a zero size delta the child is just its anchor span: half of 200 by the whole of 100.
    LayoutRect& child = MakeRect("child", panel.Owner(), {0, 0}, {0, 0});
    child.SetAnchorMin({0, 0});
    child.SetAnchorMax({0.5f, 1});
    child.SetPivot({0, 0});
    child.SetAnchoredPosition({0, 0});
    EXPECT_EQ(child.GetRect(), (Rect{0, 0, 100, 100}));
    // Panel spans canvas x 0..200 (centre 100), y -50..50: screen x 640..1040, y 260..460.
    auto corners = child.WorldCorners();
    ExpectNear({corners[0].x, corners[0].y}, {640, 260}, "child lower left");
    ExpectNear({corners[2].x, corners[2].y}, {840, 460}, "child upper right");

    // Growing the panel re-places the stretched child at once.
    panel.SetSizeDelta({400, 100});
    EXPECT_EQ(child.GetRect(), (Rect{0, 0, 200, 100}));
    corners = child.WorldCorners();
    ExpectNear({corners[0].x, corners[0].y}, {440, 260}, "after resize");
}

TEST_F(LayoutRectTest, AnchoredAndLocalPositionMoveTogether) {
    Canvas& canvas = MakeCanvas("Canvas");  // 1280 x 720 units
    LayoutRect& r = MakeRect("r", canvas.Owner(), {0, 0}, {100, 100});
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({0, 0});
    // Changing the anchors kept the anchored position at zero, so the rect moved to the new anchor
    // point, half a canvas left of and below the centre.
    ExpectNear({r.LocalPosition().x, r.LocalPosition().y}, {-640, -360}, "anchored at lower left");

    r.SetAnchoredPosition({30, 40});
    ExpectNear({r.LocalPosition().x, r.LocalPosition().y}, {-610, -320}, "anchored moves local");

    // The anchored position is worked out again from the local one: the centre is (640, 360) away
    // from the lower left anchor. The z value is kept beside it.
    r.SetLocalPosition({0, 0, 5});  // a plain transform write
    ExpectNear(r.AnchoredPosition(), {640, 360}, "local moves anchored");
    EXPECT_FLOAT_EQ(r.LocalPosition().z, 5.0f);

    // The anchor is at the screen's origin and a unit is a pixel, so world and anchored positions
    // are equal here.
    r.SetPosition({100, 100, 0});  // world write: screen pixels on an overlay canvas
    ExpectNear(r.AnchoredPosition(), {100, 100}, "world position moves anchored");

    // A pivot change keeps the anchored position: the rectangle moves around the pivot point.
    r.SetPivot({0, 0});
    ExpectNear(r.AnchoredPosition(), {100, 100}, "pivot keeps anchored");
    EXPECT_EQ(r.GetRect(), (Rect{0, 0, 100, 100}));
}

TEST_F(LayoutRectTest, OffsetsEditEdgesWithoutMovingTheOther) {
    Canvas& canvas = MakeCanvas("Canvas");
    LayoutRect& r = MakeRect("r", canvas.Owner(), {0, 0}, {0, 0});
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    // Offsets are distances from the edges of the anchor span to those of the rect. Positive
    // values move the lower left inwards, negative ones the upper right.
    r.SetOffsetMin({10, 20});
    r.SetOffsetMax({-30, -40});
    ExpectNear(r.OffsetMin(), {10, 20}, "offset min");
    ExpectNear(r.OffsetMax(), {-30, -40}, "offset max");
    // Measured from the parent's pivot in its centre, so the left edge is at -640 + 10 = -630 and
    // the right at 640 - 30 = 610.
    const Rect inParent = r.RectInParent();
    EXPECT_NEAR(inParent.XMin(), -640 + 10, 1e-3);
    EXPECT_NEAR(inParent.YMin(), -360 + 20, 1e-3);
    EXPECT_NEAR(inParent.XMax(), 640 - 30, 1e-3);
    EXPECT_NEAR(inParent.YMax(), 360 - 40, 1e-3);

    // The anchors still span 1280 units, so a width of 100 needs a size delta of 100 - 1280 =
    // -1180. Writing 100 as the delta would give 1380.
    r.SetSizeOnAxis(LayoutRect::Axis::Horizontal, 100);
    EXPECT_NEAR(r.GetRect().width, 100, 1e-3);
}

// A zero-size parent makes the anchor span zero, so even stretched anchors leave the size delta as
// the whole size, 10 x 20. The anchor point falls on the parent's origin, which makes local and
// anchored position equal.
TEST_F(LayoutRectTest, ParentWithoutLayoutRectCountsAsZeroSize) {
    SceneObject& plain = SceneObject::Create("plain");
    SceneObject& o = SceneObject::Create("o", &plain);
    LayoutRect& r = o.ReplaceTransform<LayoutRect>();
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeDelta({10, 20});
    r.SetAnchoredPosition({3, 4});
    EXPECT_EQ(r.GetRect(), (Rect{-5, -10, 10, 20}));
    ExpectNear({r.LocalPosition().x, r.LocalPosition().y}, {3, 4}, "local");
}

TEST_F(LayoutRectTest, ScreenResizeFollowedByCanvasRefresh) {
    Canvas& canvas = MakeCanvas("Canvas");
    LayoutRect& full = MakeRect("full", canvas.Owner(), {0, 0}, {0, 0});
    full.SetAnchorMin({0, 0});
    full.SetAnchorMax({1, 1});
    Screen::SetResolution(1080, 2400);
    // The new resolution reaches the rect through the canvas, so a frame has to pass before the
    // stretched child can be read.
    Frame();  // the canvas refreshes every frame
    EXPECT_EQ(full.GetRect(), (Rect{-540, -1200, 1080, 2400}));
    const auto corners = full.WorldCorners();
    ExpectNear({corners[2].x, corners[2].y}, {1080, 2400}, "covers the new screen");
}

TEST_F(LayoutRectTest, ReplacingThePlainTransformKeepsThePlacement) {
    Canvas& canvas = MakeCanvas("Canvas");
    SceneObject& o = SceneObject::Create("o", &canvas.Owner());
    o.GetTransform().SetLocalPosition({12, 34, 0});
    // The object already has its parent and placement when the transform is swapped. The position
    // must carry over, and the anchored position has to be derived from it.
    LayoutRect& r = o.ReplaceTransform<LayoutRect>();
    ExpectNear({r.LocalPosition().x, r.LocalPosition().y}, {12, 34}, "kept");
    ExpectNear(r.AnchoredPosition(), {12, 34}, "centre anchors: anchored = local");
}

}  // namespace
}  // namespace engine
