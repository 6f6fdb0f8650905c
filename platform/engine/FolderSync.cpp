/*
 * Flushes a path's parent folder through a short-lived descriptor, reporting no failure.
 */
#include "platform/engine/FolderSync.h"

#include <fcntl.h>
#include <unistd.h>

namespace engine {

void SyncFolderOf(const std::filesystem::path& path) {
    // For "a.txt" parent_path() is empty, which open() would reject.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace engine
