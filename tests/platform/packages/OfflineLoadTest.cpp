/*
 * Checks packages that ship whole with the application and are read from its folder without a
 * server. The fixture builds four bundles, signs the manifest and writes everything out;
 * Initialised then makes the package ready, after which loads return handles that carry a status,
 * an asset and an error text. The tests follow that path: manifest, decoding, lifetime of assets,
 * order of asynchronous loads, refusal of damaged files, and the teardown by the manager. Tests
 * that damage files on disk do it before the step that reads them, since a bundle already loaded
 * is not read again.
 */
#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Transform.h"
#include "platform/packages/Errors.h"
#include "platform/resources/Assets.h"
#include "platform/resources/SettingsAsset.h"
#include "platform/resources/ViewTemplate.h"
#include "tests/platform/packages/PackageFixture.h"

namespace packages_test {
namespace {

using packages::OperationStatus;

const std::string kBoot = "Assets/HotUpdateResources/Prefabs/Entrance/HotfixBoot";
const std::string kGame = "Assets/Cfg/Game";
const std::string kCode = "Assets/HotUpdateResources/Codes/EventDispatcher.dll";
const std::string kIntro = "Assets/Audio/Intro";
const std::string kSheet = "Assets/Art/Sheet";
const std::string kIcon = "Assets/Art/Icon";
// The length is given because the text holds a zero byte; without it the string would end after
// "MZ". The count is 10: two letters, three single bytes, a space and "code".
const std::string kCodeBytes = std::string("MZ\0\x01\xff code", 10);

// The bundles differ in what they exercise: "ui" holds two assets of different types, "codes"
// holds binary content, the audio bundle alone has its last field set and goes through decryption,
// and in "art" the sprite names its texture by location.
std::vector<TestBundle> Bundles() {
    return {
        {"ui",
         {{kBoot, "ViewTemplate", "Prefabs/Entrance/HotfixBoot.json",
           R"({"name": "HotfixBoot", "children": [{"name": "Title"}]})"},
          {kGame, "SettingsAsset", "Cfg/Game.json", R"({"speed": 3})"}},
         {},
         false},
        {"codes",
         {{kCode, "TextAsset", "Codes/EventDispatcher.dll.bytes", kCodeBytes}},
         {"ui"},
         false},
        {"a_gameres_audio", {{kIntro, "TextAsset", "Audio/Intro.txt", "la la"}}, {}, true},
        {"art",
         {{kSheet, "Texture", "Art/Sheet.json", R"({"width": 64, "height": 32})"},
          {kIcon, "Sprite", "Art/Icon.json",
           R"({"texture": ")" + kSheet + R"(", "rect": [0, 0, 16, 8]})"}},
         {},
         false},
    };
}

class OfflinePackage : public PackageFixture {
protected:
    // Writes the full layout, so unlike the host tests a version, manifest and signature are
    // already there when a package starts.
    OfflinePackage() {
        InstallPublicKey();
        WriteLayout(Packaged() / "Main", built);
    }
    // The decryption object is shared with the fixture so that a test can count how often it was
    // used.
    packages::InitializeParameters Offline() {
        packages::InitializeParameters p;
        p.playMode = packages::PlayMode::Offline;
        p.decryptionServices = decryption;
        return p;
    }
    // Uses EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns one. The package is therefore handed back even when initialising
    // failed, and the test goes on with it.
    std::shared_ptr<packages::Package> Initialised() {
        auto package = manager().CreatePackage("Main");
        auto init = package->InitializeAsync(Offline());
        EXPECT_TRUE(Finish(init));
        EXPECT_EQ(init->Status(), OperationStatus::Succeeded) << init->Error();
        return package;
    }

