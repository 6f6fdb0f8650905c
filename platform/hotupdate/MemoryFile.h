#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace hotupdate {

// An anonymous in-memory file holding a copy of some bytes, sealed against any change once
// written: what the dynamic loader maps is exactly what was checked. Closed with the object.
class MemoryFile {
public:
    // Throws std::system_error when the kernel refuses.
    MemoryFile(const std::string& name, std::span<const std::uint8_t> bytes);
    ~MemoryFile();
    MemoryFile(MemoryFile&& other) noexcept;
    MemoryFile& operator=(MemoryFile&& other) noexcept;
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    int Descriptor() const { return fd_; }
    // "/proc/self/fd/<n>": a path the dynamic loader can open.
    std::string Path() const;

private:
    int fd_ = -1;
};

}  // namespace hotupdate
