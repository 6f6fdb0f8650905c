// The clear-cache action: the localised question, the answers tapped through the real message box,
// and what the OK answer deletes, with the persistent data folder laid out as a real run leaves
// it. Every case checks that nothing outside that folder is touched.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "boot/boot/Boot.h"
#include "boot/config/GameConfig.h"
#include "platform/engine/Application.h"
#include "platform/engine/StoredSettings.h"
#include "platform/resources/Assets.h"
#include "platform/resources/SettingsAsset.h"
#include "platform/ui/Camera.h"
#include "tests/boot/language/PackagedLanguageTable.h"
#include "tests/ui/panel/UiTestEnv.h"
#include "ui/gesture/EventTriggerListener.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;

// Runs the action against a real UI root with English settings and the packaged language table.
// The cases either tap the answer in the message box or hand it straight to OnClearAnswered(),
// then look at the disk, the quit flag and the shutdown count.
class ClearCacheTest : public ::testing::Test {
protected:
    ClearCacheTest() {
        env.MakeRoot();
        env.Frames(3);  // past the click guard's first window, and the root's first frame done
        auto config = std::make_shared<BootConfig>();
        config->LanguageType = LanguageType::LT_English;
        SetCurrentBootConfig(config);
        boottest::UsePackagedLanguageTable();
        // A counter stands in for the assets shutdown, so a case can tell whether an answer ran it
        // and how often. The lambda holds this fixture, so the destructor has to unset it.
        Boot::SetAssetsShutdown([this] { ++shutdowns; });
        fs::create_directories(outside);
    }
    ~ClearCacheTest() override {
        Boot::SetAssetsShutdown(nullptr);
        SetCurrentBootConfig(nullptr);
        SetCurrentLanguageConfig(nullptr);
    }

    // What a run leaves behind: stored settings on disk, a sandbox with package files, the working
    // copy, and a file of the application's own beside them.
    void Populate() {
        engine::StoredSettings::SetInt("LanguageType", 2);
        engine::StoredSettings::SetString("hotfix.account", "player-1");
        // The settings must reach the disk here. Were they held in memory alone,
        // StoredSettingsEmptyOnDisk() would be true before anything was cleared.
        ASSERT_TRUE(engine::StoredSettings::Save());
        fs::create_directories(data / "Sandbox" / "Main");
        testsupport::WriteFile(data / "Sandbox" / "Main" / "main.bundle", "bundle");
        testsupport::WriteFile(data / "GameConfig.ini", "PlayMode=2\n");
        testsupport::WriteFile(data / "keep.bin", "mine");
        testsupport::WriteFile(outside / "precious.txt", "precious");
        // A download that a killed run left half done.
        testsupport::WriteFile(data / "game.apk.Q7x2Lm.part", "half");
    }

    // The settings as the next run would read them from disk.
    bool StoredSettingsEmptyOnDisk() const {
        // Opens the file afresh instead of asking StoredSettings, whose memory could be empty
        // while the file still holds the keys.
        engine::SettingsFile file(data / engine::kStoredSettingsFileName);
        return !file.HasKey("LanguageType") && !file.HasKey("hotfix.account");
    }

    // Also covers keep.bin, which lies inside the data folder: clearing has to pick its targets
    // and may not simply empty the folder.
    void ExpectOutsideIntact() const {
        EXPECT_EQ(testsupport::ReadFile(outside / "precious.txt"), "precious");
        EXPECT_EQ(testsupport::ReadFile(data / "keep.bin"), "mine");
    }

    // Finds the button under the box's "bg" node and taps its centre, so the answer takes the path
    // of a real touch. The box must already be shown. A failed ASSERT leaves this helper but not
    // the calling test.
    void Tap(const char* button) {
        AlterView& box = AlterView::Instance();
        engine::SceneObject* target = box.m_viewObj->FindChild(std::string("bg/") + button);
        ASSERT_NE(target, nullptr);
        uitest::TapCentre(env, input, *target);
    }

