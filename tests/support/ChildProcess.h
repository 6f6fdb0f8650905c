#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Where one standard stream of a child process goes.
class ChildStream {
public:
    // The parent's own stream.
    static ChildStream Inherited() { return ChildStream(Kind::Inherited); }
    static ChildStream Null() { return ChildStream(Kind::Null); }
    // A file, created or emptied first (for output streams).
    static ChildStream ToFile(std::filesystem::path path);
    // A descriptor the caller keeps open until the child has started (a terminal's end, ...).
    static ChildStream Descriptor(int fd);
    // A pipe whose other end the ChildProcess holds (In, Out, Err).
    static ChildStream Piped() { return ChildStream(Kind::Piped); }

private:
    friend class ChildProcess;
    enum class Kind { Inherited, Null, File, Descriptor, Piped };
    explicit ChildStream(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::filesystem::path path_;
    int fd_ = -1;
};

struct ChildOptions {
    ChildStream in = ChildStream::Inherited();
    ChildStream out = ChildStream::Inherited();
    ChildStream err = ChildStream::Inherited();
    // Set (or, with no value, unset) in the child's environment; the rest is the parent's.
    std::map<std::string, std::optional<std::string>> environment = {};
    // Descriptors of the parent's that the child must not keep (the far ends of terminals, ...).
    std::vector<int> closeInChild = {};
};

// What a child wrote to its piped output and error streams.
struct ChildOutput {
    std::string out;
    std::string err;
    bool timedOut = false;  // the deadline came before both streams ended
};

// Reads `out` and `err` (either may be -1) until both end or `timeout` passes.
ChildOutput CollectOutput(int out, int err, std::chrono::milliseconds timeout);

// A program run as a child process, killed and reaped at destruction when still running. Its exit
// code is the exit status, or 128 + the signal that ended it.
class ChildProcess {
public:
    // Starts args[0] (looked up on PATH when it has no "/") with `args`; Started tells whether
    // that worked.
    explicit ChildProcess(std::vector<std::string> args, ChildOptions options = {});
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // The parent's ends of the piped streams; -1 for a stream that is not piped.
    int In() const { return in_; }
    int Out() const { return out_; }
    int Err() const { return err_; }
    // Writes `text` to the piped input (a child that has gone costs no SIGPIPE).
    void Write(const std::string& text);
    void CloseIn();

    // Reads the piped output and error streams until both end or `timeout` passes.
    ChildOutput Collect(std::chrono::milliseconds timeout) {
        return CollectOutput(out_, err_, timeout);
    }
    // The next line of the piped output without its line break; nothing at its end or when none
    // came in time.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);

    void Signal(int signal);
    // The exit code once the child has ended, without waiting.
    std::optional<int> Poll();
    // Waits for the end (-1 when the child never started); `usage` gets the child's resource use.
    int Wait(rusage* usage = nullptr);
    // Waits at most `timeout`; nothing when the child is still running then.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string buffered_;  // read from the output past the last line handed out
    std::optional<int> exitCode_;
};

}  // namespace testsupport
