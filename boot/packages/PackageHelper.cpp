/*
 * Brings up the main resource package during boot and afterwards serves asset loads by package
 * slot. InitializeAssets registers the slot's name, has InitializePackages fetch the version and
 * manifest, makes the package the default and passes on to the download step; a failure before
 * that step shows a box that quits. Two static maps carry the result, slot to name and name to
 * package. The load wrappers reach both through GetPackage, so a slot that has not been registered
 * yields null instead of a handle.
 */
#include "boot/packages/PackageHelper.h"

#include "boot/boot/Boot.h"
#include "boot/language/LanguageExtention.h"
#include "boot/packages/RunMode.h"
#include "boot/packages/download/PackageDownLoadHelper.h"
#include "foundation/event/EventMgr.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SingletonResets.h"
#include "platform/packages/PackageManager.h"
#include "ui/alter/AlterView.h"

namespace {

// Given to the version request and to the manifest update separately, not as a limit for both
// together.
constexpr int kTimeoutSeconds = 60;

// The Chinese text is itself the lookup key, so a text without a row in the language table comes
// out as "".
std::string L(const std::string& text) {
    return LanguageExtention::ToLocalization(text);
}

void ShowFailure(const std::string& message) {
    AlterView& box = AlterView::Instance();
    box.Ok(L("更新失败"), message, L("退出"));
    // The answer is ignored, so whatever the box reports ends in Quit.
    box.onComplete = [](bool) { Boot::Quit(); };
}

}  // namespace

tasks::Task<bool> PackageHelper::InitializeAssets() {
    engine::Console::Log("[校验资源] 开始效验项目资源...");
    EventMgr::Dispatch("BootMessage", L("准备初始化"));
    packages::PackageManager& manager = packages::PackageManager::Current();
    manager.Initialize();
    // The clear-cache action lets go of every package once it has deleted their files.
    Boot::SetAssetsShutdown([] {
        // This runs long after the coroutine's own locals may be gone, so it asks for the manager
        // again instead of capturing the reference above. Without an engine there is nothing to
        // destroy.
        if (engine::Engine::Current()) packages::PackageManager::Current().Destroy();
    });
    const std::string name = PackDirName(PackDir::Main);
    _names.push_back(name);
    // Registered before the package exists. From here on GetPackage knows the slot and can ask the
    // manager for it, even if the steps below fail.
    _nameDict[PackDir::Main] = name;
    EventMgr::Dispatch("BootMessage", L("获取版本信息"));
    const auto [ok, message] = co_await InitializePackages(name);
    if (!ok) {
        ShowFailure(message);
        co_return false;
    }
    const auto package = packages::PackageManager::Current().TryGetPackage(name);
    // ReadModule in DllMgr.cpp reads from the default package, so this has to happen before the
    // hot-update modules are loaded.
    packages::PackageManager::Current().SetDefaultPackage(package);
    EventMgr::Dispatch("AppVersion", engine::Application::Version(),
                       package ? package->GetPackageVersion() : std::string());
    EventMgr::Dispatch("BootMessage", L("检查资源完整性..."));
    // A false from the download step goes straight to the caller; ShowFailure is not called for it
    // here.
    co_return co_await PackageDownLoadHelper::TryDownLoadResource();
}

// Runs three steps, each needing the one before: initialise the package, ask for its version,
// update its manifest to that version. The first failure ends it with false and a localised
// message; success carries an empty one. The name is taken by value so that the coroutine keeps
// its own copy across suspensions.
tasks::Task<std::pair<bool, std::string>> PackageHelper::InitializePackages(
    std::string packageName) {
    const auto package = packages::PackageManager::Current().CreatePackage(packageName);
    // The message is looked up whole, name included: for "Main" the language table needs a row
    // whose Chinese text is "[Main]资源包初始化异常", or the box has an empty message.
    if (!co_await RunMode::InitializeAsync(package, Boot::Config()))
        co_return std::pair{false, L("[" + packageName + "]资源包初始化异常")};

    std::string version;
    {
        const auto request = package->RequestPackageVersionAsync(true, kTimeoutSeconds);
        bool raised = false;
        try {
            co_await request;
        } catch (...) {
            raised = true;
        }
        // A raised error and a request that ended without success are treated alike. The status is
        // not read after an exception.
        if (raised || request->Status() != packages::OperationStatus::Succeeded)
            co_return std::pair{false, L("获取资源版本失败!")};
        // Copied to the outer variable because the request goes out of scope here, while the
        // manifest update still needs the version.
        version = request->PackageVersion();
    }
    {
        const auto update = package->UpdatePackageManifestAsync(version, true, kTimeoutSeconds);
        co_await update;
        if (update->Status() != packages::OperationStatus::Succeeded)
            co_return std::pair{false, L("资源包清单更新失败!")};
    }
    // Reached after all three steps have succeeded. A package that failed halfway is not stored
    // here, though GetPackage may still find it through the manager.
    _packages[packageName] = package;
    co_return std::pair{true, std::string()};
}

