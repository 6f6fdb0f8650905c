// The version gate against a real HTTP server on 127.0.0.1, over the real message box and
// language table, with the engine's manual clock; the box is answered by tapping its buttons.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "boot/appdownload/AppDownLoadHelper.h"
#include "boot/boot/Boot.h"
#include "boot/config/ConfigHelper.h"
#include "boot/language/LanguageConfig.h"
#include "boot/language/LanguageExtention.h"
#include "boot/versiongate/AppHelper.h"
#include "boot/versiongate/GameVersionHelper.h"
#include "boot/versiongate/ServerVersion.h"
#include "foundation/event/EventMgr.h"
#include "platform/device/AppCodeBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/Exceptions.h"
#include "platform/resources/Assets.h"
#include "platform/resources/SettingsAsset.h"
#include "tests/boot/language/PackagedLanguageTable.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/ui/alter/MessageBoxDriver.h"
#include "tests/ui/panel/UiTestEnv.h"
#include "ui/gesture/EventTriggerListener.h"

namespace {

using testsupport::Reply;

// Fixture for driving the gate through its process-wide state: the current boot config, the
// ConfigHelper store, the version cached by GameVersionHelper, and the application's version and
// quit flag. A test routes "/config.txt" on the local server, runs the gate, compares the box's
// texts, taps a button, and then checks the restart count, the opened addresses or the quit flag.
// Because that state outlives a single gate run, table-driven tests call StartOver before each
// case.
class VersionGateTest : public ::testing::Test {
protected:
    VersionGateTest() {
        env.MakeRoot();
        env.Frames(3);
        config->LanguageType = LanguageType::LT_SimplifiedChinese;
        config->PlayMode = PlayModeType::HostPlay;
        SetCurrentBootConfig(config);
        boottest::UsePackagedLanguageTable();
        // The baseline for the gate tests: "1.1.1" compares as 111, so a server value of 1.1.1
        // passes while 1.1.10 (1110), 2.0.0 (200) and 9.9.9 (999) are refused.
        engine::Application::SetVersion("1.1.1");
        ConfigHelper::SetValue("HostServerIP", server.Url("/"));
        // Replaces the restart with a counter that completes at once, so tapping retry can be
        // observed without starting anything again. The lambda captures this fixture, which is why
        // the destructor has to take it out.
        AppHelper::SetRestart([this] {
            ++restarts;
            return tasks::CompletedTask();
        });
    }
    ~VersionGateTest() override {
        AppHelper::SetRestart(nullptr);
        SetCurrentBootConfig(nullptr);
        SetCurrentLanguageConfig(nullptr);
    }

    static AlterView& box() { return AlterView::Instance(); }

    // A fresh start of the process as far as the gate can tell, for each case of a table.
    void StartOver() {
        // The reset and the clear are both needed. A fetched version is cached, so the next case
        // would get the old one without a request; and a fetch does not replace keys already in
        // the store, so the previous case's PCVersion would win over the new one. Clearing also
        // drops the host address, which is therefore set again.
        GameVersionHelper::ResetForTesting();
        ConfigHelper::Clear();
        ConfigHelper::SetValue("HostServerIP", server.Url("/"));
        // A quit requested by the previous case would otherwise still be set and make the next
        // case's check pass or fail for the wrong reason.
        engine::Application::State().quitRequested = false;
    }

    using Shown = uitest::BoxTexts;
    static Shown Texts() { return uitest::BoxShows(); }

    void Tap(const char* button) { uitest::TapBoxButton(env, input, button); }

