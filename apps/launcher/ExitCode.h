#pragma once

namespace launcher {

// The launcher's exit codes; apps/launcher/README.md and --help list them for users.
enum class ExitCode : int {
    // The hot-update code ended the application after the hand-over, or a --frames/--seconds
    // limit was reached after it; also --help.
    Success = 0,
    // The launcher could not start: no application folder, or the data folder cannot be made.
    CannotStart = 1,
    Usage = 2,
    // The boot sequence ended (a refused download, a failed step, ...) without handing over.
    BootEndedEarly = 3,
    // The application was ended before the hand-over, e.g. by a dialog's quit button or the
    // clear-cache action.
    QuitBeforeHandOver = 4,
    // The --frames/--seconds limit was reached before the hand-over.
    LimitBeforeHandOver = 5,
};

constexpr int ToInt(ExitCode code) {
    return static_cast<int>(code);
}

}  // namespace launcher
