/*
 * Turns a build description into a package folder and, on request, an application's packaged
 * folder. BuildPackage makes the bundles in memory first, assembles and checks the manifest from
 * their entries, signs its JSON, and only then writes the final files: bundles, manifest,
 * signature, version file. With an application folder it clears leftovers, writes the shipped
 * bundles with the same manifest bytes, and updates the built-in file table. StoredBundle carries
 * a bundle's bytes, manifest entry and shipping flag through these steps, so one result serves
 * both folders.
 */
#include "tools/package-builder/PackageBuild.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "boot/packages/services/BuildinFileManifest.h"
#include "boot/packages/services/FileStreamEncryption.h"
#include "platform/packages/format/BundleArchive.h"
#include "platform/packages/format/Digest.h"
#include "platform/packages/format/ManifestJson.h"
#include "tools/package-builder/BuildErrors.h"
#include "tools/package-builder/BuildOutput.h"

namespace packagebuilder {
namespace {

namespace fs = std::filesystem;

// A finished bundle. The size and digests in entry are taken from bytes, so bytes must not change
// once entry is set.
struct StoredBundle {
    packages::BundleEntry entry;
    bool builtin = false;
    std::vector<std::uint8_t> bytes;  // as stored (scrambled where the bundle is encrypted)
};

// Packs the assets into an archive, passes it through the encryption service by way of the file
// `scratch`, and describes the resulting bytes in a manifest entry. The scratch file is removed on
// success and when Encrypt throws.
StoredBundle MakeBundle(const SourceBundle& source, const fs::path& scratch) {
    std::vector<packages::ArchiveEntry> entries;
    entries.reserve(source.assets.size());
    for (const SourceAsset& asset : source.assets)
        entries.push_back({asset.entry, ReadInputFile(asset.file)});
    // Sorting makes the archive independent of the asset order in the description, and puts equal
    // names side by side, which adjacent_find needs to see them.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    const auto same =
        std::adjacent_find(entries.begin(), entries.end(),
                           [](const auto& a, const auto& b) { return a.name == b.name; });
    if (same != entries.end())
        throw BuildError("bundle '" + source.name + "': two assets would be stored as '" +
                         same->name + "'");

    StoredBundle bundle;
    bundle.builtin = source.builtin;
    bundle.bytes = packages::WriteBundleArchive(entries);

    // The scrambling service works on files, as it does in any package build.
    WriteOutputFile(scratch, bundle.bytes);
    FileStreamEncryption encryption;
    assets::EncryptResult result;
    try {
        result = encryption.Encrypt({source.name, scratch});
    } catch (...) {
        std::error_code ignored;
        fs::remove(scratch, ignored);
        throw;
    }
    std::error_code ignored;
    fs::remove(scratch, ignored);
    if (result.Encrypted) bundle.bytes = std::move(result.EncryptedData);

    // Taken after scrambling: the digests describe the file as it lies on disk, which
    // VerifyPackage compares before it unscrambles. The SHA-256 also goes into making the file
    // name.
    const packages::FileDigest digest = packages::DigestOf(bundle.bytes);
    bundle.entry = packages::BundleEntry{
        source.name,        packages::BundleFileName(source.name, digest.sha256),
        digest.size,        digest.crc,
        digest.sha256,      result.Encrypted,
        source.dependencies};
    return bundle;
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Writes one version's files into `folder`; a signature left from an unsigned rebuild would not
// match, so it goes.
void WriteVersionFiles(const fs::path& folder, const packages::Manifest& manifest,
                       const std::string& json,
                       const std::optional<packages::SignatureBytes>& signature) {
    WriteOutputFile(folder / packages::ManifestFileName(manifest.package, manifest.version), json);
    const fs::path signatureFile =
        folder / packages::SignatureFileName(manifest.package, manifest.version);
    if (signature) {
        WriteOutputFile(signatureFile, std::span<const std::uint8_t>(*signature));
    } else {
        std::error_code ignored;
        fs::remove(signatureFile, ignored);
    }
    // Last: whoever reads the version file finds its manifest already there.
    WriteOutputFile(folder / packages::VersionFileName(manifest.package), manifest.version);
}

// The packaged folder holds exactly one version of the package: earlier bundles, manifests and
// signatures of it go.
void ClearPackagedFolder(const fs::path& folder, const std::string& package,
                         const std::vector<std::string>& keep) {
    std::error_code error;
    // No folder yet means nothing to clear; WriteOutputFile makes it later.
    if (!fs::is_directory(folder, error)) return;
    for (const auto& item : fs::directory_iterator(folder, error)) {
        const std::string name = item.path().filename().string();
        // Any .bundle file counts, whatever its package, while manifests and signatures need the
        // package prefix: for package Main, Main_x.manifest matches and Other_x.manifest does not.
        const bool ours = name.ends_with(".bundle") ||
                          (name.starts_with(package + "_") &&
                           (name.ends_with(".manifest") || name.ends_with(".manifest.sig")));
        if (ours && std::find(keep.begin(), keep.end(), name) == keep.end()) {
            std::error_code ignored;
            fs::remove(item.path(), ignored);
        }
    }
}

// The table is shared by the packages of one application: the rows of this package are replaced
// and the rows of others are kept. A missing file starts a new table; an unreadable one stops the
// build, so that its rows are not overwritten.
void WriteBuiltinTable(const fs::path& file, const packages::Manifest& manifest,
                       const std::vector<StoredBundle>& bundles) {
    BuildinFileManifest table;
    std::error_code error;
    if (fs::exists(file, error)) {
        const std::vector<std::uint8_t> bytes = ReadInputFile(file);
        try {
            table =
                BuildinFileManifest::FromJson(nlohmann::json::parse(bytes.begin(), bytes.end()));
        } catch (const std::exception& e) {
            throw BuildError(file.string() +
                             ": the existing built-in file table is unreadable: " + e.what());
        }
    }
    std::erase_if(table.BuildinFiles,
                  [&](const auto& e) { return e.PackageName == manifest.package; });
    for (const StoredBundle& bundle : bundles)
        if (bundle.builtin)
            table.BuildinFiles.push_back(
                {manifest.package, bundle.entry.fileName, std::to_string(bundle.entry.crc)});
    std::sort(table.BuildinFiles.begin(), table.BuildinFiles.end(),
              [](const auto& a, const auto& b) {
                  // Orders by package, then by file name within a package, so the output does not
                  // depend on which package was built last.
                  return std::tie(a.PackageName, a.FileName) < std::tie(b.PackageName, b.FileName);
              });
    // ordered_json keeps the keys in the order given here, where plain json would sort them by
    // name.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& e : table.BuildinFiles)
        list.push_back(
            {{"PackageName", e.PackageName}, {"FileName", e.FileName}, {"FileCRC32", e.FileCRC32}});
    WriteOutputFile(file, nlohmann::ordered_json{{"BuildinFiles", list}}.dump(2) + "\n");
}

}  // namespace

BuildResult BuildPackage(const BuildOptions& options) {
    const BuildDescription description = ReadBuildDescription(options.source, options.added);
    const std::string descriptionPath = (options.source / "package.json").string();

    // Checked before any bundle is made, so a mistyped name fails without touching the output
    // folder.
    if (options.ship)
        for (const std::string& name : *options.ship)
            if (std::none_of(description.bundles.begin(), description.bundles.end(),
                             [&](const SourceBundle& b) { return b.name == name; }))
                throw BuildError(descriptionPath + ": --ship names no bundle '" + name + "'");
    std::vector<StoredBundle> bundles;
    for (const SourceBundle& source : description.bundles) {
        // The scratch file lies in the output folder under a dotted name: bundle ui uses
        // .ui.archive.
        bundles.push_back(MakeBundle(source, options.out / ("." + source.name + ".archive")));
        // Sets the flag both ways: with a ship list of just a, a bundle b marked builtin loses the
        // mark.
        if (options.ship)
            bundles.back().builtin = std::find(options.ship->begin(), options.ship->end(),
                                               source.name) != options.ship->end();
    }

    BuildResult result;
    // A reference into result, so filling it fills what is returned.
    packages::Manifest& manifest = result.manifest;
    manifest.package = description.package;
    manifest.version = description.version;
    // Bundles keep the description's order in the manifest; only the assets are sorted below.
    for (const StoredBundle& bundle : bundles) {
        manifest.bundles.push_back(bundle.entry);
        if (bundle.builtin) result.builtinFiles.push_back(bundle.entry.fileName);
    }
    for (const SourceBundle& source : description.bundles)
        for (const SourceAsset& asset : source.assets)
            manifest.assets.push_back({asset.location, asset.type, source.name, asset.entry});
    std::sort(manifest.assets.begin(), manifest.assets.end(),
              [](const auto& a, const auto& b) { return a.location < b.location; });

    // Serialised once: this same string is checked, signed and written to both folders, since a
    // signature holds only for the exact bytes.
    result.manifestJson = packages::WriteManifestJson(manifest);
    // What the application will refuse, the build refuses first (cycles, bad locations, ...).
    try {
        packages::ReadManifestJson(result.manifestJson, descriptionPath, manifest.package);
    } catch (const packages::PackageFormatError& error) {
        throw BuildError(error.what());
    }
    std::optional<packages::SignatureBytes> signature;
    if (options.key) signature = packages::Sign(*options.key, Bytes(result.manifestJson));

    // Bundles go out before the manifest that names them, so a reader who starts from the new
    // version file finds them in place.
    for (const StoredBundle& bundle : bundles)
        WriteOutputFile(options.out / bundle.entry.fileName, bundle.bytes);
    WriteVersionFiles(options.out, manifest, result.manifestJson, signature);

    if (options.app) {
        const fs::path packaged = *options.app / "packaged" / manifest.package;
        // The names listed here survive the clearing; a signature is listed only when this build
        // made one, so an older one is removed.
        std::vector<std::string> keep = result.builtinFiles;
        keep.push_back(packages::ManifestFileName(manifest.package, manifest.version));
        if (signature)
            keep.push_back(packages::SignatureFileName(manifest.package, manifest.version));
        ClearPackagedFolder(packaged, manifest.package, keep);
        for (const StoredBundle& bundle : bundles)
            if (bundle.builtin) WriteOutputFile(packaged / bundle.entry.fileName, bundle.bytes);
        WriteVersionFiles(packaged, manifest, result.manifestJson, signature);
        WriteBuiltinTable(*options.app / "resources" / "BuildinFileManifest.json", manifest,
                          bundles);
    }
    return result;
}

}  // namespace packagebuilder
