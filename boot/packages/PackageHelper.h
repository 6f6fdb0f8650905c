#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "boot/packages/PackDir.h"
#include "platform/packages/AssetInfo.h"
#include "platform/packages/Handles.h"
#include "platform/packages/Package.h"
#include "platform/tasks/Task.h"

// The process's table of asset packages and the one entry through which the launcher and the
// hot-update code load assets from them. Its start-up operation is the package step of the boot
// sequence. Every load wrapper ends with the package slot (Main by default) and gives no handle
// when the slot has no package. Used only through its static members. Main thread only.
class PackageHelper {
public:
    PackageHelper() = delete;

    // The registered name of each slot.
    static inline std::map<PackDir, std::string> _nameDict;
    // Registered names in registration order; the resource download makes one downloader each.
    static inline std::vector<std::string> _names;

    // The package step: brings up the package manager, registers and initialises "Main" in the
    // configured play mode, refreshes its version and manifest, makes it the default package and
    // downloads what it lacks. False after a dialog or a refused download.
    static tasks::Task<bool> InitializeAssets();

    // The slot's registered name; none when it has none.
    static std::optional<std::string> GetName(PackDir type);
    // The slot's package, from the table or, failing that, from the manager; none (after an error
    // line when the slot has no name) when there is none.
    static std::shared_ptr<packages::Package> GetPackage(PackDir type);

    // Every package of the table whose initialisation has finished drops its unused assets.
    static void UnloadUnusedAssets();
    static void UnloadUnusedAssets(PackDir dir);
    // False also when the slot has no package.
    static bool CheckLocationValid(const std::string& location, PackDir packType = PackDir::Main);

    using AssetHandlePtr = std::shared_ptr<packages::AssetHandle>;
    using SubAssetsHandlePtr = std::shared_ptr<packages::SubAssetsHandle>;
    using AllAssetsHandlePtr = std::shared_ptr<packages::AllAssetsHandle>;
    using RawFileHandlePtr = std::shared_ptr<packages::RawFileHandle>;
    using AssetInfo = packages::AssetInfo;

    static AssetHandlePtr LoadAssetSync(const std::string& location, std::type_index type,
                                        PackDir packType = PackDir::Main);
    static AssetHandlePtr LoadAssetSync(const std::string& location,
                                        PackDir packType = PackDir::Main);
    static AssetHandlePtr LoadAssetSync(const AssetInfo& assetInfo,
                                        PackDir packType = PackDir::Main);
    template <class T>
    static AssetHandlePtr LoadAssetSync(const std::string& location,
                                        PackDir packType = PackDir::Main) {
        return LoadAssetSync(location, std::type_index(typeid(T)), packType);
    }

    static AssetHandlePtr LoadAssetAsync(const std::string& location, std::type_index type,
                                         std::uint32_t priority, PackDir packType = PackDir::Main);
    static AssetHandlePtr LoadAssetAsync(const std::string& location, std::type_index type,
                                         PackDir packType = PackDir::Main);
    static AssetHandlePtr LoadAssetAsync(const std::string& location, std::uint32_t priority,
                                         PackDir packType = PackDir::Main);
    static AssetHandlePtr LoadAssetAsync(const std::string& location,
                                         PackDir packType = PackDir::Main);
    static AssetHandlePtr LoadAssetAsync(const AssetInfo& assetInfo, std::uint32_t priority,
                                         PackDir packType = PackDir::Main);
    static AssetHandlePtr LoadAssetAsync(const AssetInfo& assetInfo,
                                         PackDir packType = PackDir::Main);
    template <class T>
    static AssetHandlePtr LoadAssetAsync(const std::string& location, std::uint32_t priority,
                                         PackDir packType = PackDir::Main) {
        return LoadAssetAsync(location, std::type_index(typeid(T)), priority, packType);
    }
    template <class T>
    static AssetHandlePtr LoadAssetAsync(const std::string& location,
                                         PackDir packType = PackDir::Main) {
        return LoadAssetAsync(location, std::type_index(typeid(T)), 0u, packType);
    }

