#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/assets/FileStream.h"

// A file stream over a scrambled package file whose reads give the plain bytes. Scrambled files
// have no header and the package file's length: each byte is the plain byte exclusive-or KEY, so a
// read descrambles the same at any position and however reads are split.
class BundleStream : public assets::FileStream {
public:
    // Shared with FileStreamEncryption, which writes the scrambled files.
    static constexpr std::uint8_t KEY = 0x6B;

    BundleStream(const std::filesystem::path& path, assets::FileMode mode,
                 assets::FileAccess access, assets::FileShare share);
    BundleStream(const std::filesystem::path& path, assets::FileMode mode);

    // As the file stream reads, then descrambles exactly the bytes read, in place.
    int Read(std::span<std::uint8_t> array, int offset, int count) override;
};

// b exclusive-or KEY for every byte: scrambles plain bytes and descrambles scrambled ones.
void ScrambleInPlace(std::span<std::uint8_t> bytes) noexcept;
