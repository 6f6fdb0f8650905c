/*
 * Checks the conversions between screen pixels, world points and a rect's own space, on overlay
 * canvases and through a camera. A test builds a canvas, places a rect on it, sends a pixel
 * through RectUtility and compares the result with values worked out from the 1280 x 720 screen. A
 * null camera selects the overlay case, where world units are pixels. The point queries give a
 * result that tests false when there is no hit, so it is checked before it is read.
 */
#include <gtest/gtest.h>

#include "platform/ui/Camera.h"
#include "platform/ui/RectUtility.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace engine {
namespace {

using uitest::UiTest;

// The camera sits at z = -10 and looks along +z, so a canvas at plane distance 10 lies in the
// plane z = 0.
class CoordinatesTest : public UiTest {
protected:
    Camera& MakeCamera(bool orthographic) {
        SceneObject& o = SceneObject::Create("cam");
        Camera& cam = o.AddComponent<Camera>();
        cam.orthographic = orthographic;
        cam.orthographicSize = 3.6f;  // 720 pixels over 7.2 units: 100 pixels per unit
        o.GetTransform().SetPosition({0, 0, -10});
        return cam;
    }
    Canvas& CameraCanvas(Camera& cam, float planeDistance) {
        SceneObject& o = SceneObject::Create("camCanvas");
        Canvas& c = o.AddComponent<Canvas>();
        c.renderMode = RenderMode::ScreenSpaceCamera;
        c.worldCamera = &cam;
        c.planeDistance = planeDistance;
        // Comes after the camera and distance are set, because it places and scales the canvas
        // from them. The tests read the canvas rect without running a frame first.
        c.Refresh();
        return c;
    }
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// The canvas centre is pixel (640, 360), so the rect's pivot is at (740, 410) and pixel (750, 430)
// is (10, 20) from it.
TEST_F(CoordinatesTest, OverlayWorldUnitsAreScreenPixels) {
    Canvas& c = MakeCanvas("C");
    LayoutRect& r = MakeRect("r", c.Owner(), {100, 50}, {200, 200});
    auto world = RectUtility::ScreenPointToWorldPointInRectangle(r, {750, 430}, nullptr);
    ASSERT_TRUE(world);
    ExpectNear(*world, {750, 430, 0});
    auto local = RectUtility::ScreenPointToLocalPointInRectangle(r, {750, 430}, nullptr);
    ASSERT_TRUE(local);
    EXPECT_NEAR(local->x, 10, 1e-3);
    EXPECT_NEAR(local->y, 20, 1e-3);
    // Without a camera the z of 3 is dropped and x and y pass through unchanged.
    const Vector2 back = RectUtility::WorldToScreen(nullptr, {750, 430, 3});
    EXPECT_EQ(back, (Vector2{750, 430}));
    // The rect is 200 wide around x = 740, so its right edge is 840. A point on that edge counts
    // as inside, one pixel further does not.
    EXPECT_TRUE(RectUtility::RectangleContainsScreenPoint(r, {840, 460}, nullptr));
    EXPECT_FALSE(RectUtility::RectangleContainsScreenPoint(r, {841, 460}, nullptr));
}

TEST_F(CoordinatesTest, OrthographicCameraCanvas) {
    Camera& cam = MakeCamera(true);
    Canvas& c = CameraCanvas(cam, 10);
    // 720 canvas units must fit into 7.2 world units, hence a scale of 0.01.
    EXPECT_NEAR(c.Rect().LocalScale().x, 0.01f, 1e-6);
    LayoutRect& r = MakeRect("r", c.Owner(), {100, 50}, {200, 200});
    ExpectNear(r.Position(), {1, 0.5f, 0});
    auto world = RectUtility::ScreenPointToWorldPointInRectangle(r, {750, 430}, &cam);
    ASSERT_TRUE(world);
    // The pixel is (110, 70) from the screen centre; at 100 pixels per unit that is (1.1, 0.7) in
    // the world. Taking off the rect's (1, 0.5) and dividing by 0.01 gives the local (10, 20).
    ExpectNear(*world, {1.1f, 0.7f, 0});
    auto local = RectUtility::ScreenPointToLocalPointInRectangle(r, {750, 430}, &cam);
    ASSERT_TRUE(local);
    EXPECT_NEAR(local->x, 10, 1e-2);
    EXPECT_NEAR(local->y, 20, 1e-2);
    const Vector2 screen = RectUtility::WorldToScreen(&cam, {1.1f, 0.7f, 0});
    EXPECT_NEAR(screen.x, 750, 1e-2);
    EXPECT_NEAR(screen.y, 430, 1e-2);
}

TEST_F(CoordinatesTest, PerspectiveCameraCanvasFillsTheView) {
    Camera& cam = MakeCamera(false);
    Canvas& c = CameraCanvas(cam, 10);
    const auto corners = c.Rect().WorldCorners();
    for (int i = 0; i < 4; ++i) {
        const Vector3 s = cam.WorldToScreen(corners[static_cast<std::size_t>(i)]);
        // Corners run lower left, upper left, upper right, lower right, so 0 and 1 share the left
        // edge and 0 and 3 the bottom. The z of a screen point is its distance in front of the
        // camera, here the plane distance.
        EXPECT_NEAR(s.x, (i == 0 || i == 1) ? 0 : 1280, 1e-2) << "corner " << i;
        EXPECT_NEAR(s.y, (i == 0 || i == 3) ? 0 : 720, 1e-2) << "corner " << i;
        EXPECT_NEAR(s.z, 10, 1e-3);
    }
    LayoutRect& r = MakeRect("r", c.Owner(), {0, 0}, {100, 100});
    // The canvas is scaled to fill the view at its distance, so one canvas unit still covers one
    // pixel in perspective: (650, 380) is (10, 20) from the centre.
    auto local = RectUtility::ScreenPointToLocalPointInRectangle(r, {650, 380}, &cam);
    ASSERT_TRUE(local);
    EXPECT_NEAR(local->x, 10, 1e-2);
    EXPECT_NEAR(local->y, 20, 1e-2);
    // Screen -> world -> screen comes back for any depth.
    const Vector3 w = cam.ScreenToWorld({100, 600, 25});
    ExpectNear(cam.WorldToScreen(w), {100, 600, 25});
}

TEST_F(CoordinatesTest, NoPointWhenTheLineOfSightMissesThePlane) {
    Canvas& c = MakeCanvas("C");
    LayoutRect& edgeOn = MakeRect("edgeOn", c.Owner(), {0, 0}, {100, 100});
    // Turned by 90 degrees about y, the rect's plane runs along z, parallel to the overlay line of
    // sight. The two never cross at one point, even though the pixel is right at the rect's
    // centre.
    edgeOn.SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(RectUtility::ScreenPointToWorldPointInRectangle(edgeOn, {640, 360}, nullptr));

    Camera& cam = MakeCamera(true);
    SceneObject& behind = SceneObject::Create("behind");
    LayoutRect& r = behind.ReplaceTransform<LayoutRect>();
    r.SetPosition({0, 0, -20});  // behind the camera at z = -10
    EXPECT_FALSE(RectUtility::ScreenPointToLocalPointInRectangle(r, {640, 360}, &cam));
}

}  // namespace
}  // namespace engine
