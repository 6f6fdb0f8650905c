#pragma once

#include <cstdint>

namespace engine {

// Memory figures of this process, in bytes. The allocator's figures describe the heap the C++ code
// allocates from; there is no garbage-collected heap, so the process's data segment and resident
// set stand in for the "managed" heap's size and used part.
struct ProcessMemory {
    std::uint64_t allocatorReserved = 0;  // obtained from the system by the allocator
    std::uint64_t allocatorInUse = 0;     // handed out and not yet freed
    std::uint64_t allocatorFree = 0;      // reserved and not in use
    std::uint64_t dataSize = 0;           // the process's data segment (VmData)
    std::uint64_t residentSize = 0;       // the process's resident set (VmRSS)

    static ProcessMemory Read();
    // Gives the allocator's free memory back to the system where it can.
    static void ReleaseFreeMemory();
};

}  // namespace engine
