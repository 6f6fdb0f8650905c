// The whole boot sequence, started the way an application starts it (the boot object's creation
// raises the UI root, whose version screen starts the sequence), over a copy of the sample
// application assembled by the build: its boot settings, language table, configuration and the
// signed package "Main" with the sample code module.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "boot/boot/Boot.h"
#include "boot/config/ConfigHelper.h"
#include "boot/config/GameConfig.h"
#include "boot/hostcheck/HostCheckHelper.h"
#include "boot/hotupdate/DllMgr.h"
#include "boot/packages/PackageHelper.h"
#include "boot/packages/services/BuiltinFileHelper.h"
#include "boot/sequence/BootSequence.h"
#include "boot/versiongate/GameVersionHelper.h"
#include "foundation/event/EventMgr.h"
#include "foundation/logger/Debuger.h"
#include "platform/device/HostResolver.h"
#include "platform/engine/Application.h"
#include "platform/hotupdate/CodeLoader.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/alter/MessageBoxDriver.h"
#include "tests/ui/panel/UiTestEnv.h"
#include "ui/gesture/EventTriggerListener.h"

namespace {

namespace fs = std::filesystem;
using Outcome = BootSequence::Outcome;

class BootSequenceTest : public ::testing::Test {
public:
    BootSequenceTest() {
        fs::copy(fs::path(GC_SAMPLE_APP_DIR) / "packaged", Packaged(), fs::copy_options::recursive);
        BootSequence::Install();
        BootSequence::SetEndListener([this](Outcome outcome) { outcomes.push_back(outcome); });
        EXPECT_TRUE(EventMgr::AddEventListener("LanguageChanged", languageChanged));
    }
    ~BootSequenceTest() override {
        EventMgr::RemoveEventListener("LanguageChanged", languageChanged);
        Boot::SetSequence(nullptr);
        SetCurrentBootConfig(nullptr);
        SetCurrentLanguageConfig(nullptr);
    }

    fs::path Packaged() const { return env.Folder() / "packaged"; }

    // The packaged configuration with `lines` in place of its play mode and host address.
    void Configure(const std::string& lines) {
        testsupport::WriteFile(Packaged() / "GameConfig.ini", lines + "\nPCVersion=1.0.0\n");
    }

    // The first scene's boot object, as the launcher makes it; the sequence starts once the UI
    // root has shown the version screen.
    void Start() {
        engine::SceneObject& object = engine::SceneObject::Create("Boot");
        object.AddComponent<GameConfig>();
        object.AddComponent<Boot>();
    }

    // Frames (letting network threads on) until `outcomes` has `count` entries.
    void PumpUntilEnded(std::size_t count = 1) {
        for (int i = 0; i < 4000 && outcomes.size() < count; ++i) {
            env.Tick(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GE(outcomes.size(), count);
        env.Frames(3);
    }

    int Logged(std::string_view text) const { return env.Logged(text); }

    static AlterView& box() { return AlterView::Instance(); }
    void Tap(const char* button) { uitest::TapBoxButton(env, input, button); }

    mutable uitest::UiTestEnv env;
    engine::InputDriver input;
    std::vector<Outcome> outcomes;
    int languageChangedCount = 0;
    EventDispatcher::Action<> languageChanged{[this] { ++languageChangedCount; }, "Counter"};
};

// The one test that reaches the hand-over: a process loads the sample code module once.
TEST_F(BootSequenceTest, OfflineStartRunsEveryStepAndHandsOverToTheHotUpdateCode) {
    Start();
    PumpUntilEnded();
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::HandedOver});
    EXPECT_EQ(Logged("[完成加载] 开始启动项目..."), 1);
    EXPECT_EQ(Logged("[程序集] RegisterMetadata"), 15);
    EXPECT_TRUE(hotupdate::CodeLoader::IsLoaded(DllMgr::HotfixModuleName));
    EXPECT_EQ(Logged("[HotfixBoot] hot-update code is running"), 1);
    EXPECT_EQ(Boot::Config()->LanguageType, LanguageType::LT_English);
    EXPECT_EQ(languageChangedCount, 1);
    EXPECT_TRUE(BootSequence::HasReachedPackages());
    EXPECT_TRUE(fs::exists(engine::Application::PersistentDataPath() / GameConfig::ConfigName));