    BuiltPackage built = BuildPackage("Main", "1.0.0", Bundles(), keys.privateKey);
    std::shared_ptr<XorDecryption> decryption = std::make_shared<XorDecryption>();
};

TEST_F(OfflinePackage, VersionAndManifestComeFromThePackagedFolder) {
    auto package = Initialised();
    EXPECT_TRUE(package->IsInitializeDone());
    // In this mode initialising is enough to make the shipped manifest active, and no separate
    // update is needed.
    EXPECT_EQ(package->GetPackageVersion(), "1.0.0");
    // Asking for a version and updating to it still have to succeed, so that callers can run the
    // same steps in every mode.
    auto version = package->RequestPackageVersionAsync(true, 5);
    ASSERT_TRUE(Finish(version));
    EXPECT_EQ(version->Status(), OperationStatus::Succeeded) << version->Error();
    EXPECT_EQ(version->PackageVersion(), "1.0.0");
    auto update = package->UpdatePackageManifestAsync("1.0.0", true, 5);
    ASSERT_TRUE(Finish(update));
    EXPECT_EQ(update->Status(), OperationStatus::Succeeded) << update->Error();
    EXPECT_TRUE(package->CheckLocationValid(kBoot));
    EXPECT_FALSE(package->CheckLocationValid("Assets/Nothing"));
    const packages::AssetInfo info = package->GetAssetInfo(kCode);
    EXPECT_TRUE(info.IsValid());
    EXPECT_EQ(info.assetType, "TextAsset");
    EXPECT_EQ(info.bundleName, "codes");
    // An unknown location gives an info that is not valid; it does not throw.
    EXPECT_FALSE(package->GetAssetInfo("Assets/Nothing").IsValid());
}

TEST_F(OfflinePackage, AssetsDecodeLikeBuiltInResources) {
    auto package = Initialised();

    auto boot = package->LoadAssetSync<engine::ViewTemplate>(kBoot);
    ASSERT_EQ(boot->Status(), OperationStatus::Succeeded) << boot->LastError();
    engine::SceneObject* made = boot->InstantiateSync();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "HotfixBoot");
    // The one child is "Title" from the JSON of the template.
    EXPECT_EQ(made->GetTransform().ChildCount(), 1u);

    auto code = package->LoadAssetSync<engine::TextAsset>(kCode);
    ASSERT_TRUE(code->GetAssetObject<engine::TextAsset>());
    // Compares ten bytes including the zero and 0xff, so the text must come through with its full
    // length and without any conversion.
    EXPECT_EQ(code->GetAssetObject<engine::TextAsset>()->Text(), kCodeBytes);

    auto game = package->LoadAssetSync(kGame);  // the manifest's type
    ASSERT_TRUE(game->GetAssetObject<engine::SettingsAsset>());
    EXPECT_EQ(game->GetAssetObject<engine::SettingsAsset>()->Data()["speed"], 3);

    // The third way to name an asset, by its info, next to a location with a type and a location
    // alone.
    auto intro = package->LoadAssetSync(package->GetAssetInfo(kIntro));
    ASSERT_TRUE(intro->GetAssetObject<engine::TextAsset>()) << intro->LastError();
    EXPECT_EQ(intro->GetAssetObject<engine::TextAsset>()->Text(), "la la");
    // Three bundles have been opened by now and one decryption has been counted, so the plain
    // bundles must have bypassed the service.
    EXPECT_EQ(decryption->loads, 1);

    auto icon = package->LoadAssetSync<engine::Sprite>(kIcon);
    ASSERT_TRUE(icon->GetAssetObject<engine::Sprite>()) << icon->LastError();
    // The test has not loaded the texture itself; loading the sprite has to bring it in by the
    // location in the sprite's JSON.
    EXPECT_EQ(icon->GetAssetObject<engine::Sprite>()->Texture()->Width(), 64);
    EXPECT_EQ(icon->GetAssetObject<engine::Sprite>()->Rect().height, 8);

