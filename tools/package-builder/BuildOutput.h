#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace packagebuilder {

// Writes the whole file through a temporary beside it and a rename, so that a reader never sees
// half a file; the folder is made when missing. OutputError when it cannot.
void WriteOutputFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void WriteOutputFile(const std::filesystem::path& path, std::string_view text);

// The whole file; BuildError naming it when it cannot be read.
std::vector<std::uint8_t> ReadInputFile(const std::filesystem::path& path);

}  // namespace packagebuilder
