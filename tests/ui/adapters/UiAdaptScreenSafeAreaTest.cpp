/*
 * Checks that a view's anchors are set to the screen's safe area, expressed as fractions of the
 * screen size. Each test sets the faked screen through Show(), and those about a fit build a view
 * with SafeView(), run frames and compare anchors. The first frame clears the offsets and fits the
 * anchors. Later fits follow a change of orientation, or make up for a fit that was put off
 * because the screen had no size.
 */
#include "ui/adapters/UiAdaptScreenSafeArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/math/Vector2.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Screen.h"
#include "tests/ui/adapters/AdapterFixture.h"

namespace {

using engine::Rect;
using engine::Screen;
using engine::ScreenOrientation;
using engine::Vector2;

// The tolerance absorbs float division but not a wrong pixel: on a side of 2400 pixels one pixel
// is 1 / 2400 = 0.0004, about forty times the margin. The label tells apart the several calls
// within one test.
void ExpectNear(Vector2 got, Vector2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

class SafeAreaTest : public adapters_test::AdapterFixture {
protected:
    // A safe-area view under a root canvas that covers the screen; its rect starts off-centre
    // and sized, so that the first fit has something to undo.
    engine::LayoutRect& SafeView() {
        // Made after Show() in the tests, so that the canvas and the view start out with the
        // screen already set.
        engine::SceneObject& canvas = RootCanvas();
        engine::LayoutRect& rect = RectChild("Safe", &canvas);
        rect.SetAnchorMin({0.3f, 0.3f});
        rect.SetAnchorMax({0.4f, 0.6f});
        rect.SetAnchoredPosition({12.0f, -7.0f});
        rect.SetSizeDelta({50.0f, 80.0f});
        // Added last, when the rect already has its odd anchors and offsets. Adding the component
        // changes none of them; the first frame does.
        rect.Owner().AddComponent<UiAdaptScreenSafeArea>();
        return rect;
    }

    // Sets all three values together, since a fit reads the size and the safe area at the moment
    // the orientation changes. No frame runs here, so the view sees the three changes as one.
    static void Show(int width, int height, Rect safe, ScreenOrientation orientation) {
        Screen::SetResolution(width, height);
        Screen::SetSafeArea(safe);
        Screen::SetOrientation(orientation);
    }
};

struct SafeAreaCase {
    const char* name;
    int width, height;
    Rect safe;
    ScreenOrientation orientation;
    // Expected anchors: the safe area's lower left and upper right corners, each divided by the
    // screen size. For 1080 x 2400 with Rect(0, 96, 1080, 2262) the lower one is 96 / 2400 = 0.04
    // and the upper one (96 + 2262) / 2400 = 0.9825.
    Vector2 anchorMin, anchorMax;
};
void PrintTo(const SafeAreaCase& c, std::ostream* os) {
    *os << c.name;
}

class SafeAreaFit : public SafeAreaTest, public ::testing::WithParamInterface<SafeAreaCase> {};

TEST_P(SafeAreaFit, FirstFrameCoversExactlyTheSafeArea) {
    const SafeAreaCase& c = GetParam();
    Show(c.width, c.height, c.safe, c.orientation);
    engine::LayoutRect& rect = SafeView();
    Frame();
    ExpectNear(rect.AnchorMin(), c.anchorMin, "anchor min");
    ExpectNear(rect.AnchorMax(), c.anchorMax, "anchor max");
    // Offsets are added to what the anchors give, so both must be zero or the rect would miss the
    // safe area even with correct anchors.
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(rect.SizeDelta(), Vector2(0.0f, 0.0f));
    // The canvas maps its units to screen pixels, so the rect's corners are the safe area's.
    const auto corners = rect.WorldCorners();
    // Corner 0 is the lower left and corner 2 the upper right. The margin is wider than for the
    // anchors because these are pixel values in the thousands, where a float is coarser.
    EXPECT_NEAR(corners[0].x, c.safe.x, 1e-2f);
    EXPECT_NEAR(corners[0].y, c.safe.y, 1e-2f);
    EXPECT_NEAR(corners[2].x, c.safe.x + c.safe.width, 1e-2f);
    EXPECT_NEAR(corners[2].y, c.safe.y + c.safe.height, 1e-2f);
}

// Landscape row: 132 / 2400 = 0.055 and (132 + 2136) / 2400 = 0.945 across, 63 / 1080 = 0.0583 and
// 1080 / 1080 = 1 upwards. The odd sizes have no short decimal form, so that row writes its
// fractions out, with 102 + 2202 = 2304 as the top edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeAreaFit,
    ::testing::Values(SafeAreaCase{"TallPhoneWithNotchAndBar", 1080, 2400, Rect(0, 96, 1080, 2262),
                                   ScreenOrientation::Portrait, Vector2(0.0f, 0.04f),
                                   Vector2(1.0f, 0.9825f)},
                      SafeAreaCase{"WholeScreenSafe", 1280, 720, Rect(0, 0, 1280, 720),
                                   ScreenOrientation::LandscapeLeft, Vector2(0.0f, 0.0f),
                                   Vector2(1.0f, 1.0f)},
                      SafeAreaCase{"LandscapeCutOutsOnBothSides", 2400, 1080,
                                   Rect(132, 63, 2136, 1017), ScreenOrientation::LandscapeRight,
                                   Vector2(0.055f, 0.058333333f), Vector2(0.945f, 1.0f)},
                      SafeAreaCase{"OddPixelSizes", 1125, 2436, Rect(0, 102, 1125, 2202),
                                   ScreenOrientation::Portrait, Vector2(0.0f, 102.0f / 2436.0f),
                                   Vector2(1.0f, 2304.0f / 2436.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SafeAreaTest, ASafeAreaChangeWithoutATurnIsNotFollowed) {
    Show(1080, 2400, Rect(0, 96, 1080, 2262), ScreenOrientation::Portrait);
    engine::LayoutRect& rect = SafeView();
    Frame();
    // Had this been followed, the anchors would be 200 / 2400 = 0.083 and 2200 / 2400 = 0.917. The
    // orientation is the same, so the fit from the first frame stands.
    Screen::SetSafeArea(Rect(0, 200, 1080, 2000));  // a system bar appears
    Frame();
    Frame();
    ExpectNear(rect.AnchorMin(), {0.0f, 0.04f}, "anchor min");
    ExpectNear(rect.AnchorMax(), {1.0f, 0.9825f}, "anchor max");
}

// The second turn keeps the resolution at 2400 x 1080, so only the orientation can reveal it; a
// comparison of screen sizes would miss it.
TEST_F(SafeAreaTest, EachTurnRefitsToTheSafeAreaOfThatMoment) {
    Show(1080, 2400, Rect(0, 96, 1080, 2262), ScreenOrientation::Portrait);
    engine::LayoutRect& rect = SafeView();
    Frame();

    Show(2400, 1080, Rect(132, 63, 2136, 1017), ScreenOrientation::LandscapeLeft);
    Frame();
    ExpectNear(rect.AnchorMin(), {0.055f, 0.058333333f}, "landscape min");
    ExpectNear(rect.AnchorMax(), {0.945f, 1.0f}, "landscape max");

    // Turned on to the other landscape side: the notch is now on the right.
    Show(2400, 1080, Rect(96, 63, 2172, 1017), ScreenOrientation::LandscapeRight);
    Frame();
    // Only the left edge differs from the first landscape fit: 96 / 2400 = 0.04. The right edge is
    // 96 + 2172 = 2268, the same pixel as 132 + 2136.
    ExpectNear(rect.AnchorMin(), {0.04f, 0.058333333f}, "other side min");
    ExpectNear(rect.AnchorMax(), {0.945f, 1.0f}, "other side max");

    // Offsets stay as the first frame set them.
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(rect.SizeDelta(), Vector2(0.0f, 0.0f));
}

TEST_F(SafeAreaTest, NothingHappensBeforeTheFirstFrame) {
    Show(1080, 2400, Rect(0, 96, 1080, 2262), ScreenOrientation::Portrait);
    engine::LayoutRect& rect = SafeView();
    EXPECT_EQ(rect.AnchorMin(), Vector2(0.3f, 0.3f));
    EXPECT_EQ(rect.SizeDelta(), Vector2(50.0f, 80.0f));
}

TEST_F(SafeAreaTest, WithoutALayoutRectItChangesNothing) {
    engine::SceneObject& plain = engine::SceneObject::Create("Plain");
    plain.GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    plain.AddComponent<UiAdaptScreenSafeArea>();
    Frame();
    // Sets an orientation after the first frame, so the path for a turn also runs on an object
    // that has no rect.
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Frame();
    EXPECT_EQ(dynamic_cast<engine::LayoutRect*>(&plain.GetTransform()), nullptr);
    EXPECT_EQ(plain.GetTransform().LocalPosition(), engine::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(capture.Sink().Count(engine::LogKind::Exception), 0u);
}

TEST_F(SafeAreaTest, AScreenOfNoSizeKeepsTheAnchorsUntilItHasASize) {
    Show(1080, 2400, Rect(0, 96, 1080, 2262), ScreenOrientation::Portrait);
    engine::LayoutRect& rect = SafeView();
    Frame();
    // The anchors are divided by the screen size, so fitting now would be 0 / 0. The frame must
    // leave the previous anchors in place.
    Show(0, 0, Rect(0, 0, 0, 0), ScreenOrientation::LandscapeLeft);
    Frame();
    ExpectNear(rect.AnchorMin(), {0.0f, 0.04f}, "anchor min");
    ExpectNear(rect.AnchorMax(), {1.0f, 0.9825f}, "anchor max");
    // The turn was not fitted, so it is fitted once the screen reports its size.
    Show(2400, 1080, Rect(132, 63, 2136, 1017), ScreenOrientation::LandscapeLeft);
    Frame();
    ExpectNear(rect.AnchorMin(), {0.055f, 0.058333333f}, "landscape min");
    ExpectNear(rect.AnchorMax(), {0.945f, 1.0f}, "landscape max");
}

TEST_F(SafeAreaTest, AFirstFrameOnAScreenOfNoSizeFitsOnceTheScreenHasOne) {
    Show(0, 0, Rect(0, 0, 0, 0), ScreenOrientation::Portrait);
    engine::LayoutRect& rect = SafeView();
    Frame();
    // The first frame still stretches the rect over its whole parent; only the division by the
    // screen size is put off. The fit then comes without any turn, as the orientation is Portrait
    // throughout.
    EXPECT_EQ(rect.AnchorMin(), Vector2(0.0f, 0.0f)) << "stretched by the first frame";
    EXPECT_EQ(rect.AnchorMax(), Vector2(1.0f, 1.0f));
    Show(1080, 2400, Rect(0, 96, 1080, 2262), ScreenOrientation::Portrait);
    Frame();
    ExpectNear(rect.AnchorMin(), {0.0f, 0.04f}, "anchor min");
    ExpectNear(rect.AnchorMax(), {1.0f, 0.9825f}, "anchor max");
}

}  // namespace
