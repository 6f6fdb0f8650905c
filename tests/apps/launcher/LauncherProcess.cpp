#include "tests/apps/launcher/LauncherProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace launchertest {
namespace {

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        if (::pipe2(fd, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    void CloseRead() {
        if (fd[0] >= 0) ::close(fd[0]);
        fd[0] = -1;
    }
    void CloseWrite() {
        if (fd[1] >= 0) ::close(fd[1]);
        fd[1] = -1;
    }
};

}  // namespace

std::filesystem::path LauncherPath() {
    return GC_LAUNCHER_PATH;
}

LauncherRun RunLauncher(const LauncherInvocation& invocation) {
    Pipe in, out, err;
    if (invocation.inOnTerminal) {
        in.CloseRead();
        in.CloseWrite();
        // The child reads the terminal's far end; the test types into the controller end.
        if (::openpty(&in.fd[1], &in.fd[0], nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
    }
    if (invocation.errOnTerminal) {
        // The terminal's controller end is read like the pipe's; the child writes to the other.
        err.CloseRead();
        err.CloseWrite();
        if (::openpty(&err.fd[0], &err.fd[1], nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
    }
    const std::string program = LauncherPath().string();
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), invocation.args.begin(), invocation.args.end());
    std::vector<char*> rawArgv;
    for (std::string& a : argv) rawArgv.push_back(a.data());
    rawArgv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        for (const auto& [name, value] : invocation.env) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        if (invocation.input || invocation.inOnTerminal) {
            ::dup2(in.fd[0], STDIN_FILENO);
            if (invocation.inOnTerminal) {
                ::close(in.fd[0]);
                ::close(in.fd[1]);
            }
        } else {
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, STDIN_FILENO);
        }
        ::dup2(out.fd[1], STDOUT_FILENO);
        ::dup2(err.fd[1], STDERR_FILENO);
        if (invocation.errOnTerminal) {
            ::close(err.fd[0]);
            ::close(err.fd[1]);
        }
        ::execv(program.c_str(), rawArgv.data());
        ::_exit(127);
    }
    in.CloseRead();
    out.CloseWrite();
    err.CloseWrite();
    if (invocation.input || invocation.inOnTerminal) {
        // Small inputs fit the pipe's buffer; the child reads them when it asks. A child that
        // has already gone must not take the test down with SIGPIPE.
        ::signal(SIGPIPE, SIG_IGN);
        const std::string text = invocation.input.value_or("");
        [[maybe_unused]] const ssize_t written = ::write(in.fd[1], text.data(), text.size());
    }
    if (!invocation.inOnTerminal) in.CloseWrite();

    LauncherRun run;
    const auto deadline = std::chrono::steady_clock::now() + invocation.timeout;
    pollfd fds[2] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            ::kill(child, SIGKILL);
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
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.exitCode = 128 + WTERMSIG(status);
    return run;
}

}  // namespace launchertest
