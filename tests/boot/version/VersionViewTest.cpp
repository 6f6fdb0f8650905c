// The version screen over the sample application's real templates and language table: what every
// bus event writes, the start of the boot sequence at each show, the progress report, handlers
// that live exactly while the screen is open, and the buttons tapped through the engine's input
// and event system.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "boot/boot/Boot.h"
#include "boot/language/LanguageConfig.h"
#include "boot/settings/BootConfig.h"
#include "boot/version/VersionView.h"
#include "foundation/event/EventMgr.h"
#include "foundation/event/MainEvent.h"
#include "platform/engine/Application.h"
#include "platform/engine/StoredSettings.h"
#include "platform/resources/Assets.h"
#include "platform/resources/SettingsAsset.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Input.h"
#include "tests/boot/language/PackagedLanguageTable.h"
#include "tests/ui/panel/ProbePanel.h"
#include "tests/ui/panel/UiTestEnv.h"
#include "ui/gesture/EventTriggerListener.h"
#include "ui/panel/UIPanelName.h"

namespace {

using Long = std::int64_t;

// The screen is one object for the whole process, so whatever a test leaves in it reaches the next
// test; the fixture's destructor closes it for that reason.
VersionView& screen() {
    return VersionView::Instance();
}

// What the screen shows, all at once, so that a case also proves it changed nothing else.
struct Shown {
    std::string version;
    std::string message;
    std::string progressLine;
    float bar = 0.0f;
    // This is the bar object's own active flag, whatever the state of its parents.
    bool barShown = false;
    std::string startLabel;
    bool operator==(const Shown& other) const {
        // Bars are compared as the screen's own single-precision division gives them.
        return version == other.version && message == other.message &&
               progressLine == other.progressLine && bar == other.bar &&
               barShown == other.barShown && startLabel == other.startLabel;
    }
};

// GoogleTest finds this function through the namespace of Shown and uses it in failure messages,
// which then list the fields by name instead of raw bytes.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << "{version \"" << s.version << "\", message \"" << s.message << "\", progress \""
        << s.progressLine << "\", bar " << s.bar << (s.barShown ? " shown" : " hidden")
        << ", start \"" << s.startLabel << "\"}";
}

// Runs the real screen on a test engine, with the boot sequence replaced by a counter. Tests open
// the screen with Show(), send events over the bus and compare Now() with Fresh().
class VersionViewTest : public ::testing::Test {
protected:
    VersionViewTest() : VersionViewTest(uitest::ResourcesFrom::SampleApp) {}
    // The order matters: the root has to exist before anything is shown, and the language, the
    // table and the starter have to be in place before the first show, which writes the start
    // label and calls the starter at once.
    explicit VersionViewTest(uitest::ResourcesFrom from) : env(from) {
        env.MakeRoot();
        env.Frames(3);  // past the click guard's first window, and the root's first frame done
        SetLanguage(LanguageType::LT_English);
        boottest::UsePackagedLanguageTable();
        // Stands in for the boot sequence. It returns a finished task, so a test that doesn't
        // replace it sees only the count of starts and no work left running.
        VersionView::SetBootStarter([this]() -> tasks::Task<void> {
            ++starts;
            return tasks::CompletedTask();
        });
    }
    ~VersionViewTest() override {
        // The bus outlives the engine: a screen left open would keep its handlers registered.
        if (screen().IsOpen()) screen().CloseUI();
        // The starter captures this fixture or locals of a test, so it must not stay behind in the
        // static slot after they are gone.
        VersionView::SetBootStarter(nullptr);
        SetCurrentBootConfig(nullptr);
        SetCurrentLanguageConfig(nullptr);
    }

    // Installs a new settings object with the field already set. Nothing is stored or announced
    // this way, so a test that needs the screen to react has to dispatch Language_Changed itself.
    static void SetLanguage(LanguageType language) {
        auto config = std::make_shared<BootConfig>();
        config->LanguageType = language;
        SetCurrentBootConfig(config);
    }

