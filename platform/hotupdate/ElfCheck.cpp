/*
 * Walks an ELF image from the outside in: identification bytes, file header, program header table,
 * then the loadable segments. Each stage proves the range that the next one reads, so the order of
 * the checks matters. The first failure ends the walk and comes back as a fault with a text for
 * the caller to report; no state is kept.
 */
#include "platform/hotupdate/ElfCheck.h"

#include <elf.h>

#include <cstring>

namespace hotupdate {

namespace {

// Copies the value out because the offset need not be aligned for T. There is no bounds check
// here, so callers prove the range first.
template <class T>
T ReadAt(std::span<const std::uint8_t> bytes, std::uint64_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// offset + count * size <= limit, without overflow.
bool Fits(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t limit) {
    // Subtracting and dividing keep the sum from wrapping. With offset 64, size 56 and limit 200,
    // 136 / 56 gives 2, so two entries fit and three do not.
    if (offset > limit) return false;
    if (size != 0 && count > (limit - offset) / size) return false;
    return true;
}

ElfProblem Problem(ModuleLoadFault fault, std::string text) {
    return ElfProblem{fault, std::move(text)};
}

}  // namespace

std::uint16_t NativeMachine() {
#if defined(__x86_64__)
    return EM_X86_64;
#elif defined(__aarch64__)
    return EM_AARCH64;
#elif defined(__riscv) && __riscv_xlen == 64
    return EM_RISCV;
#elif defined(__powerpc64__)
    return EM_PPC64;
#elif defined(__s390x__)
    return EM_S390;
#else
#error "the code loader does not know this machine's ELF number"
#endif
}

std::optional<ElfProblem> CheckSharedObject(std::span<const std::uint8_t> bytes) {
    // The length test runs first, so the identification bytes indexed below exist.
    if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
        return Problem(ModuleLoadFault::NotSharedObject, "it is not an ELF file");
    if (bytes[EI_CLASS] != ELFCLASS64)
        return Problem(ModuleLoadFault::WrongArchitecture, "it is not a 64-bit ELF file");
    if (bytes[EI_DATA] != ELFDATA2LSB)
        return Problem(ModuleLoadFault::WrongArchitecture, "it is not a little-endian ELF file");
    if (bytes.size() < sizeof(Elf64_Ehdr))
        return Problem(ModuleLoadFault::Truncated, "it ends inside its ELF header");
    const auto header = ReadAt<Elf64_Ehdr>(bytes, 0);
    if (header.e_type != ET_DYN)
        return Problem(
            ModuleLoadFault::NotSharedObject,
            "it is an ELF file of type " + std::to_string(header.e_type) + ", not a shared object");
    if (header.e_machine != NativeMachine())
        return Problem(ModuleLoadFault::WrongArchitecture,
                       "it is built for ELF machine " + std::to_string(header.e_machine) +
                           ", this process runs on machine " + std::to_string(NativeMachine()));
    // The loop below steps by sizeof(Elf64_Phdr), so a table with another entry size would be
    // misread.
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(Elf64_Phdr))
        return Problem(ModuleLoadFault::NotSharedObject, "it has no usable program headers");
    if (!Fits(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), bytes.size()))
        return Problem(ModuleLoadFault::Truncated, "it ends inside its program headers");
    bool loadable = false;
    for (std::uint16_t i = 0; i < header.e_phnum; ++i) {
        const auto segment =
            ReadAt<Elf64_Phdr>(bytes, header.e_phoff + std::uint64_t{i} * sizeof(Elf64_Phdr));
        if (segment.p_type != PT_LOAD) continue;
        loadable = true;
        // The size in the file counts here, not the size in memory, which may be larger because
        // the loader zero-fills the rest.
        if (!Fits(segment.p_offset, 1, segment.p_filesz, bytes.size()))
            return Problem(ModuleLoadFault::Truncated,
                           "it ends inside loadable segment " + std::to_string(i));
    }
    if (!loadable) return Problem(ModuleLoadFault::NotSharedObject, "it has nothing to load");
    return std::nullopt;
}

}  // namespace hotupdate
