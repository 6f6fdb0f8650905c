/*
 * Builds real packages on disk with BuildPackage and reads the files back to check them, next to
 * the result it returns. The fixture supplies a source folder, a work folder and a key pair, and
 * Options turns them into a signed build that a test then adjusts. Output goes to one folder with
 * the version, manifest, signature and bundles, and optionally to an application folder with the
 * bundles that ship. Tests that build twice keep the same keys, so signatures are comparable as
 * well.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "boot/packages/services/BundleStream.h"
#include "platform/packages/format/BundleArchive.h"
#include "platform/packages/format/Digest.h"
#include "platform/packages/format/ManifestJson.h"
#include "tests/tools/package-builder/SourceFolder.h"
#include "tools/package-builder/BuildErrors.h"
#include "tools/package-builder/PackageBuild.h"

namespace packagebuilder {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::SourceFolder;
using testsupport::TempFolder;

// Every file below `folder` by relative path, with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // Keys are relative paths with forward slashes, so two trees under differently named roots
    // compare equal. Folders themselves are not recorded.
    std::map<std::string, std::string> files;
    // Throws when the folder is missing, so a build that wrote nothing fails the test instead of
    // comparing two empty maps as equal.
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (item.is_regular_file())
            files[fs::relative(item.path(), folder).generic_string()] = ReadFile(item.path());
    return files;
}

class PackageBuildTest : public ::testing::Test {
protected:
    // A signed build of the fixture's source; without `app` no application folder is asked for.
    // `ship` stays unset, which leaves the choice of shipped bundles to the builtin flags in
    // package.json.
    BuildOptions Options(const fs::path& out, std::optional<fs::path> app = std::nullopt) const {
        BuildOptions options;
        options.source = source.Path();
        options.out = out;
        options.key = keys.privateKey;
        options.app = std::move(app);
        return options;
    }

    SourceFolder source;
    TempFolder work;
    // GoogleTest makes a new fixture for each test, so the pair is shared by the builds of one
    // test and by no others.
    packages::KeyPair keys = packages::GenerateKeyPair();
};

TEST_F(PackageBuildTest, SameInputGivesByteIdenticalOutput) {
    BuildPackage(Options(work / "out1", work / "app1"));
    // A different source folder with the same files: nothing of the folder's own name leaks in.
    SourceFolder copy;
    BuildOptions second = Options(work / "out2", work / "app2");
    second.source = copy.Path();
    BuildPackage(second);
    EXPECT_EQ(Contents(work / "out1"), Contents(work / "out2"));
    EXPECT_EQ(Contents(work / "app1"), Contents(work / "app2"));
}

TEST_F(PackageBuildTest, WritesTheVersionSignedManifestAndContentAddressedBundles) {
    const BuildResult result = BuildPackage(Options(work / "out"));
    const fs::path out = work / "out";
    EXPECT_EQ(ReadFile(out / "Main.version"), "1.2.0");
    const std::string manifestText = ReadFile(out / "Main_1.2.0.manifest");
    EXPECT_EQ(manifestText, result.manifestJson);
    // Parsing the written text has to give back the manifest the builder returned, so nothing may
    // get lost between memory and file.
    const packages::Manifest manifest = packages::ReadManifestJson(manifestText, "built", "Main");
    EXPECT_EQ(manifest, result.manifest);

    const std::string signature = ReadFile(out / "Main_1.2.0.manifest.sig");
    // The signature covers the manifest file's exact bytes, so it is checked against the text as
    // read and not against a manifest written out again.
    EXPECT_TRUE(packages::Verify(
        keys.publicKey,
        std::span(reinterpret_cast<const std::uint8_t*>(manifestText.data()), manifestText.size()),
        std::span(reinterpret_cast<const std::uint8_t*>(signature.data()), signature.size())));

    ASSERT_EQ(manifest.bundles.size(), 3u);
    for (const packages::BundleEntry& bundle : manifest.bundles) {
        const packages::FileDigest digest = packages::DigestOfFile(out / bundle.fileName);
        EXPECT_EQ(digest.size, bundle.size);
        EXPECT_EQ(digest.crc, bundle.crc);
        EXPECT_EQ(digest.sha256, bundle.sha256);
        // package.json has no field for encryption, yet the audio bundle, and no other, must come
        // out marked.
        EXPECT_EQ(bundle.encrypted, bundle.name == "voice_gameres_audio") << bundle.name;
    }
    // Bundles keep the order of package.json: ui is first there, while sorting by name would put
    // texts first.
    EXPECT_EQ(manifest.bundles[0].dependencies, std::vector<std::string>{"texts"});
    // Assets sorted by location, each pointing at its bundle's archive entry.
    ASSERT_EQ(manifest.assets.size(), 5u);
    EXPECT_TRUE(
        std::is_sorted(manifest.assets.begin(), manifest.assets.end(),
                       [](const auto& a, const auto& b) { return a.location < b.location; }));
    const packages::AssetEntry* panel = manifest.FindAsset("Assets/Res/Prefabs/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->bundle, "ui");
    EXPECT_EQ(panel->type, "ViewTemplate");
}

TEST_F(PackageBuildTest, AudioBundlesAreStoredScrambledWithTheStreamKey) {
    const BuildResult result = BuildPackage(Options(work / "out"));
    const packages::BundleEntry* audio = result.manifest.FindBundle("voice_gameres_audio");
    ASSERT_NE(audio, nullptr);
    std::string stored = ReadFile(work / "out" / audio->fileName);
    // Scrambling starts at the first byte, so the plain marker must not be readable at the front
    // of the file.
    EXPECT_NE(stored.substr(0, 8), "GCBUNDL1");
    // XOR with the same key undoes itself, and the key does not depend on the position, so one
    // pass over the whole file restores the archive.
    for (char& c : stored) c = static_cast<char>(c ^ BundleStream::KEY);
    const packages::BundleArchive archive(
        std::make_shared<std::vector<std::uint8_t>>(stored.begin(), stored.end()), "audio");
    const auto data = archive.Data("Assets/Res/Audio/Ding.bytes");
    // The length 9 is three control bytes plus the six of " audio"; without it the string would
    // end at the leading zero byte.
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string("\x00\x01\x02 audio", 9));
}

TEST_F(PackageBuildTest, TheApplicationFolderGetsTheShippedBundlesAndTheBuiltinTable) {
    const fs::path app = work / "app";
    // Another package's rows in an existing table stay.
    testsupport::WriteFile(
        app / "resources/BuildinFileManifest.json",
        R"({"BuildinFiles": [{"PackageName": "Other", "FileName": "o.bundle", "FileCRC32": "1"}]})");
    const BuildResult result = BuildPackage(Options(work / "out", app));

    const fs::path packaged = app / "packaged/Main";
    const packages::BundleEntry* ui = result.manifest.FindBundle("ui");
    const packages::BundleEntry* texts = result.manifest.FindBundle("texts");
    const packages::BundleEntry* audio = result.manifest.FindBundle("voice_gameres_audio");
    EXPECT_TRUE(fs::exists(packaged / ui->fileName));
    EXPECT_TRUE(fs::exists(packaged / audio->fileName));
    EXPECT_FALSE(fs::exists(packaged / texts->fileName)) << "a bundle that does not ship";
    EXPECT_EQ(ReadFile(packaged / "Main.version"), "1.2.0");
    EXPECT_EQ(ReadFile(packaged / "Main_1.2.0.manifest"), result.manifestJson);
    EXPECT_TRUE(fs::exists(packaged / "Main_1.2.0.manifest.sig"));

    const auto table = nlohmann::json::parse(ReadFile(app / "resources/BuildinFileManifest.json"));
    // Keyed by package and file name, so the order of the rows in the table does not matter.
    std::map<std::string, std::string> rows;
    for (const auto& row : table["BuildinFiles"])
        rows[row["PackageName"].get<std::string>() + "/" + row["FileName"].get<std::string>()] =
            row["FileCRC32"].get<std::string>();
    // The checksum is stored as decimal text. The texts bundle has no row because it does not
    // ship.
    EXPECT_EQ(rows, (std::map<std::string, std::string>{
                        {"Main/" + audio->fileName, std::to_string(audio->crc)},
                        {"Main/" + ui->fileName, std::to_string(ui->crc)},
                        {"Other/o.bundle", "1"}}));
}

TEST_F(PackageBuildTest, ShipChoosesTheApplicationsBundlesWithoutChangingThePackage) {
    const BuildResult everything = BuildPackage(Options(work / "out", work / "all"));
    BuildOptions options = Options(work / "out", work / "some");
    // Overrides the builtin flags both ways: texts is not builtin but ships, ui is builtin but
    // stays out.
    options.ship = std::vector<std::string>{"texts"};
    const BuildResult some = BuildPackage(options);
    // The choice of shipped bundles leaves no trace in the manifest, so one published package
    // serves both applications.
    EXPECT_EQ(some.manifestJson, everything.manifestJson);
    EXPECT_EQ(some.builtinFiles,
              std::vector<std::string>{some.manifest.FindBundle("texts")->fileName});
    const fs::path packaged = work / "some" / "packaged/Main";
    EXPECT_TRUE(fs::exists(packaged / some.manifest.FindBundle("texts")->fileName));
    EXPECT_FALSE(fs::exists(packaged / some.manifest.FindBundle("ui")->fileName));

    options.ship = std::vector<std::string>{"nosuch"};
    EXPECT_THROW(BuildPackage(options), BuildError);
}

TEST_F(PackageBuildTest, ARebuildReplacesWhatAnEarlierBuildPutIntoTheApplication) {
    const fs::path app = work / "app";
    const BuildResult first = BuildPackage(Options(work / "out", app));
    // New content gives the ui bundle another hash and so another file name, while the version,
    // and with it the manifest's file name, stays the same.
    source.Write("Assets/Res/Prefabs/Panel.json", R"({"name": "Changed"})");
    BuildOptions unsigned_ = Options(work / "out", app);
    unsigned_.key.reset();
    const BuildResult second = BuildPackage(unsigned_);
    const std::string oldFile = first.manifest.FindBundle("ui")->fileName;
    const std::string newFile = second.manifest.FindBundle("ui")->fileName;
    // With equal names the two checks below would contradict each other.
    ASSERT_NE(oldFile, newFile);
    EXPECT_FALSE(fs::exists(app / "packaged/Main" / oldFile));
    EXPECT_TRUE(fs::exists(app / "packaged/Main" / newFile));
    // An unsigned build leaves no signature that would not match.
    EXPECT_FALSE(fs::exists(app / "packaged/Main/Main_1.2.0.manifest.sig"));
    EXPECT_FALSE(fs::exists(work / "out/Main_1.2.0.manifest.sig"));
}

TEST_F(PackageBuildTest, ADependencyCycleIsRefusedBeforeAnythingIsWritten) {
    // The cycle runs from a to b and back to a; the asset lists are empty, so no asset can be the
    // reason for the refusal.
    const SourceFolder cyclic(R"({"package": "Main", "version": "1", "bundles": [
        {"name": "a", "dependencies": ["b"], "assets": []},
        {"name": "b", "dependencies": ["a"], "assets": []}]})");
    BuildOptions options = Options(work / "out");
    options.source = cyclic.Path();
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
    try {
        BuildPackage(options);
        ADD_FAILURE() << "built a cycle";
    } catch (const BuildError& error) {
        EXPECT_NE(std::string(error.what()).find("depends on itself"), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(fs::exists(work / "out/Main.version"));
}

}  // namespace
}  // namespace packagebuilder
