/*
 * Turns the command line into options and finds the application folder when none is given.
 * ParseOptions walks the arguments once, splits off or fetches a value where the option takes one,
 * and gives up at the first argument it cannot use, with a one-line reason. The number parsers
 * accept a text only as a whole and leave their output alone otherwise. The folder search returns
 * only a folder that passes the same test the launcher applies to a given one.
 */
#include "apps/launcher/LauncherOptions.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace launcher {
namespace {

bool ParseCount(std::string_view text, std::int64_t& out) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters such as "12x", and ec reports a number too large
    // for 64 bits. from_chars skips no blanks and takes no plus sign, so " 5" and "+5" fail too.
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return false;
    out = value;
    return true;
}

bool ParseSeconds(std::string_view text, double& out) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads "inf" and "nan" as valid numbers. A comparison with 0 would let both
    // through, so finiteness is tested on its own.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value <= 0.0)
        return false;
    out = value;
    return true;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string_view>& args) {
    ParsedOptions parsed;
    LauncherOptions& o = parsed.options;
    // Returns a copy of the result with the reason filled in. Options read before the error stay
    // set, so the caller has to look at error first.
    auto fail = [&](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Only long options are split, and at the first "=": "--app=a=b" gives the value "a=b",
        // while "-y=1" stays whole and ends as an unknown option.
        if (arg.starts_with("--")) {
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        }
        const bool takesValue =
            name == "--app" || name == "--data" || name == "--frames" || name == "--seconds";
        if (!takesValue && inlineValue) {
            return fail("option '" + std::string(name) + "' takes no value");
        }
        std::string_view value;
        if (takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Moves the index on, so the value is not read again as an option. Whatever
                // follows is taken, even if it starts with a dash: "--app --yes" names a folder
                // "--yes".
                value = args[++i];
            } else {
                return fail("option '" + std::string(name) + "' needs a value");
            }
            // Catches both "--app=" and an empty next argument; an empty folder would otherwise
            // pass for one not given.
            if (value.empty()) return fail("option '" + std::string(name) + "' needs a value");
        }

        if (name == "--help" || name == "-h") {
            // Parsing goes on after --help, so a wrong argument behind it is still an error. An
            // option given twice keeps its last value.
            o.help = true;
        } else if (name == "--yes" || name == "-y") {
            o.yes = true;
        } else if (name == "--app") {
            o.appFolder = std::filesystem::path(value);
        } else if (name == "--data") {
            o.dataFolder = std::filesystem::path(value);
        } else if (name == "--frames") {
            std::int64_t frames = 0;
            if (!ParseCount(value, frames))
                return fail("--frames needs a whole number above 0, not '" + std::string(value) +
                            "'");
            o.frames = frames;
        } else if (name == "--seconds") {
            double seconds = 0.0;
            if (!ParseSeconds(value, seconds))
                return fail("--seconds needs a number above 0, not '" + std::string(value) + "'");
            o.seconds = seconds;
        } else if (arg.starts_with("-")) {
            return fail("unknown option '" + std::string(arg) + "'");
        } else {
            return fail("unexpected argument '" + std::string(arg) + "'");
        }
    }
    return parsed;
}

std::string UsageText() {
    // The option list and the exit codes are written out by hand here, so a change in ParseOptions
    // or in ExitCode needs the same change in this text. The raw string starts right after the
    // parenthesis, which keeps a blank line from the top.
    return R"(Usage: launcher [options]

Brings the application in --app up to date (boot settings, configuration, version check, asset
packages and their download, code modules) and hands over to its hot-update code. Nothing is
drawn: the start-up screen's status, versions and download progress, and every message box, are
shown on this terminal; the engine console goes to standard error and to <data>/launcher.log.

Options:
  --app DIR        the application folder (resources/ and packaged/); default: the sample
                   application assembled by the build (<build>/samples/app), else ./samples/app
  --data DIR       the persistent data folder (working copies, downloads, stored settings, the
                   log); default: $XDG_DATA_HOME/gameclient, else ~/.local/share/gameclient
  --frames N       stop after N frames
  --seconds S      stop after S seconds of wall time
  -y, --yes        answer every message box with its OK button
  -h, --help       show this text and exit

Message boxes are answered at the terminal (o/ok or c/cancel, then Enter). Without --yes and
with no terminal on standard input, a message box is answered with its cancel button.

Exit codes:
  0  the hot-update code ended the application after the hand-over (or a limit was reached
     after it)
  1  the launcher could not start (no application folder, data folder not writable)
  2  usage error
  3  the boot sequence ended before the hand-over
  4  the application was ended before the hand-over (a quit button, the clear-cache action)
  5  the --frames/--seconds limit was reached before the hand-over

Colours: warnings yellow, errors red, when standard error is a terminal and NO_COLOR is not set.
)";
}

bool IsAppFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // An empty folder is refused first, because "resources" alone would be looked up in the
    // working folder. With ec, a folder that cannot be examined counts as no instead of throwing.
    return !folder.empty() && std::filesystem::is_directory(folder / "resources", ec);
}

std::filesystem::path DefaultAppFolder(const std::filesystem::path& executable,
                                       const std::filesystem::path& workingFolder) {
    if (!executable.empty()) {
        // Three steps up from the file: build/apps/launcher/launcher, then build/apps/launcher,
        // build/apps and build, which gives build/samples/app.
        const std::filesystem::path built =
            executable.parent_path().parent_path().parent_path() / "samples" / "app";
        if (IsAppFolder(built)) return built.lexically_normal();
    }
    // Tried only when the build has no usable sample, so the build's own copy wins over one in the
    // working folder.
    const std::filesystem::path local = workingFolder / "samples" / "app";
    if (IsAppFolder(local)) return local.lexically_normal();
    return {};
}

}  // namespace launcher