    auto sub = package->LoadSubAssetsSync<engine::SettingsAsset>(kGame);
    EXPECT_EQ(sub->GetSubAssetObjects<engine::SettingsAsset>().size(), 1u);
}

TEST_F(OfflinePackage, AllAssetsOfABundleAndItsRawFile) {
    auto package = Initialised();
    // The location names one asset, but the load covers the whole bundle it lies in: the template
    // and the settings, of which the typed call below picks one.
    auto all = package->LoadAllAssetsSync(kGame);
    ASSERT_EQ(all->Status(), OperationStatus::Succeeded) << all->LastError();
    EXPECT_EQ(all->AllAssetObjects().size(), 2u);
    EXPECT_EQ(all->GetAllAssetObjects<engine::ViewTemplate>().size(), 1u);

    auto raw = package->LoadRawFileSync(kCode);
    ASSERT_EQ(raw->Status(), OperationStatus::Succeeded) << raw->LastError();
    const auto& entry = built.Bundle("codes");
    // A plain bundle is used where it lies, so the raw path points into the application's folder
    // and the text is the complete bundle file, not the asset inside it.
    EXPECT_EQ(raw->GetRawFilePath(), Packaged() / "Main" / entry.fileName);
    EXPECT_EQ(raw->GetRawFileText(), built.bundleFiles.at(entry.fileName));

    auto audio = package->LoadRawFileSync(kIntro);  // descrambled content
    // The archive has to be able to parse these bytes, which shows that raw data of the encrypted
    // bundle is handed out decrypted.
    packages::BundleArchive archive(
        std::make_shared<const std::vector<std::uint8_t>>(audio->GetRawFileData()), "audio");
    EXPECT_EQ(Text(archive.Data("Audio/Intro.txt")), "la la");
}

TEST_F(OfflinePackage, AssetsStayWhileAHandleHoldsThemAndBundlesGoWithTheirLastAsset) {
    auto package = Initialised();
    auto first = package->LoadAssetSync<engine::TextAsset>(kCode);
    auto second = package->LoadAssetSync<engine::TextAsset>(kCode);
    // This reference does not keep the asset alive. It turns false once the asset is destroyed,
    // which is how the test watches the lifetime.
    const engine::Ref<engine::TextAsset> asset = first->GetAssetObject<engine::TextAsset>();
    ASSERT_TRUE(asset);
    EXPECT_EQ(second->GetAssetObject<engine::TextAsset>(), asset);

    first->Release();
    // A released handle lets go of its asset at once, although the asset itself lives on through
    // the other handle.
    EXPECT_FALSE(first->AssetObject());
    package->UnloadUnusedAssets();
    EXPECT_TRUE(asset);  // the second handle holds it

    // Dropping the last pointer to a handle must count as a release too, without a call to
    // Release.
    second.reset();
    package->UnloadUnusedAssets();
    EXPECT_FALSE(asset);

    // The bundle went too: a new load reads the file again, and finds it gone.
    std::filesystem::remove(Packaged() / "Main" / built.Bundle("codes").fileName);
    auto again = package->LoadAssetSync<engine::TextAsset>(kCode);
    EXPECT_EQ(again->Status(), OperationStatus::Failed);
}

TEST_F(OfflinePackage, AsyncLoadsEndOnALaterFrameHighestPriorityFirst) {
    auto package = Initialised();
    std::vector<std::string> order;
    // The coroutine reaches `order` through the closure, not through its own frame, so `watch` has
    // to stay alive until all watchers have ended. The handle and the tag are parameters by value
    // and are kept in the frame.
    auto watch = [&order](std::shared_ptr<packages::AssetHandle> handle,
                          std::string tag) -> tasks::Task<void> {
        co_await handle;
        order.push_back(tag);
    };
    // Requested in the order 0, 5, 1, so neither first come first served nor its reverse would
    // give the expected 5, 1, 0.
    auto low = package->LoadAssetAsync<engine::TextAsset>(kCode, 0);
    auto high = package->LoadAssetAsync(kGame, 5);
    auto middle = package->LoadAssetAsync(package->GetAssetInfo(kBoot), 1);
    // Holds the tasks until the end of the test, so that none is destroyed while it is suspended.
    std::vector<tasks::Task<void>> watchers;
    watchers.push_back(watch(low, "low"));
    watchers.push_back(watch(high, "high"));
    watchers.push_back(watch(middle, "middle"));
    // No frame has been stepped since the request, so even a load whose file is at hand must still
    // be pending.
    EXPECT_FALSE(low->IsDone());
    EXPECT_EQ(low->Status(), OperationStatus::Processing);
    ASSERT_TRUE(RunUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"high", "middle", "low"}));
    EXPECT_TRUE(middle->GetAssetObject<engine::ViewTemplate>());
}

