#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

struct LauncherOptions {
    std::filesystem::path appFolder;   // empty: DefaultAppFolder()
    std::filesystem::path dataFolder;  // empty: the engine's default persistent folder
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    bool yes = false;
    bool help = false;
};

// The options, or the one-line reason they are wrong.
struct ParsedOptions {
    LauncherOptions options;
    std::string error;  // empty when the arguments were understood
};

// Reads the arguments after the program name. Each value option takes its value as the next
// argument or after "=" ("--app DIR", "--app=DIR").
ParsedOptions ParseOptions(const std::vector<std::string_view>& args);

// The --help text.
std::string UsageText();

// The sample application assembled by the build next to the launcher's build folder
// (<build>/samples/app for <build>/apps/launcher/launcher), else "samples/app" below the working
// folder. Empty when neither holds a resources folder.
std::filesystem::path DefaultAppFolder(const std::filesystem::path& executable,
                                       const std::filesystem::path& workingFolder);

// Whether `folder` looks like an application folder (it has resources/).
bool IsAppFolder(const std::filesystem::path& folder);

}  // namespace launcher
