/*
 * Reads through the base file stream, then undoes the scrambling with an in-place pass that works
 * in both directions.
 */
#include "boot/packages/services/BundleStream.h"

BundleStream::BundleStream(const std::filesystem::path& path, assets::FileMode mode,
                           assets::FileAccess access, assets::FileShare share)
    : FileStream(path, mode, access, share) {}

BundleStream::BundleStream(const std::filesystem::path& path, assets::FileMode mode)
    : FileStream(path, mode) {}

int BundleStream::Read(std::span<std::uint8_t> array, int offset, int count) {
    const int n = FileStream::Read(array, offset, count);
    // With offset 4 and n 3, only indexes 4 to 6 change; descrambling further would corrupt the
    // caller's other bytes.
    ScrambleInPlace(array.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(n)));
    return n;
}

void ScrambleInPlace(std::span<std::uint8_t> bytes) noexcept {
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(b ^ BundleStream::KEY);
}