// Gives nullopt for a slot that InitializeAssets has not registered, which includes
// PackDir::Length.
std::optional<std::string> PackageHelper::GetName(PackDir type) {
    const auto found = _nameDict.find(type);
    if (found == _nameDict.end()) return std::nullopt;
    return found->second;
}

// Goes from slot to name, then to the cached package, then to the manager. An unregistered slot
// logs an error and gives null, while a registered name that the manager does not know gives null
// without a log line.
std::shared_ptr<packages::Package> PackageHelper::GetPackage(PackDir type) {
    const auto name = GetName(type);
    if (!name || name->empty()) {
        engine::Console::Error("[Package] 不存在的包 type=" + PackDirName(type));
        return nullptr;
    }
    if (const auto found = _packages.find(*name); found != _packages.end()) return found->second;
    auto package = packages::PackageManager::Current().TryGetPackage(*name);
    // A null is not cached, so a package created later is found by the next call.
    if (package) _packages[*name] = package;
    return package;
}

void PackageHelper::UnloadUnusedAssets() {
    // Walks the cache directly, so nothing is logged when it is empty. Packages that have not
    // finished initialising are passed over.
    for (const auto& [name, package] : _packages)
        if (package && package->IsInitializeDone()) package->UnloadUnusedAssets();
}

void PackageHelper::UnloadUnusedAssets(PackDir dir) {
    if (const auto package = GetPackage(dir)) package->UnloadUnusedAssets();
}

// False can mean either that the slot has no package or that the package rejects the location.
bool PackageHelper::CheckLocationValid(const std::string& location, PackDir packType) {
    const auto package = GetPackage(packType);
    return package && package->CheckLocationValid(location);
}

// Drops the names and this class's shared pointers to the packages; it calls nothing on the
// package manager.
void PackageHelper::ResetForTesting() {
    _nameDict.clear();
    _names.clear();
    _packages.clear();
}

// The load wrappers: the slot's package, or no handle.

#define GC_PACKAGE_LOAD(call)                  \
    const auto package = GetPackage(packType); \
    return package ? package->call : nullptr

// The macro expands to two statements, a local named package and the return, and reads the
// parameter packType. It therefore has to be the whole body of a function that has a parameter of
// that name.
PackageHelper::AssetHandlePtr PackageHelper::LoadAssetSync(const std::string& location,
                                                           std::type_index type, PackDir packType) {
    GC_PACKAGE_LOAD(LoadAssetSync(location, type));
}
PackageHelper::AssetHandlePtr PackageHelper::LoadAssetSync(const std::string& location,
                                                           PackDir packType) {
    GC_PACKAGE_LOAD(LoadAssetSync(location));
}
// The package is still chosen by packType; nothing in assetInfo is consulted for it.
PackageHelper::AssetHandlePtr PackageHelper::LoadAssetSync(const AssetInfo& assetInfo,
                                                           PackDir packType) {
    GC_PACKAGE_LOAD(LoadAssetSync(assetInfo));
}
PackageHelper::AssetHandlePtr PackageHelper::LoadAssetAsync(const std::string& location,
                                                            std::type_index type,
                                                            std::uint32_t priority,
                                                            PackDir packType) {
    GC_PACKAGE_LOAD(LoadAssetAsync(location, type, priority));
}
PackageHelper::AssetHandlePtr PackageHelper::LoadAssetAsync(const std::string& location,
                                                            std::type_index type,
                                                            PackDir packType) {
    GC_PACKAGE_LOAD(LoadAssetAsync(location, type, 0));
}
PackageHelper::AssetHandlePtr PackageHelper::LoadAssetAsync(const std::string& location,
                                                            std::uint32_t priority,
                                                            PackDir packType) {
    GC_PACKAGE_LOAD(LoadAssetAsync(location, priority));
}
// PackDir is a scoped enum and does not convert to a number, so a slot given as the second
// argument cannot be taken for a priority.
PackageHelper::AssetHandlePtr PackageHelper::LoadAssetAsync(const std::string& location,
                                                            PackDir packType) {
    GC_PACKAGE_LOAD(LoadAssetAsync(location, 0u));
}
PackageHelper::AssetHandlePtr PackageHelper::LoadAssetAsync(const AssetInfo& assetInfo,
                                                            std::uint32_t priority,
                                                            PackDir packType) {
    GC_PACKAGE_LOAD(LoadAssetAsync(assetInfo, priority));
}
PackageHelper::AssetHandlePtr PackageHelper::LoadAssetAsync(const AssetInfo& assetInfo,
                                                            PackDir packType) {
    GC_PACKAGE_LOAD(LoadAssetAsync(assetInfo, 0u));
}

