#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace packages {

// Ed25519 (OpenSSL) over the manifest's exact bytes.
using PublicKey = std::array<std::uint8_t, 32>;
using PrivateKey = std::array<std::uint8_t, 32>;  // the seed
using SignatureBytes = std::array<std::uint8_t, 64>;

struct KeyPair {
    PublicKey publicKey;
    PrivateKey privateKey;
};

KeyPair GenerateKeyPair();
SignatureBytes Sign(const PrivateKey& key, std::span<const std::uint8_t> message);
bool Verify(const PublicKey& key, std::span<const std::uint8_t> message,
            std::span<const std::uint8_t> signature);

// Key files: one line of 64 lowercase hex digits, optionally preceded by comment lines starting
// with '#'. Nothing when the text holds no such key.
std::optional<PublicKey> ParsePublicKey(std::string_view text);
std::optional<PrivateKey> ParsePrivateKey(std::string_view text);
std::string FormatKey(std::span<const std::uint8_t, 32> key, std::string_view comment = {});

}  // namespace packages
