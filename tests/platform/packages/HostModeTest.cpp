/*
 * Checks packages that take their files from a host: the version and manifest are fetched,
 * verified and saved in the cache, and bundles are then found in the application's folder, in the
 * cache, or by download. The fixture builds one signed package and serves it at a fallback address
 * while the main address refuses connections. A test initialises the package, makes a manifest
 * active, step by step or through Ready, and then loads assets or runs a downloader. The order
 * matters, since the active manifest decides which files exist, which are missing and which may be
 * cleared.
 */
#include <gtest/gtest.h>

#include "platform/engine/TextAsset.h"
#include "platform/packages/Errors.h"
#include "tests/platform/packages/PackageFixture.h"

namespace packages_test {
namespace {

using packages::OperationStatus;

// The four locations are named for the state their bundle is in once FillCache has run; before
// that, the cache holds none of them.
const std::string kShipped = "Assets/A/Shipped";
const std::string kCached = "Assets/A/Cached";
const std::string kMissing = "Assets/A/Missing";
const std::string kSpoilt = "Assets/A/Spoilt";

// One asset per bundle, so that loading a location tells the state of exactly one file. The 70000
// characters make one bundle much larger than the others, and the size is checked again after its
// download.
std::vector<TestBundle> Bundles() {
    return {
        {"shipped", {{kShipped, "TextAsset", "Shipped.txt", "from the application"}}, {}, false},
        {"cached", {{kCached, "TextAsset", "Cached.txt", "from the cache"}}, {}, false},
        {"missing", {{kMissing, "TextAsset", "Missing.txt", std::string(70000, 'm')}}, {}, false},
        {"spoilt", {{kSpoilt, "TextAsset", "Spoilt.txt", "spoilt in the cache"}}, {}, false},
    };
}

// A host whose main address refuses connections and whose fallback serves the package.
class HostPackage : public PackageFixture {
protected:
    // The members below are initialised before this body runs, so the built package and the server
    // can be used here. `keys` belongs to the base class and exists earlier still.
    HostPackage() {
        InstallPublicKey();
        Serve(server, "/cdn", built);
        // The query decides what counts as shipped, not the folder: the bundle files are written
        // there, but Host mode may use just the one listed here.
        query->shipped = {built.Bundle("shipped").fileName};
        // Without a version file, manifest or signature in the application, a package starts with
        // no version and has to get all three from the host.
        WriteLayout(Packaged() / "Main", built,
                    {.versionFile = false, .manifest = false, .signature = false, .bundles = true});
    }
    // The query object is shared with the fixture, so a test can read afterwards which files the
    // package asked about.
    packages::InitializeParameters Host() {
        packages::InitializeParameters p;
        p.playMode = packages::PlayMode::Host;
        p.buildinQueryServices = query;
        p.remoteServices = std::make_shared<Remote>(
            "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort()) +
                "/cdn",
            server.Url("/cdn"));
        return p;
    }
    // Puts the cached and spoilt bundles into the cache (the spoilt one with wrong bytes).
    void FillCache() {
        // Has to run before Ready or the first load for the files to count as cached.
        std::filesystem::create_directories(Cache());
        const auto& cached = built.Bundle("cached").fileName;
        testsupport::WriteFile(Cache() / cached, built.bundleFiles.at(cached));
        const auto& spoilt = built.Bundle("spoilt").fileName;
        std::string bytes = built.bundleFiles.at(spoilt);
        // Flips one bit of the middle byte, for example 'a' (0x61) to 'A' (0x41). The length stays
        // right, so a size check passes and only a check of the content can find it.
        bytes[bytes.size() / 2] ^= 0x20;
        testsupport::WriteFile(Cache() / spoilt, bytes);
    }

