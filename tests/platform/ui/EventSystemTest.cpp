/*
 * Drives the event system with scripted touch, mouse and axis input and checks which handlers hear
 * what, and in which order. Recorders on the target objects append lines such as "b:Down" to one
 * shared log, and Step returns what a single frame added to it. Input is set first and takes
 * effect in the next frame, so a gesture is a chain of input calls and steps. The recorders also
 * keep the pointer events they received, for checks on positions, click counts and hits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/ui/UiTestSupport.h"

namespace engine {
namespace {

using uitest::EventRecorder;
using uitest::ThrowingDownHandler;
using uitest::UiTest;
using Lines = std::vector<std::string>;

// The event system and an overlay canvas are in place before a test body starts. Targets are
// placed from the screen centre, so one at (-100, 0) with size 100 covers x 490 to 590.
class EventFlowTest : public UiTest {
protected:
    EventFlowTest() {
        SceneObject::Create("EventSystem").AddComponent<EventSystem>();
        canvas = &MakeCanvas("Canvas");
    }

    // The image gives the pointer something to hit and the recorder hears the events. Every
    // recorder writes to the same log, which makes the order between objects visible.
    EventRecorder& Target(const std::string& name, Vector2 at, Vector2 size = {100, 100}) {
        Image& image = MakeImage(name, canvas->Owner(), at, size);
        return image.Owner().AddComponent<EventRecorder>(&log);
    }

    // The log of one frame.
    Lines Step() {
        // Cleared before the frame, so lines from an earlier plain Frame call are dropped and
        // don't leak into this result.
        log.clear();
        Frame();
        return log;
    }

    Canvas* canvas = nullptr;
};

TEST_F(EventFlowTest, TapOnOneObjectClicksIt) {
    EventRecorder& b = Target("b", {0, 0});
    input.Press({640, 360});
    // Selection comes before the enter and the press.
    EXPECT_EQ(Step(), (Lines{"b:Select", "b:Enter", "b:Down"}));
    input.Release();
    // The object under a lifted finger also gets an exit, since a touch hovers nothing once it is
    // gone.
    EXPECT_EQ(Step(), (Lines{"b:UpdateSelected", "b:Up", "b:Click", "b:Exit"}));
    EXPECT_EQ(Step(), (Lines{"b:UpdateSelected"}));  // still selected, each frame

    // Selection events carry no pointer data and are not in this list, so the click is at index 3.
    const PointerEvent& click = b.pointerData[3];  // Enter, Down, Up, Click, Exit
    EXPECT_EQ(click.clickCount, 1);
    EXPECT_EQ(click.pressTarget.Get(), &b.Owner());
    EXPECT_EQ(click.position, (Vector2{640, 360}));
    EXPECT_EQ(click.pressPosition, (Vector2{640, 360}));
    EXPECT_EQ(click.pointerId, 0);
    EXPECT_EQ(click.PressEventCamera(), nullptr);  // overlay
    EXPECT_FALSE(click.dragging);
}

TEST_F(EventFlowTest, DragPastThresholdThenDropOnAnotherObject) {
    Target("src", {-100, 0});  // screen x 490 .. 590
    Target("dst", {100, 0});   // screen x 690 .. 790
    input.Press({540, 360});
    EXPECT_EQ(Step(), (Lines{"src:Select", "src:Enter", "src:Down"}));
    input.Move({545, 360});  // 5 pixels: below the 10 pixel threshold
    EXPECT_EQ(Step(), (Lines{"src:UpdateSelected"}));
    // Now 20 pixels from the press at 540. Begin and the first drag arrive in the same frame.
    input.Move({560, 360});
    EXPECT_EQ(Step(), (Lines{"src:UpdateSelected", "src:BeginDrag", "src:Drag"}));
    // The pointer is over dst, which gets the enter, but the drag events stay with src, where the
    // gesture began.
    input.Move({740, 360});
    EXPECT_EQ(Step(), (Lines{"src:UpdateSelected", "src:Exit", "dst:Enter", "src:Drag"}));
    input.Release();
    // The drop goes to the object under the pointer and comes before src hears the end of its
    // drag. No click is made, as the finger was lifted over another object.
    EXPECT_EQ(Step(),
              (Lines{"src:UpdateSelected", "src:Up", "dst:Drop", "src:EndDrag", "dst:Exit"}));
}

TEST_F(EventFlowTest, DragThresholdIsConfigurable) {
    Target("src", {0, 0});
    EventSystem::Current()->pixelDragThreshold = 30;
    input.Press({640, 360});
    Step();
    input.Move({660, 360});
    EXPECT_EQ(Step(), (Lines{"src:UpdateSelected"}));
    // Distance is measured from the press, not from the last position: 671 - 640 = 31 passes the
    // threshold of 30, though this step is just 11 pixels.
    input.Move({671, 360});
    EXPECT_EQ(Step(), (Lines{"src:UpdateSelected", "src:BeginDrag", "src:Drag"}));
}

// A mouse hovers without a press. Enter is sent once, so the scroll frame has no second one, and
// the old object's exit comes before the new one's enter.
TEST_F(EventFlowTest, MouseHoverEnterExitAndScroll) {
    EventRecorder& a = Target("a", {-100, 0});
    Target("b", {100, 0});
    input.MouseMove({540, 360});
    EXPECT_EQ(Step(), (Lines{"a:Enter"}));
    input.Scroll({0, -3});
    EXPECT_EQ(Step(), (Lines{"a:Scroll"}));
    EXPECT_EQ(a.pointerData.back().scrollDelta, (Vector2{0, -3}));
    // The mouse has pointer id -1 here, while the first touch has id 0.
    EXPECT_EQ(a.pointerData.back().pointerId, -1);
    input.MouseMove({740, 360});
    EXPECT_EQ(Step(), (Lines{"a:Exit", "b:Enter"}));
    input.MouseMove({1000, 360});
    EXPECT_EQ(Step(), (Lines{"b:Exit"}));
}

TEST_F(EventFlowTest, MouseClickCountsWithinMultiClickTime) {
    EventRecorder& a = Target("a", {0, 0});
    input.MouseMove({640, 360});
    Step();
    for (int i = 0; i < 2; ++i) {
        input.MouseDown(0);
        Step();
        input.MouseUp(0);
        Step();
    }
    ASSERT_FALSE(a.pointerData.empty());
    // Unlike a lifted finger, a released mouse still hovers, so no exit follows and the last
    // pointer event is the click itself.
    EXPECT_EQ(a.pointerData.back().clickCount, 2);
    // Without the long gap the next click would count as the third in a row; after it the count
    // starts again at 1.
    Frame(1.0);  // past the window
    input.MouseDown(0);
    Step();
    input.MouseUp(0);
    EXPECT_EQ(Step(), (Lines{"a:UpdateSelected", "a:Up", "a:Click"}));
    EXPECT_EQ(a.pointerData.back().clickCount, 1);
}

TEST_F(EventFlowTest, AncestorWithHandlerReceivesEventsOfPlainChild) {
    EventRecorder& parent = Target("parent", {0, 0}, {300, 300});
    MakeImage("child", parent.Owner(), {0, 0}, {50, 50});  // no handlers of its own
    input.Press({640, 360});
    EXPECT_EQ(Step(), (Lines{"parent:Select", "parent:Enter", "parent:Down"}));
    input.Release();
    EXPECT_EQ(Step(), (Lines{"parent:UpdateSelected", "parent:Up", "parent:Click", "parent:Exit"}));
    // The hit keeps the object that was really under the pointer, even though the event was handed
    // to its ancestor.
    EXPECT_EQ(parent.pointerData.front().currentHit.hitObject->Name(), "child");
}

// Recorders before and after the throwing component write to the same log under the same name, so
// each line has to appear twice. A lone "b:Down" would mean that the exception had stopped the
// later handler.
TEST_F(EventFlowTest, FailingHandlerIsLoggedAndOthersStillRun) {
    EventRecorder& b = Target("b", {0, 0});
    b.Owner().AddComponent<ThrowingDownHandler>();
    b.Owner().AddComponent<EventRecorder>(&log);  // after the failing one
    input.Press({640, 360});
    const Lines lines = Step();
    EXPECT_EQ(lines, (Lines{"b:Select", "b:Select", "b:Enter", "b:Enter", "b:Down", "b:Down"}));
    const auto exceptions = Exceptions();
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("press handler broke"), std::string::npos) << exceptions[0];
    // The failed press handler doesn't cancel the gesture: up, click and exit still reach both
    // recorders.
    input.Release();
    EXPECT_EQ(Step(), (Lines{"b:UpdateSelected", "b:UpdateSelected", "b:Up", "b:Up", "b:Click",
                             "b:Click", "b:Exit", "b:Exit"}));
}

TEST_F(EventFlowTest, SelectionMovesWithPressesAndReceivesMoves) {
    EventRecorder& a = Target("a", {-100, 0});
    Target("b", {100, 0});
    input.Press({540, 360});
    Step();
    // Lifting the finger doesn't clear the selection, so the axis moves that follow go to a.
    input.Release();
    Step();
    input.SetMoveAxis({1, 0});
    EXPECT_EQ(Step(), (Lines{"a:UpdateSelected", "a:Move"}));
    EXPECT_EQ(a.moves.back().moveDir, MoveDirection::Right);
    EXPECT_EQ(Step(), (Lines{"a:UpdateSelected"}));  // held: waits for the repeat delay
    // Stops short of the repeat delay so that the following step crosses it. A move sent during
    // this frame would be lost, as Step clears the log.
    Frame(0.47);
    EXPECT_EQ(Step(), (Lines{"a:UpdateSelected", "a:Move"}));  // 0.5 s after the first
    // Back to zero, or repeated moves would mix with the lines expected below.
    input.SetMoveAxis({0, 0});

    input.Press({740, 360});
    // The old selection still gets its update for this frame, then loses the selection before b
    // gains it.
    EXPECT_EQ(Step(), (Lines{"a:UpdateSelected", "a:Deselect", "b:Select", "b:Enter", "b:Down"}));
    input.Release();
    Step();
    input.Press({100, 100});  // on nothing: the selection is cleared
    EXPECT_EQ(Step(), (Lines{"b:UpdateSelected", "b:Deselect"}));
    EXPECT_EQ(EventSystem::Current()->SelectedObject(), nullptr);
}

TEST_F(EventFlowTest, DestroyedTargetMidGestureIsSkipped) {
    EventRecorder& b = Target("b", {0, 0});
    input.Press({640, 360});
    Step();
    // A whole frame runs before the release, so the object is gone when the up would be due. The
    // reference b must not be used from here on.
    Object::Destroy(b.Owner());
    Frame();
    input.Release();
    EXPECT_EQ(Step(), Lines{});
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(EventFlowTest, EventDataCanBeKeptPastTheFrame) {
    EventRecorder& b = Target("b", {0, 0});
    input.Press({640, 360});
    Step();
    // Taken from the press, the last pointer event so far. The kept copy must hold its values
    // while the pointer moves on to 700.
    const std::shared_ptr<PointerEvent> kept = b.pointerData.back().Keep();
    input.Move({700, 360});
    Step();
    input.Release();
    Step();
    EXPECT_EQ(kept->position, (Vector2{640, 360}));
    EXPECT_EQ(kept->pressPosition, (Vector2{640, 360}));
    EXPECT_EQ(kept->currentHit.hitObject.Get(), &b.Owner());
    EXPECT_EQ(b.pointerData.back().position, (Vector2{700, 360}));  // the live data moved on
}

// Destroys its object the moment it hears of the event, as a closing popup might.
class DestroyOnExit : public Component, public HoverExitReceiver {
public:
    // The object goes in the middle of the dispatch, before the exit has reached its ancestors, so
    // nothing of this component may be touched after the call.
    void OnHoverExit(PointerEvent&) override { Object::DestroyAtOnce(&Owner()); }
};

// The same for a press: the object that should own the gesture is gone before the finger is
// lifted.
class DestroyOnDown : public Component, public PressReceiver {
public:
    void OnPressDown(PointerEvent&) override { Object::DestroyAtOnce(&Owner()); }
};

// Keeps the order and drops selection, press and drag lines, so the test can compare hover changes
// alone.
Lines EnterAndExit(const Lines& all) {
    Lines out;
    for (const std::string& line : all)
        if (line.ends_with(":Enter") || line.ends_with(":Exit")) out.push_back(line);
    return out;
}

// P holds M and S, and M holds C. M has no image, so it is hovered just through C. Moving from C
// to S leaves C and M, but not P, which is the parent of both branches.
TEST_F(EventFlowTest, ObjectDestroyedByItsOwnExitHandlerStillLetsItsAncestorsHearTheExit) {
    Image& p = MakeImage("P", canvas->Owner(), {0, 0}, {600, 200});  // screen x 340 .. 940
    p.Owner().AddComponent<EventRecorder>(&log);
    LayoutRect& m = MakeRect("M", p.Owner(), {-150, 0}, {100, 100});
    m.Owner().AddComponent<EventRecorder>(&log);
    Image& c = MakeImage("C", m.Owner(), {0, 0}, {100, 100});  // screen x 440 .. 540
    c.Owner().AddComponent<EventRecorder>(&log);
    // Added after the recorder, so that C:Exit is logged before the object goes.
    c.Owner().AddComponent<DestroyOnExit>();
    Image& s = MakeImage("S", p.Owner(), {150, 0}, {100, 100});  // screen x 740 .. 840
    s.Owner().AddComponent<EventRecorder>(&log);
    // Tells whether C is still there once the plain reference c can no longer be used.
    const Ref<SceneObject> cRef(c.Owner());

    input.Press({490, 360});
    EXPECT_EQ(EnterAndExit(Step()), (Lines{"C:Enter", "M:Enter", "P:Enter"}));
    input.Move({790, 360});
    EXPECT_EQ(EnterAndExit(Step()), (Lines{"C:Exit", "M:Exit", "S:Enter"}));
    EXPECT_FALSE(cRef);
    input.Release();
    // A lifted finger leaves what it still hovers, in the order it entered them.
    EXPECT_EQ(EnterAndExit(Step()), (Lines{"P:Exit", "S:Exit"}));
}

TEST_F(EventFlowTest, ObjectDestroyedByItsOwnPressHandlerGetsNoFurtherEvents) {
    EventRecorder& b = Target("b", {0, 0});
    b.Owner().AddComponent<DestroyOnDown>();
    // Lies at the same pixel as b, so it would appear in the log if the release were passed on to
    // whatever is below.
    EventRecorder& under = Target("under", {0, 0}, {300, 300});
    under.Owner().GetTransform().SetSiblingIndex(0);  // drawn first: below b
    input.Press({640, 360});
    EXPECT_EQ(Step(), (Lines{"b:Select", "b:Enter", "b:Down"}));
    input.Release();
    // Nothing reaches the destroyed object, and no up or click is made of a press nobody holds
    // any more.
    EXPECT_EQ(Step(), Lines{});
    EXPECT_TRUE(Exceptions().empty());
}

}  // namespace
}  // namespace engine
