/*
 * Checks a built package folder by following its own chain: the version file gives the version,
 * which names the manifest, which lists the bundles. VerifyPackage stops at an unreadable link or
 * a bad signature, because the later steps rest on it, while a version mismatch or a bad bundle is
 * noted and checking goes on. Read and CheckBundle append to the one VerifyReport passed by
 * reference, and its Ok() is true while nothing has been appended.
 */
#include "tools/package-builder/PackageVerify.h"

#include <memory>
#include <system_error>

#include "boot/packages/services/BundleStream.h"
#include "boot/packages/services/PackageFileBytes.h"
#include "platform/assets/FileStream.h"
#include "platform/packages/format/BundleArchive.h"
#include "platform/packages/format/Digest.h"
#include "platform/packages/format/ManifestJson.h"
#include "tools/package-builder/BuildErrors.h"

namespace packagebuilder {
namespace {

namespace fs = std::filesystem;

// An empty result means the problem has been recorded already, so callers just return the report.
std::optional<std::vector<std::uint8_t>> Read(const fs::path& file, VerifyReport& report) {
    try {
        return ReadPackageFile(file);
    } catch (const assets::FileNotFoundError&) {
        report.problems.push_back(file.string() + ": missing");
    } catch (const std::exception& error) {
        report.problems.push_back(error.what());
    }
    return std::nullopt;
}

void CheckBundle(const fs::path& file, const packages::BundleEntry& bundle,
                 const packages::Manifest& manifest, VerifyReport& report) {
    // A count rather than Ok(), since the report may hold problems from earlier files; growth past
    // this number means this bundle failed.
    const std::size_t before = report.problems.size();
    const auto fail = [&](const std::string& problem) {
        report.problems.push_back(file.string() + ": " + problem);
    };
    try {
        auto bytes = std::make_shared<std::vector<std::uint8_t>>(ReadPackageFile(file));
        const packages::FileDigest digest = packages::DigestOf(*bytes);
        // One chain, so a bundle gets at most one digest problem: when the size is wrong, the
        // CRC-32 and SHA-256 are not reported on top of it.
        if (digest.size != bundle.size)
            fail("size " + std::to_string(digest.size) + ", the manifest says " +
                 std::to_string(bundle.size));
        else if (digest.crc != bundle.crc)
            fail("CRC-32 " + std::to_string(digest.crc) + ", the manifest says " +
                 std::to_string(bundle.crc));
        else if (digest.sha256 != bundle.sha256)
            fail("SHA-256 " + digest.sha256 + ", the manifest says " + bundle.sha256);
        if (report.problems.size() != before) return;

        // Only after the digests, which cover the bytes as stored; the archive reader needs them
        // unscrambled.
        if (bundle.encrypted) ScrambleInPlace(*bytes);
        const packages::BundleArchive archive(bytes, file.string());
        for (const packages::AssetEntry& asset : manifest.assets)
            if (asset.bundle == bundle.name && !archive.Contains(asset.file))
                fail("has no entry '" + asset.file + "' for asset '" + asset.location + "'");
    } catch (const std::exception& error) {
        report.problems.push_back(error.what());
    }
    // A bundle with a problem is not counted, so bundlesChecked and bundlesAbsent can add up to
    // less than the manifest lists.
    if (report.problems.size() == before) ++report.bundlesChecked;
}

}  // namespace

VerifyReport VerifyPackage(const VerifyOptions& options) {
    // The name becomes part of the file names below, so it is checked first; an empty text from
    // NameProblem means it is usable.
    if (const std::string p = packages::NameProblem(options.package); !p.empty())
        throw BuildError("--package '" + options.package + "': the package name " + p);
    VerifyReport report;
    const fs::path versionFile = options.dir / packages::VersionFileName(options.package);
    const auto versionBytes = Read(versionFile, report);
    if (!versionBytes) return report;
    try {
        report.version = packages::ParseVersionText(
            std::string_view(reinterpret_cast<const char*>(versionBytes->data()),
                             versionBytes->size()),
            versionFile.string());
    } catch (const std::exception& error) {
        report.problems.push_back(error.what());
        return report;
    }

    const fs::path manifestFile =
        options.dir / packages::ManifestFileName(options.package, report.version);
    const auto manifestBytes = Read(manifestFile, report);
    if (!manifestBytes) return report;
    const std::string_view text(reinterpret_cast<const char*>(manifestBytes->data()),
                                manifestBytes->size());

    // The signature first: an unsigned or tampered manifest is not even parsed further.
    if (options.key) {
        const fs::path signatureFile =
            options.dir / packages::SignatureFileName(options.package, report.version);
        // With a key given, a missing signature file is a failure, not an unsigned package.
        const auto signature = Read(signatureFile, report);
        if (!signature) return report;
        if (!packages::Verify(*options.key, *manifestBytes, *signature)) {
            report.problems.push_back(signatureFile.string() +
                                      ": the signature does not match the manifest and key");
            return report;
        }
        report.signatureChecked = true;
    }

    packages::Manifest manifest;
    try {
        manifest = packages::ReadManifestJson(text, manifestFile.string(), options.package);
    } catch (const std::exception& error) {
        report.problems.push_back(error.what());
        return report;
    }
    // Recorded without returning, since the bundle list is still usable.
    if (manifest.version != report.version)
        report.problems.push_back(manifestFile.string() + ": holds version '" + manifest.version +
                                  "', the version file says '" + report.version + "'");

    for (const packages::BundleEntry& bundle : manifest.bundles) {
        const fs::path file = options.dir / bundle.fileName;
        std::error_code error;
        // Absence is counted, not reported as a problem: a packaged folder holds just the shipped
        // bundles, though its manifest lists them all.
        if (!fs::exists(file, error)) {
            ++report.bundlesAbsent;
            continue;
        }
        CheckBundle(file, bundle, manifest, report);
    }
    return report;
}

}  // namespace packagebuilder
