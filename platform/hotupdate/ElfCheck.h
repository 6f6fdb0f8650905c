#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/hotupdate/ModuleLoadError.h"

namespace hotupdate {

// The ELF machine number of this build (EM_X86_64, EM_AARCH64, ...).
std::uint16_t NativeMachine();

struct ElfProblem {
    ModuleLoadFault fault;
    std::string text;
};

// Whether the bytes are a shared object this process can load: ELF magic, 64-bit, little-endian,
// ET_DYN, this build's machine, and program headers and loadable segments that lie inside the
// bytes. None when they are; checked before the dynamic loader sees the bytes, so that its own
// parser only ever meets a well-formed header.
std::optional<ElfProblem> CheckSharedObject(std::span<const std::uint8_t> bytes);

}  // namespace hotupdate
