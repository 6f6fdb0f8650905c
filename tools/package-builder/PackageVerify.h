#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/packages/format/Signature.h"

namespace packagebuilder {

struct VerifyOptions {
    std::filesystem::path
        dir;  // a builder output, a packaged package folder or a host version folder
    std::string package;
    std::optional<packages::PublicKey> key;  // the signature is checked only with a key
};

struct VerifyReport {
    std::string version;             // from the version file ("" when unreadable)
    std::size_t bundlesChecked = 0;  // present and fully checked
    std::size_t bundlesAbsent = 0;   // listed but not in the folder (e.g. not shipped)
    bool signatureChecked = false;
    std::vector<std::string> problems;  // one line each; none means the folder is sound
    bool Ok() const { return problems.empty(); }
};

// Checks the version file, the manifest (and its signature with a key) and every bundle present:
// size, CRC-32, SHA-256, and that it opens as an archive holding its assets. Problems are
// collected, not thrown; BuildError only for an unusable package name.
VerifyReport VerifyPackage(const VerifyOptions& options);

}  // namespace packagebuilder
