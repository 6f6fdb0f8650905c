#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Exceptions.h"

namespace packages {

// A package manifest: what one version of a package holds. Stored as JSON (ManifestJson.h), with a
// detached Ed25519 signature beside it (Signature.h).
//
// Host and folder layout of one package version (`<dir>` is the version's address on a host, or
// the package's folder among the packaged files or in the cache):
//   <dir>/<Package>.version              the latest version text (no line break needed)
//   <dir>/<Package>_<version>.manifest   the manifest (ManifestFileName)
//   <dir>/<Package>_<version>.manifest.sig  its signature: 64 raw bytes (SignatureFileName)
//   <dir>/<bundle file name>             each bundle file (BundleFileName: content-addressed)

inline constexpr int kManifestFormat = 1;

// One package file.
struct BundleEntry {
    std::string name;          // the build's bundle name, e.g. "ui_templates" or "a_gameres_audio"
    std::string fileName;      // BundleFileName(name, sha256)
    std::int64_t size = 0;     // bytes of the stored file (scrambled form where encrypted)
    std::uint32_t crc = 0;     // CRC-32 of the stored file
    std::string sha256;        // lowercase hex SHA-256 of the stored file, 64 characters
    bool encrypted = false;    // stored scrambled: loaded through the decryption service
    std::vector<std::string> dependencies;  // names of bundles loaded before this one
    friend bool operator==(const BundleEntry&, const BundleEntry&) = default;
};

// One asset: where the hot-update code names it, what it decodes to, and where it lies.
struct AssetEntry {
    std::string location;  // e.g. "Assets/HotUpdateResources/Prefabs/Entrance/HotfixBoot"
    std::string type;      // asset type name: "ViewTemplate", "TextAsset", "SettingsAsset",
                           // "Texture", "Sprite", "Font"
    std::string bundle;    // name of the bundle that holds it
    std::string file;      // the entry's name inside the bundle archive (BundleArchive.h)
    friend bool operator==(const AssetEntry&, const AssetEntry&) = default;
};

struct Manifest {
    int format = kManifestFormat;
    std::string package;
    std::string version;
    std::vector<BundleEntry> bundles;  // in the build's order
    std::vector<AssetEntry> assets;    // sorted by location
    friend bool operator==(const Manifest&, const Manifest&) = default;

    // Lookups; null when absent. Linear; callers that look up often build their own index.
    const BundleEntry* FindBundle(std::string_view name) const;
    const AssetEntry* FindAsset(std::string_view location) const;
};

// A manifest, version text, signature or bundle that is malformed or does not match what it
// must. The message says which file and what is wrong.
class PackageFormatError : public engine::Exception {
public:
    using Exception::Exception;
};

// Why a package name, version text or bundle name cannot be used in a file name, or "" when it
// can: empty, longer than 128 bytes, "." or "..", or holding anything but ASCII letters, digits,
// '.', '_' and '-'.
std::string NameProblem(std::string_view text);

// "<package>.version", "<package>_<version>.manifest", that + ".sig".
std::string VersionFileName(std::string_view package);
std::string ManifestFileName(std::string_view package, std::string_view version);
std::string SignatureFileName(std::string_view package, std::string_view version);
// "<bundle name>_<sha256 hex>.bundle": content-addressed, so a host may cache it forever.
std::string BundleFileName(std::string_view bundleName, std::string_view sha256Hex);

// A version file's text trimmed of ASCII white space; PackageFormatError when NameProblem refuses
// it.
std::string ParseVersionText(std::string_view text, std::string_view source);

}  // namespace packages
