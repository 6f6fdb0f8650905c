#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace packages::detail {

// "<target>.part": where a file's body goes until it is verified.
std::filesystem::path PartPathOf(const std::filesystem::path& target);
// "<target>.part.meta": what the part file's bytes came with, so that a later try may resume it.
std::filesystem::path MetaPathOf(const std::filesystem::path& target);

// The validator of an interrupted body, and the file it was meant to become. A part file is only
// resumed when both match the file now wanted.
struct PartMeta {
    std::int64_t size = 0;
    std::string sha256;
    std::string validator;  // a strong ETag or a Last-Modified date, sent back as If-Range
    friend bool operator==(const PartMeta&, const PartMeta&) = default;
};

std::string FormatPartMeta(const PartMeta& meta);
// Null when the text is not a complete meta record (e.g. cut short by a kill).
std::optional<PartMeta> ParsePartMeta(const std::string& text);
std::optional<PartMeta> ReadPartMeta(const std::filesystem::path& metaPath);

// "cannot write <path>: <reason>"
std::string WriteErrorText(const std::filesystem::path& path, int error);

// Removes the file if present; errors other than absence are ignored (the next try deals with
// what is left).
void RemoveQuietly(const std::filesystem::path& path);

// A file descriptor written in order. Every failure is kept as a "cannot write" text.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Truncates, or keeps what is there and appends. Empty text when it worked.
    std::string Open(const std::filesystem::path& path, bool append);
    std::string Write(std::span<const std::uint8_t> bytes);
    std::string SyncAndClose();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::filesystem::path& Path() const { return path_; }

private:
    static constexpr off_t kWritebackStep = 8 << 20;
    std::filesystem::path path_;
    int fd_ = -1;
    off_t written_ = 0;  // the file's length
    off_t kicked_ = 0;   // written back from here on is not yet asked for
};

// Writes the meta record (no flush: a record lost or cut short only means starting again).
std::string WritePartMeta(const std::filesystem::path& metaPath, const PartMeta& meta);

// Makes `from` the file `to` and flushes the folder, so that the new name survives a crash.
std::string CommitByRename(const std::filesystem::path& from, const std::filesystem::path& to);
// The rename alone; the folder's flush is the caller's (see GroupFlush).
std::string RenameOnly(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates the folder (and its parents) when missing.
std::string EnsureFolder(const std::filesystem::path& folder);

}  // namespace packages::detail
