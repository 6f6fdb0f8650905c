#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/engine/Exceptions.h"

namespace assets {

// How a file is opened.
enum class FileMode {
    CreateNew = 1,     // a new file; an existing one is an error
    Create = 2,        // a new file, or an existing one emptied
    Open = 3,          // an existing file; a missing one is FileNotFoundError
    OpenOrCreate = 4,  // an existing file, else a new one
    Truncate = 5,      // an existing file, emptied
    Append = 6,        // an existing file or a new one, written at its end; write access only
};

enum class FileAccess { Read = 1, Write = 2, ReadWrite = 3 };

// What other openers of the same file may do meanwhile. This platform has no mandatory share
// modes, so the value is kept for whoever asks but enforces nothing.
enum class FileShare { None = 0, Read = 1, Write = 2, ReadWrite = 3, Delete = 4 };

enum class SeekOrigin { Begin, Current, End };

// A file operation failed: the message names the file and the system's reason.
class IOError : public engine::Exception {
public:
    using Exception::Exception;
};

// A file that must exist does not.
class FileNotFoundError : public IOError {
public:
    using IOError::IOError;
};

// A regular file opened for reading and/or writing at a position. Subclasses may transform what
// Read gives (every read of the stream, by its owner or by a loader, passes through Read).
class FileStream {
public:
    FileStream(const std::filesystem::path& path, FileMode mode, FileAccess access,
               FileShare share);
    // Read and write access (write only for Append), others may read meanwhile.
    FileStream(const std::filesystem::path& path, FileMode mode);
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    const std::filesystem::path& Name() const noexcept { return path_; }
    FileShare Share() const noexcept { return share_; }
    bool IsOpen() const noexcept { return fd_ >= 0; }
    bool CanRead() const noexcept;
    bool CanWrite() const noexcept;
    bool CanSeek() const noexcept { return IsOpen(); }

    std::int64_t Length() const;
    std::int64_t Position() const;
    void SetPosition(std::int64_t position);
    // The new position. A position before the start is an IOError; one past the end is allowed
    // (reads there give nothing).
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin);

    // Reads up to `count` bytes at the position into array[offset] onwards and moves past them;
    // fewer only at the end of the file, 0 there. `offset` and `count` must lie inside `array`
    // (engine::ArgumentError otherwise, with nothing read).
    virtual int Read(std::span<std::uint8_t> array, int offset, int count);
    // Writes array[offset .. offset + count) at the position (at the end for Append).
    void Write(std::span<const std::uint8_t> array, int offset, int count);

    // Further use is an IOError; closing twice is fine.
    void Close() noexcept;

private:
    void RequireOpen() const;

    std::filesystem::path path_;
    FileAccess access_;
    FileShare share_;
    int fd_ = -1;
};

}  // namespace assets
