/*
 * Builds the stored form of a marked bundle in memory: a zero prefix, then the file's bytes
 * unchanged.
 */
#include "boot/packages/services/FileOffsetEncryption.h"

#include <algorithm>

#include "boot/packages/services/FileOffsetDecryption.h"
#include "boot/packages/services/PackageFileBytes.h"

assets::EncryptResult FileOffsetEncryption::Encrypt(const assets::EncryptFileInfo& fileInfo) {
    if (!IsEncryptedBundleName(fileInfo.BundleName)) return {false, {}};
    const auto file = ReadPackageFile(fileInfo.FilePath);
    // Asked of the loading class so that both sides keep one offset; a 100-byte file becomes 132
    // bytes.
    const auto prefix = static_cast<std::size_t>(FileOffsetDecryption().GetFileOffset());
    std::vector<std::uint8_t> data(file.size() + prefix, 0);
    std::copy(file.begin(), file.end(), data.begin() + static_cast<std::ptrdiff_t>(prefix));
    return {true, std::move(data)};
}
