/*
 * Drives the start-up configuration from the packaged file to the merged key store, using real
 * files in temporary folders. InitializeConfigAsync copies GameConfig.ini into the persistent
 * folder when there is no usable working copy or covering is asked for, then parses the working
 * copy into the process-wide ConfigHelper store. Configuration::LoadConfigurationByPlatform
 * afterwards adds the asset's entries for one play mode without replacing keys already there, so
 * the order of the loads decides which source wins. The fixture points the engine's application
 * state at its folders, and its helpers step manual frames until a task is done.
 */
#include <fstream>
#include <nlohmann/json.hpp>

#include "boot/config/Configuration.h"
#include "boot/config/GameConfig.h"
#include "boot/web/HttpUtility.h"
#include "platform/engine/Exceptions.h"
#include "platform/net/FileUrl.h"
#include "platform/tasks/ManualFrames.h"
#include "tests/boot/config/ConfigFixture.h"
#include "tests/support/HostileJson.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Pump.h"
#include "tests/support/TempFolder.h"

namespace configtest {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// An application folder (packaged files, built-in resources) and a persistent data folder of its
// own.
class GameConfigTest : public ConfigFixture {
protected:
    // The two temporary folders are members and so exist before this body runs. The state must be
    // set before the first configuration call, because both file paths are derived from it. The
    // persistent folder is not created here, so a test that starts without a working copy also
    // shows that the copy makes that folder itself.
    GameConfigTest() {
        auto& state = engine::Application::State();
        state.applicationFolder = app.Path();
        state.packagedFilesFolder = app / "packaged";
        state.resourcesFolder = app / "resources";
        state.persistentDataFolder = data / "persistent";
        fs::create_directories(state.packagedFilesFolder);
        fs::create_directories(state.resourcesFolder);
    }
    fs::path Packaged() const { return app / "packaged" / "GameConfig.ini"; }
    fs::path Working() const { return data / "persistent" / "GameConfig.ini"; }

    // Steps the fixture's frames until the task reports done, then hands back its result. A
    // function that returns a value cannot use ASSERT_TRUE, so after a wait that runs out the
    // failure is recorded and Result() is still called.
    template <typename T>
    T Await(tasks::Task<T>& task) {
        EXPECT_TRUE(testsupport::PumpUntil(frames, [&] { return task.IsDone(); }));
        return task.Result();
    }

    // Runs one whole initialization and returns its success flag. The counter may be null when a
    // test does not care about the callback; otherwise it can be a local of the caller, since the
    // task is awaited before this returns.
    bool Initialize(bool cover, int* callbacks = nullptr) {
        auto task = config.InitializeConfigAsync(
            [callbacks] {
                if (callbacks) ++*callbacks;
            },
            cover);
        return Await(task);
    }

    void WriteAsset(const nlohmann::json& json) {
        WriteFile(app / "resources" / "Configuration.json", json.dump());
    }

    // The folders are declared before config, so they are destroyed after it and outlive anything
    // it does with their files.
    testsupport::TempFolder app;
    testsupport::TempFolder data;
    GameConfig config;
};

TEST_F(GameConfigTest, Paths) {
    EXPECT_EQ(GameConfig::GetPackagedFile(), (app / "packaged").string() + "/GameConfig.ini");
    EXPECT_EQ(GameConfig::GetPersistentFile(), (data / "persistent").string() + "/GameConfig.ini");
}

TEST_F(GameConfigTest, WithoutAWorkingCopyThePackagedFileIsCopiedAndRead) {
    // The text starts with a UTF-8 byte order mark and ends its lines with CRLF. Neither may reach
    // the store: the first key must be PlayMode without the mark, and its value 2 without the
    // carriage return. The working copy, however, keeps the packaged bytes as they are.
    WriteFile(Packaged(), "\xEF\xBB\xBFPlayMode=2\r\nHostServerIP=http://files.test/\r\n");
    int callbacks = 0;
    EXPECT_TRUE(Initialize(false, &callbacks));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(StoreEntries(), (Entries{{"HostServerIP", "http://files.test/"}, {"PlayMode", "2"}}));
    EXPECT_EQ(ReadFile(Working()), ReadFile(Packaged()));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data / "persistent"))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"GameConfig.ini"}) << "no temporary file is left";
    EXPECT_TRUE(Lines(engine::LogKind::Error).empty());
}

