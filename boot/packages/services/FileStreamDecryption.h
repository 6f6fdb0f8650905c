#pragma once

#include <cstdint>
#include <memory>

#include "platform/assets/DecryptionService.h"

// Loads scrambled package files through a BundleStream, which the package manager then owns.
class FileStreamDecryption : public assets::DecryptionService {
public:
    // Opens the file for reading (others may read too) and hands the stream over through
    // `managedStream` (null when opening fails, whose error passes on), then loads the bundle
    // from it.
    assets::BundlePtr LoadBundle(const assets::DecryptFileInfo& fileInfo,
                                 std::shared_ptr<assets::FileStream>& managedStream) override;
    tasks::Task<assets::BundlePtr> LoadBundleAsync(
        const assets::DecryptFileInfo& fileInfo,
        std::shared_ptr<assets::FileStream>& managedStream) override;

    // The buffer the bundle loader reads the stream through.
    std::uint32_t GetManagedReadBufferSize() const noexcept { return 1024; }

private:
    static std::shared_ptr<assets::FileStream> Open(
        const assets::DecryptFileInfo& fileInfo,
        std::shared_ptr<assets::FileStream>& managedStream);
};