    void Show() {
        UIMgr::Instance().ShowUI(UIPanelName::VersionView);
        env.Tick();  // the first show loads the view
        // A failed ASSERT leaves only this helper, not the test that called it; the failure is
        // still recorded.
        ASSERT_TRUE(screen().IsOpen());
    }

    // Reads through the widget handles without checking them, so it needs a view that has been
    // loaded with all its widgets. It also works after a close, because the view stays loaded.
    static Shown Now() {
        const VersionView& v = screen();
        return {v.tx_version->Text(),
                v.tx_message->Text(),
                v.tx_progress->Text(),
                v.progress->Value(),
                v.progress->Owner().IsSelfActive(),
                v.tx_start->Text()};
    }

    // What a freshly shown screen in English shows.
    static Shown Fresh() { return {"", "", "", 0.0f, false, "Tap anywhere to start"}; }

    void Tap(engine::SceneObject& target) { uitest::TapCentre(env, input, target); }

    // The environment is the first member and so the last one destroyed; the destructor body can
    // still close the screen on a live engine.
    uitest::UiTestEnv env;
    engine::InputDriver input;
    int starts = 0;
};

// The panel registry knows nothing of the boot modules; the screen adds itself to every registry,
// after the message box, as a film panel whose name is taken.
TEST_F(VersionViewTest, EveryPanelRegistryIsMadeWithTheScreenAfterTheMessageBox) {
    // Dropping the registry and asking for it again forces a new one to be built, which must
    // contain both panels without any help from the test.
    UIMgr::ResetInstance();
    UIMgr& mgr = UIMgr::Instance();
    EXPECT_EQ(mgr.RegisteredNames(),
              (std::vector<std::string>{UIPanelName::AlterView, UIPanelName::VersionView}));
    EXPECT_EQ(mgr.Find(UIPanelName::VersionView), &screen());
    EXPECT_EQ(screen().m_strPanelViewName, "uiview_version");
    EXPECT_TRUE(screen().isFilm);

    std::vector<std::string> journal;
    paneltest::ProbePanel intruder("X", journal);
    // Clearing the console leaves the refused registration as the only possible error, so the
    // whole list can be compared.
    env.Console().Clear();
    // The name is taken, so the second panel is refused with an error that names both sides, and
    // the lookup still gives the screen.
    mgr.Register(UIPanelName::VersionView, intruder);
    EXPECT_EQ(env.Console().Messages(engine::LogKind::Error),
              std::vector<std::string>{"panel为[paneltest::ProbePanel]注册为uiview_version失败，"
                                       "uiview_version已定义为VersionView"});
    EXPECT_EQ(mgr.Find(UIPanelName::VersionView), &screen());
}

TEST_F(VersionViewTest, TheViewComesFromItsTemplateUnderTheMediumLayer) {
    Show();
    VersionView& v = screen();
    EXPECT_EQ(v.m_viewObj->Name(), "uiview_version");
    EXPECT_EQ(v.m_viewObj->Parent(),
              &UIRoot::Instance()->GetDepthRoot(UIDepthType::Medium)->Owner());
    // The handles have different widget types; holding them as pointers to their common base lets
    // one loop check them all. The first name is a path, since that label is nested under the bar.
    const struct {
        const char* child;
        const engine::Object* found;
    } widgets[] = {
        {"progress/tx_progress", v.tx_progress.Get()},
        {"txt_version", v.tx_version.Get()},
        {"btn_start/txt_btn_start", v.tx_start.Get()},
        {"tx_message", v.tx_message.Get()},
        {"progress", v.progress.Get()},
    };
    for (const auto& w : widgets) {
        SCOPED_TRACE(w.child);
        engine::SceneObject* child = v.m_viewObj->FindChild(w.child);
        // Both pointers are asserted before use, because the comparison below dereferences the
        // handle.
        ASSERT_NE(child, nullptr);
        ASSERT_NE(w.found, nullptr);
        // A component's owner must be the very object found under that name, which proves the
        // handle was bound to the right child and not just to some widget of the same type.
        EXPECT_EQ(&static_cast<const engine::Component*>(w.found)->Owner(), child);
    }
    // The two buttons are held as scene objects, not as components, so they are compared directly
    // with the child.
    EXPECT_EQ(v.btn_clear.Get(), v.m_viewObj->FindChild("btn_clear"));
    EXPECT_EQ(v.btn_start.Get(), v.m_viewObj->FindChild("btn_start"));
    // The start button is hidden at the show, and the bar until a download starts.
    EXPECT_FALSE(v.btn_start->IsSelfActive());
    EXPECT_EQ(Now(), Fresh());
    EXPECT_TRUE(v.isFilm);
    EXPECT_EQ(env.Console().Count(engine::LogKind::Warning), 0u);
    EXPECT_EQ(env.Console().Count(engine::LogKind::Error), 0u);
}

