#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "platform/packages/AssetInfo.h"
#include "platform/packages/Handles.h"
#include "platform/packages/InitializeParameters.h"
#include "platform/packages/Operation.h"
#include "platform/packages/ResourceDownloader.h"

namespace packages {

namespace detail {
struct PackageCore;
}

// One asset package: a name, its active version and manifest, and the bundle files its assets lie
// in. Made by PackageManager::CreatePackage. Main thread only.
//
// Loads decode through the built-in resources' decoder table (engine::Resources::FindLoader), so a
// package's view templates, text assets, settings, textures, sprites and fonts read exactly like
// built-in ones. Asynchronous loads complete on a later frame (at once without a running
// scheduler); queued loads run highest priority first, in request order among equals. A load of a
// location the manifest does not name, or of a file that is missing or fails its size, CRC-32 or
// SHA-256 check, fails with an error line and the reason in LastError().
class Package {
public:
    explicit Package(std::string name);
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    const std::string& Name() const noexcept;

    // Takes the services and reads what is there already: Offline reads the packaged version and
    // manifest (failing without them); Host and Web take the cached active manifest when there is
    // one. Also reads the package public key from the packaged file "PackagePublicKey.txt".
    std::shared_ptr<InitializeOperation> InitializeAsync(InitializeParameters parameters);
    OperationStatus InitializeStatus() const;
    bool IsInitializeDone() const;  // finished, successfully or not

    // The latest version text: the shipped version file (Offline), else the host's, with
    // "?t=<milliseconds since the epoch>" appended when asked.
    std::shared_ptr<RequestPackageVersionOperation> RequestPackageVersionAsync(
        bool appendTimeTicks = true, int timeoutSeconds = 60);
    // Makes the manifest of `version` the active one (read from the cache when it is there and
    // sound, else from the packaged files or the host), refusing a manifest whose signature is
    // missing or wrong when a public key is set; with `autoSaveVersion` it is saved in the cache
    // as the active version.
    std::shared_ptr<UpdatePackageManifestOperation> UpdatePackageManifestAsync(
        const std::string& version, bool autoSaveVersion = true, int timeoutSeconds = 60);
    // The active manifest's version; "" when there is none.
    std::string GetPackageVersion() const;

    bool CheckLocationValid(std::string_view location) const;
    AssetInfo GetAssetInfo(std::string_view location) const;
    // Drops loaded assets that no handle holds any more, and bundles left without assets.
    void UnloadUnusedAssets();

    // Assets. Without a type the manifest's type decides; with one, the type's decoder reads the
    // entry (a TextAsset reads any ".txt" or ".bytes" entry as its bytes).
    std::shared_ptr<AssetHandle> LoadAssetSync(std::string_view location, std::type_index type);
    std::shared_ptr<AssetHandle> LoadAssetSync(std::string_view location);
    std::shared_ptr<AssetHandle> LoadAssetSync(const AssetInfo& assetInfo);
    template <class T>
    std::shared_ptr<AssetHandle> LoadAssetSync(std::string_view location) {
        return LoadAssetSync(location, std::type_index(typeid(T)));
    }
    std::shared_ptr<AssetHandle> LoadAssetAsync(std::string_view location, std::type_index type,
                                                std::uint32_t priority = 0);
    std::shared_ptr<AssetHandle> LoadAssetAsync(std::string_view location,
                                                std::uint32_t priority = 0);
    std::shared_ptr<AssetHandle> LoadAssetAsync(const AssetInfo& assetInfo,
                                                std::uint32_t priority = 0);
    template <class T>
    std::shared_ptr<AssetHandle> LoadAssetAsync(std::string_view location,
                                                std::uint32_t priority = 0) {
        return LoadAssetAsync(location, std::type_index(typeid(T)), priority);
    }

    std::shared_ptr<SubAssetsHandle> LoadSubAssetsSync(const AssetInfo& assetInfo);
    std::shared_ptr<SubAssetsHandle> LoadSubAssetsSync(std::string_view location,
                                                       std::type_index type);
    template <class T>
    std::shared_ptr<SubAssetsHandle> LoadSubAssetsSync(std::string_view location) {
        return LoadSubAssetsSync(location, std::type_index(typeid(T)));
    }
    std::shared_ptr<SubAssetsHandle> LoadSubAssetsAsync(const AssetInfo& assetInfo,
                                                        std::uint32_t priority = 0);
    std::shared_ptr<SubAssetsHandle> LoadSubAssetsAsync(std::string_view location,
                                                        std::type_index type,
                                                        std::uint32_t priority = 0);
    template <class T>
    std::shared_ptr<SubAssetsHandle> LoadSubAssetsAsync(std::string_view location,
                                                        std::uint32_t priority = 0) {
        return LoadSubAssetsAsync(location, std::type_index(typeid(T)), priority);
    }

    // Every asset of the bundle holding the asset, each decoded by its manifest type (a typed form
    // keeps only the assets of that type).
    std::shared_ptr<AllAssetsHandle> LoadAllAssetsSync(const AssetInfo& assetInfo);
    std::shared_ptr<AllAssetsHandle> LoadAllAssetsSync(std::string_view location);
    template <class T>
    std::shared_ptr<AllAssetsHandle> LoadAllAssetsSync(std::string_view location) {
        return LoadAllAssetsSync(location);
    }
    std::shared_ptr<AllAssetsHandle> LoadAllAssetsAsync(const AssetInfo& assetInfo,
                                                        std::uint32_t priority = 0);
    std::shared_ptr<AllAssetsHandle> LoadAllAssetsAsync(std::string_view location,
                                                        std::uint32_t priority = 0);
    template <class T>
    std::shared_ptr<AllAssetsHandle> LoadAllAssetsAsync(std::string_view location,
                                                        std::uint32_t priority = 0) {
        return LoadAllAssetsAsync(location, priority);
    }

    std::shared_ptr<RawFileHandle> LoadRawFileSync(const AssetInfo& assetInfo);
    std::shared_ptr<RawFileHandle> LoadRawFileSync(std::string_view location);
    std::shared_ptr<RawFileHandle> LoadRawFileAsync(const AssetInfo& assetInfo,
                                                    std::uint32_t priority = 0);
    std::shared_ptr<RawFileHandle> LoadRawFileAsync(std::string_view location,
                                                    std::uint32_t priority = 0);

    // A downloader for the active manifest's files that are neither shipped nor in the cache
    // (checked at the initialisation's cache level; a cached file that fails is deleted). Offline,
    // or without an active manifest, it has nothing to fetch.
    std::shared_ptr<ResourceDownloader> CreateResourceDownloader(int maxConcurrent = 100,
                                                                 int retries = 3,
                                                                 int timeoutSeconds = 60);
    // Deletes the cache files that the active manifest does not name (the active version file,
    // manifest and signature stay, and so do partial downloads of named files). The count removed.
    int ClearUnusedCacheFiles();

    // For the manager: let go of every loaded asset and bundle; handles read as failed after.
    void Destroy();

private:
    std::shared_ptr<detail::PackageCore> core_;
};

}  // namespace packages
