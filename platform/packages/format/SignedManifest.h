#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/packages/format/Manifest.h"
#include "platform/packages/format/Signature.h"

namespace packages {

// Checks the detached signature of `json` with `key`, then reads it as ReadManifestJson does. For
// large manifests the two run side by side. PackageFormatError ("<source>: the manifest's
// signature does not match the package key") when the signature fails, whatever the text holds;
// otherwise the reader's errors.
Manifest ReadSignedManifestJson(std::string_view json, std::span<const std::uint8_t> signature,
                                const PublicKey& key, std::string_view source,
                                std::string_view expectedPackage = {});

}  // namespace packages
