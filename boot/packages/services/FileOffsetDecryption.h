#pragma once

#include <cstdint>
#include <memory>

#include "platform/assets/DecryptionService.h"

// Loads package files stored behind a 32-byte prefix, straight from the file (no stream to
// hand over: `managedStream` is set to null). A file shorter than the prefix is an
// assets::BundleLoadError.
class FileOffsetDecryption : public assets::DecryptionService {
public:
    assets::BundlePtr LoadBundle(const assets::DecryptFileInfo& fileInfo,
                                 std::shared_ptr<assets::FileStream>& managedStream) override;
    tasks::Task<assets::BundlePtr> LoadBundleAsync(
        const assets::DecryptFileInfo& fileInfo,
        std::shared_ptr<assets::FileStream>& managedStream) override;

    // Where the content starts in the stored file.
    std::uint64_t GetFileOffset() const noexcept { return 32; }
};
