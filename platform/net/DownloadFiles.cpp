/*
 * Handles a download's temporary file from creation through flush and close to the rename over its
 * target, and clears away those left behind. The link between the two halves is the file name:
 * creation appends a dot, six random characters and the suffix to the target's name, and the
 * cleanup parses the same shape backwards to find the owner. A change to one side must be made to
 * the other.
 */
#include "platform/net/DownloadFiles.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/FolderSync.h"

namespace net::detail {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSuffix = ".part";
constexpr std::size_t kRandomChars = 6;  // what mkostemps fills in

bool IsRandomPart(std::string_view part) {
    if (part.size() != kRandomChars) return false;
    for (const char c : part) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) return false;
    }
    return true;
}

// The target a temporary file's name belongs to, or empty when it is no such name.
std::string_view OwnerOf(std::string_view text) {
    if (!text.ends_with(kSuffix)) return {};
    const std::string_view stem = text.substr(0, text.size() - kSuffix.size());
    // The shortest stem is one character of target name, the dot and the random part, 8 in all.
    // "data.bin.Ab12Cd.part" leaves the stem "data.bin.Ab12Cd" and so the owner "data.bin".
    if (stem.size() < kRandomChars + 2 || stem[stem.size() - kRandomChars - 1] != '.') return {};
    if (!IsRandomPart(stem.substr(stem.size() - kRandomChars))) return {};
    return stem.substr(0, stem.size() - kRandomChars - 1);
}

// `wanted` tells by the owner's name whether a temporary file is to go.
template <class Wanted>
void RemoveMatching(const fs::path& folder, const Wanted& wanted, const std::set<fs::path>& inUse) {
    std::error_code error;
    // A bare file name has an empty parent path, which the iterator could not open; it stands for
    // the current folder.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
    if (error) return;
    // Collected first and removed after the scan, as it is unspecified whether a running iterator
    // notices entries that vanish.
    std::vector<fs::path> stale;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        const fs::path& entry = it->path();
        const std::string name = entry.filename().string();
        const std::string_view owner = OwnerOf(name);
        if (owner.empty() || !wanted(owner) || inUse.contains(entry.filename())) continue;
        // Looks at the link itself, so a link to a directory counts as a link and is removed,
        // while a real directory is left alone.
        const fs::file_status status = it->symlink_status(error);
        if (error || fs::is_directory(status)) continue;
        stale.push_back(entry);
    }
    for (const fs::path& entry : stale) fs::remove(entry, error);
}

}  // namespace

DownloadFile CreateDownloadFile(const fs::path& target) {
    std::string pattern = (target.parent_path() / target.filename()).string() + "." +
                          std::string(kRandomChars, 'X') + std::string(kSuffix);
    // O_CREAT | O_EXCL under a fresh random name: an existing entry, a link included, is never
    // opened.
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(kSuffix.size()), O_CLOEXEC);
    if (fd < 0) return {};
    ::fchmod(fd, 0644);  // as readable as a file the process writes plainly
    // On success the stream owns the descriptor and closes it; on failure it is still ours to
    // close.
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        std::error_code ignored;
        fs::remove(pattern, ignored);
        return {};
    }
    return {fs::path(pattern), file};
}

bool FlushAndClose(std::FILE* file) {
    if (!file) return false;
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    // Each call stands before "&& ok", so it runs even after an earlier failure and the stream is
    // closed in any case. The order matters: fflush hands the buffered bytes to the system, and
    // fsync then puts them on disk.
    ok = ::fsync(::fileno(file)) == 0 && ok;
    return std::fclose(file) == 0 && ok;
}

bool MoveIntoPlace(const fs::path& temporary, const fs::path& target) {
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) return false;
    engine::SyncFolderOf(target);
    return true;
}

bool IsDownloadFileName(const fs::path& name, const fs::path& targetName) {
    const std::string text = name.string();
    const std::string_view owner = OwnerOf(text);
    if (owner.empty()) return false;
    return targetName.empty() || owner == targetName.string();
}

void RemoveStaleDownloadFilesIn(const fs::path& folder, const std::set<fs::path>& targetNames,
                                const std::set<fs::path>& inUse) {
    // The transparent comparison lets the set be searched with a string_view, without building a
    // string for each entry.
    std::set<std::string, std::less<>> names;
    for (const fs::path& target : targetNames)
        if (!target.empty()) names.insert(target.string());
    if (names.empty()) return;
    RemoveMatching(
        folder, [&](std::string_view owner) { return names.contains(owner); }, inUse);
}

}  // namespace net::detail

namespace net {

void RemoveStaleDownloadsIn(const std::filesystem::path& folder) {
    detail::RemoveMatching(folder, [](std::string_view) { return true; }, {});
}

}  // namespace net
