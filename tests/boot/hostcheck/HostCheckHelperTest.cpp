// The start-up host check over the real message box and language table, with the login host's
// lookup answered by a fake resolver: the console entries, the retry box in each language, and
// both of its answers clicked through the engine's input.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "boot/boot/Boot.h"
#include "boot/hostcheck/HostCheckHelper.h"
#include "boot/language/LanguageConfig.h"
#include "platform/device/HostResolver.h"
#include "platform/resources/Assets.h"
#include "platform/resources/SettingsAsset.h"
#include "platform/tasks/Task.h"
#include "tests/boot/language/PackagedLanguageTable.h"
#include "tests/ui/alter/MessageBoxDriver.h"
#include "tests/ui/panel/UiTestEnv.h"
#include "ui/gesture/EventTriggerListener.h"

namespace {

// Sets up the process-wide state that the check relies on (boot settings, language table, report
// flag, restart function) and takes it back afterwards, so that each test starts with no report
// and a restart that is only counted.
class HostCheckTest : public ::testing::Test {
protected:
    HostCheckTest() {
        env.MakeRoot();
        env.Frames(3);  // past the click guard's first window, and the root's first frame done
        config->LanguageType = LanguageType::LT_English;
        SetCurrentBootConfig(config);
        boottest::UsePackagedLanguageTable();
        HostCheckHelper::IsReport = false;
        // Replaces the real boot sequence with a counter and an already finished task, so an
        // answered box can be checked without booting. The function captures this fixture, so the
        // destructor has to remove it before the object is gone.
        HostCheckHelper::SetRestart([this] {
            ++restarts;
            return tasks::CompletedTask();
        });
    }
    ~HostCheckTest() override {
        HostCheckHelper::SetRestart(nullptr);
        HostCheckHelper::IsReport = false;
        SetCurrentBootConfig(nullptr);
        SetCurrentLanguageConfig(nullptr);
    }

    static AlterView& box() { return AlterView::Instance(); }

    using Shown = uitest::BoxTexts;
    static Shown Texts() { return uitest::BoxShows(); }

    void Tap(const char* button) { uitest::TapBoxButton(env, input, button); }

    std::vector<std::string> Errors() { return env.Console().Messages(engine::LogKind::Error); }

    // A failed check with its box loaded and on screen.
    void FailCheck() {
        // The ASSERT checks below end only this helper, not the test that called it; a caller goes
        // on after a fatal failure here unless it checks for one.
        resolver->Fail(HostCheckHelper::LoginHost, "no network");
        ASSERT_FALSE(HostCheckHelper::CheckHost());
        // The box needs a frame to load and open, so it is looked at only after this tick.
        env.Tick();
        ASSERT_TRUE(box().IsOpen());
    }

