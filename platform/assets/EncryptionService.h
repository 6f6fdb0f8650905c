#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assets {

// A package file the package build has written and may store encrypted.
struct EncryptFileInfo {
    std::string BundleName;
    std::filesystem::path FilePath;
};

// What the build stores: the encrypted bytes when Encrypted is set (the build marks the file so the
// decryption service loads it), else the file as it is (EncryptedData empty).
struct EncryptResult {
    bool Encrypted = false;
    std::vector<std::uint8_t> EncryptedData;
};

// Build time only: decides per package file whether and how it is stored encrypted.
class EncryptionService {
public:
    virtual ~EncryptionService() = default;
    virtual EncryptResult Encrypt(const EncryptFileInfo& fileInfo) = 0;
};

}  // namespace assets
