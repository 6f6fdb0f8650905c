#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/assets/Bundle.h"
#include "platform/assets/FileStream.h"
#include "platform/tasks/Task.h"

namespace assets {

// A package file the package manager wants loaded.
struct DecryptFileInfo {
    std::string BundleName;              // the name the package build gave it
    std::filesystem::path FileLoadPath;  // where it lies (sandbox cache or packaged files)
    std::uint32_t FileLoadCRC = 0;       // CRC-32 of its content; 0 for none to check
};

// Loads the package files that the encryption service reported as encrypted when the package was
// built; the manager loads every other file plainly. A load may hand back a stream that the
// bundle keeps reading from: the manager then owns it and keeps it open while the bundle is in use
// (null when the load needs none).
class DecryptionService {
public:
    virtual ~DecryptionService() = default;
    virtual BundlePtr LoadBundle(const DecryptFileInfo& fileInfo,
                                 std::shared_ptr<FileStream>& managedStream) = 0;
    // The pending load; `managedStream` is set before this returns.
    virtual tasks::Task<BundlePtr> LoadBundleAsync(const DecryptFileInfo& fileInfo,
                                                   std::shared_ptr<FileStream>& managedStream) = 0;
};

}  // namespace assets
