#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

enum class LogKind { Plain, Warning, Error, Assert, Exception };

// The text of a kind as the stderr sink prints it ("Log", "Warning", "Error", "Assert", "Exception").
std::string_view LogKindName(LogKind kind);

struct LogEntry {
    LogKind kind = LogKind::Plain;
    std::string message;
    std::string stack;  // the writer's call stack, or the exception's own for exception entries
    std::thread::id thread;
};

// Receives every entry, on the thread that wrote it. Sinks are called under the console's lock, one
// entry at a time, so a sink needs no lock of its own; it must not write to the console itself.
class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// "Warning: message" (the plain kind has no prefix) and, for warnings, errors, asserts and exceptions,
// the stack below it.
class StderrSink final : public ConsoleSink {
public:
    void Write(const LogEntry& entry) override;
};

// Keeps every entry; for tests.
class RecordingSink final : public ConsoleSink {
public:
    void Write(const LogEntry& entry) override;

    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Messages(LogKind kind) const;
    std::vector<std::string> AllMessages() const;
    std::size_t Count(LogKind kind) const;
    std::size_t Count() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

// The engine console: the one place log entries go. Safe to call from any thread.
//
// Sinks see each entry at once, on the writing thread. Main-thread listeners (the in-game console
// reads these) are called on the main thread only: an entry written on the main thread is announced
// before the write returns; one written elsewhere waits until the engine's next frame calls
// DeliverPending(). An entry written while a listener runs is announced after the current one.
class Console {
public:
    using Listener = std::function<void(const LogEntry&)>;
    using ListenerId = std::uint64_t;

    static void Log(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Assert(std::string_view message);
    // An exception entry with the writer's stack.
    static void Exception(std::string_view message);
    // An exception entry with the given stack.
    static void Exception(std::string_view message, std::string stack);
    // An exception entry describing `error` (type, message and, for engine exceptions, where it was
    // thrown).
    static void Exception(const std::exception& error);

    static void Write(LogKind kind, std::string_view message, std::string stack);

    // Switches writing on or off; on by default. Off drops entries entirely.
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // Sinks. At start the console has one StderrSink, which ClearSinks() removes.
    static void AddSink(std::shared_ptr<ConsoleSink> sink);
    static void RemoveSink(const std::shared_ptr<ConsoleSink>& sink);
    static void ClearSinks();
    static void ResetSinks();  // back to the single stderr sink

    static ListenerId Subscribe(Listener listener);
    static void Unsubscribe(ListenerId id);

    // Announces entries written on other threads to the main-thread listeners. Main thread only.
    static void DeliverPending();
};

// Installs a recording sink for as long as it lives, and silences stderr meanwhile unless `keepStderr`.
class ScopedConsoleCapture {
public:
    explicit ScopedConsoleCapture(bool keepStderr = false);
    ~ScopedConsoleCapture();
    ScopedConsoleCapture(const ScopedConsoleCapture&) = delete;
    ScopedConsoleCapture& operator=(const ScopedConsoleCapture&) = delete;

    RecordingSink& Sink() { return *sink_; }
    const RecordingSink& Sink() const { return *sink_; }

private:
    std::shared_ptr<RecordingSink> sink_;
    std::vector<std::shared_ptr<ConsoleSink>> saved_;
};

}  // namespace engine
