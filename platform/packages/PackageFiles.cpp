/*
 * Decides where a bundle's file comes from and whether a cached copy can be used. Query services
 * say which bundles are shipped; the rest are looked for in the cache folder. Loading goes through
 * Locate, which checks only that a cached file exists, while the downloader's list uses
 * CachedFileValid, which compares it with the manifest entry. Both rely on the play mode and
 * services set at initialisation.
 */
#include <exception>
#include <string>
#include <system_error>

#include "platform/engine/Console.h"
#include "platform/packages/detail/PackageCore.h"
#include "platform/packages/format/Digest.h"

namespace packages::detail {

namespace {

// Asked of a query service; a service that throws answers no (the error is written).
template <class Service>
bool Ask(Service* service, const std::string& package, const BundleEntry& entry) {
    // A service that was not set counts as "not shipped", which sends the bundle to the cache.
    if (!service) return false;
    try {
        return service->Query(package, entry.fileName, std::to_string(entry.crc));
    } catch (const std::exception& error) {
        engine::Console::Error("Package " + package + ": the file query for " + entry.fileName +
                               " failed: " + error.what());
        return false;
    }
}

}  // namespace

// Offline has no other source, so no service is asked. Web asks the mini-game service first and
// falls back to the built-in one; Host asks only the built-in one.
bool PackageCore::IsShipped(const BundleEntry& entry) const {
    if (parameters.playMode == PlayMode::Offline) return true;
    if (parameters.playMode == PlayMode::Web &&
        Ask(parameters.miniGameQueryServices.get(), name, entry))
        return true;
    return Ask(parameters.buildinQueryServices.get(), name, entry);
}

// The error is set only for a missing cached file. A shipped file is not looked up here, so its
// absence shows when it is opened.
FileLocation PackageCore::Locate(const BundleEntry& entry) const {
    FileLocation where;
    if (IsShipped(entry)) {
        where.path = PackagedFolder() / entry.fileName;
        return where;
    }
    where.path = CacheFolder() / entry.fileName;
    where.cached = true;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(where.path, ec))
        where.error = "the file " + entry.fileName + " of bundle " + entry.name +
                      " is neither shipped nor downloaded";
    return where;
}

// Checks as deeply as cacheVerifyLevel asks. A missing file is simply false; a file that fails the
// check is also deleted, although the method is const.
bool PackageCore::CachedFileValid(const BundleEntry& entry) const {
    const std::filesystem::path file = CacheFolder() / entry.fileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    bool valid = true;
    switch (parameters.cacheVerifyLevel) {
        case CacheVerifyLevel::Exists:
            break;
        case CacheVerifyLevel::Size: {
            const auto size = std::filesystem::file_size(file, ec);
            valid = !ec && static_cast<std::int64_t>(size) == entry.size;
            break;
        }
        case CacheVerifyLevel::SizeAndCrc: {
            const auto size = std::filesystem::file_size(file, ec);
            // Size is compared first because it is cheap: a file of 999 bytes against an entry of
            // 1000 is rejected without hashing.
            if (ec || static_cast<std::int64_t>(size) != entry.size) {
                valid = false;
                break;
            }
            try {
                const FileDigest digest = DigestOfFile(file);
                valid = digest.size == entry.size && digest.crc == entry.crc &&
                        digest.sha256 == entry.sha256;
            } catch (const std::exception&) {
                // A file that cannot be read to its end counts as a mismatch and is deleted below.
                valid = false;
            }
            break;
        }
    }
    if (!valid) {
        engine::Console::Warning("Package " + name + ": the cached file " + entry.fileName +
                                 " does not match the manifest and is deleted.");
        std::filesystem::remove(file, ec);
    }
    return valid;
}

}  // namespace packages::detail
