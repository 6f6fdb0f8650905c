/*
 * Creates an in-memory file, fills it and seals it, all in the constructor, which either finishes
 * or throws. The object owns the descriptor; moving hands it over and leaves -1, which the
 * destructor and move assignment skip. The path names the descriptor's number, so it is good only
 * while that descriptor stays open.
 */
#include "platform/hotupdate/MemoryFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace hotupdate {

namespace {

// Reads errno, so it must be called before anything else can overwrite it.
[[noreturn]] void Fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

int CreateSealable(const std::string& name) {
    constexpr unsigned kFlags = MFD_CLOEXEC | MFD_ALLOW_SEALING;
#ifdef MFD_EXEC
    // Kernels that make in-memory files non-executable by default need this asked for
    // explicitly; older ones do not know the flag.
    int fd = memfd_create(name.c_str(), kFlags | MFD_EXEC);
    if (fd >= 0 || errno != EINVAL) return fd;
#endif
    return memfd_create(name.c_str(), kFlags);
}

}  // namespace

MemoryFile::MemoryFile(const std::string& name, std::span<const std::uint8_t> bytes) {
    fd_ = CreateSealable(name);
    if (fd_ < 0) Fail("memfd_create");
    // The destructor does not run when a constructor throws, so the handler closes the descriptor
    // itself.
    try {
        std::size_t written = 0;
        // A write may take fewer bytes than asked, so each pass continues after those already
        // written.
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
            if (n < 0) {
                if (errno == EINTR) continue;
                Fail("write");
            }
            written += static_cast<std::size_t>(n);
        }
        // Sealing has to follow the writes, which it would otherwise block; F_SEAL_SEAL then fixes
        // the set of seals.
        if (fcntl(fd_, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0)
            Fail("F_ADD_SEALS");
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
}

MemoryFile::~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
}

MemoryFile::MemoryFile(MemoryFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

MemoryFile& MemoryFile::operator=(MemoryFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::string MemoryFile::Path() const {
    return "/proc/self/fd/" + std::to_string(fd_);
}

}  // namespace hotupdate
