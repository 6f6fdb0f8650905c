// The package step and the package table over a package built into a temporary application
// folder and served file by file from 127.0.0.1.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "boot/packages/RunMode.h"
#include "foundation/logger/Debuger.h"
#include "platform/engine/TextAsset.h"
#include "platform/resources/ViewTemplate.h"
#include "tests/boot/packages/BootPackagesFixture.h"

namespace {

using bootpackages::BootPackagesFixture;
namespace fs = std::filesystem;
using bootpackages::EventLog;
using engine::AppPlatform;

// Expected texts are looked up by their key in the language table, so comparisons hold for the
// text a player would see and not for the raw key.
std::string L(const char* text) {
    return LanguageExtention::ToLocalization(text);
}

// The template's own name, "Greeting", is what the instantiated object is expected to carry in the
// offline test below.
const char* kTemplate = R"({"name": "Greeting", "transform": {"type": "LayoutRect"}})";

TEST(RunModeAddress, IsTheHostBaseThePlatformFolderThePackageAndTheVersion) {
    struct Case {
        AppPlatform platform;
        std::string host;
        std::optional<std::string> version;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {AppPlatform::Android, "http://h/res/", "1.0.5", "http://h/res/Android/Main/1.0.5"},
        {AppPlatform::Android, "http://h/res", "1.0.5", "http://h/res/Android/Main/1.0.5"},
        {AppPlatform::IOS, "http://h/", "2", "http://h/iOS/Main/2"},
        {AppPlatform::WebGL, "http://h/", "2", "http://h/WebGL/Main/2"},
        {AppPlatform::Linux, "http://h/", "2", "http://h/PC/Main/2"},
        {AppPlatform::Windows, "http://h/", std::nullopt, "http://h/PC/Main/"},
        // Only one final slash is dropped.
        {AppPlatform::Android, "http://h//", "1", "http://h//Android/Main/1"},
    };
    uitest::UiTestEnv env;
    for (const Case& c : cases) {
        // GetDefaultHostServer is passed only the package and the version. The platform reaches it
        // through the engine and the host through ConfigHelper, so both must be set before the
        // call in each round.
        env.Engine().App().platform = c.platform;
        ConfigHelper::SetValue("HostServerIP", c.host);
        EXPECT_EQ(RunMode::GetDefaultHostServer("Main", c.version), c.expected) << c.host;
    }
    // The configuration is static and would otherwise carry the last case's host into later tests.
    ConfigHelper::Clear();
}

// Length and a Main that is not registered yet behave alike: the lookup gives null and logs one
// line. The loading calls pass that on as a null handle instead of raising.
TEST_F(BootPackagesFixture, SlotsWithoutAPackageGiveNoPackageAndNoHandle) {
    EXPECT_EQ(PackageHelper::GetPackage(PackDir::Length), nullptr);
    EXPECT_EQ(PackageHelper::GetPackage(PackDir::Main), nullptr);  // nothing registered yet
    // Counted before the loads below use the same slot, so the one line for each type belongs to
    // the two GetPackage calls alone.
    EXPECT_EQ(Logged("[Package] 不存在的包 type=Length"), 1);
    EXPECT_EQ(Logged("[Package] 不存在的包 type=Main"), 1);
    EXPECT_EQ(PackageHelper::LoadAssetSync("x", PackDir::Length), nullptr);
    EXPECT_EQ(PackageHelper::LoadAssetAsync<engine::TextAsset>("x", 3u, PackDir::Length), nullptr);
    EXPECT_EQ(PackageHelper::LoadRawFileAsync("x", PackDir::Length), nullptr);
    EXPECT_EQ(PackageHelper::LoadAllAssetsSync<engine::TextAsset>("x", PackDir::Length), nullptr);
    EXPECT_FALSE(PackageHelper::CheckLocationValid("x", PackDir::Length));
    // Nothing is compared here. The check is that unloading returns normally while no package is
    // registered, both for a named slot and for the default argument.
    PackageHelper::UnloadUnusedAssets(PackDir::Length);
    PackageHelper::UnloadUnusedAssets();
}

TEST_F(BootPackagesFixture, OfflineStepMakesMainTheDefaultPackageAndLoadsThroughTheTable) {
    Build("1.2.0", {{"ui", true, {{"Assets/Prefabs/Greeting.json", kTemplate}}},
                    {"texts", true, {{"Assets/Texts/Hello.txt", "hello"}}}});
    // Created before the step starts, so that its first message is recorded too. The lines are
    // later compared as one list, which checks their order and rules out extra events.
    EventLog events;
    auto step = PackageHelper::InitializeAssets();
    Finish(step);
    // Stops the test here on failure, because the rest asks a package that a failed step would not
    // have set up.
    ASSERT_TRUE(step.Result());

    const auto package = packages::PackageManager::Current().DefaultPackage();
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->Name(), "Main");
    EXPECT_EQ(PackageHelper::GetPackage(PackDir::Main), package);
    EXPECT_EQ(PackageHelper::GetName(PackDir::Main), "Main");
    EXPECT_EQ(PackageHelper::GetName(PackDir::Length), std::nullopt);
    // One successful step adds one name. ASecondStepInOneProcessEndsWithAnError shows that a
    // repeated step adds the name again.
    EXPECT_EQ(PackageHelper::_names, std::vector<std::string>{"Main"});
    // The AppVersion line joins the application's version and the package's version with a comma.
    // 1.2.0 is the version handed to Build, so the step must have read it from the package.
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"BootMessage:" + L("准备初始化"),
                                        "BootMessage:" + L("获取版本信息"),
                                        "AppVersion:" + engine::Application::Version() + ",1.2.0",
                                        "BootMessage:" + L("检查资源完整性...")}));
    EXPECT_EQ(Logged("[校验资源] 开始效验项目资源..."), 1);
    EXPECT_EQ(Logged("[运行模式] 当前离线资源模式!"), 1);
    EXPECT_FALSE(box().IsOpen());

    // Locations are asset paths without the extension: Assets/Texts/Hello.txt is found as
    // "Assets/Texts/Hello".
    EXPECT_TRUE(PackageHelper::CheckLocationValid("Assets/Texts/Hello"));
    EXPECT_FALSE(PackageHelper::CheckLocationValid("Assets/Texts/Missing"));
    const auto text = PackageHelper::LoadAssetSync<engine::TextAsset>("Assets/Texts/Hello");
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->GetAssetObject<engine::TextAsset>());
    EXPECT_EQ(text->GetAssetObject<engine::TextAsset>()->Text(), "hello");
    const auto view =
        PackageHelper::LoadAssetAsync<engine::ViewTemplate>("Assets/Prefabs/Greeting");
    ASSERT_NE(view, nullptr);
    // Unlike the synchronous handle above, this one is not finished when it is returned. Frames
    // have to be pumped until it is done before anything is instantiated from it.
    PumpUntil([&] { return view->IsDone(); });
    engine::SceneObject* made = view->InstantiateSync();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "Greeting");
    // The same location can also be read as raw bytes, beside its use as a TextAsset.
    const auto raw = PackageHelper::LoadRawFileSync("Assets/Texts/Hello");
    ASSERT_NE(raw, nullptr);
    EXPECT_FALSE(raw->GetRawFileData().empty());
}

