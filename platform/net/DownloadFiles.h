#pragma once

#include <cstdio>
#include <filesystem>
#include <set>

namespace net::detail {

// A download's temporary file: created beside its target under an unpredictable name
// ("<target name>.XXXXXX.part"), exclusively, so that nothing planted under that name (a link
// above all) is ever opened or written through.
struct DownloadFile {
    std::filesystem::path path;
    std::FILE* file = nullptr;  // open for writing; null when it could not be made
};
DownloadFile CreateDownloadFile(const std::filesystem::path& target);

// Flushes `file` to disk and closes it; whether every write and the flush succeeded.
bool FlushAndClose(std::FILE* file);

// Renames the finished temporary file over the target and makes the rename durable (the folder
// is flushed too, best effort). Whether the rename succeeded.
bool MoveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& target);

// Whether `name` is the name of a download's temporary file for the target named `targetName`
// (any target when `targetName` is empty).
bool IsDownloadFileName(const std::filesystem::path& name,
                        const std::filesystem::path& targetName = {});

// Removes the temporary files left in `folder` by downloads of the targets named `targetNames` that
// never ended (a killed process), in one pass over the folder, except those whose file names are
// in `inUse`. Links are removed, never followed.
void RemoveStaleDownloadFilesIn(const std::filesystem::path& folder,
                                const std::set<std::filesystem::path>& targetNames,
                                const std::set<std::filesystem::path>& inUse = {});

}  // namespace net::detail

namespace net {

// Removes every temporary download file directly inside `folder` (the clear-cache action).
void RemoveStaleDownloadsIn(const std::filesystem::path& folder);

}  // namespace net
