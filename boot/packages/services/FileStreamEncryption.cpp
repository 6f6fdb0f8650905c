/*
 * Reads a marked bundle's file whole and scrambles that copy in memory; the source file is
 * untouched and the length stays equal.
 */
#include "boot/packages/services/FileStreamEncryption.h"

#include "boot/packages/services/BundleStream.h"
#include "boot/packages/services/PackageFileBytes.h"

assets::EncryptResult FileStreamEncryption::Encrypt(const assets::EncryptFileInfo& fileInfo) {
    if (!IsEncryptedBundleName(fileInfo.BundleName)) return {false, {}};
    auto data = ReadPackageFile(fileInfo.FilePath);
    ScrambleInPlace(data);
    return {true, std::move(data)};
}
