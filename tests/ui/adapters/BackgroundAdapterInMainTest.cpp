/*
 * Checks how a background picture is fitted to the canvas or screen above it. The fixture builds a
 * canvas and hangs a rect with the adapter under it; the fitting tests then run Frame() before
 * they read anything, because the fit is made during a frame and not when a field is set. In cover
 * mode the size delta changes and the scale stays, while in scale mode the scale changes and the
 * size delta stays. Tables hold the worked sizes and ratios, and the last one lists set-ups that
 * must leave both alone.
 */
#include "ui/adapters/BackgroundAdapterInMain.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSizer.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/Screen.h"
#include "tests/ui/adapters/AdapterFixture.h"

namespace {

using engine::Screen;
using engine::Vector2;
using engine::Vector3;

class BackgroundTest : public adapters_test::AdapterFixture {
protected:
    // A canvas whose size is set by hand: a world-space canvas is not sized to the screen.
    engine::LayoutRect& SizedCanvas(Vector2 size) {
        engine::SceneObject& o = engine::SceneObject::Create("World");
        auto& canvas = o.AddComponent<engine::Canvas>();
        canvas.renderMode = engine::RenderMode::WorldSpace;
        engine::LayoutRect& rect = canvas.Rect();
        rect.SetSizeDelta(size);
        return rect;
    }

    // A background with a recognisable size and scale, so that "changed nothing" shows.
    BackgroundAdapterInMain& Background(engine::SceneObject* parent, bool isScale,
                                        Vector2 texture = {750.0f, 1334.0f}) {
        // The mode and the picture size are written after the component is added but before the
        // first Frame(), so a test controls what the first fit sees. A null parent gives a
        // background with no canvas above it.
        engine::LayoutRect& rect = RectChild("Background", parent);
        rect.SetSizeDelta(kUntouchedSize);
        auto& bg = rect.Owner().AddComponent<BackgroundAdapterInMain>();
        bg.IsScale = isScale;
        bg.textureOriginSize = texture;
        return bg;
    }

    static engine::LayoutRect& RectOf(BackgroundAdapterInMain& bg) {
        // The reference form of dynamic_cast throws std::bad_cast when the transform is not a
        // LayoutRect, so a wrongly built object fails the test instead of being read as a rect.
        return dynamic_cast<engine::LayoutRect&>(bg.GetTransform());
    }

    // A screen-space canvas with a scaler that keeps one canvas unit per pixel, so the canvas is
    // the size of the screen.
    engine::SceneObject& ScaledCanvas(const char* name, Vector2 reference) {
        engine::SceneObject& o = RootCanvas(name);
        o.AddComponent<engine::CanvasSizer>().referenceResolution = reference;
        return o;
    }

