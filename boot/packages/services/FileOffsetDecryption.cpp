/*
 * Loads a bundle directly from its file, at once or as a task, by giving the platform loader the
 * expected CRC and the offset where the content starts.
 */
#include "boot/packages/services/FileOffsetDecryption.h"

assets::BundlePtr FileOffsetDecryption::LoadBundle(
    const assets::DecryptFileInfo& fileInfo, std::shared_ptr<assets::FileStream>& managedStream) {
    // Cleared before loading, so no earlier stream stays in the caller's pointer.
    managedStream = nullptr;
    return assets::LoadBundleFromFile(fileInfo.FileLoadPath, fileInfo.FileLoadCRC, GetFileOffset());
}

tasks::Task<assets::BundlePtr> FileOffsetDecryption::LoadBundleAsync(
    const assets::DecryptFileInfo& fileInfo, std::shared_ptr<assets::FileStream>& managedStream) {
    managedStream = nullptr;
    return assets::LoadBundleFromFileAsync(fileInfo.FileLoadPath, fileInfo.FileLoadCRC,
                                           GetFileOffset());
}