    static SubAssetsHandlePtr LoadSubAssetsSync(const AssetInfo& assetInfo,
                                                PackDir packType = PackDir::Main);
    template <class T>
    static SubAssetsHandlePtr LoadSubAssetsSync(const std::string& location,
                                                PackDir packType = PackDir::Main) {
        const auto package = GetPackage(packType);
        return package ? package->LoadSubAssetsSync<T>(location) : nullptr;
    }
    static SubAssetsHandlePtr LoadSubAssetsAsync(const AssetInfo& assetInfo, std::uint32_t priority,
                                                 PackDir packType = PackDir::Main);
    static SubAssetsHandlePtr LoadSubAssetsAsync(const AssetInfo& assetInfo,
                                                 PackDir packType = PackDir::Main);
    template <class T>
    static SubAssetsHandlePtr LoadSubAssetsAsync(const std::string& location,
                                                 std::uint32_t priority,
                                                 PackDir packType = PackDir::Main) {
        const auto package = GetPackage(packType);
        return package ? package->LoadSubAssetsAsync<T>(location, priority) : nullptr;
    }
    template <class T>
    static SubAssetsHandlePtr LoadSubAssetsAsync(const std::string& location,
                                                 PackDir packType = PackDir::Main) {
        return LoadSubAssetsAsync<T>(location, 0u, packType);
    }

    static AllAssetsHandlePtr LoadAllAssetsSync(const AssetInfo& assetInfo,
                                                PackDir packType = PackDir::Main);
    template <class T>
    static AllAssetsHandlePtr LoadAllAssetsSync(const std::string& location,
                                                PackDir packType = PackDir::Main) {
        const auto package = GetPackage(packType);
        return package ? package->LoadAllAssetsSync<T>(location) : nullptr;
    }
    static AllAssetsHandlePtr LoadAllAssetsAsync(const AssetInfo& assetInfo, std::uint32_t priority,
                                                 PackDir packType = PackDir::Main);
    static AllAssetsHandlePtr LoadAllAssetsAsync(const AssetInfo& assetInfo,
                                                 PackDir packType = PackDir::Main);
    template <class T>
    static AllAssetsHandlePtr LoadAllAssetsAsync(const std::string& location,
                                                 std::uint32_t priority,
                                                 PackDir packType = PackDir::Main) {
        const auto package = GetPackage(packType);
        return package ? package->LoadAllAssetsAsync<T>(location, priority) : nullptr;
    }
    template <class T>
    static AllAssetsHandlePtr LoadAllAssetsAsync(const std::string& location,
                                                 PackDir packType = PackDir::Main) {
        return LoadAllAssetsAsync<T>(location, 0u, packType);
    }

    static RawFileHandlePtr LoadRawFileSync(const AssetInfo& assetInfo,
                                            PackDir packType = PackDir::Main);
    static RawFileHandlePtr LoadRawFileSync(const std::string& location,
                                            PackDir packType = PackDir::Main);
    static RawFileHandlePtr LoadRawFileAsync(const AssetInfo& assetInfo, std::uint32_t priority,
                                             PackDir packType = PackDir::Main);
    static RawFileHandlePtr LoadRawFileAsync(const AssetInfo& assetInfo,
                                             PackDir packType = PackDir::Main);
    static RawFileHandlePtr LoadRawFileAsync(const std::string& location, std::uint32_t priority,
                                             PackDir packType = PackDir::Main);
    static RawFileHandlePtr LoadRawFileAsync(const std::string& location,
                                             PackDir packType = PackDir::Main);

    // Empties the three tables; every engine's end does (engine::SingletonResets), tests that start
    // over within one engine too.
    static void ResetForTesting();

private:
    static tasks::Task<std::pair<bool, std::string>> InitializePackages(std::string packageName);

    static inline std::unordered_map<std::string, std::shared_ptr<packages::Package>> _packages;
};
