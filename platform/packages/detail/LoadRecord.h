#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/assets/Bundle.h"
#include "platform/assets/FileStream.h"
#include "platform/engine/Object.h"
#include "platform/packages/Operation.h"
#include "platform/packages/format/BundleArchive.h"
#include "platform/packages/format/Manifest.h"
#include "platform/tasks/CompletionSource.h"

namespace packages::detail {

struct PackageCore;

// A bundle file in use: verified, loaded, its archive read. Kept by the loads that use it (and by
// the bundles that depend on it); gone with the last of them.
struct LoadedBundle {
    BundleEntry entry;
    std::filesystem::path path;                  // the stored file
    std::shared_ptr<assets::FileStream> stream;  // what the decryption service asked us to keep
    assets::BundlePtr bundle;
    std::unique_ptr<BundleArchive> archive;
    std::vector<std::shared_ptr<LoadedBundle>> dependencies;
};

enum class LoadKind { Asset, SubAssets, AllAssets, RawFile };

// One load, shared by every handle to it. `refs` counts the handles (and the loads that hold this
// one, such as a sprite's texture); UnloadUnusedAssets drops records at 0.
struct LoadRecord {
    std::weak_ptr<PackageCore> package;
    LoadKind kind = LoadKind::Asset;
    std::string location;  // Asset, SubAssets; the bundle name for AllAssets and RawFile
    std::type_index type = typeid(void);
    OperationStatus status = OperationStatus::None;
    std::string error;
    std::vector<std::shared_ptr<engine::Object>> objects;  // Asset: one
    std::vector<std::shared_ptr<LoadRecord>> held;         // loads this one keeps (refs counted)
    std::shared_ptr<LoadedBundle> bundle;
    int refs = 0;
    bool running = false;  // its load is on the stack: asking for it again is a cycle
    tasks::CompletionSource<void> done;

    bool IsDone() const {
        return status == OperationStatus::Succeeded || status == OperationStatus::Failed;
    }
    void Finish(std::string failure);  // "" for success; completes the awaiters
    // Lets go of what it holds (objects, bundle, held loads' references).
    void Drop();
};

}  // namespace packages::detail
