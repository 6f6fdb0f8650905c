#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace packages {

// Size, CRC-32 and SHA-256 of a stored package file, computed in one pass.
struct FileDigest {
    std::int64_t size = 0;
    std::uint32_t crc = 0;
    std::string sha256;  // lowercase hex
};

// Incremental: feed bytes in any split, then Finish.
class DigestBuilder {
public:
    DigestBuilder();
    ~DigestBuilder();
    DigestBuilder(const DigestBuilder&) = delete;
    DigestBuilder& operator=(const DigestBuilder&) = delete;
    void Update(std::span<const std::uint8_t> bytes);
    FileDigest Finish();

private:
    struct State;
    std::unique_ptr<State> state_;  // OpenSSL context
};

FileDigest DigestOf(std::span<const std::uint8_t> bytes);
// Reads the whole file in large blocks; assets::IOError / FileNotFoundError when it cannot.
FileDigest DigestOfFile(const std::filesystem::path& file);

}  // namespace packages
