/*
 * Turns the command line into one launcher run and each outcome into an exit code.
 */
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "apps/launcher/ExitCode.h"
#include "apps/launcher/Launcher.h"
#include "apps/launcher/LauncherOptions.h"

int main(int argc, char** argv) {
    using launcher::ExitCode;
    // Skips the program name. The views point into argv, which lasts as long as the process.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const launcher::ParsedOptions parsed = launcher::ParseOptions(args);
    // Checked before help, so a bad option next to a help request still ends as a usage error.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "launcher: %s\nTry 'launcher --help'.\n", parsed.error.c_str());
        return launcher::ToInt(ExitCode::Usage);
    }
    if (parsed.options.help) {
        std::fputs(launcher::UsageText().c_str(), stdout);
        return launcher::ToInt(ExitCode::Success);
    }
    std::error_code ec;
    // With ec a failed read gives an empty path instead of an exception, which matters outside the
    // try block.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    try {
        // Built inside the try block, since construction can throw too; run is destroyed before
        // the handler prints.
        launcher::Launcher run(parsed.options, launcher::TerminalStreams::Process(), executable);
        return launcher::ToInt(run.Run());
    } catch (const std::exception& error) {
        // Only the start (engine, first scene) can throw this far: frames report their own
        // failures to the console.
        std::fprintf(stderr, "launcher: %s\n", error.what());
        return launcher::ToInt(ExitCode::CannotStart);
    }
}