// Each case sends its events to a fresh screen and describes only the difference it expects.
// Comparing the complete state then also catches a handler that writes to a second widget. For
// files with no bytes the bar must stay at 0, since 0 divided by 0 gives no usable position.
TEST_F(VersionViewTest, EachBusEventWritesItsWidget) {
    struct Case {
        const char* label;
        std::function<void()> send;
        std::function<void(Shown&)> expect;  // the change from a fresh screen
    };
    const std::vector<Case> cases = {
        {"AppVersion", [] { EventMgr::Dispatch(MainEvent::App_Version, "1.0.3", "12"); },
         [](Shown& s) { s.version = "v1.0.3(p12)"; }},
        {"AppVersion without a resource version",
         [] { EventMgr::Dispatch(MainEvent::App_Version, "1.0.3", ""); },
         [](Shown& s) { s.version = "v1.0.3(p)"; }},
        {"BootMessage", [] { EventMgr::Dispatch(MainEvent::Boot_Message, "正在检查更新"); },
         [](Shown& s) { s.message = "正在检查更新"; }},
        {"AssetsProgressStart", [] { EventMgr::Dispatch(MainEvent::Assets_Progress_Start); },
         [](Shown& s) { s.barShown = true; }},
        {"AssetsProgressStart then AssetsProgressEnd",
         [] {
             // The end event hides the bar again, so this pair has to leave the screen exactly as
             // it was.
             EventMgr::Dispatch(MainEvent::Assets_Progress_Start);
             EventMgr::Dispatch(MainEvent::Assets_Progress_End);
         },
         [](Shown&) {}},
        {"AssetsProgressUpdate",
         [] { EventMgr::Dispatch(MainEvent::Assets_Progress_Update, 0.75f); },
         [](Shown& s) { s.bar = 0.75f; }},
        {"download progress in megabytes",
         [] {
             // The arguments are total files, finished files, total bytes, finished bytes, while
             // the text puts the finished figure first. 3145728 / 1048576 gives 3.00MB and
             // 10485760 / 1048576 gives 10.00MB.
             EventMgr::Dispatch(VersionView::DownloadProgressEvent, 10, 3, Long{10485760},
                                Long{3145728});
         },
         [](Shown& s) {
             s.progressLine = "Downloading 3/10  3.00MB/10.00MB";
             s.bar = 0.3f;
         }},
        {"download progress below a kilobyte and in kilobytes",
         [] {
             // The unit is picked for each figure separately: 512 stays in bytes while 2048
             // becomes 2.00KB. The bar follows the bytes and not the files: 512 / 2048 is 0.25,
             // whereas 1 of 5 files would give 0.2.
             EventMgr::Dispatch(VersionView::DownloadProgressEvent, 5, 1, Long{2048}, Long{512});
         },
         [](Shown& s) {
             s.progressLine = "Downloading 1/5  512.00B/2.00KB";
             s.bar = 0.25f;
         }},
        {"download complete",
         [] {
             // 1572864 / 1048576 is 1.5, which shows that the two decimals are real and not just
             // padding. Equal byte counts fill the bar.
             EventMgr::Dispatch(VersionView::DownloadProgressEvent, 7, 7, Long{1572864},
                                Long{1572864});
         },
         [](Shown& s) {
             s.progressLine = "Downloading 7/7  1.50MB/1.50MB";
             s.bar = 1.0f;
         }},
        {"download progress of files with no bytes",
         [] { EventMgr::Dispatch(VersionView::DownloadProgressEvent, 4, 2, Long{0}, Long{0}); },
         [](Shown& s) { s.progressLine = "Downloading 2/4  0.00B/0.00B"; }},
        {"LanguageChanged after a switch to traditional Chinese",
         [] {
             // The event carries no language, so the new settings have to be in place before it is
             // sent; the handler looks the text up at that moment.
             SetLanguage(LanguageType::LT_TraditionalChinese);
             EventMgr::Dispatch(MainEvent::Language_Changed);
         },
         [](Shown& s) { s.startLabel = "點擊任意位置開始"; }},
    };
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Back to a fresh screen: a close and a new show.
        screen().CloseUI();
        SetLanguage(LanguageType::LT_English);
        // The widgets and their contents outlive a close, so what the previous case wrote is wiped
        // by hand here.
        screen().tx_version->SetText("");
        screen().tx_message->SetText("");
        screen().tx_progress->SetText("");
        screen().progress->SetValue(0.0f);
        screen().progress->Owner().SetActive(false);
        Show();
        // Stops the test if anything is left over, since a leftover would make the comparison
        // below meaningless.
        ASSERT_EQ(Now(), Fresh());

        c.send();
        Shown expected = Fresh();
        c.expect(expected);
        EXPECT_EQ(Now(), expected);
    }
    // The console gathers entries over all the cases, so one check after the loop covers each of
    // them.
    EXPECT_EQ(env.Console().Count(engine::LogKind::Error), 0u);
    EXPECT_EQ(env.Console().Count(engine::LogKind::Exception), 0u);
}

