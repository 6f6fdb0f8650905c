#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace packages {

// The content of a bundle file (after descrambling): named entries, each an asset's source bytes.
// Layout, all integers little-endian:
//   "GCBUNDL1" (8 bytes), entry count (u32),
//   per entry: name length (u32), name bytes (UTF-8), data offset from the archive start (u64),
//              data size (u64),
//   then the data of every entry.
// An entry name is a relative "/"-separated path with an extension that tells its decoder, e.g.
// "Prefabs/Entrance/HotfixBoot.json" or "Codes/HotfixCode.dll.bytes".
struct ArchiveEntry {
    std::string name;
    std::vector<std::uint8_t> data;
};

// Writes entries in the order given (the builder sorts them by name, so output is reproducible).
std::vector<std::uint8_t> WriteBundleArchive(std::span<const ArchiveEntry> entries);

// A read-only view of an archive. PackageFormatError (naming `source`) for a bad magic, counts or
// lengths that run past the end, overlapping or duplicate entries, or names that are empty,
// absolute, hold "\\", ".." parts or control characters.
class BundleArchive {
public:
    BundleArchive(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::string_view source);

    std::size_t Count() const noexcept { return entries_.size(); }
    bool Contains(std::string_view name) const;
    // The entry's bytes (a view into the archive); PackageFormatError when absent.
    std::span<const std::uint8_t> Data(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    struct Slot {
        std::string name;
        std::uint64_t offset;
        std::uint64_t size;
    };
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    std::vector<Slot> entries_;  // sorted by name
    std::string source_;
};

}  // namespace packages
