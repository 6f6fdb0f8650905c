// resource-host: serves a folder over HTTP until SIGINT or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "tools/resource-host/ResourceHost.h"

namespace {

constexpr const char* kHelp = R"(Usage: resource-host --root DIR [--port N] [--bind ADDRESS]

Serves the files under DIR over HTTP (GET, HEAD, single byte ranges, ETag, Last-Modified,
If-None-Match, If-Range) until SIGINT or SIGTERM. --port 0 (the default) picks a free port;
--bind defaults to 127.0.0.1. Once listening it prints one line:
  Serving <DIR> at http://<ADDRESS>:<port>/

Exit codes: 0 stopped by a signal, 1 usage error, 2 cannot serve (folder or address).
)";

// Exits with code 1 and never returns, so callers can go on as if the checked condition holds.
[[noreturn]] void UsageError(const std::string& problem) {
    std::cerr << "resource-host: " << problem << "\nRun 'resource-host --help' for usage.\n";
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> root;
    std::string bind = "127.0.0.1";
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Acts as soon as it is reached, without waiting for the remaining arguments or a root.
        if (name == "--help" || name == "-h") {
            std::cout << kHelp;
            return 0;
        }
        if (name != "--root" && name != "--port" && name != "--bind")
            UsageError("unknown option '" + name + "'");
        if (i + 1 >= argc) UsageError(name + " needs a value");
        // The next argument is taken as the value whatever it looks like: "--root --port" sets the
        // root to "--port". When an option is repeated, the last value wins.
        const std::string value = argv[++i];
        if (name == "--root") {
            root = value;
        } else if (name == "--bind") {
            bind = value;
        } else {
            char* end = nullptr;
            const long number = std::strtol(value.c_str(), &end, 10);
            // "80x" leaves the end pointer on the x, and an empty value would otherwise read as 0.
            // Numbers too big for long are clamped by strtol and fail the range check.
            if (value.empty() || *end != '\0' || number < 0 || number > 65535)
                UsageError("--port needs a number from 0 to 65535");
            port = static_cast<int>(number);
        }
    }
    if (!root) UsageError("--root is needed");

    // The signals are taken by sigwait below; every server thread inherits the block.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        resourcehost::ResourceHost host(*root, bind, port);
        // The constructor has already bound and started the server, so the printed address is
        // usable. The flush lets a program reading through a pipe see the line at once.
        std::cout << "Serving " << *root << " at " << host.Url() << std::endl;
        int received = 0;
        // Blocks the main thread until either signal arrives; requests are handled on other
        // threads meanwhile.
        sigwait(&signals, &received);
        host.Stop();
    } catch (const std::exception& error) {
        // Failures to open the folder or bind the address arrive here as exceptions.
        std::cerr << "resource-host: " << error.what() << "\n";
        return 2;
    }
    return 0;
}