    uitest::UiTestEnv env{uitest::ResourcesFrom::SampleApp};
    engine::InputDriver input;
    std::shared_ptr<BootConfig> config = std::make_shared<BootConfig>();
    std::shared_ptr<device::FakeHostResolver> resolver =
        std::make_shared<device::FakeHostResolver>();
    // Initialized from resolver, so it has to stay declared after it.
    device::ScopedHostResolver scopedResolver{resolver};
    int restarts = 0;
};

// The check passes whenever the lookup itself completes, even with an empty address list. The line
// carries the number of addresses, IPv6 included, so the third case gives 3, and it is logged as
// an error although the check succeeded.
TEST_F(HostCheckTest, AnyAnswerPassesAndLogsTheAddressCountAsAnError) {
    struct Case {
        const char* label;
        std::vector<std::string> addresses;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"no address", {}, "当前网络 IP个数=0"},
        {"one address", {"10.0.0.1"}, "当前网络 IP个数=1"},
        {"several", {"10.0.0.1", "10.0.0.2", "::1"}, "当前网络 IP个数=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        env.Console().Clear();
        resolver->Answer(HostCheckHelper::LoginHost, c.addresses);

        EXPECT_TRUE(HostCheckHelper::CheckHost());
        env.Tick();

        EXPECT_EQ(Errors(), std::vector<std::string>{c.line});
        EXPECT_TRUE(env.Console().Messages(engine::LogKind::Plain).empty());
        EXPECT_FALSE(HostCheckHelper::IsReport);
        EXPECT_FALSE(box().IsOpen());
    }
    // Three checks leave exactly three lookups of the login host: a check asks once and does not
    // repeat the question.
    EXPECT_EQ(resolver->Lookups(),
              std::vector<std::string>(cases.size(), HostCheckHelper::LoginHost));
}

TEST_F(HostCheckTest, EveryLookupFailureShowsTheRetryBox) {
    struct Case {
        const char* label;
        std::function<void()> arrange;
    };
    // The second case arranges nothing, because a fresh fake resolver that was told no answer
    // already fails for an unknown name.
    const std::vector<Case> cases = {
        {"the resolver gives up", [&] { resolver->Fail(HostCheckHelper::LoginHost, "timed out"); }},
        {"the name is unknown", [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        env.Console().Clear();
        // A check does not reset this flag, so it is lowered by hand; otherwise the second case
        // would find it set by the first.
        HostCheckHelper::IsReport = false;
        // A new resolver for each case drops the failure set by the previous one. The arranging
        // function reaches the member through the fixture, so it must run after this assignment.
        resolver = std::make_shared<device::FakeHostResolver>();
        device::ScopedHostResolver scope(resolver);
        c.arrange();

        EXPECT_FALSE(HostCheckHelper::CheckHost());
        EXPECT_TRUE(HostCheckHelper::IsReport);
        env.Tick();

        EXPECT_EQ(Errors(), std::vector<std::string>{"当前无法连接上服务器"});
        ASSERT_TRUE(box().IsOpen());
        EXPECT_EQ(Texts(),
                  (Shown{"Network", "The server cannot be reached right now", "Retry", "取消"}));
        EXPECT_EQ(restarts, 0);  // nothing restarts until the user answers
        // Closed so that the next case must open the box anew instead of finding this one still on
        // screen.
        box().CloseUI();
        env.Tick();
    }
}

TEST_F(HostCheckTest, TheBoxSpeaksTheCurrentLanguageAndTheLogLineNeverDoes) {
    struct Case {
        LanguageType language;
        Shown shown;
    };
    // The cancel label reads 取消 in each row: unlike the title, the message and the retry label, it
    // does not follow the language. The logged line stays in Simplified Chinese as well, so a
    // search of the logs needs only one text.
    const std::vector<Case> cases = {
        {LanguageType::LT_SimplifiedChinese, {"网络提示", "当前无法连接上服务器", "重试", "取消"}},
        {LanguageType::LT_TraditionalChinese, {"網路提示", "目前無法連接上伺服器", "重試", "取消"}},
        {LanguageType::LT_English,
         {"Network", "The server cannot be reached right now", "Retry", "取消"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        env.Console().Clear();
        config->LanguageType = c.language;
        FailCheck();
        EXPECT_EQ(Texts(), c.shown);
        EXPECT_EQ(Errors(), std::vector<std::string>{"当前无法连接上服务器"});
        box().CloseUI();
        env.Tick();
    }
}

// Texts missing from the table come back empty, and the box then shows its own defaults.
TEST_F(HostCheckTest, TextsMissingFromTheTableShowEmpty) {
    auto empty = std::make_shared<LanguageConfig>();
    empty->OnInit();
    SetCurrentLanguageConfig(empty);
    FailCheck();
    // Only the title and the OK label have a default to fall back on; the message stays empty.
    EXPECT_EQ(Texts(), (Shown{AlterView::DefaultTitle, "", AlterView::DefaultOk, "取消"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"当前无法连接上服务器"});
}

TEST_F(HostCheckTest, BothButtonsStartTheBootSequenceAgain) {
    for (const char* button : {"btn_sure", "btn_cancel"}) {
        SCOPED_TRACE(button);
        // The counter belongs to the fixture and lives through both rounds, so it is reset to let
        // each button prove its own single restart.
        restarts = 0;
        FailCheck();
        Tap(button);
        EXPECT_FALSE(box().IsOpen());
        EXPECT_EQ(restarts, 1);
        EXPECT_FALSE(engine::Application::IsQuitRequested());  // this box has no way to quit
    }
}

TEST_F(HostCheckTest, ReportStaysSetAfterALaterSuccess) {
    // Leaves the flag set by a failed check. The later success returns true but does not lower it,
    // which is why the fixture resets it around each test.
    FailCheck();
    box().CloseUI();
    env.Tick();
    resolver->Answer(HostCheckHelper::LoginHost, {"10.0.0.1"});
    EXPECT_TRUE(HostCheckHelper::CheckHost());
    EXPECT_TRUE(HostCheckHelper::IsReport);
}

// The restarted sequence runs unowned: its failure is one exception entry, never the click's.
TEST_F(HostCheckTest, AFailingRestartIsLoggedOnce) {
    // The co_return, though never reached, makes this lambda a coroutine, so the exception is
    // stored in the task instead of leaving the call itself.
    HostCheckHelper::SetRestart([]() -> tasks::Task<void> {
        throw std::runtime_error("step 1 broke");
        co_return;
    });
    FailCheck();
    // Drops what the failed check logged, so that the entries read below come from the click
    // alone.
    env.Console().Clear();
    Tap("btn_sure");
    const auto entries = env.Console().Messages(engine::LogKind::Exception);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("step 1 broke"), std::string::npos) << entries[0];
}

TEST_F(HostCheckTest, WithoutABootObjectTheRetrySaysSo) {
    // Without a replacement function the handler turns to the Boot object, and the next line makes
    // sure there is none. The handler is called directly here, without a click on the box.
    HostCheckHelper::SetRestart(nullptr);
    ASSERT_EQ(Boot::Instance(), nullptr);
    FailCheck();
    env.Console().Clear();
    HostCheckHelper::RetryHandler()(true);
    EXPECT_EQ(Errors(), std::vector<std::string>{
                            "Boot.Instance is missing: the boot sequence cannot start again"});
}

}  // namespace
