#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace resourcehost {

// The file a request path names under `root` (canonical), or nothing: a path that is not
// absolute, holds "\\", NUL, "." or ".." parts, names no regular file, or leads outside the root
// through a link.
std::optional<std::filesystem::path> ResolveRequestPath(const std::filesystem::path& root,
                                                        std::string_view requestPath);

// What identifies one state of a file to caches.
struct FileValidators {
    std::uint64_t size = 0;
    std::string etag;          // strong: "\"<size>-<mtime ns>-<inode>\"" in hex
    std::string lastModified;  // HTTP-date
};
std::optional<FileValidators> ValidatorsOf(const std::filesystem::path& file);

// A single byte range of a file of `size` bytes.
struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t length = 0;
};

// How a Range header applies to a file of `size` bytes.
struct RangeDecision {
    enum class Kind { Whole, Part, Unsatisfiable } kind = Kind::Whole;
    ByteRange range;
};
// "bytes=a-b", "bytes=a-" and "bytes=-n" give a part (clamped to the file); one that starts past
// the end, or a zero suffix, is unsatisfiable. Headers of another form, and several ranges, are
// answered with the whole file, as a server may.
RangeDecision DecideRange(std::string_view rangeHeader, std::uint64_t size);

// Whether an If-None-Match header matches `etag` (weak comparison, "*" matches anything).
bool NoneMatchHits(std::string_view ifNoneMatch, std::string_view etag);
// Whether an If-Range header lets the Range apply: a strong ETag equal to `etag`, or a date equal
// to `lastModified`.
bool IfRangeHolds(std::string_view ifRange, const FileValidators& validators);

}  // namespace resourcehost
