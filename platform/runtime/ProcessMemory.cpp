/*
 * Gathers memory figures from two sources, the allocator's own counters and the kernel's status
 * text for this process, and can ask the allocator to trim.
 */
#include "platform/runtime/ProcessMemory.h"

#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>

namespace engine {

namespace {
// A "Name:   1234 kB" line of /proc/self/status, in bytes.
std::uint64_t StatusBytes(const std::string& status, const std::string& name) {
    std::istringstream lines(status);
    std::string line;
    while (std::getline(lines, line)) {
        // The colon is part of the match, so a longer name with the same start is skipped.
        if (line.rfind(name + ":", 0) != 0) continue;
        std::istringstream fields(line.substr(name.size() + 1));
        std::uint64_t kilobytes = 0;
        if (fields >> kilobytes) return kilobytes * 1024;
    }
    // Also the result when the status file could not be read.
    return 0;
}
}  // namespace

ProcessMemory ProcessMemory::Read() {
    ProcessMemory m;
    const struct mallinfo2 info = mallinfo2();
    // Blocks that malloc maps separately count only in hblkhd, so it is added to both sums.
    m.allocatorReserved = info.arena + info.hblkhd;
    m.allocatorInUse = info.uordblks + info.hblkhd;
    m.allocatorFree = info.fordblks;
    std::ifstream file("/proc/self/status");
    std::stringstream text;
    text << file.rdbuf();
    const std::string status = text.str();
    m.dataSize = StatusBytes(status, "VmData");
    m.residentSize = StatusBytes(status, "VmRSS");
    return m;
}

void ProcessMemory::ReleaseFreeMemory() {
    malloc_trim(0);
}

}  // namespace engine
