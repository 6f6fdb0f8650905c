#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace hotupdate::testing {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

// A copy of a module's bytes with the ELF machine number replaced.
std::vector<std::uint8_t> WithMachine(std::vector<std::uint8_t> bytes, std::uint16_t machine);

}  // namespace hotupdate::testing
