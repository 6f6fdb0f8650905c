#pragma once

#include <string>
#include <string_view>

#include "platform/packages/format/Manifest.h"

namespace packages {

// JSON of a manifest:
// {"format": 1, "package": "Main", "version": "1.0.0",
//  "bundles": [{"name": "...", "file": "...", "size": n, "crc": n, "sha256": "...",
//               "encrypted": false, "dependencies": ["..."]}],
//  "assets": [{"location": "...", "type": "...", "bundle": "...", "file": "..."}]}
//
// Writes the canonical form: keys in the order above, no white space, so the same manifest always
// gives the same bytes (the signature is over these bytes).
std::string WriteManifestJson(const Manifest& manifest);

// Reads and checks a manifest. PackageFormatError (message begins with `source`) for anything
// unsound: not JSON (any parser error, depth beyond 64), another format number, missing or
// mistyped fields, a package name other than `expectedPackage` (when not empty), names that
// NameProblem refuses, a file name other than BundleFileName of its name and hash, a size below 0
// or above 2^40, a hash that is not 64 lowercase hex digits, duplicate bundles or locations,
// a dependency or asset bundle that names no bundle, a dependency cycle, an asset location that is
// empty, absolute, holds "\\", control characters or "." / ".." parts, or an asset file name
// with the same faults.
Manifest ReadManifestJson(std::string_view json, std::string_view source,
                          std::string_view expectedPackage = {});

}  // namespace packages
