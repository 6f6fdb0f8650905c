#include "tests/apps/launcher/LauncherProcess.h"

#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

#include "tests/support/ChildProcess.h"

namespace launchertest {
namespace {

// A pseudo-terminal: the controller end stays with the test, the far end goes to the child.
struct Terminal {
    int controller = -1;
    int far = -1;

    void Open() {
        if (::openpty(&controller, &far, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
    }
    void CloseFar() {
        if (far >= 0) ::close(far);
        far = -1;
    }
    ~Terminal() {
        CloseFar();
        if (controller >= 0) ::close(controller);
    }
};

}  // namespace

std::filesystem::path LauncherPath() {
    return GC_LAUNCHER_PATH;
}

LauncherRun RunLauncher(const LauncherInvocation& invocation) {
    Terminal inTerminal, errTerminal;
    testsupport::ChildOptions options;
    options.environment = invocation.env;
    options.in =
        invocation.input ? testsupport::ChildStream::Piped() : testsupport::ChildStream::Null();
    options.out = testsupport::ChildStream::Piped();
    options.err = testsupport::ChildStream::Piped();
    if (invocation.inOnTerminal) {
        // The child reads the terminal's far end; the test types into the controller end.
        inTerminal.Open();
        options.in = testsupport::ChildStream::Descriptor(inTerminal.far);
    }
    if (invocation.errOnTerminal) {
        // The terminal's controller end is read like the pipe's; the child writes to the other.
        errTerminal.Open();
        options.err = testsupport::ChildStream::Descriptor(errTerminal.far);
    }
    for (const Terminal* terminal : {&inTerminal, &errTerminal}) {
        if (terminal->far >= 0)
            options.closeInChild.insert(options.closeInChild.end(),
                                        {terminal->far, terminal->controller});
    }
    std::vector<std::string> args{LauncherPath().string()};
    args.insert(args.end(), invocation.args.begin(), invocation.args.end());
    testsupport::ChildProcess child(std::move(args), std::move(options));
    if (!child.Started()) throw std::runtime_error("cannot start the launcher");
    inTerminal.CloseFar();
    errTerminal.CloseFar();
    if (invocation.inOnTerminal) {
        // Typed input stays open (no end of input) until the launcher has ended.
        ::signal(SIGPIPE, SIG_IGN);
        const std::string text = invocation.input.value_or("");
        [[maybe_unused]] const ssize_t written =
            ::write(inTerminal.controller, text.data(), text.size());
    } else if (invocation.input) {
        child.Write(*invocation.input);
        child.CloseIn();
    }

    // Standard error on a terminal is read from its controller end.
    testsupport::ChildOutput output = testsupport::CollectOutput(
        child.Out(), invocation.errOnTerminal ? errTerminal.controller : child.Err(),
        invocation.timeout);
    LauncherRun run;
    run.out = std::move(output.out);
    run.err = std::move(output.err);
    run.timedOut = output.timedOut;
    if (run.timedOut) child.Signal(SIGKILL);
    run.exitCode = child.Wait();
    return run;
}

}  // namespace launchertest
