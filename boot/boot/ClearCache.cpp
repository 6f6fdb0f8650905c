// The clear-cache action's answer: everything it deletes lies in the persistent data folder, and
// each path is checked to be there before anything is removed, so a bad folder setting (an empty
// or relative path, a link planted in place of the sandbox's parent) can never reach other files.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "boot/boot/Boot.h"
#include "boot/config/GameConfig.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/StoredSettings.h"
#include "platform/net/DownloadFiles.h"

namespace {

namespace fs = std::filesystem;

std::function<void()>& AssetsShutdown() {
    static std::function<void()> shutdown;
    return shutdown;
}

// The persistent data folder as it really is on disk, or nothing when it is no usable absolute
// folder.
std::optional<fs::path> PersistentRoot() {
    const fs::path& root = engine::Application::PersistentDataPath();
    if (root.empty() || !root.is_absolute()) return std::nullopt;
    std::error_code error;
    const fs::path real = fs::weakly_canonical(root, error);
    if (error) return std::nullopt;
    return real;
}

// True when `path` names an entry directly inside the persistent data folder: its parent, with
// every link resolved, is the folder itself, and its own name is the one asked for (the entry
// itself is not resolved, so a link there is removed as a link).
bool DirectlyInside(const fs::path& root, const fs::path& path, const fs::path& name) {
    if (path.filename() != name) return false;
    std::error_code error;
    const fs::path parent = fs::weakly_canonical(path.parent_path(), error);
    return !error && parent == root;
}

void Refuse(const std::string& what, const fs::path& path) {
    engine::Console::Error("Clear cache: " + what + " is not inside the persistent data folder, " +
                           "left in place: " + path.string());
}

void DeleteSandbox(const fs::path& root) {
    const fs::path sandbox(Const::GetDefaultSandboxRoot());
    std::error_code error;
    const fs::file_status status = fs::symlink_status(sandbox, error);
    if (error || !fs::exists(status)) return;
    if (!DirectlyInside(root, sandbox, Const::DefaultSandboxFolderName))
        return Refuse("the sandbox folder", sandbox);
    // remove_all never follows links below the folder: a link inside it is removed, its target
    // is not.
    fs::remove_all(sandbox, error);
    if (error)
        engine::Console::Error("Clear cache: could not delete " + sandbox.string() + ": " +
                               error.message());
}

void DeleteWorkingCopy(const fs::path& root) {
    const fs::path file(GameConfig::GetPersistentFile());
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (error || !fs::exists(status)) return;
    if (!DirectlyInside(root, file, GameConfig::ConfigName))
        return Refuse("the configuration working copy", file);
    // A folder under the file's name is no working copy.
    if (fs::is_directory(status)) return;
    fs::remove(file, error);
    if (error)
        engine::Console::Error("Clear cache: could not delete " + file.string() + ": " +
                               error.message());
}

}  // namespace

void Boot::SetAssetsShutdown(std::function<void()> shutdown) {
    AssetsShutdown() = std::move(shutdown);
}

void Boot::OnClearAnswered(bool ok) {
    if (!ok) return;
    engine::StoredSettings::DeleteAll();
    // Written at once: the cleared state must hold even if the process does not end cleanly.
    engine::StoredSettings::Save();
    const auto root = PersistentRoot();
    if (!root)
        engine::Console::Error(
            "Clear cache: the persistent data folder is not an absolute folder, no file deleted: "
            "\"" +
            engine::Application::PersistentDataPath().string() + "\"");
    if (root) DeleteSandbox(*root);
    if (AssetsShutdown()) AssetsShutdown()();
    if (root) DeleteWorkingCopy(*root);
    // Partial files of downloads that a killed run left behind (the application package).
    if (root) net::RemoveStaleDownloadsIn(*root);
    Quit();
}
