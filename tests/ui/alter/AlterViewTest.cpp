// The message box over the sample application's real template: its four forms and defaults, line
// breaks, replacing an open box, and answers clicked through the engine's input and event system.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Camera.h"
#include "platform/ui/Input.h"
#include "tests/ui/alter/MessageBoxDriver.h"
#include "tests/ui/panel/UiTestEnv.h"
#include "ui/gesture/EventTriggerListener.h"
#include "ui/panel/UIPanelName.h"

namespace {

// Members are built in the order they are declared, so the environment is up before the input
// driver and is torn down after it. The box is reached through its own Instance(), not held here.
class AlterViewTest : public ::testing::Test {
protected:
    AlterViewTest() {
        env.MakeRoot();
        // Past the shared click guard's first window, and the root's first frame done.
        env.Frames(3);
    }

    static AlterView& box() { return AlterView::Instance(); }

    using Shown = uitest::BoxTexts;
    static Shown Texts() { return uitest::BoxShows(); }

    // The helper's ASSERT leaves only the helper when the button is not found. The test runs on,
    // and its own checks then fail as well.
    void Tap(const char* button) { uitest::TapBoxButton(env, input, button); }

    uitest::UiTestEnv env{uitest::ResourcesFrom::SampleApp};
    engine::InputDriver input;
};

TEST_F(AlterViewTest, TheFourFormsAndTheirDefaults) {
    struct Case {
        const char* label;
        std::function<void()> show;
        Shown expected;
    };
    // Each form fills in what it was not given: a missing title, confirm or cancel text gets its
    // default. Empty strings count as missing for the title and the buttons, but an empty message
    // stays empty. The Ok forms write the cancel text too, so all four are compared in every row.
    const std::vector<Case> cases = {
        {"OkAndCancel with a title",
         [] { box().OkAndCancel("T", "M", "Yes", "No"); },
         {"T", "M", "Yes", "No"}},
        {"OkAndCancel", [] { box().OkAndCancel("M", "Yes", "No"); }, {"提示", "M", "Yes", "No"}},
        {"OkAndCancel, message only",
         [] { box().OkAndCancel("M"); },
         {"提示", "M", "确定", "取消"}},
        {"Ok with a title", [] { box().Ok("T", "M", "Fine"); }, {"T", "M", "Fine", "取消"}},
        {"Ok", [] { box().Ok("M", "Fine"); }, {"提示", "M", "Fine", "取消"}},
        {"Ok, message only", [] { box().Ok("M"); }, {"提示", "M", "确定", "取消"}},
        {"empty texts", [] { box().OkAndCancel("", "", "", ""); }, {"提示", "", "确定", "取消"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.show();
        env.Tick();  // the first use loads the view
        ASSERT_TRUE(box().IsOpen());
        EXPECT_EQ(Texts(), c.expected);
        // Both buttons are always there.
        EXPECT_TRUE(box().btn_ok->IsActiveInTree());
        EXPECT_TRUE(box().btn_cancel->IsActiveInTree());
        // Closed between rows, so each one opens the box anew. Only the first has to wait for the
        // load.
        box().CloseUI();
    }
}

TEST_F(AlterViewTest, BackslashNBecomesALineBreakAndLineFeedsStay) {
    // In the source "\\n" is two characters, a backslash and an n, and that pair is what gets
    // replaced. A backslash before another letter stays, and so does one at the very end, where no
    // character follows it.
    const struct {
        const char* msg;
        const char* shown;
    } cases[] = {
        {"one\\ntwo", "one\ntwo"},  {"already\nbroken", "already\nbroken"},
        {"\\n\\n", "\n\n"},         {"ends with \\", "ends with \\"},
        {"\\t stays", "\\t stays"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg);
        // The box is not closed between rows, so from the second row on this replaces the message
        // of an open box.
        box().Ok(c.msg);
        env.Tick();
        EXPECT_EQ(box().tx_content->Text(), c.shown);
    }
}

TEST_F(AlterViewTest, AFirstUseShowsOnceTheViewHasLoadedAndLaterUsesAtOnce) {
    box().Ok("first");
    // The call only starts the load; nothing is open until the tick has run.
    EXPECT_FALSE(box().IsOpen());
    box().Ok("second");  // still loading: shares the load, its texts are written last
    env.Tick();
    ASSERT_TRUE(box().IsOpen());
    EXPECT_EQ(box().tx_content->Text(), "second");
    EXPECT_EQ(box().m_viewObj->Parent(),
              &UIRoot::Instance()->GetDepthRoot(UIDepthType::Medium)->Owner());

    box().CloseUI();
    // No tick between this call and the check: the view was kept when the box closed, so it opens
    // at once.
    box().Ok("third");
    EXPECT_TRUE(box().IsOpen());
    EXPECT_EQ(box().tx_content->Text(), "third");
}

TEST_F(AlterViewTest, ATapOnOkAnswersTrueAfterTheBoxHasClosed) {
    box().OkAndCancel("Question?");
    std::vector<std::string> seen;
    // Records the state at the moment of the answer. The box must already be closed and off the
    // open list by then, so that a handler can act as if the box were gone.
    box().onComplete = [&seen](bool ok) {
        const bool listed = !UIMgr::Instance().OpenList().empty();
        seen.push_back(std::string(ok ? "ok" : "cancel") + (box().IsOpen() ? " open" : " closed") +
                       (listed ? " listed" : " unlisted"));
    };
    env.Tick();
    ASSERT_TRUE(box().IsOpen());

    Tap("btn_sure");
    EXPECT_EQ(seen, std::vector<std::string>{"ok closed unlisted"});
    EXPECT_FALSE(box().IsOpen());

    // The handler stays set: the next box answers through it too.
    box().OkAndCancel("Again?");
    Tap("btn_cancel");
    EXPECT_EQ(seen, (std::vector<std::string>{"ok closed unlisted", "cancel closed unlisted"}));
}

// With no handler set, the answer must not try to call one; a failed call would show up as an
// exception on the console.
TEST_F(AlterViewTest, AnAnswerWithoutAHandlerJustCloses) {
    box().Ok("No one listens");
    env.Tick();
    Tap("btn_sure");
    EXPECT_FALSE(box().IsOpen());
    EXPECT_EQ(env.Console().Count(engine::LogKind::Exception), 0u);
}

TEST_F(AlterViewTest, TheHandlerAnsweredIsTheOneSetLastAndItMayOpenTheNextBox) {
    std::vector<std::string> answers;
    box().Ok("first");
    // Never runs: the handler set later replaces it, and a replaced box sends no answer of its
    // own.
    box().onComplete = [&answers](bool) { answers.push_back("first handler"); };
    env.Tick();
    box().OkAndCancel("T2", "second", "A", "B");  // open: all four texts replaced
    EXPECT_EQ(Texts(), (Shown{"T2", "second", "A", "B"}));
    // This works only because the box closes before it answers. If it closed afterwards, the
    // chained box opened in here would be shut straight away.
    box().onComplete = [&answers](bool ok) {
        answers.push_back(std::string("second handler ") + (ok ? "true" : "false"));
        box().Ok("chained");
        box().onComplete = [&answers](bool) { answers.push_back("chained handler"); };
    };

    Tap("btn_cancel");
    // A single entry: the tap that answered the second box must not also reach the handler set
    // while that answer was being given.
    EXPECT_EQ(answers, std::vector<std::string>{"second handler false"});
    EXPECT_TRUE(box().IsOpen());
    EXPECT_EQ(box().tx_content->Text(), "chained");
    Tap("btn_sure");
    EXPECT_EQ(answers, (std::vector<std::string>{"second handler false", "chained handler"}));
    EXPECT_FALSE(box().IsOpen());
}

TEST_F(AlterViewTest, OnlyTheTwoButtonsAnswer) {
    int answers = 0;
    box().Ok("m");
    box().onComplete = [&answers](bool) { ++answers; };
    env.Tick();
    // Calls the click entry directly with an object that is neither button, then with none at all.
    // Both must be ignored without closing the box.
    box().OnClick(box().tx_title->Owner().Parent(), nullptr);
    box().OnClick(nullptr, nullptr);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(box().IsOpen());
    // The helper takes any child of the box's background by name, so the same path through input
    // and events delivers this tap.
    Tap("txt_content");  // not a button: nothing
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(box().IsOpen());
}

}  // namespace
