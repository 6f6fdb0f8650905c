// The boot component's creation step on a running engine over the sample application's resources:
// the process settings it fixes, the UI root it starts without waiting, and its survival across
// scene loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "boot/boot/Boot.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/runtime/Culture.h"
#include "platform/runtime/JsonDefaults.h"
#include "platform/runtime/PackagedFiles.h"
#include "platform/ui/Screen.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/panel/UiTestEnv.h"

namespace {

using engine::Application;
using engine::AppPlatform;

// The opposite of every setting the creation step makes, so that each one is seen to change (a new
// engine starts with the invariant culture and the packaged files closed).
void UnsetEverything() {
    Application::SetTargetFrameRate(30);
    Application::SetVSyncCount(2);
    Application::SetRunInBackground(false);
    Application::SetSleepTimeout(Application::kSystemSleepSetting);
    engine::Console::SetEnabled(false);
    engine::JsonDefaults::SetWriteDefaultValues(false);
}

bool InScene(engine::Scene& scene, const engine::SceneObject& object) {
    const auto roots = scene.RootObjects();
    return std::find(roots.begin(), roots.end(), &object) != roots.end();
}

class BootCreation : public ::testing::TestWithParam<AppPlatform> {
protected:
    ~BootCreation() override { engine::Console::SetEnabled(true); }
};

TEST_P(BootCreation, FixesTheProcessSettingsAndStartsTheUiRoot) {
    uitest::UiTestEnv env;
    env.Engine().App().platform = GetParam();
    UnsetEverything();
    ASSERT_EQ(engine::Culture::Current(), "");
    ASSERT_FALSE(engine::PackagedFiles::IsOpen());
    engine::Screen::SetResolution(500, 400);

    engine::SceneObject& object = engine::SceneObject::Create("Boot");
    Boot& boot = object.AddComponent<Boot>();

    EXPECT_EQ(Boot::Instance(), &boot);
    EXPECT_TRUE(engine::Console::Enabled());
    EXPECT_EQ(engine::Culture::Current(), "en-us");
    EXPECT_TRUE(engine::PackagedFiles::IsOpen());
    EXPECT_EQ(engine::PackagedFiles::Root(), Application::PackagedFilesPath());
    EXPECT_EQ(Application::SleepTimeout(), Application::kNeverSleep);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_TRUE(engine::JsonDefaults::WriteDefaultValues());
    EXPECT_TRUE(Application::RunInBackground());
    EXPECT_EQ(Application::VSyncCount(), 0);
    const bool pc = GetParam() == AppPlatform::Windows;
    EXPECT_EQ(engine::Screen::Width(), pc ? 1280 : 500);
    EXPECT_EQ(engine::Screen::Height(), pc ? 960 : 400);
    EXPECT_TRUE(InScene(env.Engine().PersistentScene(), object));

    // The root is raised on a later frame: creation does not wait for it.
    EXPECT_EQ(UIRoot::Instance(), nullptr);
    env.Frames(3);
    ASSERT_NE(UIRoot::Instance(), nullptr);

    env.Engine().LoadScene("Next");
    env.Tick();
    EXPECT_EQ(Boot::Instance(), &boot);
    EXPECT_TRUE(InScene(env.Engine().PersistentScene(), object));
}

INSTANTIATE_TEST_SUITE_P(Players, BootCreation,
                         ::testing::Values(AppPlatform::Windows, AppPlatform::Android,
                                           AppPlatform::Linux),
                         [](const auto& info) {
                             return std::string(engine::AppPlatformName(info.param));
                         });

TEST(BootClass, RealSizeIsTheScreenAtFirstUseOfTheClass) {
    testsupport::TempFolder folder;
    engine::Engine running(testsupport::EngineOptionsIn(folder));
    const int width = Boot::RealWidth();
    const int height = Boot::RealHidth();
    engine::Screen::SetResolution(width + 11, height + 7);
    EXPECT_EQ(Boot::RealWidth(), width);
    EXPECT_EQ(Boot::RealHidth(), height);
}

}  // namespace