TEST_F(BootPackagesFixture, HostStepAsksTheHostAtTheDefaultAddressWithATimeStamp) {
    UseHost();
    Build("1.0.0", {{"texts", true, {{"Assets/Texts/Hello.txt", "hello"}}}});
    auto step = PackageHelper::InitializeAssets();
    Finish(step);
    ASSERT_TRUE(step.Result());
    const auto asked = server.RequestsFor(HostFolder("1.0.0") + "/Main.version");
    // Exactly one request means the version file is neither asked for twice nor retried after a
    // success.
    ASSERT_EQ(asked.size(), 1u);
    // A search by rfind from position 0 can match only at index 0, so this tests that the query
    // starts with "t=". The value after it changes with time and is left open.
    EXPECT_EQ(asked[0].query.rfind("t=", 0), 0u) << asked[0].query;
    EXPECT_EQ(Logged("[运行模式] 当前在线资源模式!"), 1);
    EXPECT_EQ(packages::PackageManager::Current().DefaultPackage()->GetPackageVersion(), "1.0.0");
}

// One way to break the step: the run mode, the damage done to a package that was just built
// correctly, and the text the dialog must then show.
struct FailedStageCase {
    std::string name;
    PlayModeType mode;
    std::function<void(BootPackagesFixture&)> spoil;
    const char* message;  // the key of the language table's text
};

class FailedStage : public BootPackagesFixture,
                    public ::testing::WithParamInterface<FailedStageCase> {};