TEST_F(GameConfigTest, AnExistingWorkingCopyWinsUnlessCovered) {
    WriteFile(Packaged(), "a=packaged\n");
    WriteFile(Working(), "a=working\nb=only here\n");
    // Planted to show that a load starts from an empty store; if loading merely added keys, this
    // one would turn up in the comparison below.
    ConfigHelper::SetValue("stale", "from an earlier run");

    EXPECT_TRUE(Initialize(false));
    EXPECT_EQ(StoreEntries(), (Entries{{"a", "working"}, {"b", "only here"}}))
        << "the store is emptied first";
    EXPECT_EQ(ReadFile(Working()), "a=working\nb=only here\n");

    // With cover set, the packaged file replaces the working copy instead of merging with it, so
    // key b, which only the old copy had, disappears from both the store and the file.
    EXPECT_TRUE(Initialize(true));
    EXPECT_EQ(StoreEntries(), (Entries{{"a", "packaged"}}));
    EXPECT_EQ(ReadFile(Working()), "a=packaged\n");
}

TEST_F(GameConfigTest, AFailedCopyLogsLeavesNoWorkingCopyAndStillCallsBack) {
    // No packaged file is written in this test, so the copy has nothing to read. The planted key
    // shows that the store is emptied even when the load then fails.
    ConfigHelper::SetValue("stale", "x");
    int callbacks = 0;
    EXPECT_FALSE(Initialize(false, &callbacks));
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(StoreEntries().empty());
    EXPECT_FALSE(ConfigHelper::ContainsKey("PlayMode"));
    EXPECT_FALSE(fs::exists(Working()));
    EXPECT_TRUE(fs::is_empty(data / "persistent"));
    // The line names the packaged file itself, not the address the request was given.
    const auto url = GameConfig::GetPackagedFile();
    // One failure gives two error entries: the detailed one from the copy and then the bare
    // reason. The comma before "err" is the full-width character, so replacing it with an ASCII
    // comma breaks the match.
    EXPECT_EQ(Lines(engine::LogKind::Error),
              (std::vector<std::string>{"Download File Failed!!url = " + url +
                                            ", savePath = " + GameConfig::GetPersistentFile() +
                                            "， err = Cannot read file",
                                        "Cannot read file"}));
}

// A folder where the working copy belongs is no working copy: it is neither read as an empty
// configuration (a success with nothing in the store) nor removed; the copy fails.
TEST_F(GameConfigTest, AFolderAtTheWorkingCopyPathIsNoWorkingCopy) {
    WriteFile(Packaged(), "a=packaged\n");
    fs::create_directories(Working());
    int callbacks = 0;
    EXPECT_FALSE(Initialize(false, &callbacks));
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(StoreEntries().empty());
    EXPECT_TRUE(fs::is_directory(Working()));
    EXPECT_EQ(Lines(engine::LogKind::Error),
              (std::vector<std::string>{
                  "Download File Failed!!url = " + GameConfig::GetPackagedFile() + ", savePath = " +
                      GameConfig::GetPersistentFile() + "， err = Cannot save downloaded file",
                  "Cannot save downloaded file"}));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data / "persistent"))
        names.push_back(entry.path().filename());
    // The single entry is the folder created above, which carries the file's name; a temporary
    // file left by the failed save would be listed beside it.
    EXPECT_EQ(names, std::vector<std::string>{"GameConfig.ini"}) << "no temporary file is left";
}

TEST_F(GameConfigTest, CoDownloadFileYieldsTheFlagAndTheFailureText) {
    // The argument is only the target path; the source is the packaged file, which does not exist
    // yet, hence the read failure.
    auto missing = config.CoDownloadFile((data / "copy" / "a.ini").string());
    EXPECT_EQ(Await(missing), (std::pair<bool, std::string>{false, "Cannot read file"}));
    EXPECT_TRUE(fs::is_directory(data / "copy")) << "the folder is made ready before the copy";
    EXPECT_FALSE(fs::exists(data / "copy" / "a.ini"));

    WriteFile(Packaged(), "k=v\n");
    // An older file at the target must not block the copy: its text "old" is replaced by the
    // packaged text.
    WriteFile(data / "copy" / "a.ini", "old");
    auto copied = config.CoDownloadFile((data / "copy" / "a.ini").string());
    EXPECT_EQ(Await(copied), (std::pair<bool, std::string>{true, ""}));
    EXPECT_EQ(ReadFile(data / "copy" / "a.ini"), "k=v\n");
    // Nothing else in this test sets k, so a successful copy must also have loaded its text into
    // the store.
    EXPECT_EQ(ConfigHelper::GetValue("k", ""), "v");
}

