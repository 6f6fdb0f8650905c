#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/hotupdate/CarriedLibraries.h"

namespace hotupdate {

// How a description is compared with the application's library.
enum class MetadataMode {
    // It must describe a carried library, with nothing the format does not know.
    Consistent,
    // It may describe more than the application holds: keys the format does not know are
    // ignored, and a library the application does not carry is accepted.
    SuperSet,
};

std::string_view MetadataModeName(MetadataMode mode);

enum class MetadataResult {
    Ok,
    AlreadyRegistered,    // a description of that library was registered before (this engine)
    BadFormat,            // not a description document
    UnknownLibrary,       // the application carries no library of that name (Consistent mode)
    VersionMismatch,      // carried in another version
    FingerprintMismatch,  // same version, another public interface
};

std::string_view MetadataResultName(MetadataResult result);

// A description of a library that a hot-update build was made against:
//   {"format": 1, "library": "EventDispatcher.dll", "version": "1.0.0", "abi": "<hex>"}
struct LibraryDescription {
    std::string library;
    std::string version;
    std::string abi;  // lower-case hex
};

inline constexpr int kMetadataFormat = 1;

// None when the bytes are not a description (BadFormat); `mode` decides whether unknown keys are.
std::optional<LibraryDescription> ParseLibraryDescription(std::span<const std::uint8_t> bytes,
                                                          MetadataMode mode);
// The document for `library`, as the build writes it.
std::string WriteLibraryDescription(const CarriedLibrary& library);

// Compares a parsed description with the application's table (no registration state).
MetadataResult CompareWithCarried(const LibraryDescription& description, MetadataMode mode);

}  // namespace hotupdate