// The label is looked up at the show and the progress text when its event arrives, both from the
// settings installed at the top of the loop. The figures and units are the same in all three
// languages.
TEST_F(VersionViewTest, TextsFollowTheCurrentLanguage) {
    const struct {
        LanguageType language;
        const char* start;
        const char* progress;
    } cases[] = {
        {LanguageType::LT_SimplifiedChinese, "点击任意位置开始", "正在下载 3/10  3.00MB/10.00MB"},
        {LanguageType::LT_English, "Tap anywhere to start", "Downloading 3/10  3.00MB/10.00MB"},
        {LanguageType::LT_TraditionalChinese, "點擊任意位置開始", "正在下載 3/10  3.00MB/10.00MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        SetLanguage(c.language);
        Show();  // the show itself writes the start label
        EXPECT_EQ(screen().tx_start->Text(), c.start);
        EventMgr::Dispatch(VersionView::DownloadProgressEvent, 10, 3, Long{10485760},
                           Long{3145728});
        EXPECT_EQ(screen().tx_progress->Text(), c.progress);
        // Closing makes the next round open the screen anew, so its label comes from a full show.
        screen().CloseUI();
    }
}

TEST_F(VersionViewTest, ALanguageChangeRewritesOnlyTheStartLabel) {
    Show();
    // This line is written while the language is still English; the switch comes after it, so the
    // two widgets end up in different languages.
    EventMgr::Dispatch(VersionView::DownloadProgressEvent, 10, 3, Long{10485760}, Long{3145728});
    SetLanguage(LanguageType::LT_SimplifiedChinese);
    EventMgr::Dispatch(MainEvent::Language_Changed);
    EXPECT_EQ(screen().tx_start->Text(), "点击任意位置开始");
    // The progress line keeps the language it was written in until the next progress event.
    EXPECT_EQ(screen().tx_progress->Text(), "Downloading 3/10  3.00MB/10.00MB");
}

TEST_F(VersionViewTest, ReportSetsTheBarWithinItsRange) {
    Show();
    // Values outside 0 to 1 are held at the nearer end: 1.5 gives 1 and -0.25 gives 0.
    const struct {
        float value;
        float bar;
    } cases[] = {{0.0f, 0.0f}, {0.42f, 0.42f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-0.25f, 0.0f}};
    // Calls go through the interface, as code that only knows a progress sink would make them.
    ProgressSink& sink = screen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        sink.Report(c.value);
        EXPECT_FLOAT_EQ(screen().progress->Value(), c.bar);
    }
}