TEST_F(OfflinePackage, LoadsOfWhatTheManifestDoesNotHoldFailWithAReason) {
    auto package = Initialised();
    struct Case {
        // The common base of the handles lets asset, raw file and whole-bundle loads share one
        // table.
        std::function<std::shared_ptr<packages::HandleBase>()> load;
        std::string reason;
    };
    // The second case finds its asset and fails later: the template's JSON has no width or height,
    // so it cannot be decoded as a texture. The other three fail at the lookup.
    const std::vector<Case> cases{
        {[&] { return package->LoadAssetSync("Assets/Nothing"); }, "names no asset"},
        {[&] { return package->LoadAssetSync<engine::Texture>(kBoot); }, "'width' and 'height'"},
        {[&] { return package->LoadRawFileSync("../escape"); }, "names no asset"},
        {[&] { return package->LoadAllAssetsSync(packages::AssetInfo{}); }, "names no asset"},
    };
    for (const Case& c : cases) {
        auto handle = c.load();
        EXPECT_EQ(handle->Status(), OperationStatus::Failed);
        EXPECT_NE(handle->LastError().find(c.reason), std::string::npos) << handle->LastError();
    }
    // Each failed load logs one error, four in all. The count has to come before the next load,
    // which fails as well and would add another.
    EXPECT_EQ(ErrorsContaining("cannot load"), cases.size());
    auto handle = package->LoadAssetSync("Assets/Nothing");
    // Instantiating from a failed handle gives null and does not throw.
    EXPECT_EQ(handle->InstantiateSync(), nullptr);
}

TEST_F(OfflinePackage, ABundleOfTheWrongSizeOrHashIsRefused) {
    const auto& entry = built.Bundle("codes");
    const auto file = Packaged() / "Main" / entry.fileName;
    std::string flipped = built.bundleFiles.at(entry.fileName);
    // Changes one bit of the last byte and keeps the length, so the size check passes and the CRC
    // has to catch it. The other case adds a byte and must be stopped by its size.
    flipped.back() ^= 1;
    const std::vector<std::pair<std::string, std::string>> cases{
        {flipped, "CRC-32"},
        {built.bundleFiles.at(entry.fileName) + "x", "bytes"},
    };
    // One package serves both cases, because a refused bundle is not kept and the next load reads
    // the file again.
    auto package = Initialised();
    for (const auto& [bytes, reason] : cases) {
        testsupport::WriteFile(file, bytes);
        auto handle = package->LoadAssetSync<engine::TextAsset>(kCode);
        EXPECT_EQ(handle->Status(), OperationStatus::Failed);
        EXPECT_NE(handle->LastError().find(reason), std::string::npos) << handle->LastError();
        EXPECT_FALSE(handle->AssetObject());
    }
}

