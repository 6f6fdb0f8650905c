#pragma once

#include <filesystem>

#include "apps/launcher/ExitCode.h"
#include "apps/launcher/LauncherOptions.h"
#include "apps/launcher/Terminal.h"

namespace launcher {

// One run of the launcher: an engine over the application folder and the data folder, the first
// scene with the boot object (GameConfig and Boot), the terminal presenters, and frames on the
// wall clock at the application's target frame rate until the application quits, the boot
// sequence has ended before the hand-over, or a --frames/--seconds limit is reached. The engine
// console goes to standard error and to <data>/launcher.log for the run. Main thread; one run at a
// time.
class Launcher {
public:
    // `executable` locates the default application folder.
    Launcher(LauncherOptions options, TerminalStreams streams, std::filesystem::path executable);

    ExitCode Run();

private:
    LauncherOptions options_;
    TerminalStreams streams_;
    std::filesystem::path executable_;
};

}  // namespace launcher