// The same kinds of event are sent to the closed and to the reopened screen. The first round may
// leave no trace and the second must be written in full, so closing removes the handlers and
// showing adds them again.
TEST_F(VersionViewTest, HandlersListenOnlyWhileTheScreenIsOpen) {
    Show();
    screen().CloseUI();
    ASSERT_FALSE(screen().IsOpen());
    EventMgr::Dispatch(MainEvent::App_Version, "2.0.0", "5");
    EventMgr::Dispatch(MainEvent::Boot_Message, "closed");
    EventMgr::Dispatch(MainEvent::Assets_Progress_Start);
    EventMgr::Dispatch(MainEvent::Assets_Progress_Update, 0.5f);
    EventMgr::Dispatch(VersionView::DownloadProgressEvent, 2, 1, Long{2048}, Long{1024});
    SetLanguage(LanguageType::LT_SimplifiedChinese);
    EventMgr::Dispatch(MainEvent::Language_Changed);
    // The start label is still English although the settings have changed and the event was sent,
    // so the language handler is gone as well.
    EXPECT_EQ(Now(), Fresh());

    // Open again, it hears every event once more.
    SetLanguage(LanguageType::LT_English);
    Show();
    EventMgr::Dispatch(MainEvent::App_Version, "2.0.0", "5");
    EventMgr::Dispatch(MainEvent::Boot_Message, "open");
    EventMgr::Dispatch(MainEvent::Assets_Progress_Start);
    EventMgr::Dispatch(VersionView::DownloadProgressEvent, 2, 1, Long{2048}, Long{1024});
    // The fields are in the order of Shown. The bar stands at 1024 / 2048 = 0.5.
    EXPECT_EQ(Now(), (Shown{"v2.0.0(p5)", "open", "Downloading 1/2  1.00KB/2.00KB", 0.5f, true,
                            "Tap anywhere to start"}));
}

TEST_F(VersionViewTest, EveryShowStartsABootSequenceWithoutWaitingForIt) {
    std::vector<tasks::CompletionSource<void>> sequences;
    // Three starts follow, so with room for four the vector never has to move its elements while
    // their tasks are in use.
    sequences.reserve(4);
    VersionView::SetBootStarter([this, &sequences]() -> tasks::Task<void> {
        ++starts;
        // The task stays unfinished until SetResult is called on its source, which imitates a boot
        // sequence that is still under way.
        return sequences.emplace_back().GetTask();
    });

    Show();
    EXPECT_EQ(starts, 1);
    // The show has run to its end while the sequence is still going.
    EXPECT_EQ(screen().tx_start->Text(), "Tap anywhere to start");

    // A show of the open screen starts a second sequence beside the first, and registers no
    // handler twice.
    UIMgr::Instance().ShowUI(UIPanelName::VersionView);
    // Showing a panel that is already open calls the starter before ShowUI returns; no frame is
    // needed in between.
    EXPECT_EQ(starts, 2);
    EventMgr::Dispatch(MainEvent::Boot_Message, "once");
    EXPECT_EQ(screen().tx_message->Text(), "once");

    screen().CloseUI();
    Show();
    EXPECT_EQ(starts, 3);

    // Finishing the sequences late, even those whose show has since been closed, must not produce
    // any entry in the console.
    for (auto& sequence : sequences) sequence.SetResult();
    env.Tick();
    // The streamed front() is evaluated only if the check fails, and then the list has at least
    // one entry.
    EXPECT_TRUE(env.Console().Messages(engine::LogKind::Error).empty())
        << env.Console().Messages(engine::LogKind::Error).front();
    EXPECT_EQ(env.Console().Count(engine::LogKind::Exception), 0u);
}