    // Equal to none of the sizes expected from a cover fit, so an unwanted resize cannot pass for
    // an untouched rect.
    static constexpr Vector2 kUntouchedSize{123.0f, 45.0f};
};

TEST_F(BackgroundTest, StartsInCoverModeForATallPicture) {
    engine::SceneObject& o = engine::SceneObject::Create("Fresh");
    auto& bg = o.AddComponent<BackgroundAdapterInMain>();
    EXPECT_FALSE(bg.IsScale);
    EXPECT_EQ(bg.textureOriginSize, Vector2(750.0f, 1334.0f));
}

struct CoverCase {
    const char* name;
    Vector2 canvas;
    Vector2 texture;
    // The expected size delta in whole units. The matched side is rounded up first, and the other
    // side is computed from that rounded value and rounded up as well. A canvas 1080.4 wide gives
    // 1081, then 1081 * 1334 / 750 = 1922.7 gives 1923; computed from the unrounded width it would
    // be 1922.
    Vector2 size;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct; without it a failing case is printed as raw bytes.
void PrintTo(const CoverCase& c, std::ostream* os) {
    *os << c.name;
}

class BackgroundCover : public BackgroundTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(BackgroundCover, CoversTheCanvasAtThePicturesAspect) {
    const CoverCase& c = GetParam();
    engine::LayoutRect& canvas = SizedCanvas(c.canvas);
    BackgroundAdapterInMain& bg = Background(&canvas.Owner(), false, c.texture);
    Frame();
    const Vector2 size = RectOf(bg).SizeDelta();
    EXPECT_EQ(size, c.size);
    // The exact size is checked above; these two lines state the rule behind it, so a table row
    // whose expected size left a strip of canvas bare would fail as well.
    EXPECT_GE(size.x, c.canvas.x);
    EXPECT_GE(size.y, c.canvas.y);
    EXPECT_EQ(bg.GetTransform().LocalScale(), Vector3::One()) << "cover mode does not scale";
}

// The picture's aspect decides the side to match. On 1080 x 2400 the canvas aspect is 0.45 and the
// picture's 0.562 is wider, so the height is matched and the width is 2400 * 750 / 1334 = 1349.3,
// rounded up to 1350. Equal aspects take the width branch, and there both sides come out as the
// canvas itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundCover,
    ::testing::Values(
        // 750 / 1334 = 0.56222 is not wider than 1080 / 1920 = 0.5625: match the width.
        CoverCase{"NarrowerPictureMatchesWidth", {1080, 1920}, {750, 1334}, {1080, 1921}},
        CoverCase{"SquareCanvas", {1000, 1000}, {750, 1334}, {1000, 1779}},
        CoverCase{"WiderPictureMatchesHeight", {1080, 2400}, {750, 1334}, {1350, 2400}},
        CoverCase{"EqualAspects", {750, 1334}, {750, 1334}, {750, 1334}},
        CoverCase{"LandscapePictureOnPortraitCanvas", {1080, 1920}, {1920, 1080}, {3414, 1920}},
        CoverCase{"FractionalCanvasRoundsUp", {1080.4f, 1920}, {750, 1334}, {1081, 1923}},
        CoverCase{"PortraitPictureOnLandscapeCanvas", {1920, 1080}, {750, 1334}, {1920, 3416}},
        CoverCase{"SquarePicture", {2048, 1536}, {1024, 1024}, {2048, 2048}}),
    [](const auto& info) { return std::string(info.param.name); });

// The fit is repeated, not made once: the same background goes from matching the width to matching
// the height when the screen grows taller.
TEST_F(BackgroundTest, CoverFollowsTheCanvasAsTheScreenChanges) {
    Screen::SetResolution(1080, 1920);
    engine::SceneObject& canvas = RootCanvas();
    BackgroundAdapterInMain& bg = Background(&canvas, false);
    Frame();
    EXPECT_EQ(RectOf(bg).SizeDelta(), Vector2(1080, 1921));
    Screen::SetResolution(1080, 2400);
    // Refreshed before the frame, so that the root canvas has the new screen size when the adapter
    // measures it.
    engine::Canvas::RefreshAllCanvases();
    Frame();
    EXPECT_EQ(RectOf(bg).SizeDelta(), Vector2(1350, 2400));
}

TEST_F(BackgroundTest, CoverUsesTheNearestCanvasAbove) {
    // A fit to this outer canvas would be 2000 x 3558, far from the expected 1350 x 2400, so the
    // result tells which canvas was measured.
    engine::LayoutRect& outer = SizedCanvas({2000, 2000});
    engine::LayoutRect& inner = RectChild("Inner", &outer.Owner());
    inner.Owner().AddComponent<engine::Canvas>();
    inner.SetSizeDelta({1080, 2400});
    // A plain rect between the canvas and the background: the adapter has to search upwards past a
    // parent that has no canvas of its own.
    engine::LayoutRect& holder = RectChild("Holder", &inner.Owner());
    BackgroundAdapterInMain& bg = Background(&holder.Owner(), false);
    Frame();
    EXPECT_EQ(RectOf(bg).SizeDelta(), Vector2(1350, 2400));
}

struct ScaleCase {
    const char* name;
    int screenWidth, screenHeight;
    Vector2 reference;
    // The expected factor for all three axes: the larger of screen width / reference width and
    // screen height / reference height.
    float k;
};
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class BackgroundScale : public BackgroundTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(BackgroundScale, ScalesByTheLargerRatioToTheReference) {
    const ScaleCase& c = GetParam();
    Screen::SetResolution(c.screenWidth, c.screenHeight);
    engine::SceneObject& canvas = ScaledCanvas("Canvas", c.reference);
    engine::LayoutRect& holder = RectChild("Holder", &canvas);
    // The holder carries no scaler, so the adapter must find the one on the canvas further up.
    BackgroundAdapterInMain& bg = Background(&holder.Owner(), true);
    Frame();
    const Vector3 s = bg.GetTransform().LocalScale();
    EXPECT_FLOAT_EQ(s.x, c.k);
    EXPECT_FLOAT_EQ(s.y, c.k);
    EXPECT_FLOAT_EQ(s.z, c.k);
    EXPECT_EQ(RectOf(bg).SizeDelta(), kUntouchedSize) << "scale mode does not resize";
}

// The larger ratio is taken so that the picture leaves no gap on either axis. For the tablet 2048
// / 750 = 2.73 stands against 1536 / 1334 = 1.15, and 2.73 wins. Factors below 1 are allowed too:
// 1280 / 1920 shrinks the picture to two thirds.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundScale,
    ::testing::Values(
        // 1080 / 750 = 1.44 beats 1920 / 1334 = 1.4393.
        ScaleCase{"WidthRatioLarger", 1080, 1920, {750, 1334}, 1.44f},
        ScaleCase{"HeightRatioLarger", 1334, 750, {750, 1334}, 1334.0f / 750.0f},
        ScaleCase{"ScreenAtTheReference", 800, 600, {800, 600}, 1.0f},
        ScaleCase{"SmallerThanTheReference", 1280, 720, {1920, 1080}, 1280.0f / 1920.0f},
        ScaleCase{"TabletAgainstPhoneReference", 2048, 1536, {750, 1334}, 2048.0f / 750.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackgroundTest, TheScalerFoundFirstIsKeptUntilItIsDestroyed) {
    Screen::SetResolution(1080, 1920);
    engine::SceneObject& first = ScaledCanvas("First", {750, 1334});
    // Against this reference both ratios are 2 (1080 / 540 and 1920 / 960), so a scale of 1.44 or
    // 2 shows which scaler was used.
    engine::SceneObject& second = ScaledCanvas("Second", {540, 960});
    BackgroundAdapterInMain& bg = Background(&first, true);
    Frame();
    EXPECT_FLOAT_EQ(bg.GetTransform().LocalScale().x, 1.44f);

    // Moving the background under the other canvas does not start a new search while the scaler
    // already found is alive.
    bg.Owner().SetParent(&second);
    Frame();
    EXPECT_FLOAT_EQ(bg.GetTransform().LocalScale().x, 1.44f) << "still the first scaler";

    // Destroy only marks the scaler, so the first frame below may still use it. By the second it
    // is gone, and the adapter has to look again and finds the scaler above its present parent.
    engine::Object::Destroy(first.GetComponent<engine::CanvasSizer>());
    Frame();  // destroyed at the end of this frame
    Frame();
    EXPECT_FLOAT_EQ(bg.GetTransform().LocalScale().x, 2.0f);
}

TEST_F(BackgroundTest, SwitchingTheModeTakesEffectNextFrame) {
    Screen::SetResolution(1080, 1920);
    engine::SceneObject& canvas = ScaledCanvas("Canvas", {750, 1334});
    BackgroundAdapterInMain& bg = Background(&canvas, false);
    Frame();
    EXPECT_EQ(RectOf(bg).SizeDelta(), Vector2(1080, 1921));
    EXPECT_EQ(bg.GetTransform().LocalScale(), Vector3::One());
    // The field is read in each frame, so no call is needed to apply the change. Cover mode's size
    // is not undone, which leaves the picture both resized and scaled.
    bg.IsScale = true;
    Frame();
    EXPECT_FLOAT_EQ(bg.GetTransform().LocalScale().x, 1.44f);
    EXPECT_EQ(RectOf(bg).SizeDelta(), Vector2(1080, 1921)) << "the cover size stays";
}

// Set-ups in which the adapter has nothing to fit to: size and scale stay, every frame.
struct InertCase {
    // Later fields depend on earlier ones: the scaler flag is used only with a canvas, and the
    // reference only with a scaler.
    const char* name;
    bool isScale;
    bool canvas;        // a screen-space canvas above
    bool scaler;        // with a scaler on it
    Vector2 reference;  // the scaler's reference resolution
    Vector2 texture;    // the picture size
    int screenW, screenH;
};
void PrintTo(const InertCase& c, std::ostream* os) {
    *os << c.name;
}

class BackgroundInert : public BackgroundTest, public ::testing::WithParamInterface<InertCase> {};

TEST_P(BackgroundInert, ChangesNothing) {
    const InertCase& c = GetParam();
    Screen::SetResolution(c.screenW, c.screenH);
    engine::SceneObject* parent = nullptr;
    if (c.canvas) {
        parent = c.scaler ? &ScaledCanvas("Canvas", c.reference) : &RootCanvas();
    }
    BackgroundAdapterInMain& bg = Background(parent, c.isScale, c.texture);
    // Several frames, so that a change made later than the first one, or one that builds up, would
    // show too.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(RectOf(bg).SizeDelta(), kUntouchedSize);
    EXPECT_EQ(bg.GetTransform().LocalScale(), Vector3::One());
    // Having nothing to fit to is an ordinary state and must be silent, since anything logged here
    // would be logged again in every frame.
    EXPECT_EQ(capture.Sink().Count(engine::LogKind::Exception), 0u);
    EXPECT_EQ(capture.Sink().Count(engine::LogKind::Error), 0u);
}

// The zero sizes would put a zero into a division, giving an infinite or undefined factor. The
// negative picture needs its own row because -750 / -1334 is the ordinary aspect 0.562, so a test
// of the aspect alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundInert,
    ::testing::Values(
        InertCase{"CoverWithoutCanvas", false, false, false, {}, {750, 1334}, 1080, 1920},
        InertCase{"ScaleWithoutAnything", true, false, false, {}, {750, 1334}, 1080, 1920},
        InertCase{"ScaleWithCanvasButNoScaler", true, true, false, {}, {750, 1334}, 1080, 1920},
        InertCase{"CoverPictureWithoutHeight", false, true, false, {}, {750, 0}, 1080, 1920},
        InertCase{"CoverPictureWithoutWidth", false, true, false, {}, {0, 1334}, 1080, 1920},
        InertCase{"CoverPictureOfNegativeSize", false, true, false, {}, {-750, -1334}, 1080, 1920},
        InertCase{"CoverCanvasOfNoSize", false, true, false, {}, {750, 1334}, 0, 0},
        InertCase{"ScaleReferenceOfNoSize", true, true, true, {0, 0}, {750, 1334}, 1080, 1920},
        InertCase{
            "ScaleReferenceWithoutHeight", true, true, true, {750, 0}, {750, 1334}, 1080, 1920}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
