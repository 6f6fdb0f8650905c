/*
 * Wraps a POSIX file descriptor in a stream with a position. The constructor turns mode and access
 * into open flags, opens the file and accepts it only if it is a regular file. The position is
 * kept by the system and not in the object, so Read, Write and Seek all move the same one. Each
 * operation checks that the stream is open before it touches the descriptor, and system failures
 * leave through Fail as exceptions.
 */
#include "platform/assets/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace assets {
namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// ENOENT gets its own type so that callers can tell a missing file from other failures.
// FileNotFoundError derives from IOError, so catching IOError covers both.
[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what, int error) {
    const std::string message = "File " + path.string() + ": " + what + " (" + Reason(error) + ")";
    if (error == ENOENT) throw FileNotFoundError(message);
    throw IOError(message);
}

// Both values are widened before they are added, so two large ints cannot overflow. With 8 bytes,
// offset 6 and count 2 pass, count 3 gives 9 and is refused, and offset 8 with count 0 is allowed.
void CheckRange(std::size_t size, int offset, int count) {
    if (offset < 0 || count < 0)
        throw engine::ArgumentError("FileStream: offset and count must not be negative");
    if (static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > size)
        throw engine::ArgumentError("FileStream: offset " + std::to_string(offset) + " + count " +
                                    std::to_string(count) + " exceeds the array's " +
                                    std::to_string(size) + " bytes");
}

// Combinations that make no sense are refused here, before open could create or empty a file.
int OpenFlags(FileMode mode, FileAccess access) {
    const bool writes = access != FileAccess::Read;
    if (!writes && (mode == FileMode::CreateNew || mode == FileMode::Create ||
                    mode == FileMode::Truncate || mode == FileMode::Append))
        throw engine::ArgumentError("FileStream: this file mode needs write access");
    if (mode == FileMode::Append && access != FileAccess::Write)
        throw engine::ArgumentError("FileStream: Append allows write access only");
    // Keeps the descriptor from leaking into programs started with exec.
    int flags = O_CLOEXEC;
    switch (access) {
        case FileAccess::Read:
            flags |= O_RDONLY;
            break;
        case FileAccess::Write:
            flags |= O_WRONLY;
            break;
        case FileAccess::ReadWrite:
            flags |= O_RDWR;
            break;
        default:
            throw engine::ArgumentError("FileStream: unknown file access");
    }
    switch (mode) {
        case FileMode::CreateNew:
            // O_EXCL makes open fail when the file exists, in one step with the creation, so two
            // creators cannot both succeed.
            return flags | O_CREAT | O_EXCL;
        case FileMode::Create:
            return flags | O_CREAT | O_TRUNC;
        case FileMode::Open:
            return flags;
        case FileMode::OpenOrCreate:
            return flags | O_CREAT;
        case FileMode::Truncate:
            return flags | O_TRUNC;
        case FileMode::Append:
            // With O_APPEND the system moves to the end before each write, whatever position Seek
            // has set.
            return flags | O_CREAT | O_APPEND;
    }
    throw engine::ArgumentError("FileStream: unknown file mode");
}

}  // namespace

FileStream::FileStream(const std::filesystem::path& path, FileMode mode, FileAccess access,
                       FileShare share)
    : path_(path), access_(access), share_(share) {
    const int flags = OpenFlags(mode, access);
    int fd;
    // A signal can interrupt open before it finishes; only that case is tried again.
    do {
        fd = ::open(path.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Fail(path, "cannot be opened", errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // The error is picked before close, which may change errno. The descriptor must be closed
        // here because the destructor does not run when a constructor throws.
        const int error = S_ISDIR(info.st_mode) ? EISDIR : (errno ? errno : EINVAL);
        ::close(fd);
        Fail(path, "is not a regular file", error);
    }
    fd_ = fd;
}

// Append has to ask for write access alone, since OpenFlags refuses it with anything else.
FileStream::FileStream(const std::filesystem::path& path, FileMode mode)
    : FileStream(path, mode, mode == FileMode::Append ? FileAccess::Write : FileAccess::ReadWrite,
                 FileShare::Read) {}

FileStream::~FileStream() {
    Close();
}

bool FileStream::CanRead() const noexcept {
    return IsOpen() && access_ != FileAccess::Write;
}

bool FileStream::CanWrite() const noexcept {
    return IsOpen() && access_ != FileAccess::Read;
}

void FileStream::RequireOpen() const {
    if (!IsOpen()) throw IOError("File " + path_.string() + ": the stream is closed");
}

std::int64_t FileStream::Length() const {
    RequireOpen();
    struct stat info {};
    if (::fstat(fd_, &info) != 0) Fail(path_, "size cannot be read", errno);
    return info.st_size;
}

std::int64_t FileStream::Position() const {
    RequireOpen();
    // Moving by zero from the current place reports the position without changing it.
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) Fail(path_, "position cannot be read", errno);
    return at;
}

void FileStream::SetPosition(std::int64_t position) {
    Seek(position, SeekOrigin::Begin);
}

std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
    RequireOpen();
    const int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                       : origin == SeekOrigin::Current ? SEEK_CUR
                                                       : SEEK_END;
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0) Fail(path_, "cannot seek to " + std::to_string(offset), errno);
    return at;
}

int FileStream::Read(std::span<std::uint8_t> array, int offset, int count) {
    CheckRange(array.size(), offset, count);
    RequireOpen();
    if (!CanRead()) throw IOError("File " + path_.string() + ": the stream is not readable");
    int done = 0;
    // One read may give less than asked, so it repeats until count is reached or the file ends.
    // With 4 bytes left and count 10, the first round gives 4, the next gives 0, and the result is
    // 4.
    while (done < count) {
        const ssize_t got =
            ::read(fd_, array.data() + offset + done, static_cast<std::size_t>(count - done));
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail(path_, "cannot be read", errno);
        }
        if (got == 0) break;
        done += static_cast<int>(got);
    }
    return done;
}

void FileStream::Write(std::span<const std::uint8_t> array, int offset, int count) {
    CheckRange(array.size(), offset, count);
    RequireOpen();
    if (!CanWrite()) throw IOError("File " + path_.string() + ": the stream is not writable");
    int done = 0;
    // Continues after a partial write from the first byte not yet written. If a later round fails,
    // the earlier bytes are already in the file.
    while (done < count) {
        const ssize_t put =
            ::write(fd_, array.data() + offset + done, static_cast<std::size_t>(count - done));
        if (put < 0) {
            if (errno == EINTR) continue;
            Fail(path_, "cannot be written", errno);
        }
        done += static_cast<int>(put);
    }
}

void FileStream::Close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    // Marks the stream closed, so a second Close or the destructor cannot close a descriptor
    // number the system has since given to another file.
    fd_ = -1;
}

}  // namespace assets
