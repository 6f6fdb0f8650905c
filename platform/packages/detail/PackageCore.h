#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/packages/InitializeParameters.h"
#include "platform/packages/Operation.h"
#include "platform/packages/detail/LoadRecord.h"
#include "platform/packages/format/Manifest.h"
#include "platform/packages/format/Signature.h"
#include "platform/tasks/Task.h"

namespace engine {
struct AssetLoader;
}

namespace packages::detail {

// A manifest as it was read: the parsed form, and the exact bytes (and signature) to save.
struct ManifestFiles {
    Manifest manifest;
    std::string json;
    std::optional<std::string> signature;
};

// Where a bundle file lies, or why it cannot be had.
struct FileLocation {
    std::filesystem::path path;
    bool cached = false;  // in the cache (a file that fails verification is deleted)
    std::string error;
};

// What a Package is, behind its public face. Main thread only.
struct PackageCore : std::enable_shared_from_this<PackageCore> {
    explicit PackageCore(std::string packageName) : name(std::move(packageName)) {}

    std::string name;
    OperationStatus initializeStatus = OperationStatus::None;
    InitializeParameters parameters;
    std::optional<PublicKey> publicKey;
    std::optional<ManifestFiles> active;
    std::unordered_map<std::string, const AssetEntry*> assetIndex;
    std::unordered_map<std::string, const BundleEntry*> bundleIndex;
    bool destroyed = false;

    using RecordKey = std::tuple<LoadKind, std::string, std::type_index>;
    std::map<RecordKey, std::shared_ptr<LoadRecord>> records;
    std::map<std::string, std::weak_ptr<LoadedBundle>> bundles;

    struct Queued {
        std::uint32_t priority;
        std::uint64_t order;
        std::shared_ptr<LoadRecord> record;
    };
    std::vector<Queued> queue;
    std::uint64_t nextOrder = 0;
    bool pumpScheduled = false;
    bool pumping = false;  // loads queued meanwhile join the running pass

    // Folders.
    std::filesystem::path PackagedFolder() const;
    std::filesystem::path CacheFolder() const;

    // Initialisation (PackageCore.cpp).
    std::string Initialize(InitializeParameters given);
    std::string ReadPublicKey();
    void Activate(ManifestFiles files);

    // Manifests (PackageManifests.cpp). Checked against the key and the expected version; the
    // error text when refused.
    std::string CheckManifest(std::string json, std::optional<std::string> signature,
                              const std::string& version, const std::string& source,
                              ManifestFiles& out) const;
    // From a folder holding "<Package>_<version>.manifest" (+ ".sig").
    std::string ReadManifestFromFolder(const std::filesystem::path& folder,
                                       const std::string& version, ManifestFiles& out) const;
    std::string SaveActive() const;

    // Files (PackageFiles.cpp).
    bool IsShipped(const BundleEntry& entry) const;
    FileLocation Locate(const BundleEntry& entry) const;
    // Whether a cached file counts as present at the initialisation's level; one that fails is
    // deleted.
    bool CachedFileValid(const BundleEntry& entry) const;

    // Loads (PackageLoads.cpp).
    std::shared_ptr<LoadRecord> RecordFor(LoadKind kind, const std::string& location,
                                          std::type_index type);
    void Execute(const std::shared_ptr<LoadRecord>& record);
    void Enqueue(const std::shared_ptr<LoadRecord>& record, std::uint32_t priority);
    void Pump();
    // Runs Pump in the next frame (at once when no scheduler runs frames).
    void SchedulePump();
    std::shared_ptr<LoadedBundle> LoadBundle(const std::string& bundleName, std::string& error);
    void UnloadUnused();
    void DestroyAll();

private:
    std::string LoadAsset(LoadRecord& record);
    std::string LoadSubAssets(LoadRecord& record);
    std::string LoadAllAssets(LoadRecord& record);
    std::string LoadRawFile(LoadRecord& record);
    std::string Decode(LoadRecord& record, const AssetEntry& asset,
                       const engine::AssetLoader& loader);
    std::shared_ptr<LoadRecord> HoldLoad(LoadRecord& holder, LoadKind kind,
                                         const std::string& location, std::type_index type,
                                         std::string& error);
};

// The operations that reach the host (PackageManifests.cpp); the core is kept while they run.
tasks::Task<void> RunRequestVersion(std::shared_ptr<PackageCore> core,
                                    std::shared_ptr<RequestPackageVersionOperation> op,
                                    bool appendTimeTicks, int timeoutSeconds);
tasks::Task<void> RunUpdateManifest(std::shared_ptr<PackageCore> core,
                                    std::shared_ptr<UpdatePackageManifestOperation> op,
                                    std::string version, bool autoSaveVersion, int timeoutSeconds);

// Writes `bytes` to "<file>.tmp", flushes it to the disk and renames it over `file`; the error
// text, or "" once done.
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);
// The whole file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace packages::detail
