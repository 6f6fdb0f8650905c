/*
 * Checks the console's core: window sizes, the mini and full windows, the frame rate figure, and
 * the capture, filtering, selection and clearing of log entries. Log entries written through the
 * engine's Console reach the manager's list and counters at once, while the page and button
 * colours are compared after a frame has drawn them. The tests therefore write or click, draw a
 * frame where the screen matters, then compare the drawn controls with the manager's fields. The
 * size test runs without the fixture and starts an engine of its own.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "debug_console/DebugColors.h"
#include "debug_console/DebugData.h"
#include "platform/engine/Time.h"
#include "tests/debug_console/DebugConsoleTestSupport.h"

namespace DebugSystem::testing {
namespace {

using engine::Console;
using engine::GuiControl;
using engine::LogKind;
using engine::Screen;
namespace Colors = DebugColors;

// One screen resolution in pixels with the sizes expected for it, the latter in window units apart
// from the scale.
struct SizeCase {
    int width, height;
    float scale, windowWidth, windowHeight, heightLog, windowBox, sceneBox;
};

TEST(DebugDataTest, SizesFollowTheScreen) {
    testsupport::TempFolder folder;
    // Kept alive for the whole test, with its files in the temporary folder declared before it and
    // so destroyed after it.
    engine::Engine running(testsupport::EngineOptionsIn(folder));
    // The expected scales fit width / 1920 + height / 1080: 1 + 1 = 2 for the first case and
    // 0.5625 + 1.7777778 = 2.3402778 for the second. Window sizes are pixels over scale, so 1920 /
    // 2 = 960. The rest follows from those: 540 * 0.4 = 216 for the log, 540 - 130 = 410 for the
    // window box and (960 - 25) / 2 = 467.5 for the scene box.
    const SizeCase cases[] = {
        {1920, 1080, 2.0f, 960.0f, 540.0f, 216.0f, 410.0f, 467.5f},
        {1080, 1920, 2.3402778f, 461.48f, 820.42f, 328.17f, 690.42f, 218.24f},
    };
    for (const SizeCase& c : cases) {
        Screen::SetResolution(c.width, c.height);
        EXPECT_NEAR(DebugData::WindowScale(), c.scale, 1e-5) << c.width;
        EXPECT_NEAR(DebugData::WindowWidth(), c.windowWidth, 0.01) << c.width;
        EXPECT_NEAR(DebugData::WindowHeight(), c.windowHeight, 0.01) << c.width;
        EXPECT_NEAR(DebugData::HeightLog().value, c.heightLog, 0.01) << c.width;
        EXPECT_NEAR(DebugData::WindowBox().value, c.windowBox, 0.01) << c.width;
        EXPECT_NEAR(DebugData::SceneBox().value, c.sceneBox, 0.01) << c.width;
    }
    // These four are fixed in units; they are read here while the portrait resolution is still
    // set.
    EXPECT_EQ(DebugData::Width().value, 80.0f);
    EXPECT_EQ(DebugData::Height().value, 30.0f);
    EXPECT_EQ(DebugData::HeightLow().value, 25.0f);
    EXPECT_EQ(DebugData::Component().value, 60.0f);
}

TEST_F(ConsoleTest, TheMiniWindowOpensTheFullWindowAndBack) {
    // Drawn rectangles are in pixels with y counted up from the bottom, so a window at the top
    // left of a 1080 pixel screen starts at y = 960.
    const GuiControl& mini = Control("DEBUGGER");
    EXPECT_EQ(mini.rect, engine::Rect(0, 1080 - 120, 200, 120)) << "100 x 60 units at scale 2";
    EXPECT_EQ(Control("FPS: 0").rect.width, 160.0f);
    EXPECT_EQ(Context().Find(std::string(DebugConst::Console)), nullptr);

    OpenFullWindow();
    EXPECT_EQ(Control("DEBUGGER").rect, engine::Rect(0, 0, 1920, 1080));
    for (std::string_view tab :
         {DebugConst::Console, DebugConst::Scene, DebugConst::Memory, DebugConst::DrawCall,
          DebugConst::System, DebugConst::Screen, DebugConst::Time, DebugConst::Environment}) {
        const GuiControl& t = Control(tab);
        // White marks the page being shown and grey the other tabs; Console is the page a freshly
        // opened window shows.
        EXPECT_EQ(t.color, tab == DebugConst::Console ? Colors::White : Colors::Grey) << tab;
        EXPECT_EQ(t.rect.height, 60.0f);
    }
    Click(DebugConst::Time);
    Frame();
    EXPECT_EQ(manager->debugType, DebugType::Time);
    EXPECT_EQ(Control(DebugConst::Time).color, Colors::White);
    EXPECT_EQ(Control(DebugConst::Console).color, Colors::Grey);

    // In the full window the FPS button is the way back to the mini window; it changes IsExtend
    // but not the page.
    Click(FpsText());
    Frame();
    EXPECT_FALSE(manager->IsExtend);
    EXPECT_EQ(manager->debugType, DebugType::Time) << "the page is kept";
}

TEST_F(ConsoleTest, TheMiniWindowMovesByItsStripAndKeepsItsSize) {
    // The strip is the top 20 units: 40 pixels.
    input.Press({150, 1080 - 10});
    Frame();
    input.Move({450, 1080 - 210});
    Frame();
    input.Release();
    Frame();
    // The pointer went 300 pixels right and 200 down, which at scale 2 gives 150 and 100 units.
    // minRect counts y downwards from the top, the opposite of the pointer's direction.
    EXPECT_FLOAT_EQ(manager->minRect.x, 150.0f);
    EXPECT_FLOAT_EQ(manager->minRect.y, 100.0f);
    EXPECT_FLOAT_EQ(manager->minRect.width, 100.0f);
    EXPECT_FLOAT_EQ(manager->minRect.height, 60.0f);
    manager->minRect.width = 500;  // whatever is stored, the window is drawn 100 x 60
    Frame();
    EXPECT_EQ(Control("DEBUGGER").rect, engine::Rect(300, 1080 - 200 - 120, 200, 120));

    OpenFullWindow();
    Click(FpsText());
    EXPECT_FLOAT_EQ(manager->minRect.x, 150.0f) << "the place is kept while the full window shows";
}

TEST_F(ConsoleTest, TheRateIsSampledOncePerIntervalFromTheScaledFrameTime) {
    // 70 frames of 1/50 s make 1.4 s, enough for a new sample to be taken.
    for (int i = 0; i < 70; ++i) Frame(1.0 / 50);
    EXPECT_EQ(manager->FPS, 50);
    // Each 0.02 s frame now counts as 0.01 s, and 1 / 0.01 gives 100.
    engine::Time::SetTimeScale(0.5);
    for (int i = 0; i < 70; ++i) Frame(1.0 / 50);
    EXPECT_EQ(manager->FPS, 100) << "the scaled frame time is half as long";
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 70; ++i) Frame(1.0 / 50);
    EXPECT_EQ(manager->FPS, 100) << "a zero frame time keeps the last figure";
    engine::Time::SetTimeScale(1);
    // Frames of 1/20 s would read as 20 if the figure were still sampled, so an unchanged 100
    // shows that it is not.
    holder->GetComponent<DebugComponent>()->SetEnabled(false);
    for (int i = 0; i < 70; ++i) Frame(1.0 / 20);
    EXPECT_EQ(manager->FPS, 100) << "hidden, the figure is not sampled";
}

struct ColourCase {
    std::vector<LogKind> kinds;
    engine::Color colour;
};

// Taken together, the cases rank the kinds from plain (white) through warning, exception and error
// up to assert (orange).
TEST_F(ConsoleTest, TheFpsButtonTakesTheColourOfTheWorstKindSeen) {
    const ColourCase cases[] = {
        {{}, Colors::White},
        {{LogKind::Plain}, Colors::White},
        {{LogKind::Warning}, Colors::Yellow},
        {{LogKind::Warning, LogKind::Exception}, Colors::Magenta},
        {{LogKind::Exception, LogKind::Error}, Colors::Red},
        {{LogKind::Error, LogKind::Error, LogKind::Assert}, Colors::Orange},
    };
    // List, counters and colour are all put back before each case. The colour is a stored field of
    // its own, so emptying the list alone would let the previous case's colour carry over.
    for (const ColourCase& c : cases) {
        manager->logList.clear();
        manager->logInfo = manager->logWarn = manager->logError = manager->logAssert =
            manager->logException = 0;
        manager->FPSColor = Colors::White;
        for (LogKind k : c.kinds) Console::Write(k, "entry", "");
        Frame();
        EXPECT_EQ(manager->FPSColor, c.colour) << c.kinds.size();
        EXPECT_EQ(Control(FpsText()).color, c.colour) << c.kinds.size();
    }
}

TEST_F(ConsoleTest, EntriesAreCapturedWithTimeKindAndStack) {
    Console::Write(LogKind::Warning, "careful", "at frame 1\nat frame 2");
    Console::Log("plain");
    Console::Error("bad");
    Console::Assert("assert");
    Console::Exception("thrown", "here");
    // No frame has been drawn since the entries were written: capture happens during the write
    // itself. The assertion also guards the indexing below.
    ASSERT_EQ(manager->logList.size(), 5u);
    // A reference into the list, good only as long as the list does not change; the checks on it
    // come before anything else is logged.
    const LogData& w = manager->logList[0];
    EXPECT_EQ(w.type, "Warning");
    EXPECT_EQ(w.message, "careful");
    EXPECT_EQ(w.stackTrace, "at frame 1\nat frame 2");
    EXPECT_TRUE(std::regex_match(w.dateTime, std::regex(R"(\d\d:\d\d:\d\d)"))) << w.dateTime;
    EXPECT_EQ(w.showTitle, "[" + w.dateTime + "] [Warning] careful");
    std::vector<std::string> types;
    for (const LogData& e : manager->logList) types.push_back(e.type);
    // LogKind::Plain is shown under the name "Log"; the list keeps the order of writing.
    EXPECT_EQ(types, (std::vector<std::string>{"Warning", "Log", "Error", "Assert", "Exception"}));
    EXPECT_EQ(manager->logWarn + manager->logInfo + manager->logError + manager->logAssert +
                  manager->logException,
              5);

    // Entries of other threads do not reach the console page.
    std::thread([] { Console::Log("from a worker"); }).join();
    // The worker was joined, so its entry had been written before this frame and could have shown
    // up if it were going to.
    Frame();
    EXPECT_EQ(manager->logList.size(), 5u);
    EXPECT_EQ(manager->logInfo, 1);
}

TEST_F(ConsoleTest, FiltersHideRowsButTheCountersGoOn) {
    OpenFullWindow();
    Console::Log("info one");
    Console::Warning("warn one");
    Console::Error("error one");
    Console::Exception("exception one", "");
    Console::Assert("assert one");
    Frame();
    EXPECT_EQ(Rows(" one"), 5);
    // Four of the filter buttons share the text "[1]" and are told apart only by their order. No
    // frame is drawn between the clicks by the test, and a press changes the filter flag but not
    // the count, so the indices stay right. The assert button has its own text.
    for (std::size_t i = 0; i < 4; ++i) Click("[1]", i);  // info, warning, error, exception
    Click("Assert [1]");
    Frame();
    EXPECT_EQ(Rows(" one"), 0);
    EXPECT_FALSE(manager->showInfo || manager->showWarn || manager->showError ||
                 manager->showException || manager->showFatal);
    EXPECT_EQ(Control("[1]").color, Colors::Grey);
    Console::Log("info two");
    Frame();
    // The info counter reached 2 with its filter off, so the button has to be looked for under its
    // new text; pressing it brings back both info rows.
    EXPECT_NE(Context().Find("[2]"), nullptr);
    EXPECT_EQ(Rows("info"), 0);
    Click("[2]");
    Frame();
    EXPECT_EQ(Rows("info"), 2);
    EXPECT_EQ(Rows("warn"), 0);
    const GuiControl* row = Context().FindContaining("] [Log] info two");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->color, Colors::White);
}

TEST_F(ConsoleTest, AnEmptyLogShowsZeroCountsAndNoDetail) {
    OpenFullWindow();
    int zeros = 0;
    // Adds 1 for each exact "[0]"; the comparison is a bool converted to int. "Assert [0]" does
    // not match as a whole text and is checked separately.
    for (const GuiControl& c : Context().LastFrame()) zeros += c.text == "[0]";
    EXPECT_EQ(zeros, 4);
    EXPECT_NE(Context().Find("Assert [0]"), nullptr);
    EXPECT_EQ(Context().Find("COPY"), nullptr);
}

TEST_F(ConsoleTest, SelectingAnEntryShowsItsDetailAndCopiesIt) {
    OpenFullWindow();
    Console::Write(LogKind::Error, "first", "stack A");
    // Printf-style marks in the message must come through untouched in the row, the detail and the
    // clipboard.
    Console::Write(LogKind::Warning, "%s %n %d", "stack B");
    Frame();
    const GuiControl* row = Context().FindContaining("] [Warning] %s %n %d");
    ASSERT_NE(row, nullptr) << "drawn as is";
    EXPECT_EQ(row->color, Colors::Yellow);
    Click(*row);
    Frame();
    // logIndex is the position in logList, counted from 0, so the second entry is 1.
    EXPECT_EQ(manager->logIndex, 1);
    EXPECT_NE(Context().Find("%s %n %d\r\n\r\nstack B"), nullptr);
    Click(*Context().FindContaining("] [Warning] %s"));
    EXPECT_EQ(manager->logIndex, 1) << "pressing the selected entry keeps it";
    Click("COPY");
    // The copied text joins message and stack with plain newlines, whereas the detail on screen
    // uses \r\n pairs.
    EXPECT_EQ(engine::Gui::ClipboardText(), "%s %n %d\n\nstack B");

    // A selected entry filtered off goes on showing its detail.
    Click("[1]", 0);  // the warnings' filter: plain [0], warnings [1], errors [1]
    Frame();
    EXPECT_FALSE(manager->showWarn);
    EXPECT_NE(Context().Find("%s %n %d\r\n\r\nstack B"), nullptr);
}

TEST_F(ConsoleTest, ClearEmptiesTheLogAndWhitensTheButton) {
    OpenFullWindow();
    Console::Error("bad");
    Console::Warning("careful");
    Frame();
    // An entry is selected first, so that Clear has a selection to reset to -1.
    Click(*Context().FindContaining("] [Error] bad"));
    Click(DebugConst::Clear);
    Frame();
    EXPECT_TRUE(manager->logList.empty());
    EXPECT_EQ(manager->logIndex, -1);
    EXPECT_EQ(manager->logError + manager->logWarn, 0);
    EXPECT_EQ(manager->FPSColor, Colors::White);
    EXPECT_EQ(Control(FpsText()).color, Colors::White);
}

TEST_F(ConsoleTest, TheSwitchHidesTheOverlayAndCaptureGoesOn) {
    DebugComponent* sw = holder->GetComponent<DebugComponent>();
    // The manager takes the switch's state over into isDebug, and the overlay is gone from the
    // frame drawn next.
    sw->SetEnabled(false);
    Frame();
    EXPECT_FALSE(manager->isDebug);
    EXPECT_EQ(Context().Find("DEBUGGER"), nullptr);
    Console::Warning("while hidden");
    sw->SetEnabled(true);
    Frame();
    OpenFullWindow();
    EXPECT_NE(Context().FindContaining("while hidden"), nullptr);
    EXPECT_EQ(manager->FPSColor, Colors::Yellow);
}

TEST_F(ConsoleTest, TheLogKeepsTheNewestEntriesUpToItsBound) {
    // Fills the log exactly to its bound, straight through the manager's receiver, so nothing has
    // been dropped yet.
    for (std::size_t i = 0; i < DebugManager::kMaxLogEntries; ++i)
        manager->LogMessageReceived("entry " + std::to_string(i), "", LogKind::Plain);
    // Selects "entry 1". The next message pushes out "entry 0" and the selection moves to index 0;
    // the one after pushes out "entry 1" itself, which leaves -1.
    manager->logIndex = 1;
    manager->LogMessageReceived("one more", "", LogKind::Plain);
    ASSERT_EQ(manager->logList.size(), DebugManager::kMaxLogEntries);
    EXPECT_EQ(manager->logList.front().message, "entry 1");
    EXPECT_EQ(manager->logList.back().message, "one more");
    EXPECT_EQ(manager->logIndex, 0) << "the selection follows its entry";
    // The counter tells how many were received, not how many are kept, so dropping an entry does
    // not lower it.
    EXPECT_EQ(manager->logInfo, static_cast<int>(DebugManager::kMaxLogEntries) + 1);
    manager->LogMessageReceived("and another", "", LogKind::Plain);
    EXPECT_EQ(manager->logIndex, -1) << "its entry went";
}

TEST_F(ConsoleTest, TheSwitchMakesOneManagerAndBothOutliveSceneLoads) {
    EXPECT_EQ(holder->GetComponents<DebugManager>().size(), 1u);
    // The switch refers to the very manager that sits on the same holder, not to a second one.
    EXPECT_EQ(holder->GetComponent<DebugComponent>()->System.Get(), manager);
    engine.LoadScene("Next");
    Frame();
    EXPECT_NE(Context().Find("DEBUGGER"), nullptr);
}

}  // namespace
}  // namespace DebugSystem::testing
