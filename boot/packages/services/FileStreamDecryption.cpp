/*
 * Opens a descrambling stream over the file and has the bundle loader read through it. Both load
 * methods start with Open, which stores the stream in the caller's pointer and returns it as well.
 */
#include "boot/packages/services/FileStreamDecryption.h"

#include "boot/packages/services/BundleStream.h"

std::shared_ptr<assets::FileStream> FileStreamDecryption::Open(
    const assets::DecryptFileInfo& fileInfo, std::shared_ptr<assets::FileStream>& managedStream) {
    // Dropped first, so that a throwing constructor leaves null here and not a stream from an
    // earlier load.
    managedStream = nullptr;
    managedStream =
        std::make_shared<BundleStream>(fileInfo.FileLoadPath, assets::FileMode::Open,
                                       assets::FileAccess::Read, assets::FileShare::Read);
    return managedStream;
}

assets::BundlePtr FileStreamDecryption::LoadBundle(
    const assets::DecryptFileInfo& fileInfo, std::shared_ptr<assets::FileStream>& managedStream) {
    const auto stream = Open(fileInfo, managedStream);
    return assets::LoadBundleFromStream(*stream, fileInfo.FileLoadCRC, GetManagedReadBufferSize());
}

tasks::Task<assets::BundlePtr> FileStreamDecryption::LoadBundleAsync(
    const assets::DecryptFileInfo& fileInfo, std::shared_ptr<assets::FileStream>& managedStream) {
    auto stream = Open(fileInfo, managedStream);
    // Passed as a shared pointer, because the load may still be reading after this function has
    // returned.
    return assets::LoadBundleFromStreamAsync(std::move(stream), fileInfo.FileLoadCRC,
                                             GetManagedReadBufferSize());
}