    uitest::UiTestEnv env;
    engine::InputDriver input;
    // Both paths are built from env, so env has to stay declared above them. The two folders are
    // siblings, which lets a link in one lead to the other.
    const fs::path data = env.Folder() / "data";
    const fs::path outside = env.Folder() / "outside";
    int shutdowns = 0;
};

TEST_F(ClearCacheTest, AsksInTheCurrentLanguageAndCancelChangesNothing) {
    Populate();
    Boot::TryClear();
    env.Tick();
    AlterView& box = AlterView::Instance();
    // Fatal on failure, because the next line reads through the title.
    ASSERT_TRUE(box.tx_title);
    EXPECT_EQ(box.tx_title->Text(), "Notice");
    EXPECT_EQ(box.tx_content->Text(), Boot::GetStr(2));
    // The content was compared with this same lookup, which would also match if both were empty;
    // this rules that out.
    EXPECT_FALSE(Boot::GetStr(2).empty());
    EXPECT_EQ(box.tx_ok->Text(), "OK");
    EXPECT_EQ(box.tx_cancel->Text(), "Cancel");

    Tap("btn_cancel");
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_EQ(shutdowns, 0);
    // The default of -1 tells a deleted setting from the stored 2.
    EXPECT_EQ(engine::StoredSettings::GetInt("LanguageType", -1), 2);
    EXPECT_TRUE(fs::exists(data / "Sandbox" / "Main" / "main.bundle"));
    EXPECT_TRUE(fs::exists(data / "GameConfig.ini"));
    EXPECT_TRUE(fs::exists(data / "game.apk.Q7x2Lm.part"));
    ExpectOutsideIntact();
}

TEST_F(ClearCacheTest, OkDeletesTheStoredStateThenQuits) {
    Populate();
    Boot::TryClear();
    env.Tick();
    Tap("btn_sure");
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(shutdowns, 1);
    // Memory and disk are checked apart, since either could be cleared without the other.
    EXPECT_FALSE(engine::StoredSettings::HasKey("LanguageType"));
    EXPECT_TRUE(StoredSettingsEmptyOnDisk());
    EXPECT_FALSE(fs::exists(data / "Sandbox"));
    EXPECT_FALSE(fs::exists(data / "GameConfig.ini"));
    EXPECT_FALSE(fs::exists(data / "game.apk.Q7x2Lm.part"));
    ExpectOutsideIntact();
    EXPECT_TRUE(env.Console().Messages(engine::LogKind::Error).empty());
}

