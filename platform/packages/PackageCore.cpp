/*
 * Sets a package up: it checks the parameters, reads the optional public key, then finds a first
 * manifest and makes it active. Offline mode must find that manifest among the shipped files. Host
 * and Web look for one saved in the cache and may end initialisation with none, in which case
 * loads fail until a manifest update activates one. Activate is the one step that replaces the
 * manifest together with the lookup tables built from it. Failures travel as text, where an empty
 * string means success.
 */
#include "platform/packages/detail/PackageCore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/packages/PackageManager.h"

namespace packages::detail {

namespace {

constexpr const char* kPublicKeyFile = "PackagePublicKey.txt";

const char* ModeName(PlayMode mode) {
    switch (mode) {
        case PlayMode::Offline:
            return "Offline";
        case PlayMode::Host:
            return "Host";
        case PlayMode::Web:
            return "Web";
    }
    return "?";
}

}  // namespace

// An empty file gives an empty string; nullopt means that the file could not be opened or that
// reading broke off.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

// Writes to a ".tmp" neighbour and renames it over the target, so a reader finds either the old
// content or the complete new one. The temporary file sits in the same folder because rename
// cannot cross file systems. Returns an empty string on success, otherwise the reason.
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path temp = file.string() + ".tmp";
    auto fail = [&](const std::string& what) {
        // The text is taken before the clean-up below, which may change errno.
        const std::string reason = std::strerror(errno);
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return "cannot " + what + " " + temp.string() + ": " + reason;
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("create");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return fail("write");
        }
        // write may accept only part of the data. With 10000 bytes and 4096 taken, the next round
        // offers the remaining 5904 from offset 4096.
        done += static_cast<std::size_t>(wrote);
    }
    // The content must be flushed before the rename; otherwise a crash could leave the final name
    // on a file whose data never reached the disk.
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("flush");
    }
    if (::close(fd) != 0) return fail("close");
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("rename");
    return {};
}

std::filesystem::path PackageCore::PackagedFolder() const {
    return engine::Application::PackagedFilesPath() / name;
}

// With sandbox folder "Cache" and package "Main" this is Cache/Main under the persistent data
// path.
std::filesystem::path PackageCore::CacheFolder() const {
    return engine::Application::PersistentDataPath() / parameters.sandboxFolderName / name;
}

std::string PackageCore::ReadPublicKey() {
    // Cleared first, so that a repeated initialisation does not go on with the earlier key.
    publicKey.reset();
    const std::filesystem::path file = engine::Application::PackagedFilesPath() / kPublicKeyFile;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        PackageManager* manager = engine::Engine::CurrentState<PackageManager>();
        // The manager remembers whether the warning was given. Without a manager nothing
        // remembers, so it is written each time.
        if (!manager || manager->TakeMissingKeyWarning())
            engine::Console::Warning(
                "Packages: no package public key (" + file.string() +
                "): manifests are not signature-checked; sizes and hashes still are.");
        return {};
    }
    const auto text = ReadWholeFile(file);
    if (!text) return "cannot read the package public key " + file.string();
    publicKey = ParsePublicKey(*text);
    if (!publicKey) return "the package public key " + file.string() + " holds no key";
    return {};
}

// Takes ownership of the manifest and rebuilds both indexes, which point into its asset and bundle
// lists; those lists must not change while it is active. Load records are left alone, so a
// location that is already loaded keeps its old object until it is unloaded. If a location occurs
// twice, the later entry wins.
void PackageCore::Activate(ManifestFiles files) {
    active = std::move(files);
    // Bundles in use stay with the loads holding them; new loads read the new version's files.
    bundles.clear();
    assetIndex.clear();
    bundleIndex.clear();
    for (const AssetEntry& asset : active->manifest.assets) assetIndex[asset.location] = &asset;
    for (const BundleEntry& bundle : active->manifest.bundles) bundleIndex[bundle.name] = &bundle;
}

std::string PackageCore::Initialize(InitializeParameters given) {
    parameters = std::move(given);
    // The name becomes one part of the cache path, so it is checked before any path is built from
    // it.
    if (std::string why = NameProblem(parameters.sandboxFolderName); !why.empty())
        return "the cache folder name \"" + parameters.sandboxFolderName + "\" is refused: " + why;
    if (parameters.playMode != PlayMode::Offline && parameters.playMode != PlayMode::Host &&
        parameters.playMode != PlayMode::Web)
        return "unknown play mode " + std::to_string(static_cast<int>(parameters.playMode));
    if (parameters.playMode != PlayMode::Offline && !parameters.remoteServices)
        return std::string("play mode ") + ModeName(parameters.playMode) +
               " needs a remote-address service";
    // This must precede the manifest reads below, because CheckManifest asks for a signature only
    // when publicKey is set.
    if (std::string why = ReadPublicKey(); !why.empty()) return why;

    if (parameters.playMode == PlayMode::Offline) {
        const std::filesystem::path folder = PackagedFolder();
        const auto versionText = ReadWholeFile(folder / VersionFileName(name));
        if (!versionText)
            return "no shipped version file " + (folder / VersionFileName(name)).string();
        std::string version;
        try {
            version = ParseVersionText(*versionText, (folder / VersionFileName(name)).string());
        } catch (const PackageFormatError& error) {
            return error.what();
        }
        ManifestFiles files;
        if (std::string why = ReadManifestFromFolder(folder, version, files); !why.empty())
            return why;
        Activate(std::move(files));
        return {};
    }

    // Host and Web: the version saved as active by an earlier run, when it is still sound.
    const std::filesystem::path cache = CacheFolder();
    // A missing version file is normal on a first run and passes silently. A version file whose
    // manifest cannot be used gives a warning, and initialisation still succeeds without an active
    // manifest.
    if (const auto versionText = ReadWholeFile(cache / VersionFileName(name))) {
        std::string why;
        try {
            const std::string version =
                ParseVersionText(*versionText, (cache / VersionFileName(name)).string());
            ManifestFiles files;
            why = ReadManifestFromFolder(cache, version, files);
            if (why.empty()) Activate(std::move(files));
        } catch (const PackageFormatError& error) {
            why = error.what();
        }
        if (!why.empty())
            engine::Console::Warning("Package " + name +
                                     ": the cached active manifest is not used: " + why);
    }
    return {};
}

}  // namespace packages::detail