TEST_F(GameConfigTest, AThrowingCallbackIsLoggedAndYieldsFalse) {
    // A readable working copy makes the load itself succeed, so the false result below can only
    // come from the callback's exception.
    WriteFile(Working(), "a=1\n");
    auto task =
        config.InitializeConfigAsync([] { throw engine::ArgumentError("callback failed"); }, false);
    EXPECT_FALSE(Await(task));
    const auto exceptions = Lines(engine::LogKind::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("callback failed"), std::string::npos) << exceptions[0];
}

TEST_F(GameConfigTest, MakeSureCanSaveToPathAndClear) {
    WriteFile(data / "x" / "f.ini", "old");
    // Making a path ready removes a file that is already there, and for a path in a folder that
    // does not exist it creates the missing parents, here y and z.
    config.MakeSureCanSaveToPath((data / "x" / "f.ini").string());
    EXPECT_FALSE(fs::exists(data / "x" / "f.ini"));
    config.MakeSureCanSaveToPath((data / "y" / "z" / "f.ini").string());
    EXPECT_TRUE(fs::is_directory(data / "y" / "z"));

    WriteFile(Working(), "a=1\n");
    GameConfig::Clear();
    EXPECT_FALSE(fs::exists(Working()));
    // Clearing again with no working copy left is allowed, so callers need not check for the file
    // first.
    EXPECT_NO_THROW(GameConfig::Clear());
}

TEST_F(GameConfigTest, SourcesMergeInTheirOrderOfPrecedence) {
    testsupport::LocalHttpServer server;
    server.Route("/config.txt", testsupport::Reply::Text(
                                    "HostServerIP=http://server.test/\nk2=server\nk4=server\n"));
    // HostServerIP appears twice: inside one file the later line wins, so second.test is the value
    // the other sources meet.
    WriteFile(Packaged(),
              "HostServerIP=http://first.test/ # a comment behind the value\n"
              "HostServerIP=http://second.test/\n"
              "k1=local\n");
    // The asset's list covers several rules at once. The first of two equal keys stays, so k3 is
    // "asset"; an entry with an empty value is not stored; a value is cut at '#', leaving
    // "before". The offline list must have no effect in host mode, so k1 stays "local" and "off"
    // never appears.
    WriteAsset({{"hostConfig",
                 {{{"Key", "HostServerIP"}, {"Value", "http://asset.test/"}},
                  {{"Key", "k2"}, {"Value", "asset"}},
                  {{"Key", "k3"}, {"Value", "asset"}},
                  {{"Key", "k3"}, {"Value", "asset again"}},
                  {{"Key", "emptyValue"}, {"Value", ""}},
                  {{"Key", "hashed"}, {"Value", "before#after"}}}},
                {"offlineConfig",
                 {{{"Key", "k1"}, {"Value", "offline"}}, {{"Key", "off"}, {"Value", "1"}}}}});

    ASSERT_TRUE(Initialize(false));
    // The server's text only adds keys that are not yet present.
    auto fetch = HttpUtility::GetAsync(server.Url("/config.txt"));
    const auto [ok, text] = Await(fetch);
    ASSERT_TRUE(ok);
    std::string_view rest = text;
    // Splits the text at each newline and passes on the lines that hold '='. A last line without a
    // newline gives npos, which takes the whole rest and then ends the loop. The view points into
    // text, which therefore has to outlive it.
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const auto line = rest.substr(0, end);
        // The false argument keeps a value that is already set: HostServerIP from the server is
        // dropped, while k2 and k4 are new and get stored. Since this runs before the asset is
        // merged, k2 ends as "server" and not "asset".
        if (line.find('=') != std::string_view::npos) ConfigHelper::SetValue(line, false);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    Configuration::LoadConfigurationByPlatform(PlayModeType::HostPlay);

    EXPECT_EQ(StoreEntries(), (Entries{{"HostServerIP", "http://second.test/"},
                                       {"hashed", "before"},
                                       {"k1", "local"},
                                       {"k2", "server"},
                                       {"k3", "asset"},
                                       {"k4", "server"}}));
    EXPECT_EQ(ConfigHelper::GetHostServerIP(), "http://second.test/");
}