// Each layout is made in the persistent data folder, then the OK answer runs.
TEST_F(ClearCacheTest, OkNeverReachesOutsideThePersistentFolder) {
    struct Case {
        const char* label;
        std::function<void()> arrange;
        bool sandboxGone;      // nothing named Sandbox left in the folder
        bool workingCopyGone;  // nothing named GameConfig.ini left in the folder
    };
    // Each arrange step runs after Populate(), so it starts from the full layout and removes or
    // replaces part of it. The lambdas capture by reference and are used within this test.
    const std::vector<Case> cases = {
        {"no sandbox", [&] { fs::remove_all(data / "Sandbox"); }, true, true},
        {"no sandbox and no working copy",
         [&] {
             fs::remove_all(data / "Sandbox");
             fs::remove(data / "GameConfig.ini");
         },
         true, true},
        {"the sandbox is a link to another folder",
         [&] {
             fs::remove_all(data / "Sandbox");
             // Deleting through this link would empty the outside folder. The link itself has to
             // go while precious.txt stays.
             fs::create_symlink(outside, data / "Sandbox");
         },
         true, true},
        {"a link inside the sandbox leads outside",
         [&] { fs::create_directory_symlink(outside, data / "Sandbox" / "Main" / "escape"); }, true,
         true},
        {"the working copy is a link to another file",
         [&] {
             fs::remove(data / "GameConfig.ini");
             // Here too the name has to disappear while the file it points to keeps its content.
             fs::create_symlink(outside / "precious.txt", data / "GameConfig.ini");
         },
         true, true},
        {"a folder stands where the working copy would",
         [&] {
             fs::remove(data / "GameConfig.ini");
             // The one layout that has to stay: a folder with content under the working copy's
             // name is not deleted, hence false in the last column. The answer still empties the
             // settings and quits.
             fs::create_directories(data / "GameConfig.ini" / "inner");
             testsupport::WriteFile(data / "GameConfig.ini" / "inner" / "x", "x");
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The quit flag and the counter outlive a row. Without this reset, the first row's quit
        // would satisfy the later rows.
        env.Engine().App().quitRequested = false;
        shutdowns = 0;
        // If a row left a link behind, Populate() would write through it into the outside folder.
        // For a link, remove_all deletes the link and not its target.
        fs::remove_all(data / "Sandbox");
        fs::remove_all(data / "GameConfig.ini");
        Populate();
        c.arrange();

        // The answer is given directly, as these rows are about the deletion and not the message
        // box.
        Boot::OnClearAnswered(true);

        EXPECT_TRUE(Application::IsQuitRequested());
        EXPECT_EQ(shutdowns, 1);
        EXPECT_TRUE(StoredSettingsEmptyOnDisk());
        std::error_code ignored;
        // symlink_status looks at the name itself. A plain exists() follows links, so a link with
        // a missing target would count as gone while its name was still there.
        EXPECT_EQ(!fs::exists(fs::symlink_status(data / "Sandbox", ignored)), c.sandboxGone);
        EXPECT_EQ(!fs::exists(fs::symlink_status(data / "GameConfig.ini", ignored)),
                  c.workingCopyGone);
        ExpectOutsideIntact();
    }
}

// An empty or relative setting would make "Sandbox" mean a folder under the process's working
// directory. No file may be deleted then, yet the stored settings are still emptied and the
// application still quits.
TEST_F(ClearCacheTest, AFolderSettingThatIsNoAbsolutePathDeletesNoFile) {
    const std::vector<std::string> settings = {"", "relative/data"};
    for (const std::string& setting : settings) {
        SCOPED_TRACE(setting);
        env.Engine().App().quitRequested = false;
        // The error list is compared as a whole below, so the previous row's message must not
        // remain in it.
        env.Console().Clear();
        Populate();
        env.Engine().App().persistentDataFolder = setting;

        Boot::OnClearAnswered(true);

        // Put back before the next row's Populate() and before the fixture is taken down.
        env.Engine().App().persistentDataFolder = data;
        EXPECT_TRUE(Application::IsQuitRequested());
        EXPECT_TRUE(StoredSettingsEmptyOnDisk());
        EXPECT_TRUE(fs::exists(data / "Sandbox" / "Main" / "main.bundle"));
        EXPECT_TRUE(fs::exists(data / "GameConfig.ini"));
        EXPECT_EQ(env.Console().Messages(engine::LogKind::Error),
                  std::vector<std::string>{"Clear cache: the persistent data folder is not an "
                                           "absolute folder, no file deleted: \"" +
                                           setting + "\""});
        ExpectOutsideIntact();
    }
}

// The rule against following links concerns what lies inside the folder. The way to the folder may
// itself be a link, and clearing through the alias must empty the real one.
TEST_F(ClearCacheTest, APersistentFolderReachedThroughALinkIsStillCleared) {
    Populate();
    const fs::path alias = env.Folder() / "alias";
    fs::create_directory_symlink(data, alias);
    env.Engine().App().persistentDataFolder = alias;
    Boot::OnClearAnswered(true);
    env.Engine().App().persistentDataFolder = data;
    EXPECT_FALSE(fs::exists(data / "Sandbox"));
    EXPECT_FALSE(fs::exists(data / "GameConfig.ini"));
    ExpectOutsideIntact();
}

}  // namespace