    // Once the package step has run, a start (the version screen shown again) changes nothing.
    auto again = Boot::Instance()->OnStart();
    EXPECT_TRUE(again.IsDone());
    EXPECT_EQ(outcomes.back(), Outcome::Refused);
    EXPECT_EQ(Logged("has already reached the package step"), 1);
    EXPECT_EQ(languageChangedCount, 1);
}

TEST_F(BootSequenceTest, AStartWhileASequenceRunsIsRefused) {
    testsupport::LocalHttpServer server;
    // The server configuration never answers in time: the first sequence waits in step 4.
    testsupport::Reply slow;
    slow.delaySeconds = 30;
    server.Route("/config.txt", slow);
    Configure("PlayMode=2\nHostServerIP=" + server.Url("/"));
    Start();
    for (int i = 0; i < 400 && !BootSequence::IsRunning(); ++i) env.Tick(0.02);
    ASSERT_TRUE(BootSequence::IsRunning());
    auto second = Boot::Instance()->OnStart();
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::Refused});
    EXPECT_EQ(Logged("a boot sequence is already running"), 1);
}

struct PlayModeCase {
    std::string name;
    std::string value;
    std::optional<PlayModeType> expected;  // none: the boot settings' own
};

class PlayModeOfTheConfigurationFile : public BootSequenceTest,
                                       public ::testing::WithParamInterface<PlayModeCase> {};

TEST_P(PlayModeOfTheConfigurationFile, ReplacesThatOfTheBootSettings) {
    const PlayModeCase& c = GetParam();
    // No shipped package and no server configuration: whatever the mode, the sequence ends in
    // step 4 or 6, never at the hand-over.
    fs::remove_all(Packaged() / "Main");
    fs::remove(engine::Application::PersistentDataPath() / GameConfig::ConfigName);
    Configure("PlayMode=" + c.value + "\nHostServerIP=http://127.0.0.1:" +
              std::to_string(testsupport::LocalHttpServer::UnusedPort()) + "/");
    Start();
    PumpUntilEnded();
    const auto config = Boot::Config();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->PlayMode, c.expected.value_or(PlayModeType::Offline));
}

INSTANTIATE_TEST_SUITE_P(Values, PlayModeOfTheConfigurationFile,
                         ::testing::Values(PlayModeCase{"Host", "2", PlayModeType::HostPlay},
                                           PlayModeCase{"Padded", " 2 ", PlayModeType::HostPlay},
                                           PlayModeCase{"NotANumber", "abc", std::nullopt},
                                           PlayModeCase{"Unknown", "7",
                                                        static_cast<PlayModeType>(7)}),
                         [](const auto& info) { return info.param.name; });

TEST_F(BootSequenceTest, MissingBootSettingsEndTheSequenceWithAnErrorLine) {
    fs::remove(env.Folder() / "resources" / "BootConfig.json");
    Start();
    PumpUntilEnded();
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::Ended});
    EXPECT_EQ(Logged("the boot settings \"BootConfig\" are missing"), 1);
    EXPECT_FALSE(BootSequence::HasReachedPackages());
}

TEST_F(BootSequenceTest, TheHostCheckRetryRunsTheWholeSequenceAgain) {
    auto resolver = std::make_shared<device::FakeHostResolver>();
    resolver->Fail(HostCheckHelper::LoginHost, "no network");
    const device::ScopedHostResolver scoped(resolver);
    fs::remove_all(Packaged() / "Main");  // the run that gets through ends at the package step
    Start();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        PumpUntilEnded(attempt);
        ASSERT_TRUE(box().IsOpen());
        if (attempt == 2) resolver->Answer(HostCheckHelper::LoginHost, {"127.0.0.1"});
        Tap("btn_sure");
    }
    PumpUntilEnded(3);
    EXPECT_EQ(outcomes, (std::vector<Outcome>{Outcome::Ended, Outcome::Ended, Outcome::Ended}));
    EXPECT_EQ(languageChangedCount, 3);
    EXPECT_EQ(Logged("[校验资源] 开始效验项目资源..."), 1);
}

}  // namespace
