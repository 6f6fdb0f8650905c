#pragma once

#include <filesystem>

namespace engine {

// Makes a rename into the folder holding `path` durable by syncing that folder (the working folder
// for a bare name). Best effort: some file systems refuse to sync a folder, and the rename itself
// has already succeeded.
void SyncFolderOf(const std::filesystem::path& path);

}  // namespace engine
