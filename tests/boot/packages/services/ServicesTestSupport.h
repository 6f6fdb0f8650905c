#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace servicestest {

using Bytes = std::vector<std::uint8_t>;

// `size` bytes that every byte value shows up in (for sizes of 256 and more) and that repeat no
// short period, so a shifted or misplaced byte shows.
inline Bytes Pattern(std::size_t size, unsigned seed = 7) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = i < 256 ? static_cast<std::uint8_t>(i) : static_cast<std::uint8_t>(random());
    return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
    const std::string text = testsupport::ReadFile(path);
    return Bytes(text.begin(), text.end());
}

// Sizes around the loader's 1024-byte buffer and the 32-byte prefix, and one of several MiB.
inline const std::vector<std::size_t>& FileSizes() {
    static const std::vector<std::size_t> sizes = {0,    1,    31,   32,   33,
                                                   1023, 1024, 1025, 4096, 3 * 1024 * 1024 + 7};
    return sizes;
}

}  // namespace servicestest