// The failure arrives after the show has returned, so nobody is left to catch it; it must end up
// in the console instead of being lost or closing the screen.
TEST_F(VersionViewTest, AFailedBootSequenceIsOneExceptionEntryAndTheScreenStays) {
    tasks::CompletionSource<void> sequence;
    VersionView::SetBootStarter([&sequence]() { return sequence.GetTask(); });
    Show();
    sequence.SetException(std::runtime_error("step 3 broke"));
    // Gives the code waiting on the sequence a frame in which to log the exception.
    env.Tick();
    const std::vector<std::string> entries = env.Console().Messages(engine::LogKind::Exception);
    // The size is asserted first because the next line reads the first entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("step 3 broke"), std::string::npos) << entries[0];
    EXPECT_TRUE(screen().IsOpen());
}

// Without a starter the screen has only the boot object to turn to, and here there is none. The
// show must still complete with its usual contents and without an error.
TEST_F(VersionViewTest, WithoutABootObjectAShowStartsNothing) {
    VersionView::SetBootStarter(nullptr);
    // A precondition: a boot object left by another test would make the rest prove nothing.
    ASSERT_EQ(Boot::Instance(), nullptr);
    Show();
    EXPECT_EQ(Now(), Fresh());
    EXPECT_EQ(env.Console().Count(engine::LogKind::Error), 0u);
    EXPECT_EQ(env.Console().Count(engine::LogKind::Exception), 0u);
}

TEST_F(VersionViewTest, ATapOnTheClearButtonAsksAndCancelKeepsEverything) {
    Show();
    // This stored value is the witness: it must still be 2 after the box has been cancelled.
    engine::StoredSettings::SetInt("LanguageType", 2);
    Tap(*screen().btn_clear);
    AlterView& box = AlterView::Instance();
    // Tapping the button may only open the box; the texts are then read from its widgets, which
    // need the box to be open.
    ASSERT_TRUE(box.IsOpen());
    EXPECT_EQ(box.tx_title->Text(), "Notice");
    EXPECT_EQ(box.tx_content->Text(),
              "Clear the locally stored data (settings, downloaded resources and the configuration "
              "file)? The game closes once it is cleared.");
    EXPECT_EQ(box.tx_ok->Text(), "OK");
    EXPECT_EQ(box.tx_cancel->Text(), "Cancel");

    uitest::TapCentre(env, input, *box.btn_cancel);
    EXPECT_FALSE(box.IsOpen());
    EXPECT_TRUE(screen().IsOpen());
    // Cancelling neither asks the application to quit nor removes the stored value, and the count
    // of one start is the one made by Show().
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    EXPECT_EQ(engine::StoredSettings::GetInt("LanguageType", -1), 2);
    EXPECT_EQ(starts, 1);
}

TEST_F(VersionViewTest, NothingButTheClearButtonAnswersAClick) {
    Show();
    VersionView& v = screen();
    // The start button is hidden by the show; the hot-update code may show it again.
    v.btn_start->SetActive(true);
    const struct {
        const char* label;
        engine::SceneObject* target;
    } taps[] = {
        {"the start button", v.btn_start.Get()},
        {"the background", v.m_viewObj->FindChild("bg")},
        {"the version label", v.m_viewObj->FindChild("txt_version")},
    };
    for (const auto& t : taps) {
        SCOPED_TRACE(t.label);
        ASSERT_NE(t.target, nullptr);
        // The taps travel through the input and event system, so they also cover what lies under
        // the pointer, while the direct calls after the loop test the handler alone.
        Tap(*t.target);
        EXPECT_FALSE(AlterView::Instance().IsOpen());
    }
    // A click with no object must be ignored, and so must one that names the start button. The
    // handler is also given no event data, so it has to manage without it.
    v.OnClick(nullptr, nullptr);
    v.OnClick(v.btn_start.Get(), nullptr);
    EXPECT_FALSE(AlterView::Instance().IsOpen());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Now(), Fresh());
    // A direct click of the clear button still asks.
    v.OnClick(v.btn_clear.Get(), nullptr);
    // The direct call runs no frame of its own, so one is run here before the box is expected to
    // be open.
    env.Tick();
    EXPECT_TRUE(AlterView::Instance().IsOpen());
}

