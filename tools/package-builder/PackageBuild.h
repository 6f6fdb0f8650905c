#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/packages/format/Manifest.h"
#include "platform/packages/format/Signature.h"
#include "tools/package-builder/BuildDescription.h"

namespace packagebuilder {

struct BuildOptions {
    std::filesystem::path source;  // holds package.json and the asset files
    std::filesystem::path out;     // receives the version file, manifest, signature and bundles
    std::optional<packages::PrivateKey> key;  // signs the manifest when given
    std::vector<AddedFile> added;             // build products ("--add")
    // An application folder: receives packaged/<Package>/ (the bundles that ship with the
    // application, with the version file, manifest and signature) and the built-in file table
    // resources/BuildinFileManifest.json.
    std::optional<std::filesystem::path> app;
    // When given, exactly these bundles ship with the application, whatever the description's
    // "builtin" flags say (one package, two application folders: e.g. everything shipped for
    // offline play, a few bundles for host play). A name that is no bundle is a BuildError.
    std::optional<std::vector<std::string>> ship;
};

struct BuildResult {
    packages::Manifest manifest;
    std::string manifestJson;               // the exact bytes written and signed
    std::vector<std::string> builtinFiles;  // bundle file names that ship with the application
};

// Same input, same bytes out: entries and assets are sorted, nothing records a time, and Ed25519
// signatures are deterministic. BuildError for unusable input, OutputError when writing fails.
BuildResult BuildPackage(const BuildOptions& options);

}  // namespace packagebuilder