// Each failure of the step shows the same dialog with its own text; closing it quits.
TEST_P(FailedStage, ShowsTheFailureDialogAndClosingItQuits) {
    const FailedStageCase& c = GetParam();
    // Only the host cases need the local server. The offline case takes its package from the
    // application folder alone.
    if (c.mode == PlayModeType::HostPlay) UseHost();
    config->PlayMode = c.mode;
    Build("1.0.0", {{"texts", true, {{"Assets/Texts/Hello.txt", "hello"}}}});
    // The damage must come after Build, which creates the files that some of the cases remove or
    // replace, and before the step reads them.
    c.spoil(*this);
    auto step = PackageHelper::InitializeAssets();
    Finish(step);
    // A failed stage is a normal end with the result false. It differs from an unknown run mode,
    // which faults the step and shows no dialog.
    EXPECT_FALSE(step.Result());
    ASSERT_TRUE(box().IsOpen());
    EXPECT_EQ(Texts().title, L("更新失败"));
    EXPECT_EQ(Texts().content, L(c.message));
    EXPECT_EQ(Texts().ok, L("退出"));
    // Checked before the tap as well, so that the quit is known to come from closing the dialog
    // and not from the failure itself.
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    Tap("btn_sure");
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

// The last argument turns each case's name into part of the test's name, so the names must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Stages, FailedStage,
    ::testing::Values(
        FailedStageCase{"NoShippedPackage", PlayModeType::Offline,
                        [](BootPackagesFixture& f) { fs::remove_all(f.Packaged() / "Main"); },
                        "[Main]资源包初始化异常"},
        FailedStageCase{"VersionFileFails", PlayModeType::HostPlay,
                        [](BootPackagesFixture& f) {
                            // Paths in this set are answered with a failure by the server. The
                            // step thus gets past its setup and stops while it asks for the
                            // version.
                            f.failing.insert(f.HostFolder("1.0.0") + "/Main.version");
                        },
                        "获取资源版本失败!"},
        FailedStageCase{"ManifestFails", PlayModeType::HostPlay,
                        [](BootPackagesFixture& f) {
                            // The version file is still served here, so the step learns 1.0.0 and
                            // fails one stage later, at the manifest named after that version.
                            f.failing.insert(f.HostFolder("1.0.0") + "/Main_1.0.0.manifest");
                        },
                        "资源包清单更新失败!"},
        FailedStageCase{"ManifestSignatureIsWrong", PlayModeType::HostPlay,
                        [](BootPackagesFixture& f) {
                            // A newly generated public key does not belong to the key that signed
                            // the package. The manifest arrives whole, but its signature does not
                            // match, and the player sees the same text as for a failed download.
                            testsupport::WriteFile(
                                f.Packaged() / "PackagePublicKey.txt",
                                packages::FormatKey(packages::GenerateKeyPair().publicKey));
                        },
                        "资源包清单更新失败!"}),
    [](const auto& info) { return info.param.name; });

class PlayModeWithoutARunMode : public BootPackagesFixture,
                                public ::testing::WithParamInterface<PlayModeType> {};

TEST_P(PlayModeWithoutARunMode, EndsTheStepWithAnErrorAndNoDialog) {
    // Debuger keeps its settings statically, so the end of the test puts the first argument back
    // to false for the tests that follow.
    Debuger::Initialize(true, 0, false);
    Build("1.0.0", {{"texts", true, {{"Assets/Texts/Hello.txt", "hello"}}}});
    config->PlayMode = GetParam();
    auto step = PackageHelper::InitializeAssets();
    Finish(step);
    EXPECT_TRUE(step.IsFaulted());
    // The error names a known mode by its enumerator and an unknown one by its number, so the
    // value 7 is logged as "7".
    const std::string name = GetParam() == PlayModeType::EditorSimulate
                                 ? "EditorSimulate"
                                 : std::to_string(static_cast<int>(GetParam()));
    EXPECT_EQ(Logged("不存在的运行模式：" + name), 1);
    EXPECT_FALSE(box().IsOpen());
    Debuger::Initialize(false, 0, false);
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayModeWithoutARunMode,
                         ::testing::Values(PlayModeType::EditorSimulate,
                                           static_cast<PlayModeType>(7)),
                         [](const auto& info) {
                             // Builds the suffix of the test's name: "EditorSimulate" for the
                             // known mode and "Unknown7" for the cast value, which has no
                             // enumerator.
                             return info.param == PlayModeType::EditorSimulate
                                        ? std::string("EditorSimulate")
                                        : "Unknown" + std::to_string(static_cast<int>(info.param));
                         });

TEST_F(BootPackagesFixture, ASecondStepInOneProcessEndsWithAnError) {
    Build("1.0.0", {{"texts", true, {{"Assets/Texts/Hello.txt", "hello"}}}});
    auto first = PackageHelper::InitializeAssets();
    Finish(first);
    ASSERT_TRUE(first.Result());
    auto second = PackageHelper::InitializeAssets();
    Finish(second);
    EXPECT_TRUE(second.IsFaulted());
    // The name is listed before the second step fails and is not taken back, so Main stands in the
    // list twice.
    EXPECT_EQ(PackageHelper::_names, (std::vector<std::string>{"Main", "Main"}));
}

}  // namespace

namespace {

TEST_F(BootPackagesFixture, TheClearCacheActionDeletesTheCacheAndReleasesThePackages) {
    UseHost();
    // Built with false where the other tests pass true: the step now stops at an open dialog, and
    // its button starts a download that fills the cache.
    Build("1.0.0", {{"texts", false, {{"Assets/Texts/Hello.txt", "hello"}}}});
    auto step = PackageHelper::InitializeAssets();
    // The step cannot end before the dialog is answered, so frames are pumped only until the
    // dialog opens. Finish follows after the tap.
    PumpUntil([&] { return box().IsOpen(); });
    Tap("btn_sure");  // download
    Finish(step);
    ASSERT_TRUE(step.Result());
    // Without a cache on disk the deletion checked below would prove nothing.
    ASSERT_TRUE(fs::exists(Cache()));
    Boot::OnClearAnswered(true);
    // The folder above Cache() goes too, not just the cache folder itself. The manager is also
    // left uninitialized, so no package can be used afterwards, and the application is asked to
    // quit.
    EXPECT_FALSE(fs::exists(Cache().parent_path()));
    EXPECT_FALSE(packages::PackageManager::Current().IsInitialized());
    EXPECT_EQ(packages::PackageManager::Current().DefaultPackage(), nullptr);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

}  // namespace
