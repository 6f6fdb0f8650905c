/*
 * Runs loads and keeps their results. A request becomes a LoadRecord, shared by requests with the
 * same kind, location and type. It is either executed at once or queued for Pump, and both ways
 * meet in Execute, which picks the loader for the kind and settles the record. Loads that need
 * other assets take them through HoldLoad, which counts a reference; LoadBundle opens archives,
 * dependencies first. Records own the bundles while the core keeps only weak pointers, so
 * UnloadUnused must drop records before it can clear out bundles.
 */
#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <system_error>

#include "platform/assets/Bundle.h"
#include "platform/engine/Console.h"
#include "platform/packages/detail/PackageCore.h"
#include "platform/packages/format/Digest.h"
#include "platform/resources/Resources.h"
#include "platform/tasks/Scheduler.h"

namespace packages::detail {

namespace {

// The extension of an archive entry's last part: ".bytes" for "Codes/Hotfix.dll.bytes".
std::string ExtensionOf(const std::string& entry) {
    const auto slash = entry.rfind('/');
    const auto dot = entry.rfind('.');
    // A dot in a folder name does not count: "a.b/c" has its last dot before the slash and gives
    // an empty extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return entry.substr(dot);
}

// Empty when the digest matches. Size comes first, then CRC-32, then SHA-256, so the message names
// the simplest difference found.
std::string CompareDigest(const FileDigest& digest, const BundleEntry& entry,
                          const std::filesystem::path& path) {
    const std::string what = "the file " + path.string() + " of bundle " + entry.name;
    if (digest.size != entry.size)
        return what + " has " + std::to_string(digest.size) + " bytes, the manifest says " +
               std::to_string(entry.size);
    if (digest.crc != entry.crc)
        return what + " has CRC-32 " + std::to_string(digest.crc) + ", the manifest says " +
               std::to_string(entry.crc);
    if (digest.sha256 != entry.sha256) return what + " does not have the manifest's SHA-256";
    return {};
}

}  // namespace

// Status and error are set before the result is signalled, because whoever awaits the load may
// read them as soon as it resumes.
void LoadRecord::Finish(std::string failure) {
    status = failure.empty() ? OperationStatus::Succeeded : OperationStatus::Failed;
    error = std::move(failure);
    done.TrySetResult();
}

// Gives up what the load owns and releases the loads it held. Those only lose a reference here;
// their records stay until UnloadUnused finds them unreferenced. Clearing held makes a second call
// harmless to the counts.
void LoadRecord::Drop() {
    objects.clear();
    bundle.reset();
    for (const auto& load : held) --load->refs;
    held.clear();
}

// Finds or creates the record but starts nothing. The type is part of the key, so one location
// asked for as two types gives two separate loads.
std::shared_ptr<LoadRecord> PackageCore::RecordFor(LoadKind kind, const std::string& location,
                                                   std::type_index type) {
    const RecordKey key{kind, location, type};
    if (auto it = records.find(key); it != records.end()) return it->second;
    auto record = std::make_shared<LoadRecord>();
    record->package = weak_from_this();
    record->kind = kind;
    record->location = location;
    record->type = type;
    records.emplace(key, record);
    return record;
}

void PackageCore::Execute(const std::shared_ptr<LoadRecord>& record) {
    // A queued load may already have been finished by another load that needed it, so Pump can
    // meet it again here.
    if (record->IsDone()) return;
    std::string error;
    if (destroyed) {
        error = "the package was destroyed";
    } else if (record->running) {
        // Reached when a load asks for itself while still running, for example asset A whose
        // decoder requests A with the same type. Failing here stops the endless recursion.
        error = "it refers to itself";
    } else {
        record->status = OperationStatus::Processing;
        record->running = true;
        try {
            switch (record->kind) {
                case LoadKind::Asset:
                    error = LoadAsset(*record);
                    break;
                case LoadKind::SubAssets:
                    error = LoadSubAssets(*record);
                    break;
                case LoadKind::AllAssets:
                    error = LoadAllAssets(*record);
                    break;
                case LoadKind::RawFile:
                    error = LoadRawFile(*record);
                    break;
            }
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        record->running = false;
    }
    if (error.empty()) {
        record->Finish({});
        return;
    }
    // A failed load is not kept: a later one (after a download, say) tries afresh.
    const RecordKey key{record->kind, record->location, record->type};
    // The entry is compared as well as the key: another record may stand under the same key by
    // now, and that one must stay. Erasing comes before Finish, so an awaiter that retries at once
    // gets a fresh record.
    if (auto it = records.find(key); it != records.end() && it->second == record) records.erase(it);
    record->Drop();
    error = "Package " + name + ": cannot load \"" + record->location + "\": " + error;
    engine::Console::Error(error);
    record->Finish(std::move(error));
}

// Queues a load that has not started. While a pump is scheduled or running nothing more is needed,
// since that pump will find the new item or schedule the next one.
void PackageCore::Enqueue(const std::shared_ptr<LoadRecord>& record, std::uint32_t priority) {
    if (record->status != OperationStatus::None) return;  // done, running or queued already
    record->status = OperationStatus::Processing;
    queue.push_back(Queued{priority, nextOrder++, record});
    if (pumpScheduled || pumping) return;
    SchedulePump();
}

void PackageCore::SchedulePump() {
    tasks::Scheduler* scheduler = tasks::Scheduler::Current();
    // Without a scheduler the load has normally finished by the time Enqueue returns.
    if (!scheduler) return Pump();  // no frames to wait for: run the queue now
    pumpScheduled = true;
    // The weak pointer lets the package go away before the next frame; the callback then does
    // nothing.
    scheduler->NextFrame([weak = weak_from_this()] {
        if (auto core = weak.lock()) core->Pump();
    });
}

void PackageCore::Pump() {
    // Loads that the finished ones' awaiters queue (a chain of loads, one after the other) run in
    // the same pass while the frame's loading time lasts, instead of one per frame; the rest wait
    // for the next frame.
    constexpr auto kFrameBudget = std::chrono::milliseconds(8);
    const auto start = std::chrono::steady_clock::now();
    pumpScheduled = false;
    pumping = true;
    while (!queue.empty() && std::chrono::steady_clock::now() - start < kFrameBudget) {
        // The batch is moved out because finishing a load may add to queue, which would upset a
        // loop running over it. The time is checked between batches only: three queued loads of 5
        // ms each all run, taking 15 ms, and loads they queued wait for the next frame.
        std::vector<Queued> now;
        now.swap(queue);
        std::stable_sort(now.begin(), now.end(), [](const Queued& a, const Queued& b) {
            // Higher priority first, then the order of arrival: priorities 0, 5, 0 run as second,
            // first, third.
            return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
        });
        for (const Queued& item : now) Execute(item.record);
    }
    pumping = false;
    if (!queue.empty()) SchedulePump();
}

// Loads something on behalf of holder, synchronously, and keeps it referenced until holder is
// dropped. On failure it returns null, passes on the error and takes no reference. Holding the
// same load twice counts twice and is released twice, since held then lists it twice.
std::shared_ptr<LoadRecord> PackageCore::HoldLoad(LoadRecord& holder, LoadKind kind,
                                                  const std::string& location, std::type_index type,
                                                  std::string& error) {
    auto load = RecordFor(kind, location, type);
    Execute(load);
    if (load->status != OperationStatus::Succeeded) {
        error = load->error;
        return nullptr;
    }
    ++load->refs;
    holder.held.push_back(load);
    return load;
}

std::string PackageCore::LoadAsset(LoadRecord& record) {
    if (!active) return "the package has no active manifest";
    auto it = assetIndex.find(record.location);
    if (it == assetIndex.end()) return "the manifest names no asset there";
    const engine::AssetLoader* loader = engine::Resources::FindLoader(record.type);
    if (!loader) return "no decoder for the asset type asked for";
    return Decode(record, *it->second, *loader);
}

// Turns one archive entry into an object. The extension is checked before the bundle is opened, so
// a wrong type costs no file access. The record keeps the bundle, which also keeps the archive
// alive for the callbacks given to the decoder.
std::string PackageCore::Decode(LoadRecord& record, const AssetEntry& asset,
                                const engine::AssetLoader& loader) {
    const std::string extension = ExtensionOf(asset.file);
    if (std::find(loader.extensions.begin(), loader.extensions.end(), extension) ==
        loader.extensions.end())
        return "the " + asset.type + " entry " + asset.file + " cannot be read as a " +
               loader.typeName;
    std::string error;
    record.bundle = LoadBundle(asset.bundle, error);
    if (!record.bundle) return error;
    const BundleArchive& archive = *record.bundle->archive;
    // The folder keeps its slash: "Codes/Hotfix.dll.bytes" gives "Codes/", so the sibling "a.txt"
    // is looked up as "Codes/a.txt". An entry without a folder gives an empty prefix.
    const std::string entryFolder = asset.file.rfind('/') == std::string::npos
                                        ? ""
                                        : asset.file.substr(0, asset.file.rfind('/') + 1);

    engine::AssetSource source;
    source.path = asset.location;
    source.extension = extension;
    source.bytes = archive.Data(asset.file);
    // Related assets become held loads of this record, so they live as long as it does. The
    // callback refers to the record by reference and is meant for use while the decoder runs.
    source.loadRelated = [this, &record](const std::string& path, std::type_index type,
                                         std::string& problem) {
        auto held = HoldLoad(record, LoadKind::Asset, path, type, problem);
        if (!held || held->objects.empty()) return engine::Ref<engine::Object>();
        return engine::Ref<engine::Object>(held->objects.front().get());
    };
    source.readSibling =
        [&archive,
         entryFolder](const std::string& sibling) -> std::optional<std::vector<std::uint8_t>> {
        const std::string entry = entryFolder + sibling;
        if (!archive.Contains(entry)) return std::nullopt;
        const auto bytes = archive.Data(entry);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    std::string problem;
    std::shared_ptr<engine::Object> object;
    try {
        object = loader.decode(source, problem);
    } catch (const std::exception& e) {
        // A decoder that throws fails this load like malformed content: every load ends.
        return std::string("its decoder failed: ") + e.what();
    } catch (...) {
        return "its decoder failed";
    }
    if (!object) return problem.empty() ? "the decoder refused it" : problem;
    record.objects.push_back(std::move(object));
    return {};
}

// Loads the asset itself as a held load of the same type and shares its objects, so nothing is
// decoded twice.
std::string PackageCore::LoadSubAssets(LoadRecord& record) {
    std::string error;
    auto asset = HoldLoad(record, LoadKind::Asset, record.location, record.type, error);
    if (!asset) return error;
    record.objects = asset->objects;
    return {};
}

// Collects the objects of the bundle's assets in manifest order. One failing asset fails the whole
// load; Execute then drops this record, which releases the assets held so far.
std::string PackageCore::LoadAllAssets(LoadRecord& record) {
    if (!active) return "the package has no active manifest";
    if (!bundleIndex.contains(record.location)) return "the manifest names no such bundle";
    for (const AssetEntry& asset : active->manifest.assets) {
        if (asset.bundle != record.location) continue;
        // type_index has no default constructor, so void serves as a placeholder that FindLoader
        // replaces with the type registered under the manifest's type name.
        std::type_index type = typeid(void);
        if (!engine::Resources::FindLoader(asset.type, &type))
            return "no decoder for the type " + asset.type + " of \"" + asset.location + "\"";
        std::string error;
        auto load = HoldLoad(record, LoadKind::Asset, asset.location, type, error);
        if (!load) return error;
        record.objects.insert(record.objects.end(), load->objects.begin(), load->objects.end());
    }
    return {};
}

std::string PackageCore::LoadRawFile(LoadRecord& record) {
    std::string error;
    record.bundle = LoadBundle(record.location, error);
    return record.bundle ? std::string() : error;
}

// Returns the bundle already in memory if some load still holds it, otherwise opens it after its
// dependencies. It enters the table only when complete, so a failed attempt leaves nothing there
// and the next one starts again.
std::shared_ptr<LoadedBundle> PackageCore::LoadBundle(const std::string& bundleName,
                                                      std::string& error) {
    if (auto it = bundles.find(bundleName); it != bundles.end())
        if (auto loaded = it->second.lock()) return loaded;
    if (!active) {
        error = "the package has no active manifest";
        return nullptr;
    }
    auto entryIt = bundleIndex.find(bundleName);
    if (entryIt == bundleIndex.end()) {
        error = "the manifest names no bundle " + bundleName;
        return nullptr;
    }
    auto loaded = std::make_shared<LoadedBundle>();
    // The entry is copied because the index points into the active manifest, which Activate may
    // replace while this bundle is still in use.
    loaded->entry = *entryIt->second;
    const BundleEntry& entry = loaded->entry;
    for (const std::string& dependency : entry.dependencies) {
        auto dep = LoadBundle(dependency, error);
        if (!dep) {
            // Messages nest along the chain: "bundle A needs B: bundle B needs C: ..." leads to
            // the bundle that really failed.
            error = "bundle " + entry.name + " needs " + dependency + ": " + error;
            return nullptr;
        }
        loaded->dependencies.push_back(std::move(dep));
    }
    const FileLocation where = Locate(entry);
    if (!where.error.empty()) {
        error = where.error;
        return nullptr;
    }
    loaded->path = where.path;
    try {
        std::string mismatch;
        if (entry.encrypted) {
            if (!parameters.decryptionServices) {
                error = "bundle " + entry.name + " is encrypted and no decryption service is set";
                return nullptr;
            }
            // The stored form is what the manifest describes; check it before anything reads it.
            mismatch = CompareDigest(DigestOfFile(where.path), entry, where.path);
            if (mismatch.empty())
                loaded->bundle = parameters.decryptionServices->LoadBundle(
                    assets::DecryptFileInfo{entry.name, where.path, 0}, loaded->stream);
        } else {
            loaded->bundle = assets::LoadBundleFromFile(where.path, 0, 0);
            // A plain bundle is hashed from the content just loaded, so the bytes checked are the
            // bytes the archive will read.
            mismatch = CompareDigest(DigestOf(loaded->bundle->Content()), entry, where.path);
        }
        if (!mismatch.empty()) {
            // A shipped file that does not match is only reported, since a download puts nothing
            // in its place; a cached one can be fetched anew.
            if (where.cached) {
                std::error_code ignored;
                std::filesystem::remove(where.path, ignored);  // counts as missing from now on
            }
            error = mismatch;
            return nullptr;
        }
        if (!loaded->bundle) {
            error = "the decryption service gave no bundle for " + entry.name;
            return nullptr;
        }
        // The pointer shares ownership of the bundle but points at its content, so the archive
        // reads the bytes without copying them and keeps the bundle alive.
        loaded->archive =
            std::make_unique<BundleArchive>(std::shared_ptr<const std::vector<std::uint8_t>>(
                                                loaded->bundle, &loaded->bundle->Content()),
                                            where.path.string());
    } catch (const std::exception& failure) {
        error = failure.what();
        return nullptr;
    }
    bundles[bundleName] = loaded;
    return loaded;
}

// Repeats until a pass drops nothing, because dropping one record can free others. If A holds B
// and B is visited first, B still has one reference; A is dropped, and the second pass removes B.
// Unfinished loads stay.
void PackageCore::UnloadUnused() {
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = records.begin(); it != records.end();) {
            if (it->second->refs <= 0 && it->second->IsDone()) {
                it->second->Drop();
                it = records.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
    }
    for (auto it = bundles.begin(); it != bundles.end();)
        it = it->second.expired() ? bundles.erase(it) : std::next(it);
}

// Ends unfinished loads with an error and releases everything held. The flag is set first, so a
// load asked for from now on fails in Execute.
void PackageCore::DestroyAll() {
    destroyed = true;
    queue.clear();
    // The records are moved to a local map because Finish may resume an awaiter that asks for
    // another load, which would change the map being walked.
    auto all = std::move(records);
    records.clear();
    for (auto& [key, record] : all) {
        if (!record->IsDone()) record->Finish("Package " + name + " was destroyed");
        record->Drop();
    }
    bundles.clear();
}

}  // namespace packages::detail
