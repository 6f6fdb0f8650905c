#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Read-only access to the files packaged with the application (Application::PackagedFilesPath()
// at the moment Open() runs). Paths are relative, "/"-separated, without "." or ".." parts; a path
// that would leave the folder (also through a link) reads as missing. Open or closed for each
// engine apart, closed when it starts (while no engine runs, in the no-engine state:
// Engine::StateOrFallback). Main thread only.
class PackagedFiles {
public:
    // Takes the running application's packaged files folder; again on every call.
    static void Open();
    static bool IsOpen();
    // "" while not open.
    static const std::filesystem::path& Root();

    static bool Exists(std::string_view relativePath);
    // The file's bytes; nothing when it is missing, unreadable, refused or not open.
    static std::optional<std::string> ReadAllBytes(std::string_view relativePath);

    // Back to closed.
    static void Close();
};

}  // namespace engine
