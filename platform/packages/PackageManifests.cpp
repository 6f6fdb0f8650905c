/*
 * Gets versions and manifests from the shipped files, the cache or the remote hosts, and decides
 * which manifest may become active. RunRequestVersion only reports a version; RunUpdateManifest
 * obtains the manifest of a given version, activates it and can save it for the next run.
 * Manifests from disk and from the network pass through the same CheckManifest before Activate.
 * Both coroutines take the core and the operation as shared pointers, which keeps them alive
 * across waits, and report failures through the operation.
 */
#include <chrono>
#include <span>
#include <system_error>

#include "platform/engine/Console.h"
#include "platform/net/WebRequest.h"
#include "platform/packages/detail/PackageCore.h"
#include "platform/packages/format/ManifestJson.h"

namespace packages::detail {

namespace {

// A view without a copy: the text must outlive the use of the span.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// When found is false, error says why. An empty file that a host did deliver has found true and an
// empty body.
struct Fetched {
    bool found = false;  // a host answered with the file
    std::string body;
    std::string error;
};

// Reports a failed request in the result instead of throwing, so that Fetch can go on to the next
// address. The url is taken by value because it is still needed after the wait.
tasks::Task<Fetched> FetchOne(std::string url, int timeoutSeconds) {
    net::WebRequest request = net::WebRequest::Get(url);
    request.SetTimeout(timeoutSeconds);
    co_await request.Send();
    Fetched out;
    if (request.Result() == net::WebRequestResult::Success) {
        out.found = true;
        const auto data = request.Data();
        out.body.assign(reinterpret_cast<const char*>(data.data()), data.size());
    } else {
        out.error = url + ": " + request.Error();
    }
    co_return out;
}

// The main address, then the fallback when the main one gives nothing.
tasks::Task<Fetched> Fetch(assets::RemoteAddressService& remote, std::string fileName,
                           std::string query, int timeoutSeconds) {
    Fetched main = co_await FetchOne(remote.GetMainUrl(fileName) + query, timeoutSeconds);
    if (main.found) co_return main;
    Fetched fallback = co_await FetchOne(remote.GetFallbackUrl(fileName) + query, timeoutSeconds);
    if (fallback.found) co_return fallback;
    // Both reasons are kept, main address first, since the fallback's alone would hide why the
    // main one failed.
    fallback.error = main.error + "; " + fallback.error;
    co_return fallback;
}

}  // namespace

// Returns an empty string when the manifest can be used, otherwise the reason. After a failure out
// may be partly filled, so callers must use it only on success.
std::string PackageCore::CheckManifest(std::string json, std::optional<std::string> signature,
                                       const std::string& version, const std::string& source,
                                       ManifestFiles& out) const {
    // The signature covers the exact text and is checked before parsing, so with a key set, a text
    // that fails the check never reaches the parser.
    if (publicKey) {
        if (!signature) return source + ": the manifest has no signature";
        if (!Verify(*publicKey, BytesOf(json), BytesOf(*signature)))
            return source + ": the manifest's signature does not match the package key";
    }
    try {
        out.manifest = ReadManifestJson(json, source, name);
    } catch (const PackageFormatError& error) {
        return error.what();
    }
    // A signature shows only that the text fits the key, not that it is the version asked for; a
    // valid manifest of another version under this file name is refused here.
    if (out.manifest.version != version)
        return source + ": the manifest is of version \"" + out.manifest.version +
               "\", not the requested \"" + version + "\"";
    // The text is kept exactly as received, because SaveActive writes it back and the signature
    // would not match a reformatted one.
    out.json = std::move(json);
    out.signature = std::move(signature);
    return {};
}

// An absent signature file is passed on as nullopt; CheckManifest decides whether that matters.
std::string PackageCore::ReadManifestFromFolder(const std::filesystem::path& folder,
                                                const std::string& version,
                                                ManifestFiles& out) const {
    const std::filesystem::path file = folder / ManifestFileName(name, version);
    auto json = ReadWholeFile(file);
    if (!json) return "cannot read the manifest " + file.string();
    return CheckManifest(std::move(*json), ReadWholeFile(folder / SignatureFileName(name, version)),
                         version, file.string(), out);
}

// Writes the active manifest into the cache so that the next Host or Web initialisation can start
// from it. Returns an empty string on success.
std::string PackageCore::SaveActive() const {
    if (!active) return "no active manifest to save";
    const std::filesystem::path folder = CacheFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot make the cache folder " + folder.string() + ": " + ec.message();
    const std::string& version = active->manifest.version;
    // Manifest and signature first: the version file names them, so it goes last.
    if (std::string why =
            WriteFileAtomically(folder / ManifestFileName(name, version), active->json);
        !why.empty())
        return why;
    if (active->signature) {
        if (std::string why =
                WriteFileAtomically(folder / SignatureFileName(name, version), *active->signature);
            !why.empty())
            return why;
    }
    // If the run ends before this write, the old version file still names the earlier manifest,
    // which the writes above left in place when its version differs.
    return WriteFileAtomically(folder / VersionFileName(name), version);
}

tasks::Task<void> RunRequestVersion(std::shared_ptr<PackageCore> core,
                                    std::shared_ptr<RequestPackageVersionOperation> op,
                                    bool appendTimeTicks, int timeoutSeconds) {
    const std::string prefix = "Package " + core->name + ": version request: ";
    try {
        std::string text;
        std::string source;
        if (core->parameters.playMode == PlayMode::Offline) {
            source = (core->PackagedFolder() / VersionFileName(core->name)).string();
            const auto read = ReadWholeFile(source);
            if (!read) {
                op->Fail(prefix + "cannot read " + source);
                co_return;
            }
            text = *read;
        } else {
            std::string query;
            if (appendTimeTicks) {
                // The current time makes the address differ from one request to the next, so that
                // a cache on the way does not answer with an old version.
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch());
                query = "?t=" + std::to_string(ms.count());
            }
            // Used to name the origin in parse errors; it is the main address even when the
            // fallback delivered the text.
            source = core->parameters.remoteServices->GetMainUrl(VersionFileName(core->name));
            Fetched got = co_await Fetch(*core->parameters.remoteServices,
                                         VersionFileName(core->name), query, timeoutSeconds);
            if (!got.found) {
                op->Fail(prefix + got.error);
                co_return;
            }
            text = std::move(got.body);
        }
        // The version is stored before success is reported. A text that does not parse throws and
        // ends in the catch below.
        op->SetPackageVersion(ParseVersionText(text, source));
        op->Succeed();
    } catch (const std::exception& error) {
        op->Fail(prefix + error.what());
    }
}

