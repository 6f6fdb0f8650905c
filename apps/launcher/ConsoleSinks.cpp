/*
 * Turns engine console entries into text for two places: coloured lines on the terminal's error
 * stream and timestamped lines in a log file. Both build the whole text of an entry first and hand
 * it over in one call. In the log file, console entries and the launcher's own notes meet in one
 * append routine, whose lock keeps them from mixing.
 */
#include "apps/launcher/ConsoleSinks.h"

#include <chrono>
#include <ctime>

namespace launcher {
namespace {

constexpr std::string_view kYellow = "\033[33m";
constexpr std::string_view kRed = "\033[31m";
constexpr std::string_view kReset = "\033[0m";

std::string_view Prefix(engine::LogKind kind) {
    switch (kind) {
        case engine::LogKind::Plain:
            return "";
        case engine::LogKind::Warning:
            return "warning: ";
        case engine::LogKind::Error:
            return "error: ";
        case engine::LogKind::Assert:
            return "assert: ";
        case engine::LogKind::Exception:
            return "exception: ";
    }
    return "";
}

std::string_view Colour(engine::LogKind kind) {
    switch (kind) {
        case engine::LogKind::Plain:
            return "";
        case engine::LogKind::Warning:
            return kYellow;
        default:
            return kRed;
    }
}

// One clock reading gives both the second and its milliseconds, so the two belong together; 7 ms
// past the second prints as ".007".
std::string LocalTimestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    char full[48];
    // strftime returns 0 when it fails and leaves the buffer unspecified, so its length, not a
    // terminator, bounds what is copied.
    std::snprintf(full, sizeof full, "%.*s.%03d", static_cast<int>(n), text,
                  static_cast<int>(millis));
    return full;
}

// Every line after the first of `text`, indented by four blanks.
void AppendIndented(std::string& out, std::string_view text) {
    // "a\nb\n" gives two indented lines and no blank third, because the text is empty after the
    // last newline.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        out += "    ";
        out += line;
        out += '\n';
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

TerminalConsoleSink::TerminalConsoleSink(std::shared_ptr<Terminal> terminal)
    : terminal_(std::move(terminal)) {}

std::string TerminalConsoleSink::Format(const engine::LogEntry& entry, bool colours) {
    const std::string_view colour = colours ? Colour(entry.kind) : std::string_view();
    std::string text;
    text += colour;
    text += Prefix(entry.kind);
    text += entry.message;
    // The reset comes before the newline, so the stack below stays uncoloured. A warning "low"
    // becomes yellow code, "warning: low", reset code, newline.
    if (!colour.empty()) text += kReset;
    text += '\n';
    const bool withStack =
        entry.kind == engine::LogKind::Exception || entry.kind == engine::LogKind::Assert;
    if (withStack && !entry.stack.empty()) {
        text += entry.stack;
        if (text.back() != '\n') text += '\n';
    }
    return text;
}

void TerminalConsoleSink::Write(const engine::LogEntry& entry) {
    terminal_->Error(Format(entry, terminal_->Streams().errColours));
}

LogFileSink::LogFileSink(const std::filesystem::path& file)
    : path_(file), file_(std::fopen(file.c_str(), "a")) {}

void LogFileSink::Append(std::string_view kind, std::string_view message, std::string_view stack) {
    // If the file could not be opened, entries are dropped silently; Opened() is how the caller
    // finds out.
    if (!file_) return;
    std::string text = LocalTimestamp();
    text += " [";
    text += kind;
    text += "] ";
    const std::size_t firstEnd = message.find('\n');
    text += message.substr(0, firstEnd);
    text += '\n';
    if (firstEnd != std::string_view::npos) AppendIndented(text, message.substr(firstEnd + 1));
    AppendIndented(text, stack);
    // The text is built outside the lock, which covers just the write and the flush.
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), file_.get());
    std::fflush(file_.get());
}

void LogFileSink::Write(const engine::LogEntry& entry) {
    // A plain entry's stack is left out of the file.
    const bool withStack = entry.kind != engine::LogKind::Plain;
    Append(engine::LogKindName(entry.kind), entry.message,
           withStack ? std::string_view(entry.stack) : std::string_view());
}

void LogFileSink::Note(std::string_view text) {
    Append("Launcher", text, {});
}

}  // namespace launcher
