/*
 * Compares the active manifest with the package's cache folder in both directions. Bundles that
 * are neither shipped nor validly cached become a download list, and cached files the manifest
 * gives no reason to keep are deleted. Both methods read the shared core, so a manifest must be
 * active first. Without one, the first returns a downloader with no items and the second returns
 * 0.
 */
#include <set>
#include <system_error>

#include "platform/engine/Console.h"
#include "platform/packages/Package.h"
#include "platform/packages/detail/PackageCore.h"
#include "platform/packages/download/PartFile.h"

namespace packages {

std::shared_ptr<ResourceDownloader> Package::CreateResourceDownloader(int maxConcurrent,
                                                                      int retries,
                                                                      int timeoutSeconds) {
    DownloadSettings settings;
    settings.maxConcurrent = maxConcurrent;
    settings.retries = retries;
    settings.timeoutSeconds = timeoutSeconds;
    std::vector<DownloadItem> items;
    detail::PackageCore& core = *core_;
    if (!core.destroyed && core.active && core.parameters.playMode != PlayMode::Offline &&
        core.parameters.remoteServices) {
        const std::filesystem::path folder = core.CacheFolder();
        for (const BundleEntry& entry : core.active->manifest.bundles) {
            // IsShipped must come first: CachedFileValid has a side effect, deleting a cached file
            // that does not match its entry. A file deleted that way falls through and is queued
            // for download in the same pass.
            if (core.IsShipped(entry) || core.CachedFileValid(entry)) continue;
            DownloadItem item;
            item.fileName = entry.fileName;
            item.mainUrl = core.parameters.remoteServices->GetMainUrl(entry.fileName);
            item.fallbackUrl = core.parameters.remoteServices->GetFallbackUrl(entry.fileName);
            item.size = entry.size;
            item.crc = entry.crc;
            item.sha256 = entry.sha256;
            item.target = folder / entry.fileName;
            items.push_back(std::move(item));
        }
        if (!items.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            if (ec)
                engine::Console::Error("Package " + core.name + ": cannot make the cache folder " +
                                       folder.string() + ": " + ec.message());
        }
    }
    return std::make_shared<ResourceDownloader>(std::move(items), settings);
}

int Package::ClearUnusedCacheFiles() {
    detail::PackageCore& core = *core_;
    if (!core.active) return 0;
    const std::filesystem::path folder = core.CacheFolder();
    std::set<std::string> keep;
    const std::string& version = core.active->manifest.version;
    // The keep set holds bare file names, compared below with the last path part. Anything not in
    // it goes, including manifests of other versions and leftover ".tmp" files.
    keep.insert(VersionFileName(core.name));
    keep.insert(ManifestFileName(core.name, version));
    keep.insert(SignatureFileName(core.name, version));
    for (const BundleEntry& entry : core.active->manifest.bundles) {
        keep.insert(entry.fileName);
        // An interrupted download of a file still named resumes from these.
        keep.insert(detail::PartPathOf(entry.fileName).string());
        keep.insert(detail::MetaPathOf(entry.fileName).string());
    }
    int removed = 0;
    std::error_code ec;
    // A cache folder that does not exist sets ec, so the body never runs and the result is 0. An
    // error while stepping also ends the walk, with the count reached so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string fileName = it->path().filename().string();
        if (keep.contains(fileName)) continue;
        std::error_code kind;
        // is_directory follows links, so the second test lets a link to a folder through; remove
        // then deletes the link, not its target.
        if (it->is_directory(kind) && !it->is_symlink(kind)) continue;  // not ours to judge
        std::error_code gone;
        // When the file has already gone, remove returns false without an error: it is neither
        // counted nor warned about.
        if (std::filesystem::remove(it->path(), gone))
            ++removed;
        else if (gone)
            engine::Console::Warning("Package " + core.name + ": cannot delete " +
                                     it->path().string() + ": " + gone.message());
    }
    return removed;
}

}  // namespace packages