    // Runs frames (letting the network threads on) until the task ends.
    template <typename T>
    void Finish(tasks::Task<T>& task) {
        // Each round advances the engine by a tick and then sleeps in real time, because the
        // server's answer arrives on other threads that the manual clock does not drive. The limit
        // of 3000 rounds, at least 6 seconds of sleep, turns a hang into a failed assertion.
        for (int i = 0; i < 3000 && !task.IsDone(); ++i) {
            env.Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A fatal assertion needs a function returning void, so this helper only waits and callers
        // read task.Result() themselves. A task that ended with an exception counts as done too.
        ASSERT_TRUE(task.IsDone());
        env.Frames(2);  // the box's template loads and shows
    }

    // Runs frames until `done` holds (network threads get on between frames).
    void PumpUntil(const std::function<bool()>& done) {
        // The same wait as Finish, for work that leaves the test no task to hold, such as the
        // download started by a button of the box.
        for (int i = 0; i < 3000 && !done(); ++i) {
            env.Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(done());
        env.Frames(2);
    }

    bool RunGate() {
        // The mode passed here is Offline although the config says HostPlay, and the gate still
        // asks the server: the current boot config decides, not the argument.
        // OfflineAndEditorPassAtOnceWithoutRequest pins the opposite pairing.
        auto task =
            AppHelper::CheckAppVersion(PlayModeType::Offline, ConfigHelper::GetHostServerIP());
        Finish(task);
        return task.Result();
    }

    std::vector<std::string> Errors() { return env.Console().Messages(engine::LogKind::Error); }

    // Members are destroyed in reverse order, so the environment, declared first, outlives the
    // input driver and the server.
    uitest::UiTestEnv env{uitest::ResourcesFrom::SampleApp};
    engine::InputDriver input;
    testsupport::LocalHttpServer server;
    std::shared_ptr<BootConfig> config = std::make_shared<BootConfig>();
    int restarts = 0;
};

TEST(VersionTextTest, DigitsOnlyAreCompared) {
    struct Case {
        const char* text;
        int value;
    };
    // The dots are dropped and what remains is read as one int, so the number of digits matters as
    // much as their values: "1.1.10" gives 1110, but "1.2" only 12. A leading minus is kept, and
    // dots at either end do no harm.
    for (const Case& c : std::vector<Case>{{"1.1.1", 111},
                                           {"1.0.9", 109},
                                           {"1.2", 12},
                                           {"1.1.10", 1110},
                                           {"2147483647", 2147483647},
                                           {"-1.0", -10},
                                           {"..7..", 7}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ServerVersion::VersionToInt(c.text), c.value);
    }
    // Nothing is left to convert in "" and ".", "-" is a sign without digits, and the other two
    // hold a character that is neither a digit nor a dot.
    for (const char* bad : {"", ".", "1.a", "1 2", "-"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ServerVersion::VersionToInt(bad), engine::FormatError);
    }
    // One past the largest 32-bit int, then a text whose joined digits, 99999999999, do not fit
    // either. Too large a value raises a different exception type than a malformed one.
    EXPECT_THROW(ServerVersion::VersionToInt("2147483648"), std::overflow_error);
    EXPECT_THROW(ServerVersion::VersionToInt("99.999.999.999"), std::overflow_error);
}

TEST_F(VersionGateTest, ComparisonTable) {
    struct Case {
        const char* installed;
        const char* allowed;
        bool valid;
    };
    // An installed version is valid when its joined number is at least the allowed one; the parts
    // are not compared one by one. So 1.1.1 passes against 1.2 (111 against 12) and fails against
    // 1.1.10 (111 against 1110). Equal versions pass.
    const std::vector<Case> cases = {
        {"1.1.1", "1.0.9", true}, {"1.1.1", "1.2", true},    {"1.1.1", "1.1.10", false},
        {"1.1.1", "1.1.1", true}, {"1.1.1", "1.1.2", false},
    };
    // One object serves all the cases, although the installed version and PCVersion change under
    // it: both are read at the time of the call, not at construction.
    const ServerVersion version;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " vs " + c.allowed);
        engine::Application::SetVersion(c.installed);
        ConfigHelper::SetValue("PCVersion", c.allowed);
        EXPECT_EQ(version.ValidVersion(), c.valid);
    }
}

TEST_F(VersionGateTest, PlatformKeys) {
    struct Case {
        engine::AppPlatform platform;
        const char* versionValue;  // what ValidVersion / GetValidVersionStr read
        int validVersion;          // GetValidVersion
        const char* url;
        const char* mainRes;
    };
    // Every value differs from the others, so a result shows which key it was read from. Note that
    // Android's address key is AndroidApkUrl, while the other platforms use their prefix followed
    // by Url.
    ConfigHelper::SetValue("IOSVersion", "1.0.1");
    ConfigHelper::SetValue("AndroidVersion", "1.0.2");
    ConfigHelper::SetValue("WebGLVersion", "1.0.3");
    ConfigHelper::SetValue("PCVersion", "1.0.4");
    ConfigHelper::SetValue("IOSUrl", "ios-url");
    ConfigHelper::SetValue("AndroidApkUrl", "apk-url");
    ConfigHelper::SetValue("WebGLUrl", "web-url");
    ConfigHelper::SetValue("PCUrl", "pc-url");
    ConfigHelper::SetValue("AndroidMainVersion", "a7");
    ConfigHelper::SetValue("IOSMainVersion", "i7");
    ConfigHelper::SetValue("WebGLMainVersion", "w7");
    ConfigHelper::SetValue("PCMainVersion", "p7");
    // Windows and Linux share the PC keys. On WebGL the text and the number come from different
    // keys: the text is WebGLVersion, 1.0.3, while the number is 104, the value of PCVersion.
    const std::vector<Case> cases = {
        {engine::AppPlatform::IOS, "1.0.1", 101, "ios-url", "i7"},
        {engine::AppPlatform::Android, "1.0.2", 102, "apk-url", "a7"},
        {engine::AppPlatform::WebGL, "1.0.3", 104, "web-url", "w7"},
        {engine::AppPlatform::Windows, "1.0.4", 104, "pc-url", "p7"},
        {engine::AppPlatform::Linux, "1.0.4", 104, "pc-url", "p7"},
    };
    const ServerVersion version;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        engine::Application::SetPlatform(c.platform);
        EXPECT_EQ(version.GetValidVersionStr(), c.versionValue);
        EXPECT_EQ(version.GetValidVersion(), c.validVersion);
        EXPECT_EQ(version.GetAppUrl(), c.url);
        EXPECT_EQ(version.GetResVersion("Main"), c.mainRes);
        // The key is built from platform prefix, package name and "Version". A package without
        // such a key gives an empty string, not an error.
        EXPECT_EQ(version.GetResVersion("Other"), "");
    }
}

