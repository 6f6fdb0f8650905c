/*
 * Reads whole files into memory and patches the machine field of an ELF header held there, leaving
 * the file on disk unchanged.
 */
#include "tests/platform/hotupdate/ModuleBytes.h"

#include <elf.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace hotupdate::testing {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> WithMachine(std::vector<std::uint8_t> bytes, std::uint16_t machine) {
    // Keeps the write below inside the buffer; only the length is checked, not the ELF magic.
    if (bytes.size() < sizeof(Elf64_Ehdr)) throw std::runtime_error("not an ELF header");
    std::memcpy(bytes.data() + offsetof(Elf64_Ehdr, e_machine), &machine, sizeof machine);
    return bytes;
}

}  // namespace hotupdate::testing