// A view made without any of the screen's widgets.
class VersionViewWithoutWidgetsTest : public VersionViewTest {
protected:
    // The plain template replaces the real one in a copy of the resources. It is written before
    // any show, because the first show loads the view.
    VersionViewWithoutWidgetsTest() : VersionViewTest(uitest::ResourcesFrom::Copy) {
        env.WriteTemplate(UIPanelName::VersionView,
                          uitest::PlainViewJson(UIPanelName::VersionView));
    }
};

TEST_F(VersionViewWithoutWidgetsTest, EveryWriteIsSkipped) {
    Show();
    VersionView& v = screen();
    // A handle whose child was not found is empty and tests as false; every write on the screen
    // has to check for this.
    EXPECT_FALSE(v.tx_progress);
    EXPECT_FALSE(v.tx_version);
    EXPECT_FALSE(v.tx_start);
    EXPECT_FALSE(v.tx_message);
    EXPECT_FALSE(v.progress);
    EXPECT_FALSE(v.btn_clear);
    EXPECT_FALSE(v.btn_start);
    // Each missing widget is reported once, by the lookup; hiding the missing start button is
    // the one write the object helper reports.
    const std::vector<std::string> lookups = {
        "!!预件uiview_version下未找到progress",    "!!预件uiview_version下未找到tx_progress",
        "!!预件uiview_version下未找到txt_version", "!!预件uiview_version下未找到txt_btn_start",
        "!!预件uiview_version下未找到tx_message",  "!!预件uiview_version下未找到btn_clear",
        "!!预件uiview_version下未找到btn_start",
    };
    const std::vector<std::string> errors = {"游戏物体不存在！！！"};
    // Whole lists are compared, so an additional, repeated or reordered entry fails here too.
    EXPECT_EQ(env.Console().Messages(engine::LogKind::Warning), lookups);
    EXPECT_EQ(env.Console().Messages(engine::LogKind::Error), errors);

    // All the bus events the screen handles, the direct report and a click with no object are sent
    // at widgets that don't exist.
    EventMgr::Dispatch(MainEvent::App_Version, "1.0.3", "12");
    EventMgr::Dispatch(MainEvent::Boot_Message, "status");
    EventMgr::Dispatch(MainEvent::Assets_Progress_Start);
    EventMgr::Dispatch(MainEvent::Assets_Progress_Update, 0.5f);
    EventMgr::Dispatch(VersionView::DownloadProgressEvent, 10, 3, Long{10485760}, Long{3145728});
    EventMgr::Dispatch(MainEvent::Assets_Progress_End);
    EventMgr::Dispatch(MainEvent::Language_Changed);
    v.Report(0.5f);
    v.OnClick(nullptr, nullptr);

    // The lists haven't grown since the show, so the skipped writes are silent and don't repeat
    // the lookup warnings.
    EXPECT_EQ(env.Console().Messages(engine::LogKind::Warning), lookups);
    EXPECT_EQ(env.Console().Messages(engine::LogKind::Error), errors);
    EXPECT_EQ(env.Console().Count(engine::LogKind::Exception), 0u);
    // A view without widgets doesn't hold up the boot: the sequence was started once and the
    // screen is still open.
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(v.IsOpen());
}

}  // namespace