TEST_F(VersionGateTest, FetchMergesWithoutReplacingLocalKeysAndIsCached) {
    ConfigHelper::SetValue("PCUrl", "local-url");
    // One body covers the parsing rules: CRLF and LF line ends, a comment line, a line without an
    // equals sign, and spaces around key and value, which are trimmed so that PCMainVersion reads
    // as "5".
    server.Route("/config.txt", Reply::Text("PCVersion=1.0.0\r\nPCUrl=server-url\n# x=y\nnoequals\n"
                                            " PCMainVersion = 5 \n"));
    // Before a successful fetch there is no resource version at all, which differs from the empty
    // string that ServerVersion gives for an unknown package.
    EXPECT_FALSE(GameVersionHelper::GetResVersion("Main").has_value());

    auto task = GameVersionHelper::GetServerVersion(server.Url("/"));
    Finish(task);
    const auto version = task.Result();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(GameVersionHelper::AppVersion(), version);
    EXPECT_EQ(ConfigHelper::GetValue("PCVersion", "?"), "1.0.0");
    EXPECT_EQ(ConfigHelper::GetValue("PCUrl", "?"), "local-url");
    EXPECT_FALSE(ConfigHelper::ContainsKey("x"));
    EXPECT_EQ(GameVersionHelper::GetResVersion("Main"), std::optional<std::string>("5"));

    const auto requests = server.RequestsFor("/config.txt");
    ASSERT_EQ(requests.size(), 1u);
    // The request's query is a bare number of 7 or 8 digits with no leading zero, so between
    // 1000000 and 99999999. Only its form is checked, not its value.
    const std::string& query = requests[0].query;
    EXPECT_TRUE(query.size() == 7 || query.size() == 8) << query;
    EXPECT_EQ(query.find_first_not_of("0123456789"), std::string::npos) << query;
    EXPECT_NE(query[0], '0');

    // Cached: no new request and no merge, even after the store is emptied.
    ConfigHelper::Clear();
    auto again = GameVersionHelper::GetServerVersion(server.Url("/"));
    Finish(again);
    EXPECT_EQ(again.Result(), version);
    EXPECT_EQ(server.RequestsFor("/config.txt").size(), 1u);
    EXPECT_FALSE(ConfigHelper::ContainsKey("PCVersion"));
}