TEST_F(GameConfigTest, EachPlayModeMergesItsOwnList) {
    WriteAsset({{"editorConfig", {{{"Key", "from"}, {"Value", "editor"}}}},
                {"offlineConfig", {{{"Key", "from"}, {"Value", "offline"}}}},
                {"hostConfig", {{{"Key", "from"}, {"Value", "host"}}}},
                {"webHostConfig", {{{"Key", "from"}, {"Value", "web"}}}}});
    // nullopt marks a mode that merges nothing. The editor mode ignores editorConfig although the
    // asset has one, and a number outside the named modes is accepted without an error.
    const std::vector<std::pair<PlayModeType, std::optional<std::string>>> cases = {
        {PlayModeType::Offline, "offline"},
        {PlayModeType::HostPlay, "host"},
        {PlayModeType::WebPlay, "web"},
        {PlayModeType::EditorSimulate, std::nullopt},
        {static_cast<PlayModeType>(9), std::nullopt},
    };
    for (const auto& [mode, expected] : cases) {
        // Each list uses the same key and merging keeps existing values, so without this the first
        // mode's value would stay for the others.
        ConfigHelper::Clear();
        Configuration::LoadConfigurationByPlatform(mode);
        if (expected) {
            EXPECT_EQ(StoreEntries(), (Entries{{"from", *expected}})) << static_cast<int>(mode);
        } else {
            EXPECT_TRUE(StoreEntries().empty()) << static_cast<int>(mode);
        }
    }
}

TEST_F(GameConfigTest, AMissingOrMalformedAssetRaisesInThePlayModesThatReadIt) {
    // No asset has been written at this point, so the three reading modes fail on the missing
    // file, while the editor mode below passes because it does not need it.
    for (const auto mode : {PlayModeType::Offline, PlayModeType::HostPlay, PlayModeType::WebPlay}) {
        EXPECT_THROW(Configuration::LoadConfigurationByPlatform(mode), engine::Exception)
            << static_cast<int>(mode);
    }
    EXPECT_NO_THROW(Configuration::LoadConfigurationByPlatform(PlayModeType::EditorSimulate));

    // One fault per text: broken syntax, a root that is not an object, a list that is an object,
    // an entry without a key, and a key that is not a string. They must raise the narrower
    // FormatError, not just the engine's general exception.
    const std::vector<std::string> malformed = {
        "{not json",
        "[]",
        R"({"hostConfig": {"Key": "a"}})",
        R"({"hostConfig": [{"Value": "no key"}]})",
        R"({"hostConfig": [{"Key": 5, "Value": "x"}]})",
    };
    for (const auto& text : malformed) {
        WriteFile(app / "resources" / "Configuration.json", text);
        EXPECT_THROW(Configuration::LoadConfigurationByPlatform(PlayModeType::HostPlay),
                     engine::FormatError)
            << text;
    }
}

TEST_F(GameConfigTest, AnAssetThatLeadsOutsideTheResourcesFolderIsRefused) {
    // The target is a well-formed host configuration, so only its place outside the resources
    // folder can cause the exception.
    WriteFile(data / "elsewhere.json", R"({"hostConfig": [{"Key": "stolen", "Value": "1"}]})");
    fs::create_symlink(data / "elsewhere.json", app / "resources" / "Configuration.json");
    EXPECT_THROW(Configuration::LoadConfigurationByPlatform(PlayModeType::HostPlay),
                 engine::Exception);
    EXPECT_FALSE(ConfigHelper::ContainsKey("stolen"));
}

}  // namespace
}  // namespace configtest

namespace {

// Hostile values: refused before anything prints them, and an error line quotes only a prefix.
TEST(ConfigurationJson, DeepOrLongValuesGiveShortFormatErrors) {
    EXPECT_EQ(testsupport::FormatErrorOf(
                  [] { (void)Configuration::FromJson(testsupport::DeeplyNested("hostConfig")); }),
              "Configuration: the JSON nests deeper than 512 levels");
    const std::string error = testsupport::FormatErrorOf([] {
        (void)Configuration::FromJson(nlohmann::json::object(
            {{"hostConfig", nlohmann::json::array({testsupport::LongList("Key")})}}));
    });
    // The limit covers the whole message, fixed wording included, so longer wording or a longer
    // quoted prefix may need a larger number here.
    EXPECT_LT(error.size(), 180u) << error;
    EXPECT_TRUE(error.ends_with("...")) << error;
}

}  // namespace
