// The boot object's static questions and the shared constants.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boot/boot/AssetConst.h"
#include "boot/boot/Boot.h"
#include "boot/boot/Const.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/resources/Assets.h"
#include "platform/resources/Resources.h"
#include "platform/resources/SettingsAsset.h"
#include "platform/runtime/PackagedFiles.h"
#include "platform/ui/Screen.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::AppPlatform;

// An engine of its own (its platform and screen at the defaults); the boot settings and language
// table unset afterwards.
class BootQueries : public ::testing::Test {
protected:
    // The settings and the language table are process-wide, so values left set would answer the
    // next case's questions. This body runs before the members are destroyed, so the engine is
    // still up here.
    ~BootQueries() override {
        SetCurrentBootConfig(nullptr);
        SetCurrentLanguageConfig(nullptr);
    }

    // Declared before the engine, which is set up inside it. Members go in reverse order, so the
    // engine shuts down while its folder still exists.
    testsupport::TempFolder folder;
    engine::Engine running{testsupport::EngineOptionsIn(folder)};
};

// One engine is switched through the platforms, so the answers must follow the current platform
// and not one remembered from the first call. An editor does not count as its player:
// WindowsEditor gives false to all three questions and keeps 750 by 1334.
TEST_F(BootQueries, OnlyTheWindowsPlayerIsAPcAndGetsTheDesktopSize) {
    struct Case {
        AppPlatform platform;
        bool pc, android, ios;
        int width, height;
    };
    const std::vector<Case> cases = {
        {AppPlatform::Windows, true, false, false, 1280, 960},
        {AppPlatform::Android, false, true, false, 750, 1334},
        {AppPlatform::IOS, false, false, true, 750, 1334},
        {AppPlatform::WindowsEditor, false, false, false, 750, 1334},
        {AppPlatform::MacOS, false, false, false, 750, 1334},
        {AppPlatform::MacOSEditor, false, false, false, 750, 1334},
        {AppPlatform::Linux, false, false, false, 750, 1334},
        {AppPlatform::LinuxEditor, false, false, false, 750, 1334},
        {AppPlatform::WebGL, false, false, false, 750, 1334},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::AppPlatformName(c.platform));
        engine::Application::SetPlatform(c.platform);
        EXPECT_EQ(Boot::IsPC(), c.pc);
        EXPECT_EQ(Boot::IsAndroid(), c.android);
        EXPECT_EQ(Boot::IsIOS(), c.ios);
        EXPECT_EQ(Boot::GetWidth(), c.width);
        EXPECT_EQ(Boot::GetHeight(), c.height);
    }
    // The two constants do not follow the platform: on Windows GetWidth() gives 1280 while
    // Boot::width remains 750.
    EXPECT_EQ(Boot::width, 750);
    EXPECT_EQ(Boot::height, 1334);
    EXPECT_TRUE(Boot::IsNetLog());
}

// Before any settings are set, both mode questions must answer false and Config() must give null.
TEST_F(BootQueries, PlayModeQuestionsNeedLoadedSettings) {
    EXPECT_FALSE(Boot::IsHostPlayMode());
    EXPECT_FALSE(Boot::IsWebGLMode());
    EXPECT_EQ(Boot::Config(), nullptr);
    struct Case {
        int mode;
        bool host, web;
    };
    // The modes are plain integers so that values neither question accepts, such as 7 and -2, can
    // be tried too; both must answer false for them.
    const std::vector<Case> cases = {{0, false, false}, {1, false, false}, {2, true, false},
                                     {3, false, true},  {7, false, false}, {-2, false, false}};
    auto config = std::make_shared<BootConfig>();
    SetCurrentBootConfig(config);
    // Config() hands back the same object. The loop below changes PlayMode in place without
    // setting the settings again, so the mode must be read at each question.
    EXPECT_EQ(Boot::Config(), config);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        config->PlayMode = static_cast<PlayModeType>(c.mode);
        EXPECT_EQ(Boot::IsHostPlayMode(), c.host);
        EXPECT_EQ(Boot::IsWebGLMode(), c.web);
    }
}

// With neither settings nor table, each question gives an empty text. Later steps add the settings
// first and the table second.
TEST_F(BootQueries, LanguageTextAndLookups) {
    EXPECT_EQ(Boot::GetLanguageTypeStr(), "");
    EXPECT_EQ(Boot::GetStr(2), "");
    EXPECT_EQ(Boot::GetStr(std::string("提示")), "");

    auto config = std::make_shared<BootConfig>();
    SetCurrentBootConfig(config);
    // The text of a language type is its number, not its name: type 2 gives "2".
    const std::vector<std::pair<int, const char*>> languages = {{0, "0"}, {1, "1"}, {2, "2"}};
    for (const auto& [language, text] : languages) {
        config->LanguageType = static_cast<LanguageType>(language);
        EXPECT_EQ(Boot::GetLanguageTypeStr(), text);
    }

    auto table = std::make_shared<LanguageConfig>();
    // One row: the number 2, the source text, which is also a lookup key, then the English and the
    // traditional Chinese wording.
    table->languageConfig = {{2, "提示", "Notice", "提示繁"}};
    table->OnInit();
    SetCurrentLanguageConfig(table);
    EXPECT_EQ(Boot::LanguageConfig(), table);
    config->LanguageType = LanguageType::LT_English;
    EXPECT_EQ(Boot::GetStr(2), "Notice");
    EXPECT_EQ(Boot::GetStr(std::string("提示")), "Notice");
    // The table has no row 3, and a miss gives an empty text.
    EXPECT_EQ(Boot::GetStr(3), "");
    // Changing the type on the settings object is enough: the same table now answers from its
    // other column.
    config->LanguageType = LanguageType::LT_TraditionalChinese;
    EXPECT_EQ(Boot::GetStr(2), "提示繁");
}