TEST_F(VersionGateTest, FailedOrEmptyFetchesAreNotCached) {
    struct Case {
        const char* label;
        Reply reply;
    };
    // Both replies lead to a null result, and AppVersion stays null as well. What counts as empty
    // is the body, not the lines found in it: a body without a single usable line still yields a
    // version, as UnconvertibleAllowedVersionRaisesWithoutDialog shows.
    const std::vector<Case> cases = {
        {"error status", Reply::Status(500)},
        {"empty body", Reply::Text("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        server.Route("/config.txt", c.reply);
        auto task = GameVersionHelper::GetServerVersion(server.Url("/"));
        Finish(task);
        EXPECT_EQ(task.Result(), nullptr);
        EXPECT_EQ(GameVersionHelper::AppVersion(), nullptr);
    }
}

TEST_F(VersionGateTest, OfflineAndEditorPassAtOnceWithoutRequest) {
    for (PlayModeType mode : {PlayModeType::Offline, PlayModeType::EditorSimulate}) {
        config->PlayMode = mode;
        // Copies of a cancellation source share their state. The copy taken before the call
        // therefore reveals whether the gate put a new source in place: if it had, cancelling the
        // copy would not show in AppHelper::source.
        AppHelper::source = tasks::CancellationSource();
        tasks::CancellationSource before = AppHelper::source;
        auto task = AppHelper::CheckAppVersion(PlayModeType::HostPlay, server.Url("/"));
        // No frame has run since the call, so the task must have completed inside it.
        ASSERT_TRUE(task.IsDone());
        EXPECT_TRUE(task.Result());
        // Still the same source: cancelling the copy taken before shows through it.
        before.Cancel();
        EXPECT_TRUE(AppHelper::source.IsCancellationRequested());
    }
    // The source is static and has just been cancelled, so a fresh one is left for whatever runs
    // next.
    AppHelper::source = tasks::CancellationSource();
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(VersionGateTest, MissingConfigurationAsksToRetryOrQuit) {
    struct Case {
        const char* button;
        int restarts;
        bool quit;
    };
    for (const Case& c : std::vector<Case>{{"btn_sure", 1, false}, {"btn_cancel", 0, true}}) {
        SCOPED_TRACE(c.button);
        // StartOver does not touch this counter, and each case expects its own count.
        restarts = 0;
        StartOver();
        config->LanguageType = LanguageType::LT_English;  // the texts stay as written
        server.Route("/config.txt", Reply::Status(404));
        EXPECT_FALSE(RunGate());
        ASSERT_TRUE(box().IsOpen());
        EXPECT_EQ(Texts(),
                  (Shown{"网络提示", "无法获取配置信息: " + server.Url("/"), "重试", "退出"}));
        Tap(c.button);
        EXPECT_EQ(restarts, c.restarts);
        EXPECT_EQ(engine::Application::IsQuitRequested(), c.quit);
    }
}

TEST_F(VersionGateTest, GoodVersionPasses) {
    // 111 against 111: an allowed version equal to the installed one passes, with neither a box
    // nor an error line.
    server.Route("/config.txt", Reply::Text("PCVersion=1.1.1\n"));
    EXPECT_TRUE(RunGate());
    EXPECT_FALSE(box().IsOpen());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(VersionGateTest, UnconvertibleAllowedVersionRaisesWithoutDialog) {
    server.Route("/config.txt", Reply::Text("nothing here\n"));
    // The body is not empty, so a version object comes back, but the store has no PCVersion to
    // convert. The task keeps the exception until Result() is called. RunGate would call it
    // straight away and raise before the cached version could be checked, hence the explicit start
    // and wait.
    auto task = AppHelper::CheckAppVersion(PlayModeType::HostPlay, server.Url("/"));
    Finish(task);
    EXPECT_NE(GameVersionHelper::AppVersion(), nullptr);
    EXPECT_THROW(task.Result(), engine::FormatError);
    EXPECT_FALSE(box().IsOpen());
}

TEST_F(VersionGateTest, TooOldWithoutDownloadKeySaysUpdateThenQuits) {
    // With no InAppDownLoad key in the configuration, the box offers no download, and both buttons
    // lead to quitting.
    for (const char* button : {"btn_sure", "btn_cancel"}) {
        SCOPED_TRACE(button);
        StartOver();
        // The error list is compared as a whole, so the line logged by the first case must be gone
        // before the second.
        env.Console().Clear();
        server.Route("/config.txt", Reply::Text("PCVersion=1.1.10\n"));
        EXPECT_FALSE(RunGate());
        EXPECT_EQ(Errors(),
                  std::vector<std::string>{
                      "[APP] 包版本异常, 请检查! 当前包版本：1.1.1, 允许运行版本：1.1.10"});
        ASSERT_TRUE(box().IsOpen());
        const Shown shown = Texts();
        EXPECT_EQ(shown.title, AlterView::DefaultTitle);
        EXPECT_EQ(shown.content, LanguageExtention::ToLocalization(
                                     9, std::vector<std::string>{"1.1.1", "1.1.10"}));
        // The expected text above comes from the same lookup as the shown one, so a text that lost
        // its arguments would still match. This check proves on its own that the allowed version
        // reached the player.
        EXPECT_NE(shown.content.find("1.1.10"), std::string::npos) << shown.content;
        EXPECT_EQ(shown.ok, AlterView::DefaultOk);
        EXPECT_EQ(shown.cancel, "取消");
        Tap(button);
        EXPECT_TRUE(engine::Application::IsQuitRequested());
    }
}

TEST_F(VersionGateTest, TooOldWithDownloadAddressOpensItOrQuits) {
    struct Case {
        const char* button;
        bool opened;
        bool quit;
    };
    // When InAppDownLoad is present but false, the address goes to the system instead: confirming
    // opens PCUrl and leaves the application running, and declining quits. Either way the box
    // closes.
    for (const Case& c :
         std::vector<Case>{{"btn_sure", true, false}, {"btn_cancel", false, true}}) {
        SCOPED_TRACE(c.button);
        StartOver();
        // The list of opened addresses is not emptied by StartOver, so each case measures growth
        // from here.
        const std::size_t opened = engine::Application::OpenedUrls().size();
        server.Route(
            "/config.txt",
            Reply::Text("PCVersion=2.0.0\nInAppDownLoad=false\nPCUrl=http://127.0.0.1:1/get\n"));
        EXPECT_FALSE(RunGate());
        ASSERT_TRUE(box().IsOpen());
        EXPECT_EQ(Texts(),
                  (Shown{LanguageExtention::ToLocalization("有新的安装包"),
                         LanguageExtention::ToLocalization(11, std::vector<std::string>{"2.0.0"}),
                         LanguageExtention::ToLocalization("去下载"),
                         LanguageExtention::ToLocalization("关闭")}));
        Tap(c.button);
        EXPECT_EQ(engine::Application::OpenedUrls().size(), opened + (c.opened ? 1 : 0));
        if (c.opened) {
            EXPECT_EQ(engine::Application::OpenedUrls().back(), "http://127.0.0.1:1/get");
        }
        EXPECT_EQ(engine::Application::IsQuitRequested(), c.quit);
        EXPECT_FALSE(box().IsOpen());
    }
}

// The in-application download: the offer, the download from the server, then the installation
// dialogs, each ending the way its button says.
class InAppDownloadTest : public VersionGateTest {
protected:
    // The base constructor has already run, so the server and the configured gate are ready. The
    // 2048 bytes stand for the package; their content does not matter, since the installation only
    // reaches the recording bridge.
    InAppDownloadTest() {
        EXPECT_TRUE(EventMgr::AddEventListener("AssetsProgressStart", startCounter));
        server.Route("/app.apk", Reply::Bytes(2048));
    }
    ~InAppDownloadTest() override {
        // The handler captures this fixture, so it must leave the event bus before the fixture
        // goes. Removal takes the same action object that was registered.
        EventMgr::RemoveEventListener("AssetsProgressStart", startCounter);
    }

    static std::string L(const char* text) { return LanguageExtention::ToLocalization(text); }

    // Fails the gate with the in-application offer for `apk` and accepts the download.
    void AcceptOffer(const std::string& apk) {
        // The address points back at the local server, so `apk` chooses the outcome: "/app.apk"
        // has a route and downloads, a path without a route fails.
        server.Route(
            "/config.txt",
            Reply::Text("PCVersion=9.9.9\nInAppDownLoad=true\nPCUrl=" + server.Url(apk) + "\n"));
        ASSERT_FALSE(RunGate());
        ASSERT_TRUE(box().IsOpen());
        EXPECT_EQ(Texts(),
                  (Shown{L("有新的安装包"),
                         LanguageExtention::ToLocalization(11, std::vector<std::string>{"9.9.9"}),
                         L("点击下载"), L("关闭")}));
        EXPECT_NE(Texts().content.find("9.9.9"), std::string::npos) << Texts().content;
        Tap("btn_sure");
        // The download runs while frames are pumped, and its end, good or bad, opens the next box.
        // The wait relies on the tap having closed the offer first; with that box still open it
        // would end at once.
        PumpUntil([] { return AlterView::Instance().IsOpen(); });
    }

    int starts = 0;
    EventDispatcher::Action<> startCounter{[this] { ++starts; }, "count AssetsProgressStart"};
    // Answers the installation call with true until a test changes that through AnswerWith, and
    // keeps the calls for comparison. It has to be declared before scopedBridge, whose initializer
    // uses it.
    std::shared_ptr<device::RecordingAppCodeBridge> bridge =
        std::make_shared<device::RecordingAppCodeBridge>(true);
    device::ScopedAppCodeBridge scopedBridge{bridge};
};

TEST_F(InAppDownloadTest, DeclinedOfferQuits) {
    // No PCUrl is given: the offer appears without one, and declining it must neither request a
    // package nor announce progress.
    server.Route("/config.txt", Reply::Text("PCVersion=9.9.9\nInAppDownLoad=true\n"));
    ASSERT_FALSE(RunGate());
    Tap("btn_cancel");
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_TRUE(server.RequestsFor("/app.apk").empty());
    EXPECT_EQ(starts, 0);
}

TEST_F(InAppDownloadTest, DownloadedPackageInstallsThenAsksToRestart) {
    AcceptOffer("/app.apk");
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Texts(), (Shown{L("安装包下载完成"), L("是否进行安装？"), L("安装"), L("退出")}));
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    Tap("btn_sure");
    // The file is saved in the persistent data folder under the last part of its address, and that
    // full path is the argument handed to the installer.
    const auto saved = engine::Application::PersistentDataPath() / "app.apk";
    EXPECT_EQ(
        bridge->Calls(),
        (std::vector<device::BridgeCall>{{AppDownLoadHelper::InstallClassName,
                                          AppDownLoadHelper::InstallMethodName, saved.string()}}));
    // The bridge's answer brings up another box, which needs these frames before its texts can be
    // read.
    env.Frames(2);
    ASSERT_TRUE(box().IsOpen());
    EXPECT_EQ(Texts(), (Shown{L("安装提示"), L("安装成功！请重启！"), L("立即重启"), "取消"}));
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    // Even after a successful installation, declining the restart quits the application.
    Tap("btn_cancel");
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST_F(InAppDownloadTest, RefusedInstallationOffersTheAddressThenQuits) {
    struct Case {
        const char* button;
        bool opened;
    };
    for (const Case& c : std::vector<Case>{{"btn_sure", true}, {"btn_cancel", false}}) {
        SCOPED_TRACE(c.button);
        StartOver();
        // A false answer from the bridge means the installation was refused, which leads to the
        // offer to download by hand.
        bridge->AnswerWith(false);
        AcceptOffer("/app.apk");
        Tap("btn_sure");
        env.Frames(2);
        ASSERT_TRUE(box().IsOpen());
        EXPECT_EQ(Texts(), (Shown{L("安装失败"), L("是否跳转到下载链接手动下载安装？"),
                                  L("进行跳转"), L("退出")}));
        const std::size_t opened = engine::Application::OpenedUrls().size();
        Tap(c.button);
        EXPECT_EQ(engine::Application::OpenedUrls().size(), opened + (c.opened ? 1 : 0));
        if (c.opened) {
            EXPECT_EQ(engine::Application::OpenedUrls().back(), server.Url("/app.apk"));
        }
        // Both buttons quit here, the one that opens the address included, unlike the offer in
        // TooOldWithDownloadAddressOpensItOrQuits, where opening the address keeps the application
        // running.
        EXPECT_TRUE(engine::Application::IsQuitRequested());
    }
}

TEST_F(InAppDownloadTest, DeclinedInstallationQuits) {
    AcceptOffer("/app.apk");
    Tap("btn_cancel");
    // The package has been downloaded by now, but the installer must not be called without
    // consent.
    EXPECT_TRUE(bridge->Calls().empty());
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST_F(InAppDownloadTest, FailedDownloadSaysSoAndBothButtonsQuit) {
    for (const char* button : {"btn_sure", "btn_cancel"}) {
        SCOPED_TRACE(button);
        StartOver();
        // No route exists for this path, so the download fails and the box that ends the wait is
        // the failure notice.
        AcceptOffer("/missing.apk");
        EXPECT_EQ(Texts(), (Shown{L("提示"), L("安装包下载失败"), L("退出"), "取消"}));
        EXPECT_FALSE(engine::Application::IsQuitRequested());
        Tap(button);
        EXPECT_TRUE(engine::Application::IsQuitRequested());
        // A failed download must never reach the installer, whichever button closes the notice.
        EXPECT_TRUE(bridge->Calls().empty());
    }
}

}  // namespace
