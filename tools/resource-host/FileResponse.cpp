/*
 * Works out how a request for a file should be answered, using only strings and file metadata. A
 * request path is resolved to a regular file under the root, and that file's size, modification
 * time and inode become its validators. NoneMatchHits and IfRangeHolds compare those validators
 * with what the client sent, while DecideRange needs only the size. No state is kept between
 * calls.
 */
#include "tools/resource-host/FileResponse.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <ctime>

namespace resourcehost {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<std::uint64_t> Number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "12x" stops early, "-1" does not parse as unsigned, and a
    // value past 64 bits reports an error. All three give nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string Hex(std::uint64_t value) {
    char buffer[32];
    // A 64-bit value needs at most 16 hex digits, so the buffer cannot run out.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    return std::string(buffer, end);
}

}  // namespace

std::optional<std::filesystem::path> ResolveRequestPath(const std::filesystem::path& root,
                                                        std::string_view requestPath) {
    if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
    if (requestPath.find('\\') != std::string_view::npos ||
        requestPath.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::filesystem::path relative;
    std::string_view rest = requestPath.substr(1);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // Empty parts from doubled or trailing slashes are dropped, so "/a//b/" resolves like
        // "/a/b".
        if (part.empty()) continue;
        if (part == "." || part == "..") return std::nullopt;
        relative /= std::string(part);
    }
    if (relative.empty()) return std::nullopt;
    std::error_code error;
    // Links are resolved before the containment check below, which therefore sees where the file
    // really lies. A missing file is an error here.
    const std::filesystem::path file = std::filesystem::canonical(root / relative, error);
    if (error) return std::nullopt;
    // Compares whole path components: with root /srv/www, the file /srv/www2/x differs at the
    // third name, where a plain string prefix would match.
    const auto [end, _] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (end != root.end()) return std::nullopt;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return file;
}

std::optional<FileValidators> ValidatorsOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    FileValidators validators;
    validators.size = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t nanoseconds =
        static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1'000'000'000u +
        static_cast<std::uint64_t>(info.st_mtim.tv_nsec);
    // The inode tells apart a replacement file that has the same size and modification time.
    validators.etag = std::string("\"").append(Hex(validators.size)) + "-" + Hex(nanoseconds) +
                      "-" + Hex(static_cast<std::uint64_t>(info.st_ino)) + "\"";
    std::tm utc{};
    const std::time_t seconds = info.st_mtim.tv_sec;
    gmtime_r(&seconds, &utc);
    char date[64];
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    validators.lastModified = date;
    return validators;
}

RangeDecision DecideRange(std::string_view header, std::uint64_t size) {
    header = Trim(header);
    if (!header.starts_with("bytes=")) return {};
    const std::string_view range = Trim(header.substr(6));
    if (range.find(',') != std::string_view::npos) return {};
    const std::size_t dash = range.find('-');
    if (dash == std::string_view::npos) return {};
    const std::string_view firstText = Trim(range.substr(0, dash));
    const std::string_view lastText = Trim(range.substr(dash + 1));
    if (firstText.empty()) {
        const auto suffix = Number(lastText);
        if (!suffix) return {};
        if (*suffix == 0 || size == 0) return {RangeDecision::Kind::Unsatisfiable, {}};
        // A suffix longer than the file means all of it: "bytes=-500" of 200 bytes gives first 0,
        // length 200.
        const std::uint64_t length = std::min(*suffix, size);
        return {RangeDecision::Kind::Part, {size - length, length}};
    }
    const auto first = Number(firstText);
    if (!first) return {};
    // For an empty file the 0 is only a placeholder, since every first position then fails the
    // size check below.
    std::uint64_t last = size == 0 ? 0 : size - 1;
    if (!lastText.empty()) {
        const auto given = Number(lastText);
        if (!given || *given < *first) return {};
        // "bytes=900-2000" of 1000 bytes ends at 999, giving a length of 100.
        last = std::min(*given, last);
    }
    if (*first >= size) return {RangeDecision::Kind::Unsatisfiable, {}};
    return {RangeDecision::Kind::Part, {*first, last - *first + 1}};
}

bool NoneMatchHits(std::string_view header, std::string_view etag) {
    const auto opaque = [](std::string_view tag) {
        tag = Trim(tag);
        if (tag.starts_with("W/")) tag.remove_prefix(2);
        return tag;
    };
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        const std::string_view tag = Trim(header.substr(0, comma));
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
        // Dropping "W/" on both sides makes the comparison weak. Empty list items are skipped.
        if (tag == "*" || (!tag.empty() && opaque(tag) == opaque(etag))) return true;
    }
    return false;
}

bool IfRangeHolds(std::string_view header, const FileValidators& validators) {
    header = Trim(header);
    if (header.starts_with("W/")) return false;  // a weak tag never allows a range
    if (header.starts_with("\"")) return header == validators.etag;
    // Dates are compared as text, so even a later date, or the same time written differently, does
    // not hold.
    return header == validators.lastModified;
}

}  // namespace resourcehost