// Each row needs a new engine, because a resized window would carry over into the next one. The
// default is 1280 by 720, so the height alone tells a changed window (960) from an untouched one
// (720).
TEST(BootResolution, SetResolutionChangesTheWindowOnlyOnTheWindowsPlayer) {
    const std::vector<std::pair<AppPlatform, std::pair<int, int>>> cases = {
        {AppPlatform::Android, {1280, 720}},
        {AppPlatform::Linux, {1280, 720}},
        {AppPlatform::Windows, {1280, 960}},
    };
    for (const auto& [platform, size] : cases) {
        SCOPED_TRACE(engine::AppPlatformName(platform));
        testsupport::TempFolder folder;
        engine::Engine running(testsupport::EngineOptionsIn(folder));  // the default screen
        Boot boot;  // never added to an object: its creation step does not run
        // Set after the object is made, so SetResolution() has to ask for the platform when it is
        // called.
        engine::Application::SetPlatform(platform);
        boot.SetResolution();
        EXPECT_EQ(engine::Screen::Width(), size.first);
        EXPECT_EQ(engine::Screen::Height(), size.second);
    }
}

TEST(BootConstants, PathsAndValues) {
    EXPECT_EQ(Const::GetTemplatePath("uiview_alter"), "Prefabs/uiview_alter");
    EXPECT_EQ(Const::GetAOTPath("Hotfix.dll.bytes"),
              "Assets/HotUpdateResources/Codes/Hotfix.dll.bytes");
    EXPECT_EQ(Const::GetHotfixTemplate(), "Assets/HotUpdateResources/Prefabs/Entrance/HotfixBoot");
    EXPECT_EQ(Const::targetFrameRate, 60);
    EXPECT_FALSE(Const::IsEnableAddressing);
    EXPECT_FALSE(Boot::IsEnableAddressing);
    EXPECT_STREQ(Const::UIRoot, "UIRoot");
    EXPECT_STREQ(Const::HotfixRoot, "Assets/HotUpdateResources");
    EXPECT_STREQ(Const::Canvas, "Canvas");
    EXPECT_STREQ(Const::Appver, "1.1.1.0000");
    EXPECT_EQ(AssetConst::DownLoadingMaxNum, 100);
    EXPECT_EQ(AssetConst::FailedTryAgain, 3);
    EXPECT_EQ(AssetConst::TimeOut, 120);

    // "-token=" and 124 Base64 characters, the last of them "=".
    const std::string token = Const::Token;
    ASSERT_EQ(token.size(), 131u);
    EXPECT_TRUE(token.starts_with("-token="));
    EXPECT_EQ(token.back(), '=');
    // Starting at index 7, 123 characters end at index 129. This leaves out the closing "=" at
    // index 130, which is not in the alphabet searched below.
    const std::string body = token.substr(7, 123);
    EXPECT_EQ(
        body.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
        std::string::npos);

    // The sandbox root lies in the engine's data folder, so this check, unlike the constants
    // above, needs a running engine.
    testsupport::TempFolder folder;
    engine::Engine running(testsupport::EngineOptionsIn(folder));
    EXPECT_EQ(Const::GetDefaultSandboxRoot(), (folder / "data").string() + "/Sandbox");
}

// The sample application's built-in boot settings and its packaged configuration, as the boot
// sequence reads them.
TEST(SampleApplication, ShipsReadableBootSettingsAndConfiguration) {
    testsupport::TempFolder folder;
    engine::EngineOptions options = testsupport::EngineOptionsIn(folder);
    // Must be set before the engine is built from the options, so that resources and packaged
    // files come from the sample application.
    options.applicationFolder = GC_SAMPLE_APP_DIR;
    engine::Engine running(options);

    const auto asset = engine::Resources::Load<engine::SettingsAsset>("BootConfig");
    ASSERT_TRUE(asset);
    const BootConfig config = BootConfig::FromJson(asset->Data());
    EXPECT_EQ(config.PlayMode, PlayModeType::Offline);
    EXPECT_TRUE(config.HostServerIP.starts_with("http://127.0.0.1"));
    EXPECT_TRUE(config.HostServerIP.ends_with("/"));

    // A new engine starts with the packaged files closed. The boot object's creation step would
    // open them, but no boot object is made here.
    engine::PackagedFiles::Open();
    const auto ini = engine::PackagedFiles::ReadAllBytes("GameConfig.ini");
    ASSERT_TRUE(ini);
    // The line breaks on both sides pin the whole line: "PlayMode=10" or "#PlayMode=1" would not
    // match. They also require plain line feeds around it.
    EXPECT_NE(ini->find("\nPlayMode=1\n"), std::string::npos);
    // The address is taken from the built-in settings, so the two sources must name the same
    // server, down to the closing slash.
    EXPECT_NE(ini->find("\nHostServerIP=" + config.HostServerIP + "\n"), std::string::npos);
}

}  // namespace