// Activates the manifest of the given version, from the shipped files in Offline mode, otherwise
// from the cache or the hosts. The active manifest stays as it was unless the new one passes its
// checks.
tasks::Task<void> RunUpdateManifest(std::shared_ptr<PackageCore> core,
                                    std::shared_ptr<UpdatePackageManifestOperation> op,
                                    std::string version, bool autoSaveVersion, int timeoutSeconds) {
    const std::string prefix =
        "Package " + core->name + ": manifest update to \"" + version + "\": ";
    try {
        // The version becomes part of file names and addresses, so it is checked before either is
        // built.
        if (std::string why = NameProblem(version); !why.empty()) {
            op->Fail(prefix + "the version text is refused: " + why);
            co_return;
        }
        ManifestFiles files;
        // Offline finishes without waiting on the network and ignores autoSaveVersion, since
        // initialisation reads the shipped version file in that mode.
        if (core->parameters.playMode == PlayMode::Offline) {
            if (std::string why =
                    core->ReadManifestFromFolder(core->PackagedFolder(), version, files);
                !why.empty()) {
                op->Fail(prefix + why);
                co_return;
            }
            core->Activate(std::move(files));
            op->Succeed();
            co_return;
        }
        // A sound copy in the cache saves the download.
        bool have = false;
        const std::filesystem::path cached =
            core->CacheFolder() / ManifestFileName(core->name, version);
        std::error_code ec;
        // A cached copy that fails its checks is not an error: have stays false and the download
        // below fills files afresh.
        if (std::filesystem::exists(cached, ec))
            have = core->ReadManifestFromFolder(core->CacheFolder(), version, files).empty();
        if (!have) {
            assets::RemoteAddressService& remote = *core->parameters.remoteServices;
            Fetched json =
                co_await Fetch(remote, ManifestFileName(core->name, version), {}, timeoutSeconds);
            if (!json.found) {
                op->Fail(prefix + json.error);
                co_return;
            }
            std::optional<std::string> signature;
            // Without a key no signature is requested, and SaveActive then writes none. If a key
            // is present in a later run, a cached manifest without a signature file is refused and
            // has to be downloaded again.
            if (core->publicKey) {
                Fetched sig = co_await Fetch(remote, SignatureFileName(core->name, version), {},
                                             timeoutSeconds);
                if (sig.found) {
                    signature = std::move(sig.body);
                } else {
                    // With a key, a manifest whose signature cannot be had is not trusted.
                    op->Fail(prefix + "the manifest has no signature: " + sig.error);
                    co_return;
                }
            }
            if (std::string why = core->CheckManifest(
                    std::move(json.body), std::move(signature), version,
                    remote.GetMainUrl(ManifestFileName(core->name, version)), files);
                !why.empty()) {
                op->Fail(prefix + why);
                co_return;
            }
        }
        // The package may be destroyed while the requests above are waiting; activating then would
        // give a dead package a manifest again.
        if (core->destroyed) {
            op->Fail(prefix + "the package was destroyed meanwhile");
            co_return;
        }
        core->Activate(std::move(files));
        if (autoSaveVersion) {
            // A failed save fails the operation, but the new manifest is already active and stays
            // so for this run.
            if (std::string why = core->SaveActive(); !why.empty()) {
                op->Fail(prefix + "cannot save the active version: " + why);
                co_return;
            }
        }
        op->Succeed();
    } catch (const std::exception& error) {
        op->Fail(prefix + error.what());
    }
}

}  // namespace packages::detail
