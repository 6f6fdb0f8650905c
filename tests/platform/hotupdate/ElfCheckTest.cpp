/*
 * Gives CheckSharedObject an intact module and a row of damaged ones, and compares the fault
 * reported for each. A case carries a function that receives its own copy of the good bytes and
 * returns the damaged version, so cases do not affect one another. The damage ranges from replaced
 * content through single header fields to cuts at chosen offsets.
 */
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/hotupdate/ElfCheck.h"
#include "tests/platform/hotupdate/ModuleBytes.h"

namespace hotupdate {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The file is read once, on first use, and the returned reference stays valid for later tests.
// Callers that change the bytes work on a copy.
const Bytes& GoodModule() {
    static const Bytes bytes = testing::ReadBytes(PROBE_MODULE_GOOD);
    return bytes;
}

TEST(ElfCheckTest, AcceptsARealModuleOfThisMachine) {
    EXPECT_FALSE(CheckSharedObject(GoodModule()).has_value());
}

struct Corruption {
    const char* name;
    std::function<Bytes(Bytes)> apply;
    ModuleLoadFault fault;
};

// T decides how many bytes are overwritten, so it must match the width of the ELF field.
// Elf64_Half writes two bytes for e_type; an int would write four and spoil e_machine behind it.
// The offset plus that width must lie within the bytes.
template <class T>
Bytes Patch(Bytes bytes, std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    return bytes;
}

class ElfCheckRefusalTest : public ::testing::TestWithParam<Corruption> {};

TEST_P(ElfCheckRefusalTest, NamesTheFault) {
    const auto problem = CheckSharedObject(GetParam().apply(GoodModule()));
    ASSERT_TRUE(problem.has_value());
    // Names are compared instead of enum values so that a failure prints readable text.
    EXPECT_EQ(ModuleLoadFaultName(problem->fault), ModuleLoadFaultName(GetParam().fault))
        << problem->text;
    EXPECT_FALSE(problem->text.empty());
}

// Copies the header out because a byte buffer promises no alignment for it; the bytes must hold at
// least a whole header.
Elf64_Ehdr HeaderOf(const Bytes& bytes) {
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

// The length alone can change the fault: four bytes of magic are not a shared object, while 40
// bytes, short of the 64-byte header, are a truncated one.
INSTANTIATE_TEST_SUITE_P(
    Corruptions, ElfCheckRefusalTest,
    ::testing::Values(
        Corruption{"Empty", [](Bytes) { return Bytes{}; }, ModuleLoadFault::NotSharedObject},
        Corruption{"Text",
                   [](Bytes) {
                       const std::string text = "{\"not\": \"a module\"}";
                       return Bytes(text.begin(), text.end());
                   },
                   ModuleLoadFault::NotSharedObject},
        Corruption{"OnlyTheMagic", [](Bytes b) { return Bytes(b.begin(), b.begin() + 4); },
                   ModuleLoadFault::NotSharedObject},
        Corruption{"ThirtyTwoBit",
                   [](Bytes b) { return Patch<std::uint8_t>(b, EI_CLASS, ELFCLASS32); },
                   ModuleLoadFault::WrongArchitecture},
        Corruption{"BigEndian",
                   [](Bytes b) { return Patch<std::uint8_t>(b, EI_DATA, ELFDATA2MSB); },
                   ModuleLoadFault::WrongArchitecture},
        Corruption{"HeaderCut", [](Bytes b) { return Bytes(b.begin(), b.begin() + 40); },
                   ModuleLoadFault::Truncated},
        Corruption{
            "Executable",
            [](Bytes b) { return Patch<Elf64_Half>(b, offsetof(Elf64_Ehdr, e_type), ET_EXEC); },
            ModuleLoadFault::NotSharedObject},
        Corruption{
            "RelocatableObject",
            [](Bytes b) { return Patch<Elf64_Half>(b, offsetof(Elf64_Ehdr, e_type), ET_REL); },
            ModuleLoadFault::NotSharedObject},
        Corruption{"OtherMachine",
                   [](Bytes b) {
                       return testing::WithMachine(
                           std::move(b), NativeMachine() == EM_AARCH64 ? EM_X86_64 : EM_AARCH64);
                   },
                   ModuleLoadFault::WrongArchitecture},
        Corruption{"ProgramHeadersCut",
                   [](Bytes b) {
                       // Keeps the file up to the end of the first program header, so the header
                       // announces more entries than are left.
                       const Elf64_Ehdr h = HeaderOf(b);
                       return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(
                                                               h.e_phoff + sizeof(Elf64_Phdr)));
                   },
                   ModuleLoadFault::Truncated},
        Corruption{"ProgramHeadersPastTheEnd",
                   [](Bytes b) {
                       // This offset is 2^64 - 9. Adding even one 56-byte entry wraps round to 47,
                       // so a check that adds before comparing would take the table as lying
                       // inside the file.
                       return Patch<Elf64_Off>(b, offsetof(Elf64_Ehdr, e_phoff), ~Elf64_Off{0} - 8);
                   },
                   ModuleLoadFault::Truncated},
        Corruption{"LastSegmentCut",
                   [](Bytes b) {
                       const Elf64_Ehdr h = HeaderOf(b);
                       // Becomes the highest file offset at which a loadable segment ends;
                       // segments of other types do not count.
                       std::uint64_t end = 0;
                       for (std::size_t i = 0; i < h.e_phnum; ++i) {
                           Elf64_Phdr p;
                           std::memcpy(&p, b.data() + h.e_phoff + i * sizeof p, sizeof p);
                           if (p.p_type == PT_LOAD) end = std::max(end, p.p_offset + p.p_filesz);
                       }
                       // One byte less than the last segment needs: if it ends at 5000, 4999 bytes
                       // remain. This relies on the module having a loadable segment, as end would
                       // otherwise still be 0.
                       b.resize(end - 1);
                       return b;
                   },
                   ModuleLoadFault::Truncated}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hotupdate
