/*
 * Builds signed test packages in memory and publishes them either in a folder on disk or on a
 * local HTTP server. BuildPackage turns plain asset descriptions into archives, a manifest and a
 * signature; WriteLayout and Serve then place that one result, with a Layout choosing which parts
 * to leave out. PackageFixture drives the engine by hand: operations are waited for by ticking
 * frames through RunUntil, Finish and Ready. The small service classes supply file queries,
 * download addresses and decryption, and XorStream shares kScrambleKey with BuildPackage so that
 * what one scrambles the other restores.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/packages/PackageManager.h"
#include "platform/packages/format/BundleArchive.h"
#include "platform/packages/format/Digest.h"
#include "platform/packages/format/ManifestJson.h"
#include "platform/packages/format/Signature.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempFolder.h"

namespace packages_test {

// One asset of a test bundle.
struct TestAsset {
    std::string location;
    std::string type;
    std::string file;  // entry name
    std::string bytes;
};

// Input for one archive. The name is written into the manifest entry and into the record of each
// of its assets, which ties the two lists together.
struct TestBundle {
    std::string name;
    std::vector<TestAsset> assets;
    std::vector<std::string> dependencies;
    bool encrypted = false;  // stored XOR-ed with kScrambleKey
};

// XOR with the same byte is its own inverse, so a single constant serves both scrambling and
// descrambling: 0x41 becomes 0x1B, and 0x1B becomes 0x41 again.
inline constexpr std::uint8_t kScrambleKey = 0x5A;

// A built package version: the manifest's exact bytes, its signature, and every stored file.
struct BuiltPackage {
    packages::Manifest manifest;
    // The signature covers exactly these bytes. A test that alters the manifest afterwards must
    // write the JSON and sign it again, or the two no longer match.
    std::string json;
    std::string signature;
    std::map<std::string, std::string> bundleFiles;  // file name -> stored bytes

    // The lookup result is dereferenced unchecked, so the name must be that of a bundle in the
    // manifest.
    const packages::BundleEntry& Bundle(const std::string& name) const {
        return *manifest.FindBundle(name);
    }
};

// Copies byte for byte with no change of encoding, so zero bytes and non-text data survive the
// trip through std::string.
inline std::string Text(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}
inline std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Works in a fixed order: archive, scramble, digest, manifest, JSON, signature. Each step takes
// the finished output of the one before, so moving one changes what the later ones describe.
inline BuiltPackage BuildPackage(const std::string& package, const std::string& version,
                                 const std::vector<TestBundle>& bundles,
                                 const packages::PrivateKey& key) {
    BuiltPackage out;
    out.manifest.package = package;
    out.manifest.version = version;
    for (const TestBundle& bundle : bundles) {
        std::vector<packages::ArchiveEntry> entries;
        for (const TestAsset& asset : bundle.assets) {
            entries.push_back({asset.file, Bytes(asset.bytes)});
            out.manifest.assets.push_back({asset.location, asset.type, bundle.name, asset.file});
        }
        // Sorting makes the archive independent of the order in which a test lists its assets.
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.name < b.name; });
        std::vector<std::uint8_t> stored = packages::WriteBundleArchive(entries);
        // Scrambling comes before the digest, so size, CRC and SHA-256 describe the stored bytes,
        // which are what a download or a cache check sees.
        if (bundle.encrypted)
            for (auto& b : stored) b ^= kScrambleKey;
        const packages::FileDigest digest = packages::DigestOf(stored);
        packages::BundleEntry entry;
        entry.name = bundle.name;
        // The file name depends on the content hash as well as the bundle name, so it can only be
        // made once the digest is known.
        entry.fileName = packages::BundleFileName(bundle.name, digest.sha256);
        entry.size = digest.size;
        entry.crc = digest.crc;
        entry.sha256 = digest.sha256;
        entry.encrypted = bundle.encrypted;
        entry.dependencies = bundle.dependencies;
        out.manifest.bundles.push_back(entry);
        out.bundleFiles[entry.fileName] = Text(stored);
    }
    // Assets were appended bundle by bundle; this puts the whole list in location order before it
    // is serialised and signed.
    std::sort(out.manifest.assets.begin(), out.manifest.assets.end(),
              [](const auto& a, const auto& b) { return a.location < b.location; });
    out.json = packages::WriteManifestJson(out.manifest);
    const auto signature = packages::Sign(key, Bytes(out.json));
    out.signature = Text(signature);
    return out;
}

// What a version folder holds.
struct Layout {
    // Everything is present by default. A test clears one flag to get a folder or server that
    // lacks just that part.
    bool versionFile = true;
    bool manifest = true;
    bool signature = true;
    bool bundles = true;
};

// Answers "shipped" for the file names it holds; counts its queries.
class ListQuery final : public assets::BuiltinFileQueryService,
                        public assets::MiniGameFileQueryService {
public:
    std::vector<std::string> shipped;
    std::vector<std::string> asked;  // "package/file/crc"
    // Both base interfaces are answered by this one override, so a single object can be given for
    // either and its record covers the two.
    bool Query(const std::string& packageName, const std::string& fileName,
               const std::string& fileCRC) override {
        asked.push_back(packageName + "/" + fileName + "/" + fileCRC);
        // Only the file name decides the answer; the package name and CRC are recorded but not
        // compared.
        return std::find(shipped.begin(), shipped.end(), fileName) != shipped.end();
    }
};

class Remote final : public assets::RemoteAddressService {
public:
    Remote(std::string main, std::string fallback)
        : main_(std::move(main)), fallback_(std::move(fallback)) {}
    // The slash is added here, so the base address is given without one at its end.
    std::string GetMainUrl(const std::string& fileName) override { return main_ + "/" + fileName; }
    std::string GetFallbackUrl(const std::string& fileName) override {
        return fallback_ + "/" + fileName;
    }

private:
    std::string main_;
    std::string fallback_;
};

// Descrambles the test's XOR form through a stream, as the shipped service does.
class XorStream final : public assets::FileStream {
public:
    using FileStream::FileStream;
    int Read(std::span<std::uint8_t> array, int offset, int count) override {
        const int got = FileStream::Read(array, offset, count);
        // Only the bytes really read are changed, from offset to offset + got; at end of file got
        // is 0 and the array stays untouched. With a one-byte key the result does not depend on
        // the file position, so reads may start anywhere.
        for (int i = 0; i < got; ++i) array[static_cast<std::size_t>(offset + i)] ^= kScrambleKey;
        return got;
    }
};

class XorDecryption final : public assets::DecryptionService {
public:
    // Counts calls of LoadBundle only; LoadBundleAsync leaves it as it is.
    int loads = 0;
    // The stream goes back to the caller through the reference parameter, which keeps it alive
    // after this method returns.
    assets::BundlePtr LoadBundle(const assets::DecryptFileInfo& info,
                                 std::shared_ptr<assets::FileStream>& stream) override {
        ++loads;
        stream = std::make_shared<XorStream>(info.FileLoadPath, assets::FileMode::Open,
                                             assets::FileAccess::Read, assets::FileShare::Read);
        return assets::LoadBundleFromStream(*stream, info.FileLoadCRC, 1024);
    }
    tasks::Task<assets::BundlePtr> LoadBundleAsync(
        const assets::DecryptFileInfo& info, std::shared_ptr<assets::FileStream>& stream) override {
        stream = std::make_shared<XorStream>(info.FileLoadPath, assets::FileMode::Open,
                                             assets::FileAccess::Read, assets::FileShare::Read);
        return assets::LoadBundleFromStreamAsync(stream, info.FileLoadCRC, 1024);
    }
};

// An engine over a temporary application folder, a captured console, the package manager
// initialised, and a signing key pair.
class PackageFixture : public ::testing::Test {
protected:
    PackageFixture() {
        // The engine member is already built when this body runs, so its paths can be used. The
        // packaged folder is made before the manager is initialised.
        std::filesystem::create_directories(Packaged());
        manager().Initialize();
    }

    static packages::PackageManager& manager() { return packages::PackageManager::Current(); }
    std::filesystem::path Packaged() const { return engine::Application::PackagedFilesPath(); }
    // Only computes the path; nothing is created.
    std::filesystem::path Cache(const std::string& package = "Main") const {
        return engine::Application::PersistentDataPath() / "Sandbox" / package;
    }

    // Not part of the constructor, so a test chooses whether a public key is installed. The key
    // written is the public half of `keys`, so packages must be built with keys.privateKey to
    // match it.
    void InstallPublicKey() {
        testsupport::WriteFile(Packaged() / "PackagePublicKey.txt",
                               packages::FormatKey(keys.publicKey, "test key"));
    }

    // Adds files and removes none, so writing two versions into one folder leaves both sets of
    // bundles there.
    static void WriteLayout(const std::filesystem::path& folder, const BuiltPackage& built,
                            Layout layout = {}) {
        std::filesystem::create_directories(folder);
        const auto& m = built.manifest;
        if (layout.versionFile)
            testsupport::WriteFile(folder / packages::VersionFileName(m.package), m.version);
        if (layout.manifest)
            testsupport::WriteFile(folder / packages::ManifestFileName(m.package, m.version),
                                   built.json);
        if (layout.signature)
            testsupport::WriteFile(folder / packages::SignatureFileName(m.package, m.version),
                                   built.signature);
        if (layout.bundles)
            for (const auto& [name, bytes] : built.bundleFiles)
                testsupport::WriteFile(folder / name, bytes);
    }

    // Serves a version folder's files under `prefix` on `server`.
    static void Serve(testsupport::LocalHttpServer& server, const std::string& prefix,
                      const BuiltPackage& built, Layout layout = {}) {
        const auto& m = built.manifest;
        // Bodies may be raw archive bytes, so the text reply is relabelled as plain binary data.
        auto text = [](const std::string& body) {
            testsupport::Reply r = testsupport::Reply::Text(body);
            r.contentType = "application/octet-stream";
            return r;
        };
        if (layout.versionFile)
            server.Route(prefix + "/" + packages::VersionFileName(m.package), text(m.version));
        if (layout.manifest)
            server.Route(prefix + "/" + packages::ManifestFileName(m.package, m.version),
                         text(built.json));
        if (layout.signature)
            server.Route(prefix + "/" + packages::SignatureFileName(m.package, m.version),
                         text(built.signature));
        if (layout.bundles)
            for (const auto& [name, bytes] : built.bundleFiles)
                server.Route(prefix + "/" + name, text(bytes));
    }

    // Frames until `done` holds (wall-clock bound).
    bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
        // A steady clock keeps the limit right even if the system time is changed during a test.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested first, so something already finished costs no frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Each frame advances engine time by a fixed 1/60 s, however long it really took. With
            // a sleep of 1 ms, 20 real seconds allow up to 20000 frames, or about 333 engine
            // seconds, so engine timeouts can expire well before this limit.
            engine.Tick(1.0 / 60);
            // Gives other threads, such as a local server's, a chance to work between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // True means the operation ended, not that it succeeded; callers check the status themselves.
    template <class Op>
    bool Finish(const std::shared_ptr<Op>& op) {
        return RunUntil([&] { return op->IsDone(); });
    }

    // A package made, initialised and brought to `version` in the given mode.
    std::shared_ptr<packages::Package> Ready(packages::InitializeParameters parameters,
                                             const std::string& version,
                                             const std::string& name = "Main") {
        auto package = manager().CreatePackage(name);
        auto init = package->InitializeAsync(std::move(parameters));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one. A failed step is therefore reported while the package is
        // still handed back.
        EXPECT_TRUE(Finish(init));
        EXPECT_EQ(init->Status(), packages::OperationStatus::Succeeded) << init->Error();
        auto update = package->UpdatePackageManifestAsync(version, true, 10);
        EXPECT_TRUE(Finish(update));
        EXPECT_EQ(update->Status(), packages::OperationStatus::Succeeded) << update->Error();
        return package;
    }

    // Counts messages, not occurrences: a line holding the text twice adds one.
    std::size_t ErrorsContaining(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& line : capture.Sink().Messages(engine::LogKind::Error))
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    // Member order matters. The capture comes first so that it is in place while the engine starts
    // and until it has gone, and the folder precedes the engine whose options are made from it.
    // Destruction runs in reverse, so the engine ends before its folder does.
    engine::ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    engine::Engine engine{testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock)};
    // Made anew for each test, since the framework builds a fresh fixture object every time.
    packages::KeyPair keys = packages::GenerateKeyPair();
};

}  // namespace packages_test
