/*
 * Turns calls on a package into load records and operations that work on one shared PackageCore.
 * Each load goes through Resolve, which asks the core for a record by kind, key and decoder type,
 * or makes a failed one; Sync executes the record and then wraps it in a handle, while Async wraps
 * it first and queues it. Initialisation runs to its end inside the call. Version requests and
 * manifest updates start detached tasks and are refused until initialisation has succeeded. Loads
 * and location lookups also need an active manifest.
 */
#include "platform/packages/Package.h"

#include "platform/engine/Console.h"
#include "platform/packages/detail/PackageCore.h"
#include "platform/resources/Resources.h"

namespace packages {

namespace {

using detail::LoadKind;
using detail::LoadRecord;
using detail::PackageCore;

// A load refused before it began (no such location, no decoder): not kept by the package.
std::shared_ptr<LoadRecord> FailedRecord(PackageCore& core, LoadKind kind, std::string location,
                                         std::string why) {
    auto record = std::make_shared<LoadRecord>();
    // weak_from_this gives an empty pointer unless a shared pointer owns the core, which the
    // Package constructor sees to with make_shared.
    record->package = core.weak_from_this();
    record->kind = kind;
    record->location = location;
    std::string error = "Package " + core.name + ": cannot load \"" + location + "\": " + why;
    engine::Console::Error(error);
    // The text is moved away here, so the console line has to be written before.
    record->Finish(std::move(error));
    return record;
}

// The record a load by location asks for: the type given, or the manifest's.
std::shared_ptr<LoadRecord> Resolve(PackageCore& core, LoadKind kind, std::string_view location,
                                    const std::type_index* type) {
    const std::string where(location);
    // Destruction is tested first, so the error names that cause even when there is no active
    // manifest either.
    if (core.destroyed) return FailedRecord(core, kind, where, "the package was destroyed");
    if (!core.active) return FailedRecord(core, kind, where, "the package has no active manifest");
    auto it = core.assetIndex.find(where);
    if (it == core.assetIndex.end())
        return FailedRecord(core, kind, where, "the manifest names no asset there");
    const AssetEntry& asset = *it->second;
    // These kinds are keyed by bundle, not by location, and ignore a given type. If "a" and "b"
    // both lie in bundle "main", a raw load of either asks RecordFor for "main" with typeid(void).
    if (kind == LoadKind::AllAssets || kind == LoadKind::RawFile)
        return core.RecordFor(kind, asset.bundle, typeid(void));
    std::type_index chosen = typeid(void);
    // A given type wins and is not compared with the manifest's. Only without one is the
    // manifest's type looked up, with FindLoader filling in chosen, and only then can a missing
    // decoder refuse the load here.
    if (type) {
        chosen = *type;
    } else if (!engine::Resources::FindLoader(asset.type, &chosen)) {
        return FailedRecord(core, kind, where, "no decoder for its type " + asset.type);
    }
    return core.RecordFor(kind, where, chosen);
}

template <class H>
std::shared_ptr<H> Sync(PackageCore& core, LoadKind kind, std::string_view location,
                        const std::type_index* type) {
    auto record = Resolve(core, kind, location, type);
    // A refused record comes through here as well, so Execute has to accept one that has already
    // finished.
    core.Execute(record);
    return std::make_shared<H>(std::move(record));
}

template <class H>
std::shared_ptr<H> Async(PackageCore& core, LoadKind kind, std::string_view location,
                         const std::type_index* type, std::uint32_t priority) {
    auto record = Resolve(core, kind, location, type);
    // The handle is made before queueing so that refs already counts this caller if the load runs
    // inside Enqueue, as it can without a running scheduler.
    auto handle = std::make_shared<H>(record);
    core.Enqueue(record, priority);
    return handle;
}

// Finds the decoder type from the info's own assetType. Resolve takes the result as a given type,
// so the manifest's type for that location is not consulted again.
std::type_index TypeOf(const AssetInfo& info) {
    std::type_index type = typeid(void);
    engine::Resources::FindLoader(info.assetType, &type);
    return type;
}

}  // namespace

Package::Package(std::string name) : core_(std::make_shared<PackageCore>(std::move(name))) {}

Package::~Package() {
    // The detached operations are handed the core too, so dropping core_ need not end it; its
    // assets and bundles are let go explicitly.
    core_->DestroyAll();
}

const std::string& Package::Name() const noexcept {
    return core_->name;
}

std::shared_ptr<InitializeOperation> Package::InitializeAsync(InitializeParameters parameters) {
    auto op = std::make_shared<InitializeOperation>();
    op->Start();
    // Only a running or successful initialisation blocks another; after a failed one the call may
    // be repeated. A refusal fails the new operation and leaves the package's own status as it
    // was.
    if (core_->initializeStatus == OperationStatus::Processing ||
        core_->initializeStatus == OperationStatus::Succeeded) {
        op->Fail("Package " + core_->name + ": initialised already");
        return op;
    }
    core_->initializeStatus = OperationStatus::Processing;
    // Initialize reports by text: empty means success, anything else is the reason. It returns
    // before this method does, so the caller gets an operation that is already done.
    const std::string why = core_->Initialize(std::move(parameters));
    if (why.empty()) {
        core_->initializeStatus = OperationStatus::Succeeded;
        op->Succeed();
    } else {
        core_->initializeStatus = OperationStatus::Failed;
        op->Fail("Package " + core_->name + ": initialisation failed: " + why);
    }
    return op;
}

OperationStatus Package::InitializeStatus() const {
    return core_->initializeStatus;
}

bool Package::IsInitializeDone() const {
    return core_->initializeStatus == OperationStatus::Succeeded ||
           core_->initializeStatus == OperationStatus::Failed;
}

namespace {
// Returns true after failing the operation, and the caller must then hand it back without starting
// any work. A package not yet initialised, one whose initialisation failed and a destroyed one all
// get the same message.
template <class Op>
bool RefuseUninitialised(const PackageCore& core, const std::shared_ptr<Op>& op) {
    if (core.initializeStatus == OperationStatus::Succeeded && !core.destroyed) return false;
    op->Fail("Package " + core.name + ": not initialised");
    return true;
}
}  // namespace

std::shared_ptr<RequestPackageVersionOperation> Package::RequestPackageVersionAsync(
    bool appendTimeTicks, int timeoutSeconds) {
    auto op = std::make_shared<RequestPackageVersionOperation>();
    op->Start();
    if (RefuseUninitialised(*core_, op)) return op;
    // Nobody awaits the detached task; the caller follows its result through op, which the task
    // shares.
    tasks::Detach(detail::RunRequestVersion(core_, op, appendTimeTicks, timeoutSeconds));
    return op;
}

std::shared_ptr<UpdatePackageManifestOperation> Package::UpdatePackageManifestAsync(
    const std::string& version, bool autoSaveVersion, int timeoutSeconds) {
    auto op = std::make_shared<UpdatePackageManifestOperation>();
    op->Start();
    if (RefuseUninitialised(*core_, op)) return op;
    tasks::Detach(detail::RunUpdateManifest(core_, op, version, autoSaveVersion, timeoutSeconds));
    return op;
}

std::string Package::GetPackageVersion() const {
    return core_->active ? core_->active->manifest.version : std::string();
}

bool Package::CheckLocationValid(std::string_view location) const {
    // Without an active manifest the index is not consulted and every location is invalid.
    return core_->active && core_->assetIndex.contains(std::string(location));
}

// Reports failure in info.error alone: nothing goes to the console, and the other fields keep
// their defaults.
AssetInfo Package::GetAssetInfo(std::string_view location) const {
    AssetInfo info;
    if (!core_->active) {
        info.error = "Package " + core_->name + ": no active manifest";
        return info;
    }
    auto it = core_->assetIndex.find(std::string(location));
    if (it == core_->assetIndex.end()) {
        info.error = "Package " + core_->name + ": the manifest names no asset at \"" +
                     std::string(location) + "\"";
        return info;
    }
    info.location = it->second->location;
    info.assetType = it->second->type;
    info.bundleName = it->second->bundle;
    return info;
}

void Package::UnloadUnusedAssets() {
    core_->UnloadUnused();
}

std::shared_ptr<AssetHandle> Package::LoadAssetSync(std::string_view location,
                                                    std::type_index type) {
    // Passing the address of a local is enough, because Resolve copies the type before this call
    // returns, and the same holds for the queued forms.
    return Sync<AssetHandle>(*core_, LoadKind::Asset, location, &type);
}
std::shared_ptr<AssetHandle> Package::LoadAssetSync(std::string_view location) {
    // A null type leaves the choice to the manifest's entry.
    return Sync<AssetHandle>(*core_, LoadKind::Asset, location, nullptr);
}
std::shared_ptr<AssetHandle> Package::LoadAssetSync(const AssetInfo& assetInfo) {
    const std::type_index type = TypeOf(assetInfo);
    return Sync<AssetHandle>(*core_, LoadKind::Asset, assetInfo.location, &type);
}
std::shared_ptr<AssetHandle> Package::LoadAssetAsync(std::string_view location,
                                                     std::type_index type, std::uint32_t priority) {
    return Async<AssetHandle>(*core_, LoadKind::Asset, location, &type, priority);
}
std::shared_ptr<AssetHandle> Package::LoadAssetAsync(std::string_view location,
                                                     std::uint32_t priority) {
    return Async<AssetHandle>(*core_, LoadKind::Asset, location, nullptr, priority);
}
std::shared_ptr<AssetHandle> Package::LoadAssetAsync(const AssetInfo& assetInfo,
                                                     std::uint32_t priority) {
    const std::type_index type = TypeOf(assetInfo);
    return Async<AssetHandle>(*core_, LoadKind::Asset, assetInfo.location, &type, priority);
}

// Sub-asset loads take the same path as single assets; the kind passed to RecordFor tells the two
// requests apart.
std::shared_ptr<SubAssetsHandle> Package::LoadSubAssetsSync(const AssetInfo& assetInfo) {
    const std::type_index type = TypeOf(assetInfo);
    return Sync<SubAssetsHandle>(*core_, LoadKind::SubAssets, assetInfo.location, &type);
}
std::shared_ptr<SubAssetsHandle> Package::LoadSubAssetsSync(std::string_view location,
                                                            std::type_index type) {
    return Sync<SubAssetsHandle>(*core_, LoadKind::SubAssets, location, &type);
}
std::shared_ptr<SubAssetsHandle> Package::LoadSubAssetsAsync(const AssetInfo& assetInfo,
                                                             std::uint32_t priority) {
    const std::type_index type = TypeOf(assetInfo);
    return Async<SubAssetsHandle>(*core_, LoadKind::SubAssets, assetInfo.location, &type, priority);
}
std::shared_ptr<SubAssetsHandle> Package::LoadSubAssetsAsync(std::string_view location,
                                                             std::type_index type,
                                                             std::uint32_t priority) {
    return Async<SubAssetsHandle>(*core_, LoadKind::SubAssets, location, &type, priority);
}

std::shared_ptr<AllAssetsHandle> Package::LoadAllAssetsSync(const AssetInfo& assetInfo) {
    // No type is worked out from the info, since Resolve drops it for whole-bundle loads.
    return Sync<AllAssetsHandle>(*core_, LoadKind::AllAssets, assetInfo.location, nullptr);
}
std::shared_ptr<AllAssetsHandle> Package::LoadAllAssetsSync(std::string_view location) {
    return Sync<AllAssetsHandle>(*core_, LoadKind::AllAssets, location, nullptr);
}
std::shared_ptr<AllAssetsHandle> Package::LoadAllAssetsAsync(const AssetInfo& assetInfo,
                                                             std::uint32_t priority) {
    return Async<AllAssetsHandle>(*core_, LoadKind::AllAssets, assetInfo.location, nullptr,
                                  priority);
}
std::shared_ptr<AllAssetsHandle> Package::LoadAllAssetsAsync(std::string_view location,
                                                             std::uint32_t priority) {
    return Async<AllAssetsHandle>(*core_, LoadKind::AllAssets, location, nullptr, priority);
}

std::shared_ptr<RawFileHandle> Package::LoadRawFileSync(const AssetInfo& assetInfo) {
    // The location only serves to find the bundle, so any asset in it leads to the same file.
    return Sync<RawFileHandle>(*core_, LoadKind::RawFile, assetInfo.location, nullptr);
}
std::shared_ptr<RawFileHandle> Package::LoadRawFileSync(std::string_view location) {
    return Sync<RawFileHandle>(*core_, LoadKind::RawFile, location, nullptr);
}
std::shared_ptr<RawFileHandle> Package::LoadRawFileAsync(const AssetInfo& assetInfo,
                                                         std::uint32_t priority) {
    return Async<RawFileHandle>(*core_, LoadKind::RawFile, assetInfo.location, nullptr, priority);
}
std::shared_ptr<RawFileHandle> Package::LoadRawFileAsync(std::string_view location,
                                                         std::uint32_t priority) {
    return Async<RawFileHandle>(*core_, LoadKind::RawFile, location, nullptr, priority);
}

void Package::Destroy() {
    // The destructor calls DestroyAll again after an explicit Destroy, so it has to accept a
    // second call. Later loads and operations are turned away by the tests of core.destroyed in
    // Resolve and RefuseUninitialised.
    core_->DestroyAll();
}

}  // namespace packages
