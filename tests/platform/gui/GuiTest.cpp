/*
 * Drives an immediate-mode GUI frame by frame and checks what it drew and what its calls returned.
 * A test hands Draw a callback that issues the Gui calls, queues pointer or key input, and runs
 * Frame, which advances the clock and ticks the engine; controls are then looked up by text in the
 * last drawn frame. Toggle states, window rects, texts and scroll offsets live in variables of the
 * test and are fed back through the callback. Pointer input and the rects of drawn controls are in
 * screen pixels with y upwards, while the window rects passed in count y downwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/math/Matrix4x4.h"
#include "tests/platform/gui/GuiTestSupport.h"

namespace engine::guitest {
namespace {

const GuiStyle& ButtonStyle() {
    return Gui::Skin().button;
}

TEST_F(GuiTest, APressCountsForTheControlUnderThePointerOnlyWhenReleased) {
    Screen::SetResolution(800, 600);
    std::vector<int> pressed;
    // The callback is stored in a component and runs again in later frames, so the locals it
    // captures by reference must outlive the last Frame call.
    Draw([&] {
        Gui::Window(
            1, {10, 10, 300, 200},
            [&](int) {
                // Same label twice: two controls all the same.
                for (int i = 0; i < 2; ++i)
                    if (Gui::Button("Same", ButtonStyle())) pressed.push_back(i);
            },
            "W", Gui::Skin().window);
    });
    Frame();
    ASSERT_NE(Context().Find("Same", 1), nullptr);

    // Occurrences count from 0, so this is the second button. If the label alone told buttons
    // apart, the click could be reported for index 0 instead of 1.
    input.Press(Control("Same", 1).rect.Center());
    Frame();
    EXPECT_TRUE(pressed.empty()) << "a press alone is no click";
    input.Release();
    Frame();
    EXPECT_EQ(pressed, std::vector<int>{1});

    // Pressing on one and releasing elsewhere clicks nothing.
    input.Press(Control("Same", 0).rect.Center());
    Frame();
    // The point lies right of the window, which ends at x = 310, so the release happens over
    // neither button.
    input.Move({700, 500});
    Frame();
    input.Release();
    Frame();
    EXPECT_EQ(pressed, std::vector<int>{1});
}

TEST_F(GuiTest, TextIsDrawnAsGivenWithoutFormattingOrHiddenParts) {
    Screen::SetResolution(800, 600);
    // These hold printf conversions and the "##" marks that some GUI libraries take as the start
    // of a hidden id; both must come out as plain text.
    const std::vector<std::string> texts = {"%s %n %d", "a##b", "x###y", "100%", "控制台"};
    Draw([&] {
        Gui::Window(
            1, {0, 0, 600, 400},
            [&](int) {
                for (const std::string& t : texts) {
                    Gui::Label(t, Gui::Skin().label);
                    Gui::Button(t, ButtonStyle());
                    Gui::Toggle(false, t, Gui::Skin().toggle);
                }
            },
            "Title %s", Gui::Skin().window);
    });
    Frame();
    EXPECT_NE(Context().Find("Title %s"), nullptr);
    for (const std::string& t : texts) {
        // A label, a button and a toggle carry each text, which makes three controls.
        int found = 0;
        for (const GuiControl& c : Context().LastFrame()) found += c.text == t;
        EXPECT_EQ(found, 3) << t;
        // "a##b" takes the room of all its characters, not of "a" alone.
        EXPECT_GT(Control(t).rect.width, 0.0f);
    }
    // Both texts have four characters. If everything from "##" on were dropped, only "a" would be
    // measured and the width would fall below nine tenths of the other.
    EXPECT_GT(Control("a##b").rect.width, Control("100%").rect.width * 0.9f);
    EXPECT_GT(Context().LastFrameVertexCount(), 0u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GuiTest, TheCjkFontCarriesTheConsoleGlyphs) {
    Draw([] { Gui::Label("x", Gui::Skin().label); });
    Frame();
    ASSERT_TRUE(Context().HasCjkFont());
    // A char32_t string holds one element per code point, so each pass asks for one whole
    // character rather than a UTF-8 byte.
    for (char32_t c :
         std::u32string(U"控制台场景内存绘制系统屏幕时间环境清理刷新查找释放未使用资源"))
        EXPECT_TRUE(Context().HasGlyph(c)) << static_cast<unsigned>(c);
}

TEST_F(GuiTest, TheMatrixScaleTurnsUnitsIntoPixels) {
    Screen::SetResolution(1920, 1080);
    Draw([&] {
        Gui::SetMatrix(Matrix4x4::Scale({2, 2, 1}));
        Gui::Window(
            0, {10, 20, 300, 200},
            [&](int) {
                Gui::Button("B", ButtonStyle(), {GuiOption::Width(80), GuiOption::Height(30)});
            },
            "W", Gui::Skin().window);
    });
    Frame();
    // With a scale of 2 the window's 300 by 200 units become 600 by 400 pixels. Its top edge is 40
    // pixels below the top of the screen, so its lower edge is at 1080 - 40 - 400 = 640.
    const GuiControl& window = Control("W");
    EXPECT_FLOAT_EQ(window.rect.x, 20.0f);
    EXPECT_FLOAT_EQ(window.rect.width, 600.0f);
    EXPECT_FLOAT_EQ(window.rect.height, 400.0f);
    EXPECT_FLOAT_EQ(window.rect.y, 1080.0f - 40.0f - 400.0f);  // origin at the lower left
    // Sizes given as options are scaled as well: 80 by 30 units become 160 by 60 pixels.
    const GuiControl& button = Control("B");
    EXPECT_FLOAT_EQ(button.rect.width, 160.0f);
    EXPECT_FLOAT_EQ(button.rect.height, 60.0f);
}

TEST_F(GuiTest, DraggingTheStripMovesTheWindowAndNothingElseDoes) {
    Screen::SetResolution(800, 600);
    Rect rect{100, 100, 200, 100};
    Draw([&] {
        // The returned rect is passed in again next frame; without storing it the window would not
        // keep its new place.
        rect = Gui::Window(
            3, rect,
            [&](int) {
                // The strip is given relative to the window. Its width exceeds the window's 200
                // units, so it covers the whole top edge, 20 units deep.
                Gui::DragWindow({0, 0, 10000, 20});
                Gui::Label("body", Gui::Skin().label);
            },
            "Drag me", Gui::Skin().window);
    });
    Frame();
    // Screen pixels of the strip: 10 units below the window's top edge.
    const Vector2 strip{150, 600 - 110};
    input.Press(strip);
    Frame();
    // Screen y runs upwards, so moving by -30 is 30 units down for the window: its rect goes from
    // (100, 100) to (150, 130).
    input.Move({strip.x + 50, strip.y - 30});
    Frame();
    input.Release();
    Frame();
    EXPECT_FLOAT_EQ(rect.x, 150.0f);
    EXPECT_FLOAT_EQ(rect.y, 130.0f);
    EXPECT_FLOAT_EQ(rect.width, 200.0f);

    // A drag started in the body does not move it.
    const Vector2 body{200, 600 - 200};
    // The window's top edge is now at 130, so this point, 200 units from the top of the screen, is
    // 70 units inside it and well below the strip.
    input.Press(body);
    Frame();
    input.Move({body.x + 40, body.y});
    Frame();
    input.Release();
    Frame();
    EXPECT_FLOAT_EQ(rect.x, 150.0f);
}

TEST_F(GuiTest, TogglesFlipAndReportTheirDrawnState) {
    Screen::SetResolution(800, 600);
    bool a = false;
    bool b = true;
    Draw([&] {
        Gui::Window(
            1, {0, 0, 400, 300},
            [&](int) {
                Gui::BeginHorizontal();
                a = Gui::Toggle(a, "A", Gui::Skin().toggle);
                // The style changes only the looks: a toggle drawn as a button still keeps and
                // flips its state.
                b = Gui::Toggle(b, "B", ButtonStyle());
                Gui::EndHorizontal();
            },
            "W", Gui::Skin().window);
    });
    Frame();
    EXPECT_FALSE(Control("A").on);
    EXPECT_TRUE(Control("B").on);
    // Side by side in a row.
    EXPECT_FLOAT_EQ(Control("A").rect.y, Control("B").rect.y);
    // The half pixel allows for rounding where the two controls meet.
    EXPECT_LT(Control("A").rect.XMax(), Control("B").rect.x + 0.5f);
    Click("A");
    Click("B");
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    // A click changes the variable from within the callback; one more frame draws the toggles from
    // the new values.
    Frame();
    EXPECT_TRUE(Control("A").on);
}

TEST_F(GuiTest, ATextFieldTakesTypedTextBackspaceAndReturn) {
    Screen::SetResolution(800, 600);
    std::string text = "old";
    std::string other = "keep";
    Draw([&] {
        Gui::Window(
            1, {0, 0, 400, 300},
            [&](int) {
                // The returned text is the next frame's input, so edits build up in the caller's
                // variable.
                text = Gui::TextField(text, Gui::Skin().textField, {GuiOption::Height(25)});
                other = Gui::TextField(other, Gui::Skin().textField);
            },
            "W", Gui::Skin().window);
    });
    Frame();
    Click(Control("old"));
    Type("n\xE6\x96\xB0w");  // "n新w"; a press selects the whole text, typing replaces it
    EXPECT_EQ(text, "n新w");
    Type("\b");
    EXPECT_EQ(text, "n新");
    Type("\n");
    // With the editing ended, these characters must go nowhere; the check on the second field
    // shows that they did not move on to it.
    Type("zz");
    EXPECT_EQ(text, "n新") << "return ends the editing";
    EXPECT_EQ(other, "keep");
}

TEST_F(GuiTest, TheCallerOwnsTheScrollPosition) {
    Screen::SetResolution(800, 600);
    Vector2 position{0, 0};
    Draw([&] {
        Gui::Window(
            1, {0, 0, 400, 300},
            [&](int) {
                position =
                    Gui::BeginScrollView(position, Gui::Skin().box, {GuiOption::Height(100)});
                for (int i = 0; i < 50; ++i)
                    Gui::Label("row " + std::to_string(i), Gui::Skin().label,
                               {GuiOption::Height(25)});
                Gui::EndScrollView();
            },
            "W", Gui::Skin().window);
    });
    Frame();
    EXPECT_NE(Context().Find("row 0"), nullptr);
    EXPECT_EQ(Context().Find("row 40"), nullptr) << "rows out of view are not drawn";
    // The offset is 1160 units, forty rows at 29 units each, a little more than the 25 of a label
    // to leave room for spacing.
    position = {0, 40 * 29.0f};
    // The lookups below read the second frame, which leaves one frame for the new offset to take
    // hold.
    Frame();
    Frame();
    EXPECT_EQ(Context().Find("row 0"), nullptr);
    EXPECT_NE(Context().Find("row 40"), nullptr);

    // The wheel scrolls, and the caller hears of it.
    const Vector2 before = position;
    // The pointer is put over a visible row first, so that the wheel movement goes to the scroll
    // view.
    input.MouseMove(Context().Find("row 40")->rect.Center());
    input.Scroll({0, -3});
    Frame();
    Frame();
    // Only a change is checked, not its direction or distance.
    EXPECT_NE(position.y, before.y);
}

TEST_F(GuiTest, TheContentColourTintsTheTextOfWhatFollows) {
    Draw([&] {
        Gui::Label("white", Gui::Skin().label);
        Gui::SetContentColor(Color::Red());
        Gui::Button("red", ButtonStyle());
        Gui::Label("still red", Gui::Skin().label);
    });
    Frame();
    EXPECT_EQ(Control("white").color, Color::White());
    EXPECT_EQ(Control("red").color, Color::Red());
    EXPECT_EQ(Control("still red").color, Color::Red());
    // The previous frame ended with red set, so a second one shows whether the colour carries
    // over.
    Frame();
    EXPECT_EQ(Control("white").color, Color::White()) << "each frame starts white";
}

TEST_F(GuiTest, GroupsLeftOpenAreClosedWithAnErrorLine) {
    Draw([&] {
        Gui::Window(
            1, {0, 0, 300, 200},
            [&](int) {
                Gui::BeginVertical(Gui::Skin().box);
                Gui::BeginHorizontal();
                Gui::Label("inside", Gui::Skin().label);
            },
            "W", Gui::Skin().window);
        Gui::EndVertical();  // nothing of the window is left to close
        Gui::BeginScrollView({}, Gui::Skin().box);
    });
    Frame();
    Frame();
    EXPECT_NE(Context().Find("inside"), nullptr);
    // Two groups stay open inside the window, one end call has no partner and one scroll view is
    // never closed. The test asks for at least three lines over two frames, not for an exact
    // number.
    EXPECT_GE(Errors().size(), 3u);
}

TEST_F(GuiTest, AContentThatThrowsLeavesTheFrameBalanced) {
    int frames = 0;
    Draw([&] {
        Gui::Window(
            1, {0, 0, 300, 200},
            [&](int) {
                Gui::BeginVertical(Gui::Skin().box);
                // The throw leaves the vertical group open in the first frame only. The second
                // frame runs through, so exactly one exception is logged and "after" is looked up
                // in a frame drawn after the failure.
                if (++frames == 1) throw std::runtime_error("boom");
                Gui::EndVertical();
            },
            "W", Gui::Skin().window);
        Gui::Label("after", Gui::Skin().label);
    });
    Frame();
    Frame();
    EXPECT_NE(Context().Find("after"), nullptr);
    EXPECT_EQ(capture.Sink().Count(LogKind::Exception), 1u);
}

TEST_F(GuiTest, TheClipboardIsTheEnginesAndInMemoryWithoutADisplay) {
    Draw([] {});
    Frame();
    Gui::SetClipboardText("copied\n\ntext");
    EXPECT_EQ(Gui::ClipboardText(), "copied\n\ntext");
}

// No fixture is used, so no Engine is alive: text, toggle state and rect come back unchanged, a
// button reports no click, and the window's null content must not be called.
TEST(GuiWithoutEngine, CallsReturnWhatTheyWereGiven) {
    EXPECT_EQ(Gui::TextField("t", Gui::Skin().textField), "t");
    EXPECT_TRUE(Gui::Toggle(true, "x", Gui::Skin().toggle));
    EXPECT_FALSE(Gui::Button("x", Gui::Skin().button));
    EXPECT_EQ(Gui::Window(0, {1, 2, 3, 4}, nullptr, "w", Gui::Skin().window), Rect(1, 2, 3, 4));
}

}  // namespace
}  // namespace engine::guitest