// A slot without a package gives null; otherwise the package's own result is passed on unchecked.
// Callers need to test the pointer before they use it.
PackageHelper::SubAssetsHandlePtr PackageHelper::LoadSubAssetsSync(const AssetInfo& assetInfo,
                                                                   PackDir packType) {
    GC_PACKAGE_LOAD(LoadSubAssetsSync(assetInfo));
}
PackageHelper::SubAssetsHandlePtr PackageHelper::LoadSubAssetsAsync(const AssetInfo& assetInfo,
                                                                    std::uint32_t priority,
                                                                    PackDir packType) {
    GC_PACKAGE_LOAD(LoadSubAssetsAsync(assetInfo, priority));
}
PackageHelper::SubAssetsHandlePtr PackageHelper::LoadSubAssetsAsync(const AssetInfo& assetInfo,
                                                                    PackDir packType) {
    GC_PACKAGE_LOAD(LoadSubAssetsAsync(assetInfo, 0u));
}

PackageHelper::AllAssetsHandlePtr PackageHelper::LoadAllAssetsSync(const AssetInfo& assetInfo,
                                                                   PackDir packType) {
    GC_PACKAGE_LOAD(LoadAllAssetsSync(assetInfo));
}
// Not a coroutine: it hands back the handle without awaiting it. Waiting and releasing are left to
// the caller, as ReadModule in DllMgr.cpp does with its own handle.
PackageHelper::AllAssetsHandlePtr PackageHelper::LoadAllAssetsAsync(const AssetInfo& assetInfo,
                                                                    std::uint32_t priority,
                                                                    PackDir packType) {
    GC_PACKAGE_LOAD(LoadAllAssetsAsync(assetInfo, priority));
}
PackageHelper::AllAssetsHandlePtr PackageHelper::LoadAllAssetsAsync(const AssetInfo& assetInfo,
                                                                    PackDir packType) {
    GC_PACKAGE_LOAD(LoadAllAssetsAsync(assetInfo, 0u));
}

// The slot is resolved anew at each call, so after ResetForTesting loads give null until
// InitializeAssets has registered the name again.
PackageHelper::RawFileHandlePtr PackageHelper::LoadRawFileSync(const AssetInfo& assetInfo,
                                                               PackDir packType) {
    GC_PACKAGE_LOAD(LoadRawFileSync(assetInfo));
}
PackageHelper::RawFileHandlePtr PackageHelper::LoadRawFileSync(const std::string& location,
                                                               PackDir packType) {
    GC_PACKAGE_LOAD(LoadRawFileSync(location));
}
PackageHelper::RawFileHandlePtr PackageHelper::LoadRawFileAsync(const AssetInfo& assetInfo,
                                                                std::uint32_t priority,
                                                                PackDir packType) {
    GC_PACKAGE_LOAD(LoadRawFileAsync(assetInfo, priority));
}
PackageHelper::RawFileHandlePtr PackageHelper::LoadRawFileAsync(const AssetInfo& assetInfo,
                                                                PackDir packType) {
    GC_PACKAGE_LOAD(LoadRawFileAsync(assetInfo, 0u));
}
PackageHelper::RawFileHandlePtr PackageHelper::LoadRawFileAsync(const std::string& location,
                                                                std::uint32_t priority,
                                                                PackDir packType) {
    GC_PACKAGE_LOAD(LoadRawFileAsync(location, priority));
}
// Like the other short asynchronous forms it fills in priority 0: LoadRawFileAsync("a",
// PackDir::Main) reaches the package as LoadRawFileAsync("a", 0u).
PackageHelper::RawFileHandlePtr PackageHelper::LoadRawFileAsync(const std::string& location,
                                                                PackDir packType) {
    GC_PACKAGE_LOAD(LoadRawFileAsync(location, 0u));
}

#undef GC_PACKAGE_LOAD

namespace {
// Put back as the process made it at the end of every engine.
const bool kResetWithEachEngine = engine::SingletonResets::Add(&PackageHelper::ResetForTesting);
}  // namespace