TEST_F(OfflinePackage, AManifestWithoutItsSignatureOrTamperedIsRefusedWhenAKeyShips) {
    const auto manifestFile = Packaged() / "Main" / packages::ManifestFileName("Main", "1.0.0");
    const auto signatureFile = Packaged() / "Main" / packages::SignatureFileName("Main", "1.0.0");
    std::string tampered = built.json;
    // Three characters for three, so the manifest remains valid JSON and fails on its signature
    // alone.
    tampered.replace(tampered.find("Cfg"), 3, "Xfg");
    struct Case {
        std::string name;
        std::function<void()> spoil;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"missing", [&] { std::filesystem::remove(signatureFile); }, "no signature"},
        {"bad", [&] { testsupport::WriteFile(signatureFile, std::string(64, 'x')); },
         "does not match"},
        {"tampered", [&] { testsupport::WriteFile(manifestFile, tampered); }, "does not match"},
    };
    for (const Case& c : cases) {
        // Restores all files before one is spoilt, since the cases remove or overwrite them on
        // disk.
        WriteLayout(Packaged() / "Main", built);
        c.spoil();
        manager().Destroy();
        manager().Initialize();
        auto package = manager().CreatePackage("Main");
        auto init = package->InitializeAsync(Offline());
        ASSERT_TRUE(Finish(init));
        EXPECT_EQ(init->Status(), OperationStatus::Failed) << c.name;
        EXPECT_NE(init->Error().find(c.reason), std::string::npos)
            << c.name << ": " << init->Error();
        // Done means that initialising has ended, not that it went well; callers have to look at
        // the status for that.
        EXPECT_TRUE(package->IsInitializeDone());
        EXPECT_EQ(package->GetPackageVersion(), "");
    }
}

TEST_F(OfflinePackage, TheManagerRefusesASecondPackageOfOneNameAndDestroyReleasesEverything) {
    auto package = Initialised();
    EXPECT_THROW(manager().CreatePackage("Main"), packages::PackageError);
    // Refused for its form, as a package name is used as a folder name and this one would lead out
    // of the root.
    EXPECT_THROW(manager().CreatePackage("../x"), packages::PackageError);
    EXPECT_EQ(manager().TryGetPackage("Other"), nullptr);
    EXPECT_EQ(manager().TryGetPackage("Main"), package);
    manager().SetDefaultPackage(package);
    EXPECT_EQ(manager().DefaultPackage(), package);

    auto handle = package->LoadAssetSync<engine::TextAsset>(kCode);
    const auto asset = handle->GetAssetObject<engine::TextAsset>();
    ASSERT_TRUE(asset);
    manager().Destroy();
    EXPECT_FALSE(manager().IsInitialized());
    EXPECT_EQ(manager().DefaultPackage(), nullptr);
    // The test still owns the handle, yet destroying the manager makes it invalid and frees the
    // asset beneath it.
    EXPECT_FALSE(handle->IsValid());
    EXPECT_FALSE(handle->AssetObject());
    EXPECT_FALSE(asset);
    // The reason differs from the first refusal above: the name is free again, but the manager is
    // no longer initialised.
    EXPECT_THROW(manager().CreatePackage("Main"), packages::PackageError);
}

// Uses the base fixture directly, so no public key is installed. Main then loads without a
// signature and Extra with one, and both must succeed.
TEST_F(PackageFixture, WithoutAKeyAWarningIsWrittenOncePerEngine) {
    const auto built = BuildPackage("Main", "2.0", Bundles(), keys.privateKey);
    WriteLayout(Packaged() / "Main", built, {.signature = false});
    WriteLayout(Packaged() / "Extra", BuildPackage("Extra", "2.0", Bundles(), keys.privateKey));
    // Two packages in one engine would each have cause to warn, which is what makes a count of one
    // meaningful.
    for (const char* name : {"Main", "Extra"}) {
        packages::InitializeParameters p;
        p.decryptionServices = std::make_shared<XorDecryption>();
        auto init = manager().CreatePackage(name)->InitializeAsync(p);
        ASSERT_TRUE(Finish(init));
        EXPECT_EQ(init->Status(), OperationStatus::Succeeded) << init->Error();
    }
    std::size_t warnings = 0;
    for (const auto& line : capture.Sink().Messages(engine::LogKind::Warning))
        warnings += line.find("no package public key") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
}

}  // namespace
}  // namespace packages_test
