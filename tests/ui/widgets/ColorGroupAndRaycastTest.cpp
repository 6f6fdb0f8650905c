/*
 * Checks how a group passes its colour on to the images below it, and how a graphic that draws
 * nothing still takes pointer hits. The group tests share a small tree with a direct image, a
 * nested one and one under an inactive object, built before any frame has run. What they vary is
 * whether a frame runs before the colour is set, because the group settles its members on its
 * first frame. The raycast test puts two graphics side by side and asks the event system what lies
 * under chosen points.
 */
#include "platform/engine/Object.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/ColorGroupInMain.h"
#include "ui/widgets/EmptyRaycastInMain.h"

namespace widgets_test {
namespace {

using engine::Color;
using engine::Image;
using engine::SceneObject;

const Color kRed{1, 0, 0, 1};
const Color kHalfBlue{0, 0, 1, 0.5f};

class ColorGroupTest : public WidgetFixture {
protected:
    ColorGroupTest() {
        SceneObject& canvas = PointerStage();
        group = &RectChild("Group", canvas).Owner().AddComponent<ColorGroupInMain>();
        direct = &RectChild("Direct", group->Owner()).Owner().AddComponent<Image>();
        // Middle carries no graphic, so a colour that arrives at Nested shows that the group looks
        // deeper than its direct children.
        SceneObject& middle = RectChild("Middle", group->Owner()).Owner();
        nested = &RectChild("Nested", middle).Owner().AddComponent<Image>();
        SceneObject& hidden = RectChild("Hidden", group->Owner()).Owner();
        hiddenImage = &hidden.AddComponent<Image>();
        // Switched off before any frame, so the group's first frame finds this image inactive.
        hidden.SetActive(false);
    }

    ColorGroupInMain* group = nullptr;
    Image* direct = nullptr;
    Image* nested = nullptr;
    Image* hiddenImage = nullptr;
};

TEST_F(ColorGroupTest, ColourReachesWhatWasActiveOnTheFirstFrame) {
    Frame();
    EXPECT_FALSE(group->ReceivesPointer());
    Image& late = RectChild("Late", group->Owner()).Owner().AddComponent<Image>();
    hiddenImage->Owner().SetActive(true);

    group->SetColor(kRed);
    EXPECT_EQ(group->GetColor(), kRed);
    EXPECT_EQ(direct->GetColor(), kRed);
    EXPECT_EQ(nested->GetColor(), kRed);
    // Both images are active by now and stay white only because they joined after the group's
    // first frame.
    EXPECT_EQ(hiddenImage->GetColor(), Color::White());
    EXPECT_EQ(late.GetColor(), Color::White());

    group->SetColor(kHalfBlue);
    EXPECT_EQ(direct->GetColor(), kHalfBlue);
    EXPECT_EQ(nested->GetColor(), kHalfBlue);
}

TEST_F(ColorGroupTest, BeforeItsFirstFrameNothingFollows) {
    group->SetColor(kRed);
    EXPECT_EQ(direct->GetColor(), Color::White());
    // The group gives up pointer input on its first frame, not when it is added.
    EXPECT_TRUE(group->ReceivesPointer());
}

TEST_F(ColorGroupTest, ADestroyedMemberIsSkipped) {
    Frame();
    // The group gathered this image in the frame above, so its next colour change meets a member
    // that is gone.
    engine::Object::DestroyAtOnce(direct->Owner());
    group->SetColor(kRed);
    EXPECT_EQ(nested->GetColor(), kRed);
    EXPECT_TRUE(Lines(engine::LogKind::Exception).empty());
}

TEST_F(ColorGroupTest, GathersOnceAcrossReactivation) {
    Frame();
    group->Owner().SetActive(false);
    // Activated while the group is off: a second gathering on reactivation would pick this image
    // up and turn it red.
    hiddenImage->Owner().SetActive(true);
    group->Owner().SetActive(true);
    Frame();
    group->SetColor(kRed);
    EXPECT_EQ(direct->GetColor(), kRed);
    EXPECT_EQ(hiddenImage->GetColor(), Color::White());
}

class EmptyRaycastTest : public WidgetFixture {};

TEST_F(EmptyRaycastTest, DrawsNothingButCatchesHits) {
    SceneObject& canvas = PointerStage();
    auto& empty = RectChild("Touch", canvas).Owner().AddComponent<engine::EmptyRaycastInMain>();
    auto& image = RectChild("Picture", canvas).Owner().AddComponent<Image>();
    // With 200-wide rects centred on x = 640, Touch spans 540 to 740 and Picture 940 to 1140, so
    // they never overlap.
    image.GetTransform().SetLocalPosition({400, 0, 0});
    Frame();

    EXPECT_EQ(empty.Rebuild().VertexCount(), 0u);
    EXPECT_EQ(empty.Rebuild().IndexCount(), 0u);
    EXPECT_GT(image.Rebuild().VertexCount(), 0u);  // an ordinary graphic does draw
    EXPECT_TRUE(empty.ReceivesPointer());

    struct Case {
        engine::Vector2 at;
        const char* hit;  // null: nothing
    };
    const Case cases[] = {{{640, 360}, "Touch"}, {{1040, 360}, "Picture"}, {{20, 20}, nullptr}};
    for (const Case& c : cases) {
        const auto hits = engine::EventSystem::Current()->RaycastAll(c.at);
        if (!c.hit) {
            EXPECT_TRUE(hits.empty());
            continue;
        }
        // Stops the test here, since front() on an empty list is undefined.
        ASSERT_FALSE(hits.empty()) << c.hit;
        EXPECT_EQ(hits.front().hitObject->Name(), c.hit);
    }

    empty.SetReceivesPointer(false);
    EXPECT_TRUE(engine::EventSystem::Current()->RaycastAll({640, 360}).empty());
}

}  // namespace
}  // namespace widgets_test
