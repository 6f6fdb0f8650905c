/*
 * Keeps an unfinished body and its meta record beside the target file, and turns the finished part
 * into the target by a rename. OutputFile does the writing: Open, any number of Write calls, then
 * SyncAndClose when the bytes must be on the disk, or Close when they need not be. Failures travel
 * as texts, with an empty one for success, while a meta record that is absent or malformed reads
 * as no value.
 */
#include "platform/packages/download/PartFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace packages::detail {

std::filesystem::path PartPathOf(const std::filesystem::path& target) {
    auto path = target;
    // This extends the last path component without adding a separator: "a/b.zip" becomes
    // "a/b.zip.part", in the same folder, so the later rename stays within it.
    path += ".part";
    return path;
}

std::filesystem::path MetaPathOf(const std::filesystem::path& target) {
    auto path = target;
    path += ".part.meta";
    return path;
}

std::string FormatPartMeta(const PartMeta& meta) {
    // The closing line tells a complete record from one a kill cut short.
    return "part-meta 1\nsize " + std::to_string(meta.size) + "\nsha256 " + meta.sha256 +
           "\nvalidator " + meta.validator + "\nend\n";
}

std::optional<PartMeta> ParsePartMeta(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != "part-meta 1") return std::nullopt;
    PartMeta meta;
    bool haveSize = false;
    bool haveSha = false;
    bool haveValidator = false;
    // The fields may come in any order, and a repeated one takes its last value. An unknown key
    // rejects the record, and text after "end" is not looked at.
    while (std::getline(in, line)) {
        if (line == "end") {
            if (!haveSize || !haveSha || !haveValidator || meta.validator.empty())
                return std::nullopt;
            return meta;
        }
        // Only the first blank splits the line, so a value may hold blanks itself, as a date does.
        const auto blank = line.find(' ');
        if (blank == std::string::npos) return std::nullopt;
        const std::string key = line.substr(0, blank);
        const std::string value = line.substr(blank + 1);
        if (key == "size") {
            try {
                std::size_t used = 0;
                meta.size = std::stoll(value, &used);
                // stoll stops quietly at the first character that is no digit, so "12x" is caught
                // by used being 2 and not 3. Text without a number, or one too large, throws
                // instead.
                if (used != value.size() || meta.size < 0) return std::nullopt;
            } catch (const std::exception&) {
                return std::nullopt;
            }
            haveSize = true;
        } else if (key == "sha256") {
            meta.sha256 = value;
            haveSha = true;
        } else if (key == "validator") {
            meta.validator = value;
            haveValidator = true;
        } else {
            return std::nullopt;
        }
    }
    // The text ran out before "end", so even a record with all three fields counts as cut short.
    return std::nullopt;
}

std::optional<PartMeta> ReadPartMeta(const std::filesystem::path& metaPath) {
    std::ifstream in(metaPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return ParsePartMeta(text.str());
}

std::string WriteErrorText(const std::filesystem::path& path, int error) {
    return "cannot write " + path.string() + ": " + std::strerror(error);
}

void RemoveQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

OutputFile::~OutputFile() {
    Close();
}

std::string OutputFile::Open(const std::filesystem::path& path, bool append) {
    // A reused object lets go of its earlier descriptor first, which would otherwise leak.
    Close();
    path_ = path;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    fd_ = ::open(path.c_str(), flags, 0644);
    if (fd_ < 0) return WriteErrorText(path, errno);
    written_ = 0;
    if (append) {
        // Appending starts from the length already there, so written_ counts the whole file and
        // not just this run's bytes.
        const off_t end = ::lseek(fd_, 0, SEEK_END);
        written_ = end > 0 ? end : 0;
    }
    kicked_ = written_;
    return {};
}

std::string OutputFile::Write(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // A write may take only part of the bytes, so the loop goes on from where it stopped; a
        // signal before any byte was taken just repeats the call.
        const ssize_t n = ::write(fd_, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return WriteErrorText(path_, errno);
        }
        // Zero bytes taken sets no errno, and trying again could loop forever, so it is reported
        // as a full disk.
        if (n == 0) return WriteErrorText(path_, ENOSPC);
        data += n;
        left -= static_cast<std::size_t>(n);
        written_ += n;
    }
    // Start the disk on what is there so far, so that the flush before the rename finds little
    // left to write (a large file would otherwise wait for all of it at the end).
    if (written_ - kicked_ >= kWritebackStep) {
        ::sync_file_range(fd_, kicked_, written_ - kicked_, SYNC_FILE_RANGE_WRITE);
        // With writes of 3 MiB, the third brings the gap to 9 MiB, past the 8 MiB step, so
        // writeback starts for bytes 0 to 9 MiB and counting resumes from there.
        kicked_ = written_;
    }
    return {};
}

std::string OutputFile::SyncAndClose() {
    if (fd_ < 0) return {};
    std::string error;
    if (::fsync(fd_) != 0) error = WriteErrorText(path_, errno);
    // Some file systems report a failed delayed write only at close.
    if (::close(fd_) != 0 && error.empty()) error = WriteErrorText(path_, errno);
    // Cleared even after a failed close, so that the destructor does not close the same number
    // again, which another open may have received by then.
    fd_ = -1;
    return error;
}

void OutputFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string WritePartMeta(const std::filesystem::path& metaPath, const PartMeta& meta) {
    OutputFile file;
    if (auto error = file.Open(metaPath, false); !error.empty()) return error;
    const std::string text = FormatPartMeta(meta);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (auto error = file.Write(std::span(bytes, text.size())); !error.empty()) return error;
    file.Close();
    return {};
}

std::string RenameOnly(const std::filesystem::path& from, const std::filesystem::path& to) {
    // An existing `to` is replaced in one step, so readers see either the old file or the new one.
    // Both paths must lie on one file system.
    if (::rename(from.c_str(), to.c_str()) != 0) return WriteErrorText(to, errno);
    return {};
}

std::string CommitByRename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (auto error = RenameOnly(from, to); !error.empty()) return error;
    // A bare file name has an empty parent path, which cannot be opened, so the current folder
    // stands in.
    const auto folder = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on an error means that the rename has happened but may not survive a crash.
    if (fd < 0) return WriteErrorText(folder, errno);
    std::string error;
    if (::fsync(fd) != 0) error = WriteErrorText(folder, errno);
    ::close(fd);
    return error;
}

std::string EnsureFolder(const std::filesystem::path& folder) {
    // An empty path is the parent of a bare file name; there is nothing to create.
    if (folder.empty()) return {};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return "cannot write " + folder.string() + ": " + error.message();
    return {};
}

}  // namespace packages::detail
