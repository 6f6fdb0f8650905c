/*
 * Checks which graphics lie under a screen point and in what order the raycaster returns them,
 * topmost first. Each test builds a small hierarchy with the fixture's helpers, then compares the
 * names from HitsAt with the full expected list, so a missing hit and a wrong order both fail.
 * Points are screen pixels, and images at offset {0, 0} from a centred parent surround {640, 360}.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Camera.h"
#include "platform/ui/UiRaycaster.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace engine {
namespace {

using uitest::UiTest;
using Names = std::vector<std::string>;

class RaycastTest : public UiTest {
protected:
    // Refreshing first brings the canvases up to date with whatever the test has just set, since
    // no Frame runs between a change and the query.
    Names HitsAt(Vector2 p) {
        Canvas::RefreshAllCanvases();
        Names names;
        for (const PointerHit& r : UiRaycaster::RaycastAll(p)) names.push_back(r.hitObject->Name());
        return names;
    }
    const Vector2 centre{640, 360};
};

TEST_F(RaycastTest, HigherSortingOrderCanvasIsOnTopWhateverTheHierarchy) {
    Canvas& a = MakeCanvas("A", 0);
    Canvas& b = MakeCanvas("B", 5);
    MakeImage("inA", a.Owner(), {0, 0}, {200, 200});
    MakeImage("inB", b.Owner(), {0, 0}, {200, 200});
    EXPECT_EQ(HitsAt(centre), (Names{"inB", "inA"}));
    a.sortingOrder = 9;
    EXPECT_EQ(HitsAt(centre), (Names{"inA", "inB"}));
    a.sortingOrder = 5;  // a tie: the later canvas in the hierarchy is drawn last, on top
    EXPECT_EQ(HitsAt(centre), (Names{"inB", "inA"}));
}

TEST_F(RaycastTest, LaterSiblingsAndChildrenAreOnTop) {
    Canvas& c = MakeCanvas("C");
    Image& panel = MakeImage("panel", c.Owner(), {0, 0}, {400, 400});
    MakeImage("first", panel.Owner(), {0, 0}, {100, 100});
    // first spans x 590 .. 690 and second, shifted by 20, spans 610 .. 710, so both cover 640 and
    // 660. inner is 10 wide around 660, so only that point reaches it.
    Image& second = MakeImage("second", panel.Owner(), {20, 0}, {100, 100});
    MakeImage("inner", second.Owner(), {0, 0}, {10, 10});
    EXPECT_EQ(HitsAt(centre), (Names{"second", "first", "panel"}));
    EXPECT_EQ(HitsAt({660, 360}), (Names{"inner", "second", "first", "panel"}));
    EXPECT_EQ(HitsAt({800, 360}), (Names{"panel"}));
    EXPECT_TRUE(HitsAt({1000, 360}).empty());
}

TEST_F(RaycastTest, ExcludedGraphics) {
    Canvas& c = MakeCanvas("C");
    Image& panel = MakeImage("panel", c.Owner(), {0, 0}, {400, 400});
    Image& off = MakeImage("targetOff", panel.Owner(), {0, 0}, {100, 100});
    Image& disabled = MakeImage("disabled", panel.Owner(), {0, 0}, {100, 100});
    Image& hidden = MakeImage("inactive", panel.Owner(), {0, 0}, {100, 100});
    // Each of the three stacked images is taken out by a different switch; one that still counted
    // would show up above panel.
    off.SetReceivesPointer(false);
    disabled.SetEnabled(false);
    hidden.Owner().SetActive(false);
    EXPECT_EQ(HitsAt(centre), (Names{"panel"}));
    c.SetEnabled(false);  // outside any active canvas nothing is hit
    EXPECT_TRUE(HitsAt(centre).empty());
}

TEST_F(RaycastTest, AlphaGroupThatBlocksRaycastsHidesItsSubtree) {
    Canvas& c = MakeCanvas("C");
    Image& panel = MakeImage("panel", c.Owner(), {0, 0}, {400, 400});
    Image& group = MakeImage("group", panel.Owner(), {0, 0}, {200, 200});
    Image& child = MakeImage("child", group.Owner(), {0, 0}, {100, 100});
    Image& island = MakeImage("island", group.Owner(), {0, 0}, {100, 100});
    AlphaGroup& blocker = group.Owner().AddComponent<AlphaGroup>();
    // With this false, the group's own object and its descendants stop taking hits; panel is
    // outside the subtree and stays.
    blocker.blocksRaycasts = false;
    AlphaGroup& own = island.Owner().AddComponent<AlphaGroup>();
    own.ignoreParentGroups = true;  // the blocking group above no longer counts
    EXPECT_EQ(HitsAt(centre), (Names{"island", "panel"}));
    // A disabled group has no effect, so group and child return, with island above child as the
    // later sibling.
    blocker.SetEnabled(false);
    EXPECT_EQ(HitsAt(centre), (Names{"island", "child", "group", "panel"}));
    (void)child;
}

TEST_F(RaycastTest, CameraCanvasHitThroughItsCameraAndBelowOverlays) {
    SceneObject& camObj = SceneObject::Create("UICamera");
    Camera& cam = camObj.AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 3.6f;
    camObj.GetTransform().SetPosition({0, 0, -10});

    SceneObject& worldObj = SceneObject::Create("CameraCanvas");
    Canvas& camCanvas = worldObj.AddComponent<Canvas>();
    camCanvas.renderMode = RenderMode::ScreenSpaceCamera;
    camCanvas.worldCamera = &cam;
    camCanvas.planeDistance = 10;
    camCanvas.sortingOrder = 100;  // sorting order does not lift it over an overlay
    MakeImage("seen", worldObj, {0, 0}, {400, 200});  // x 440 .. 840
    Canvas& overlay = MakeCanvas("Overlay", 0);
    // Spans x 740 .. 840, so 790 meets both images while 640 meets only seen.
    MakeImage("over", overlay.Owner(), {150, 0}, {100, 100});

    EXPECT_EQ(HitsAt(centre), (Names{"seen"}));
    EXPECT_EQ(HitsAt({790, 360}), (Names{"over", "seen"}));
    EXPECT_TRUE(HitsAt({300, 360}).empty());

    // Clears only bit 5, so layer 0 is still drawn and the canvas drops out once it moves to layer
    // 5.
    cam.cullingMask = ~(1 << 5);
    worldObj.SetLayer(5);  // the camera no longer draws the canvas's layer
    EXPECT_EQ(HitsAt({790, 360}), (Names{"over"}));
    // Back on a drawn layer, so the next empty result comes from the render type alone.
    worldObj.SetLayer(0);
    cam.renderType = CameraRenderType::Overlay;  // an overlay camera in no stack draws nothing
    EXPECT_EQ(HitsAt(centre), Names{});
    SceneObject& baseObj = SceneObject::Create("Main");
    Camera& base = baseObj.AddComponent<Camera>();
    ASSERT_TRUE(base.AddToStack(cam));
    EXPECT_EQ(HitsAt(centre), (Names{"seen"}));
}

}  // namespace
}  // namespace engine
