#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

// Package files whose bundle name holds this mark (exactly, letter case included) are stored
// encrypted; every other package file is stored plain.
inline constexpr std::string_view kEncryptedBundleMark = "_gameres_audio";

bool IsEncryptedBundleName(std::string_view bundleName) noexcept;

// The whole file; assets::FileNotFoundError or assets::IOError when it cannot be read.
std::vector<std::uint8_t> ReadPackageFile(const std::filesystem::path& path);
