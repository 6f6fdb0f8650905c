/*
 * Starts programs with chosen standard streams and environment, exchanges text with them over
 * pipes, and reaps them. The constructor turns the options into spawn actions and keeps the
 * parent's pipe ends. exitCode_ is shared by the waiting, signalling and destruction code: once it
 * is set the pid has been reaped and is not signalled or waited for again. ReadLine keeps surplus
 * output in buffered_, whereas CollectOutput reads the descriptors directly and does not return
 * that text.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

extern char** environ;

namespace testsupport {
namespace {

// Follows the shell's convention, so SIGKILL (9) gives 137. A status that is neither an exit nor a
// signal death gives -1.
int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The parent's environment with `changes` made.
std::vector<std::string> EnvironmentWith(
    const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        // Changed names are left out here whether set or unset; those with a value are added once
        // below, so a change never leaves two entries for its name.
        if (!changes.contains(name)) entries.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value) entries.push_back(name + "=" + *value);
    return entries;
}

// The pointers lead into the strings' own buffers, so `texts` must stay alive and unmodified while
// they are in use. The final null marks the end of the list for exec.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Truncates to whole milliseconds, so with 0.4 ms to go this is 0 and the callers treat the
// deadline as passed.
std::chrono::milliseconds Left(std::chrono::steady_clock::time_point deadline) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                 std::chrono::steady_clock::now());
}

}  // namespace

ChildStream ChildStream::ToFile(std::filesystem::path path) {
    ChildStream stream(Kind::File);
    stream.path_ = std::move(path);
    return stream;
}

ChildStream ChildStream::Descriptor(int fd) {
    ChildStream stream(Kind::Descriptor);
    stream.fd_ = fd;
    return stream;
}

ChildProcess::ChildProcess(std::vector<std::string> args, ChildOptions options) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Parent ends of the pipes, and the child's ends to close here once it has started.
    int parentEnds[3] = {-1, -1, -1};
    std::vector<int> childEnds;
    const ChildStream* streams[3] = {&options.in, &options.out, &options.err};
    bool ready = true;
    for (int target = 0; target < 3; ++target) {
        const ChildStream& stream = *streams[target];
        switch (stream.kind_) {
            case ChildStream::Kind::Inherited:
                break;
            case ChildStream::Kind::Null:
                posix_spawn_file_actions_addopen(&actions, target, "/dev/null",
                                                 target == 0 ? O_RDONLY : O_WRONLY, 0);
                break;
            case ChildStream::Kind::File:
                posix_spawn_file_actions_addopen(&actions, target, stream.path_.c_str(),
                                                 O_WRONLY | O_CREAT | O_TRUNC, 0644);
                break;
            case ChildStream::Kind::Descriptor:
                posix_spawn_file_actions_adddup2(&actions, stream.fd_, target);
                break;
            case ChildStream::Kind::Piped: {
                int ends[2];
                // Close-on-exec keeps both original ends out of the started program, while the
                // dup2 copy on the standard stream survives. Without the flag the child would hold
                // the write end of its own input and never see end of file.
                if (::pipe2(ends, O_CLOEXEC) != 0) {
                    ready = false;
                    break;
                }
                // The child reads an input pipe's end 0 and writes an output pipe's end 1.
                const int childEnd = target == 0 ? ends[0] : ends[1];
                parentEnds[target] = target == 0 ? ends[1] : ends[0];
                childEnds.push_back(childEnd);
                posix_spawn_file_actions_adddup2(&actions, childEnd, target);
                break;
            }
        }
    }
    // Actions run in the order added, so a descriptor can be duplicated onto a standard stream
    // above and still be closed here.
    for (const int fd : options.closeInChild) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> environment = EnvironmentWith(options.environment);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(environment);
    // posix_spawnp returns an error number and may leave pid_ unspecified on failure, hence the
    // reset. A failed pipe or empty `args` skips the call, and pid_ keeps its initial -1.
    if (ready && !args.empty() &&
        posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, reading the other end cannot reach end of file, so its
    // copies of the child's ends must go.
    for (int fd : childEnds) Close(fd);
    in_ = parentEnds[0];
    out_ = parentEnds[1];
    err_ = parentEnds[2];
    if (pid_ <= 0) {
        CloseIn();
        Close(out_);
        Close(err_);
    }
}

// The source is left with -1 in its pid and descriptors, so its destructor neither kills the child
// nor closes the pipes.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      in_(std::exchange(other.in_, -1)),
      out_(std::exchange(other.out_, -1)),
      err_(std::exchange(other.err_, -1)),
      buffered_(std::move(other.buffered_)),
      exitCode_(std::exchange(other.exitCode_, std::nullopt)) {}

ChildProcess::~ChildProcess() {
    // A child that has ended but was not reaped also comes here: the kill then has no effect, and
    // Wait collects it so that no zombie stays.
    if (pid_ > 0 && !exitCode_) {
        ::kill(pid_, SIGKILL);
        Wait();
    }
    CloseIn();
    Close(out_);
    Close(err_);
}

void ChildProcess::Write(const std::string& text) {
    if (in_ < 0) return;
    // Small inputs fit the pipe's buffer; the child reads them when it asks.
    ::signal(SIGPIPE, SIG_IGN);
    [[maybe_unused]] const ssize_t written = ::write(in_, text.data(), text.size());
}

void ChildProcess::CloseIn() {
    Close(in_);
}

ChildOutput CollectOutput(int out, int err, std::chrono::milliseconds timeout) {
    ChildOutput output;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // poll skips negative descriptors and reports no events for them, which covers a stream that
    // is not piped and one marked finished below. Waiting on both at once keeps the child from
    // blocking on a full pipe while the other is read.
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* sinks[2] = {&output.out, &output.err};
    int open = (out >= 0) + (err >= 0);
    while (open > 0) {
        const auto left = Left(deadline);
        if (left.count() <= 0) {
            output.timedOut = true;
            break;
        }
        const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                sinks[i]->append(chunk, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // A terminal whose last writer has gone answers EIO rather than end of file.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    return output;
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // One read may bring several lines, so the buffer is searched first. After reading
        // "a\nb\nc", this call returns "a", the next returns "b" without reading, and "c" stays
        // buffered until its line break arrives.
        if (const std::size_t end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        const auto left = Left(deadline);
        if (out_ < 0 || left.count() <= 0) return std::nullopt;
        pollfd fd{out_, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char chunk[1024];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        buffered_.append(chunk, static_cast<std::size_t>(n));
    }
}

void ChildProcess::Signal(int signal) {
    if (pid_ > 0 && !exitCode_) ::kill(pid_, signal);
}

std::optional<int> ChildProcess::Poll() {
    if (pid_ > 0 && !exitCode_) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) exitCode_ = ExitCodeOf(status);
    }
    return exitCode_;
}

int ChildProcess::Wait(rusage* usage) {
    if (pid_ <= 0) return -1;
    // `usage` is filled only by the call that reaps the child; when Poll or an earlier Wait
    // already did, it is left untouched.
    if (!exitCode_) {
        int status = 0;
        rusage ignored{};
        while (::wait4(pid_, &status, 0, usage != nullptr ? usage : &ignored) < 0 &&
               errno == EINTR) {
        }
        exitCode_ = ExitCodeOf(status);
    }
    return *exitCode_;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // waitpid has no timeout, so the child is polled every 5 ms. Poll comes before the deadline
    // check, so even a zero timeout notices a child that has already ended.
    while (pid_ > 0 && !Poll()) {
        if (Left(deadline).count() <= 0) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pid_ > 0 ? exitCode_ : std::optional<int>(-1);
}

}  // namespace testsupport
