// Wall time from the launcher's process start to the first frame of the sample's hot-update code
// (its start line on standard error), offline and in host play with nothing left to download.
// Run with --benchmark_repetitions=N for the median; the goal offline is under 100 ms.

#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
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

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tools/resource-host/ResourceHost.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kRunningLine = "[HotfixBoot] hot-update code is running";

// Starts the launcher, waits for the hot-update code's start line, kills it; the seconds taken.
double TimeToHotUpdateCode(const fs::path& app, const fs::path& data) {
    const auto start = std::chrono::steady_clock::now();
    testsupport::ChildProcess launcher(
        {GC_LAUNCHER, "--app", app.string(), "--data", data.string(), "--yes"},
        {.in = testsupport::ChildStream::Null(),
         .out = testsupport::ChildStream::Null(),
         .err = testsupport::ChildStream::Piped()});
    if (!launcher.Started()) throw std::runtime_error("cannot start the launcher");
    std::string seen;
    char buffer[4096];
    bool found = false;
    while (!found) {
        pollfd fd{launcher.Err(), POLLIN, 0};
        if (poll(&fd, 1, 10000) <= 0) break;
        const ssize_t n = read(launcher.Err(), buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        found = seen.find(kRunningLine) != std::string::npos;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    launcher.Signal(SIGKILL);
    launcher.Wait();
    if (!found)
        throw std::runtime_error("the launcher never reached the hot-update code:\n" + seen);
    return seconds;
}

void BM_OfflineBootToHotUpdateCode(benchmark::State& state) {
    testsupport::TempFolder data;
    TimeToHotUpdateCode(GC_SAMPLE_APP_DIR,
                        data.Path());  // the first start copies the configuration
    for (auto _ : state)
        state.SetIterationTime(TimeToHotUpdateCode(GC_SAMPLE_APP_DIR, data.Path()));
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

BENCHMARK(BM_OfflineBootToHotUpdateCode)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_HostBootToHotUpdateCode)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
