#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/FileStream.h"
#include "platform/engine/Exceptions.h"
#include "platform/tasks/Task.h"

namespace assets {

// A package file as loaded: its content bytes (already descrambled by whatever stream delivered
// them) and where they came from. What the content holds is the package manager's business.
class Bundle {
public:
    Bundle(std::filesystem::path source, std::vector<std::uint8_t> content)
        : source_(std::move(source)), content_(std::move(content)) {}

    const std::filesystem::path& Source() const noexcept { return source_; }
    const std::vector<std::uint8_t>& Content() const noexcept { return content_; }

private:
    std::filesystem::path source_;
    std::vector<std::uint8_t> content_;
};

using BundlePtr = std::shared_ptr<const Bundle>;

// A bundle could not be loaded: its content does not match the expected CRC, or its file is too
// short for where the content is said to start.
class BundleLoadError : public engine::Exception {
public:
    using Exception::Exception;
};

// CRC-32 (the common reflected 0xEDB88320 form) of `bytes`.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// Loads a bundle from the rest of `stream` (from its position to its end), reading through a
// buffer of `managedReadBufferSize` bytes, one Read call per buffer. A `crc` other than 0 must
// equal the CRC-32 of the content read (BundleLoadError otherwise); 0 skips the check. Stream
// failures (IOError) pass through.
BundlePtr LoadBundleFromStream(FileStream& stream, std::uint32_t crc,
                               std::uint32_t managedReadBufferSize);

// As above, at the start of the next frame (at once when no scheduler runs). The load shares the
// stream, so it stays valid even if the caller lets go of it first. Failures end the task.
tasks::Task<BundlePtr> LoadBundleFromStreamAsync(std::shared_ptr<FileStream> stream,
                                                 std::uint32_t crc,
                                                 std::uint32_t managedReadBufferSize);

// Loads a bundle from the file at `path`, its content starting `offset` bytes in and running to the
// end. A file shorter than `offset` is a BundleLoadError; a missing one a FileNotFoundError.
BundlePtr LoadBundleFromFile(const std::filesystem::path& path, std::uint32_t crc,
                             std::uint64_t offset);

// As above, at the start of the next frame (at once when no scheduler runs).
tasks::Task<BundlePtr> LoadBundleFromFileAsync(std::filesystem::path path, std::uint32_t crc,
                                               std::uint64_t offset);

}  // namespace assets
