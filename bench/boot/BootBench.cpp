// Wall time from the launcher's process start to the first frame of the sample's hot-update code
// (its start line on standard error), offline and in host play with nothing left to download.
// Run with --benchmark_repetitions=N for the median; the goal offline is under 100 ms.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tools/resource-host/ResourceHost.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr const char* kRunningLine = "[HotfixBoot] hot-update code is running";

// Starts the launcher, waits for the hot-update code's start line, kills it; the seconds taken.
double TimeToHotUpdateCode(const fs::path& app, const fs::path& data) {
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string appArg = app.string();
    const std::string dataArg = data.string();
    std::vector<char*> argv{const_cast<char*>(GC_LAUNCHER),   const_cast<char*>("--app"),
                            const_cast<char*>(appArg.c_str()), const_cast<char*>("--data"),
                            const_cast<char*>(dataArg.c_str()), const_cast<char*>("--yes"),
                            nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, GC_LAUNCHER, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    if (spawned != 0) {
        close(err[0]);
        throw std::runtime_error("cannot start the launcher");
    }
    std::string seen;
    char buffer[4096];
    bool found = false;
    while (!found) {
        pollfd fd{err[0], POLLIN, 0};
        if (poll(&fd, 1, 10000) <= 0) break;
        const ssize_t n = read(err[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        found = seen.find(kRunningLine) != std::string::npos;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(err[0]);
    if (!found) throw std::runtime_error("the launcher never reached the hot-update code:\n" + seen);
    return seconds;
}

void BM_OfflineBootToHotUpdateCode(benchmark::State& state) {
    testsupport::TempFolder data;
    TimeToHotUpdateCode(GC_SAMPLE_APP_DIR, data.Path());  // the first start copies the configuration
    for (auto _ : state) state.SetIterationTime(TimeToHotUpdateCode(GC_SAMPLE_APP_DIR, data.Path()));
}

// Host play: the resource host in this process, a copy of the host-play application pointed at
// it, one run that downloads, then the measured runs with nothing to download.
void BM_HostBootToHotUpdateCode(benchmark::State& state) {
    resourcehost::ResourceHost host(GC_SAMPLE_HOST_DIR);
    testsupport::TempFolder folder;
    const fs::path app = folder / "app";
    fs::copy(GC_SAMPLE_HOST_APP_DIR, app, fs::copy_options::recursive);
    const fs::path config = app / "packaged" / "GameConfig.ini";
    std::ifstream in(config);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    text = std::regex_replace(text, std::regex("(^|\n)PlayMode=[^\n]*"), "$1PlayMode=2");
    text = std::regex_replace(text, std::regex("(^|\n)HostServerIP=[^\n]*"),
                              "$1HostServerIP=" + host.Url());
    std::ofstream(config, std::ios::trunc) << text;
    TimeToHotUpdateCode(app, folder / "data");  // downloads what the application lacks
    for (auto _ : state) state.SetIterationTime(TimeToHotUpdateCode(app, folder / "data"));
}

BENCHMARK(BM_OfflineBootToHotUpdateCode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HostBootToHotUpdateCode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
