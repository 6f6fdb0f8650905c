#pragma once

#include <filesystem>

#include "platform/packages/format/Signature.h"

namespace packagebuilder {

// Makes a key pair and writes its two key files (Signature.h's text form); the private one is
// readable by its owner only (mode 0600). Existing files are not replaced: a signing key that is
// overwritten by mistake cannot be got back. BuildError / OutputError when it cannot.
packages::KeyPair WriteKeyPair(const std::filesystem::path& publicFile,
                               const std::filesystem::path& privateFile);

// BuildError naming the file when it cannot be read or holds no key.
packages::PublicKey ReadPublicKeyFile(const std::filesystem::path& file);
packages::PrivateKey ReadPrivateKeyFile(const std::filesystem::path& file);

}  // namespace packagebuilder