    testsupport::LocalHttpServer server;
    std::shared_ptr<ListQuery> query = std::make_shared<ListQuery>();
    BuiltPackage built = BuildPackage("Main", "1.0.1", Bundles(), keys.privateKey);
};

TEST_F(HostPackage, VersionAndManifestComeFromTheFallbackWhenTheMainHostIsDown) {
    auto package = manager().CreatePackage("Main");
    auto init = package->InitializeAsync(Host());
    ASSERT_TRUE(Finish(init));
    ASSERT_EQ(init->Status(), OperationStatus::Succeeded) << init->Error();
    // Initialising alone fetches nothing in this mode: with an empty cache the version stays empty
    // until a manifest is made active.
    EXPECT_EQ(package->GetPackageVersion(), "");

    auto version = package->RequestPackageVersionAsync(true, 5);
    ASSERT_TRUE(Finish(version));
    ASSERT_EQ(version->Status(), OperationStatus::Succeeded) << version->Error();
    EXPECT_EQ(version->PackageVersion(), "1.0.1");
    const auto asked = server.RequestsFor("/cdn/Main.version");
    // The attempt at the main address cannot appear in this server's record, so the fallback must
    // have been asked exactly once.
    ASSERT_EQ(asked.size(), 1u);
    // rfind with position 0 looks at the start of the string alone, so this tests for a query that
    // begins with "t=". That query is expected because the first argument of the version request
    // is true.
    EXPECT_EQ(asked[0].query.rfind("t=", 0), 0u) << asked[0].query;

    auto update = package->UpdatePackageManifestAsync(version->PackageVersion(), true, 5);
    ASSERT_TRUE(Finish(update));
    ASSERT_EQ(update->Status(), OperationStatus::Succeeded) << update->Error();
    EXPECT_EQ(package->GetPackageVersion(), "1.0.1");
    // All three files are saved as served. The signature is kept along with the manifest, so that
    // both are at hand when a later start reads them from the cache.
    EXPECT_EQ(testsupport::ReadFile(Cache() / "Main.version"), "1.0.1");
    EXPECT_EQ(testsupport::ReadFile(Cache() / packages::ManifestFileName("Main", "1.0.1")),
              built.json);
    EXPECT_EQ(testsupport::ReadFile(Cache() / packages::SignatureFileName("Main", "1.0.1")),
              built.signature);

    // A later start takes the saved version without asking the host.
    manager().Destroy();
    manager().Initialize();
    auto again = manager().CreatePackage("Main");
    auto reinit = again->InitializeAsync(Host());
    ASSERT_TRUE(Finish(reinit));
    EXPECT_EQ(again->GetPackageVersion(), "1.0.1");
}

// Spoils one served file per case, and expects that a refused manifest neither becomes active nor
// leaves a saved version behind.
TEST_F(HostPackage, ManifestsThatFailTheirChecksAreRefused) {
    std::string tampered = built.json;
    // Swaps six characters for six, so the text is still well-formed JSON of the same length and
    // the signature is what gives it away.
    tampered.replace(tampered.find("Cached.txt"), 6, "Cachex");
    struct Case {
        std::string name;
        std::function<void()> serve;
        std::string reason;
    };
    const std::string manifestPath = "/cdn/" + packages::ManifestFileName("Main", "1.0.1");
    const std::string signaturePath = "/cdn/" + packages::SignatureFileName("Main", "1.0.1");
    // The lambdas refer to the paths and the tampered text by reference, so these must stay alive
    // while the cases run. A missing signature and a wrong one have to give different reasons.
    const std::vector<Case> cases{
        {"no signature", [&] { server.Route(signaturePath, testsupport::Reply::Status(404)); },
         "no signature"},
        {"bad signature",
         [&] { server.Route(signaturePath, testsupport::Reply::Text(std::string(64, 's'))); },
         "does not match"},
        {"tampered", [&] { server.Route(manifestPath, testsupport::Reply::Text(tampered)); },
         "does not match"},
        {"no manifest", [&] { server.Route(manifestPath, testsupport::Reply::Status(404)); },
         "404"},
    };
    for (const Case& c : cases) {
        // Puts every good route back first, so that a case does not inherit what the one before it
        // spoilt.
        Serve(server, "/cdn", built);
        c.serve();
        // A manager refuses a second package of the same name, so it is torn down and started
        // again for each case.
        manager().Destroy();
        manager().Initialize();
        auto package = manager().CreatePackage("Main");
        ASSERT_TRUE(Finish(package->InitializeAsync(Host())));
        auto update = package->UpdatePackageManifestAsync("1.0.1", true, 5);
        ASSERT_TRUE(Finish(update));
        EXPECT_EQ(update->Status(), OperationStatus::Failed) << c.name;
        EXPECT_NE(update->Error().find(c.reason), std::string::npos)
            << c.name << ": " << update->Error();
        EXPECT_EQ(package->GetPackageVersion(), "") << c.name;
        // Had the version been saved, the next start would try to take up a manifest that was
        // refused.
        EXPECT_FALSE(std::filesystem::exists(Cache() / "Main.version")) << c.name;
    }
}

TEST_F(HostPackage, VersionTextsAndManifestsOfTheWrongShapeAreRefused) {
    // Without the key the signature is no longer checked. Otherwise these manifests would be
    // turned away for not matching the served signature, and the checks on their content would not
    // be reached.
    std::filesystem::remove(Packaged() / "PackagePublicKey.txt");
    const BuiltPackage other = BuildPackage("Other", "1.0.1", Bundles(), keys.privateKey);
    const BuiltPackage older = BuildPackage("Main", "1.0.0", Bundles(), keys.privateKey);
    const std::string manifestPath = "/cdn/" + packages::ManifestFileName("Main", "1.0.1");
    struct Case {
        std::string name;
        std::string versionText;
        std::string manifest;
        std::string reason;
    };
    // An empty reason marks the case in which the version request itself must fail. In the last
    // case the address asks for 1.0.1 and the manifest found there says 1.0.0.
    const std::vector<Case> cases{
        {"escaping version", "../../etc", built.json, ""},
        {"not JSON", "1.0.1", "{not json", "1.0.1.manifest"},
        {"another package", "1.0.1", other.json, "1.0.1.manifest"},
        {"another version", "1.0.1", older.json, "not the requested"},
    };
    for (const Case& c : cases) {
        server.Route("/cdn/Main.version", testsupport::Reply::Text(c.versionText));
        server.Route(manifestPath, testsupport::Reply::Text(c.manifest));
        manager().Destroy();
        manager().Initialize();
        auto package = manager().CreatePackage("Main");
        ASSERT_TRUE(Finish(package->InitializeAsync(Host())));
        auto version = package->RequestPackageVersionAsync(false, 5);
        ASSERT_TRUE(Finish(version));
        if (c.reason.empty()) {
            EXPECT_EQ(version->Status(), OperationStatus::Failed) << c.name;
            // The bad version is also passed in directly, because a caller may have it from
            // elsewhere; the update must refuse it on its own, since the version becomes part of
            // file names.
            auto update = package->UpdatePackageManifestAsync(c.versionText, true, 5);
            ASSERT_TRUE(Finish(update));
            EXPECT_EQ(update->Status(), OperationStatus::Failed) << c.name;
            continue;
        }
        ASSERT_EQ(version->Status(), OperationStatus::Succeeded) << c.name << version->Error();
        auto update = package->UpdatePackageManifestAsync(version->PackageVersion(), true, 5);
        ASSERT_TRUE(Finish(update));
        EXPECT_EQ(update->Status(), OperationStatus::Failed) << c.name;
        EXPECT_NE(update->Error().find(c.reason), std::string::npos)
            << c.name << ": " << update->Error();
    }
}

TEST_F(HostPackage, FilesComeFromTheApplicationOrTheCacheAndMissingOnesFailToLoad) {
    FillCache();
    auto package = Ready(Host(), "1.0.1");

    auto shipped = package->LoadRawFileSync(kShipped);
    ASSERT_EQ(shipped->Status(), OperationStatus::Succeeded) << shipped->LastError();
    EXPECT_EQ(shipped->GetRawFilePath(), Packaged() / "Main" / built.Bundle("shipped").fileName);
    const std::string crcText = std::to_string(built.Bundle("shipped").crc);
    EXPECT_NE(std::find(query->asked.begin(), query->asked.end(),
                        "Main/" + built.Bundle("shipped").fileName + "/" + crcText),
              query->asked.end());

    auto cached = package->LoadAssetSync<engine::TextAsset>(kCached);
    ASSERT_TRUE(cached->GetAssetObject<engine::TextAsset>()) << cached->LastError();
    EXPECT_EQ(cached->GetAssetObject<engine::TextAsset>()->Text(), "from the cache");

    // The file does lie in the application's folder, but the query does not list it and the cache
    // lacks it. The load fails at once with a reason and does not wait for a download.
    auto missing = package->LoadAssetSync<engine::TextAsset>(kMissing);
    EXPECT_EQ(missing->Status(), OperationStatus::Failed);
    EXPECT_NE(missing->LastError().find("neither shipped nor downloaded"), std::string::npos);

    const auto spoiltFile = Cache() / built.Bundle("spoilt").fileName;
    auto spoilt = package->LoadAssetSync<engine::TextAsset>(kSpoilt);
    EXPECT_EQ(spoilt->Status(), OperationStatus::Failed);
    EXPECT_FALSE(std::filesystem::exists(spoiltFile));  // deleted: it counts as missing now
}

// Turns the two endings into text a test can compare. The downloader is taken by shared pointer
// and by value, so the coroutine's frame keeps it alive while it is suspended.
tasks::Task<std::string> AwaitDownload(std::shared_ptr<packages::ResourceDownloader> downloader) {
    try {
        co_await downloader->WaitForEnd();
        co_return std::string("ended");
    } catch (const packages::DownloadError& error) {
        co_return std::string("DownloadError: ") + error.what();
    }
}

TEST_F(HostPackage, TheDownloaderFetchesOnlyWhatTheInstallationLacks) {
    FillCache();
    auto package = Ready(Host(), "1.0.1");
    // Creating the downloader is what examines the cache: the spoilt file is already gone before
    // BeginDownload is called.
    auto downloader = package->CreateResourceDownloader(10, 0, 10);
    // The shipped and the sound cached file are there; the spoilt one is deleted and fetched.
    EXPECT_EQ(downloader->TotalDownloadCount(), 2);
    // The total is the sum of the sizes in the manifest, so the spoilt bundle counts in full
    // although a file of that size was there.
    EXPECT_EQ(downloader->TotalDownloadBytes(),
              built.Bundle("missing").size + built.Bundle("spoilt").size);
    EXPECT_FALSE(std::filesystem::exists(Cache() / built.Bundle("spoilt").fileName));

    std::vector<std::string> started;
    // An optional tells "not called" from "called with false".
    std::optional<bool> over;
    downloader->SetStartFileCallback(
        [&](const std::string& name, std::int64_t) { started.push_back(name); });
    // Callbacks have to be set before BeginDownload, which may report the end before it returns
    // when there is nothing to fetch.
    downloader->SetOverCallback([&](bool ok) { over = ok; });
    downloader->BeginDownload();
    auto wait = AwaitDownload(downloader);
    ASSERT_TRUE(RunUntil([&] { return wait.IsDone(); }));
    EXPECT_EQ(wait.Result(), "ended");
    EXPECT_TRUE(downloader->Succeeded());
    EXPECT_EQ(over, true);
    // Counts the names without comparing them, as the order in which files start is not fixed
    // here.
    EXPECT_EQ(started.size(), 2u);

    auto missing = package->LoadAssetSync<engine::TextAsset>(kMissing);
    ASSERT_TRUE(missing->GetAssetObject<engine::TextAsset>()) << missing->LastError();
    EXPECT_EQ(missing->GetAssetObject<engine::TextAsset>()->Size(), 70000u);
    // A new downloader looks at the cache again and finds both files in place.
    EXPECT_EQ(package->CreateResourceDownloader(10, 0, 10)->TotalDownloadCount(), 0);
}

TEST_F(HostPackage, AFailedDownloadRaisesAndABeginAgainFetchesWhatIsStillMissing) {
    FillCache();
    auto package = Ready(Host(), "1.0.1");
    const std::string missingPath = "/cdn/" + built.Bundle("missing").fileName;
    // One of the two files to be fetched now answers with a server error, and the other is still
    // served as it should be.
    server.Route(missingPath, testsupport::Reply::Status(500));
    auto downloader = package->CreateResourceDownloader(10, 0, 10);
    std::vector<std::string> errors;
    downloader->SetErrorCallback(
        [&](const std::string& name, const std::string&) { errors.push_back(name); });
    downloader->BeginDownload();
    auto first = AwaitDownload(downloader);
    ASSERT_TRUE(RunUntil([&] { return first.IsDone(); }));
    EXPECT_EQ(first.Result().rfind("DownloadError", 0), 0u) << first.Result();
    EXPECT_FALSE(downloader->Succeeded());
    // Searches the list and does not compare it whole, so more than one report for the file would
    // be accepted.
    EXPECT_NE(std::find(errors.begin(), errors.end(), built.Bundle("missing").fileName),
              errors.end());
    // The failure of one file must not cost the other: the spoilt bundle has been fetched anew and
    // stays in the cache.
    EXPECT_TRUE(std::filesystem::exists(Cache() / built.Bundle("spoilt").fileName));

    Serve(server, "/cdn", built);
    downloader->BeginDownload();
    auto second = AwaitDownload(downloader);
    ASSERT_TRUE(RunUntil([&] { return second.IsDone(); }));
    EXPECT_EQ(second.Result(), "ended");
    EXPECT_TRUE(downloader->Succeeded());
    // One request over both rounds shows that the second BeginDownload skipped the file that had
    // already arrived.
    EXPECT_EQ(server.RequestsFor("/cdn/" + built.Bundle("spoilt").fileName).size(), 1u);
}

TEST_F(HostPackage, OfflineAndNothingMissingMeanNothingToFetch) {
    FillCache();
    auto package = Ready(Host(), "1.0.1");
    // Written after Ready and still seen by the downloader, since the cache is examined when the
    // downloader is created. The spoilt file is overwritten with its right bytes.
    for (const char* name : {"missing", "spoilt"}) {
        const auto& file = built.Bundle(name).fileName;
        testsupport::WriteFile(Cache() / file, built.bundleFiles.at(file));
    }
    auto downloader = package->CreateResourceDownloader();
    EXPECT_EQ(downloader->TotalDownloadCount(), 0);
    std::optional<bool> over;
    downloader->SetOverCallback([&](bool ok) { over = ok; });
    downloader->BeginDownload();
    // No frame is stepped between BeginDownload and this check, so with an empty list the callback
    // must run inside the call.
    EXPECT_EQ(over, true);
    EXPECT_TRUE(downloader->Succeeded());
}

TEST_F(HostPackage, TheWebModeAsksTheMiniGameQueryFirst) {
    auto miniGame = std::make_shared<ListQuery>();
    // The application's own query does not list this bundle, so finding it proves that the
    // mini-game query was asked.
    miniGame->shipped = {built.Bundle("missing").fileName};
    packages::InitializeParameters p = Host();
    p.playMode = packages::PlayMode::Web;
    p.miniGameQueryServices = miniGame;
    FillCache();
    auto package = Ready(p, "1.0.1");
    // The mini-game host holds "missing"; the application ships "shipped"; "spoilt" is fetched.
    auto downloader = package->CreateResourceDownloader(10, 0, 10);
    // Of four bundles one is held by the mini-game host, one is shipped and one is cached, which
    // leaves one.
    EXPECT_EQ(downloader->TotalDownloadCount(), 1);
    auto held = package->LoadRawFileSync(kMissing);
    ASSERT_EQ(held->Status(), OperationStatus::Succeeded) << held->LastError();
    EXPECT_EQ(held->GetRawFilePath(), Packaged() / "Main" / built.Bundle("missing").fileName);
    EXPECT_FALSE(miniGame->asked.empty());
}

TEST_F(HostPackage, ClearingTheCacheKeepsOnlyWhatTheActiveManifestNames) {
    FillCache();
    auto package = Ready(Host(), "1.0.1");
    testsupport::WriteFile(Cache() / "old_0123.bundle", "old");
    testsupport::WriteFile(Cache() / "Main_0.9.manifest", "{}");
    const auto& cached = built.Bundle("cached").fileName;
    // An unfinished download of a bundle that the manifest names counts as in use, so clearing
    // must leave it alone.
    testsupport::WriteFile(Cache() / (built.Bundle("missing").fileName + ".part"), "half");
    // The two are the unknown bundle and the manifest of version 0.9. The spoilt file is not
    // counted, because its name is in the manifest and clearing goes by names.
    EXPECT_EQ(package->ClearUnusedCacheFiles(), 2);
    EXPECT_TRUE(std::filesystem::exists(Cache() / cached));
    EXPECT_TRUE(std::filesystem::exists(Cache() / "Main.version"));
    EXPECT_TRUE(std::filesystem::exists(Cache() / packages::ManifestFileName("Main", "1.0.1")));
    EXPECT_TRUE(std::filesystem::exists(Cache() / (built.Bundle("missing").fileName + ".part")));
    EXPECT_FALSE(std::filesystem::exists(Cache() / "old_0123.bundle"));
}

}  // namespace
}  // namespace packages_test
