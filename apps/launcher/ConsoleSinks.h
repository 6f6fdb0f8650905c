#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "apps/launcher/Terminal.h"
#include "platform/engine/Console.h"

namespace launcher {

// The engine console on standard error, as each entry is written: "warning: ", "error: ",
// "assert: " or "exception: " before the message (plain entries have none), warnings in yellow
// and the three others in red when the terminal's colours are on. Exception and assert entries
// carry their stack below them; the log file has the stacks of the others.
class TerminalConsoleSink final : public engine::ConsoleSink {
public:
    explicit TerminalConsoleSink(std::shared_ptr<Terminal> terminal);
    void Write(const engine::LogEntry& entry) override;

    // The text written for `entry`, with or without colour codes.
    static std::string Format(const engine::LogEntry& entry, bool colours);

private:
    std::shared_ptr<Terminal> terminal_;
};

// The engine console appended to a file, one entry per line with the local time and the kind:
//   2024-05-01 09:30:12.345 [Warning] message
// Continuation lines of the message and the entry's stack follow, indented. Written through at
// once, so the file is complete up to the last entry if the process dies.
class LogFileSink final : public engine::ConsoleSink {
public:
    // Opens (or creates) the file for appending; Opened() tells whether that worked.
    explicit LogFileSink(const std::filesystem::path& file);

    bool Opened() const { return file_ != nullptr; }
    const std::filesystem::path& Path() const { return path_; }

    void Write(const engine::LogEntry& entry) override;
    // A line of the launcher's own (run start, exit reason), marked "[Launcher]".
    void Note(std::string_view text);

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    void Append(std::string_view kind, std::string_view message, std::string_view stack);

    std::filesystem::path path_;
    std::unique_ptr<std::FILE, Closer> file_;
    std::mutex mutex_;  // Note runs outside the console's lock
};

}  // namespace launcher
