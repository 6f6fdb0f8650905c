// Web requests downloading to files against the curl command line fetching the same files from the
// same nginx on 127.0.0.1 in the same run. Per case: the median over the runs of our wall time,
// curl's and their ratio, and when the first file of each was done. Our requests are either sent
// all at once through a TransferLimit of the case's width ("queued": the worker tops them up
// itself) or each next one from the completion of the last on a main loop that runs a frame every
// 0.5 ms
// ("main_loop"). Skipped when nginx or curl is missing. The 1 GiB case runs only with --with-1gib;
// the files are written to memory-backed storage unless --on-disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/net/LocalNginx.h"
#include "bench/support/BenchSwitches.h"
#include "platform/net/WebRequest.h"
#include "platform/tasks/ManualFrames.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool HaveCurl() {
    return std::system("curl --version > /dev/null 2>&1") == 0;
}

// Exit code of curl run with `args`, or -1; its output goes to `output`, its progress meter
// nowhere.
int RunCurlProgram(std::vector<std::string> args, const fs::path& output) {
    args.insert(args.begin(), "curl");
    testsupport::ChildProcess curl(
        std::move(args),
        {.out = testsupport::ChildStream::ToFile(output), .err = testsupport::ChildStream::Null()});
    return curl.Wait();
}

enum class Feed { Queued, MainLoop };

// Memory-backed unless --on-disk: creating files just after deleting as many costs the disk's
// file system more than either client's work, and varies from run to run.
bool onDisk = false;

fs::path OutputBase() {
    std::error_code error;
    if (!onDisk && fs::is_directory("/dev/shm", error)) return "/dev/shm";
    return fs::temp_directory_path();
}

// The files nginx serves and the folders both clients write to.
class Setup {
public:
    Setup(int count, std::int64_t size) : count_(count) {
        root_ = OutputBase() / ("gc-net-bench-" + std::to_string(getpid()));
        fs::create_directories(root_ / "files");
        std::mt19937_64 random(7);
        std::vector<char> bytes(static_cast<std::size_t>(std::min<std::int64_t>(size, 8 << 20)));
        for (int i = 0; i < count; ++i) {
            std::ofstream out(root_ / "files" / Name(i), std::ios::binary);
            for (std::int64_t written = 0; written < size;) {
                for (auto& b : bytes) b = static_cast<char>(random());
                const auto piece = std::min<std::int64_t>(size - written, bytes.size());
                out.write(bytes.data(), piece);
                written += piece;
            }
        }
        server_ = std::make_unique<netbench::LocalNginx>(root_ / "files", root_ / "nginx");
    }

    ~Setup() {
        server_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    const netbench::LocalNginx& Server() const { return *server_; }

    // Wall seconds (negative when a request failed) and when the first file was done.
    double RunOurs(Feed feed, int width, double* firstDone) {
        const fs::path out = root_ / "ours";
        fs::remove_all(out);
        fs::create_directories(out);
        tasks::ManualFrames frames;
        std::vector<net::WebRequest> requests;
        requests.reserve(static_cast<std::size_t>(count_));
        const auto limit = std::make_shared<net::TransferLimit>(width);
        int done = 0;
        bool failed = false;
        *firstDone = -1;
        const auto start = Clock::now();
        std::function<void()> sendNext = [&] {
            const int i = static_cast<int>(requests.size());
            if (i >= count_) return;
            requests.push_back(net::WebRequest::Get(Server().Url() + Name(i)));
            net::WebRequest& request = requests.back();
            request.SetDownloadFile(out / Name(i));
            if (feed == Feed::Queued) request.SetTransferLimit(limit);
            const std::size_t index = requests.size() - 1;
            request.OnComplete([&, index] {
                if (*firstDone < 0) *firstDone = SecondsSince(start);
                failed = failed || requests[index].Result() != net::WebRequestResult::Success;
                ++done;
                if (feed == Feed::MainLoop) sendNext();
            });
            request.Send();
        };
        for (int i = 0; i < (feed == Feed::Queued ? count_ : width); ++i) sendNext();
        while (done < count_) {
            frames.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const double wall = SecondsSince(start);
        return failed ? -1 : wall;
    }

    // Wall seconds (negative when curl failed) and when its first file was done, counted from the
    // start of that file's transfer.
    double RunCurl(int width, double* firstDone) {
        const fs::path out = root_ / "curl";
        fs::remove_all(out);
        fs::create_directories(out);
        const fs::path config = root_ / "curl.config";
        {
            std::ofstream list(config);
            for (int i = 0; i < count_; ++i)
                list << "url = \"" << Server().Url() << Name(i) << "\"\noutput = \""
                     << (out / Name(i)).string() << "\"\n";
        }
        std::vector<std::string> args{"--silent",         "--fail",   "--write-out",
                                      "%{time_total}\\n", "--config", config.string()};
        if (width > 1)
            args.insert(args.end(), {"--parallel", "--parallel-max", std::to_string(width)});
        const auto start = Clock::now();
        const int code = RunCurlProgram(args, root_ / "curl.times");
        const double wall = SecondsSince(start);
        std::ifstream times(root_ / "curl.times");
        // Written as each file ends: the first line is the first file done, which began with the
        // first ones (later ones begin later, so their own times say nothing of that).
        *firstDone = -1;
        if (double t = 0; times >> t) *firstDone = t;
        return code == 0 ? wall : -1;
    }

private:
    static std::string Name(int i) { return "file" + std::to_string(i) + ".bin"; }

    int count_;
    fs::path root_;
    std::unique_ptr<netbench::LocalNginx> server_;
};

void BM_Fetch(benchmark::State& state, int count, std::int64_t size, int width, Feed feed) {
    if (!HaveCurl()) {
        state.SkipWithError("curl is not installed: nothing to compare with");
        return;
    }
    Setup setup(count, size);
    if (!setup.Server().Ready()) {
        state.SkipWithError(setup.Server().Problem().c_str());
        return;
    }
    std::vector<double> ours, curl, ratios, firsts, curlFirsts;
    for (auto _ : state) {
        double first = 0;
        const double a = setup.RunOurs(feed, width, &first);
        double curlFirst = 0;
        const double b = setup.RunCurl(width, &curlFirst);
        if (a < 0 || b < 0) {
            state.SkipWithError(a < 0 ? "a request failed" : "curl failed");
            return;
        }
        state.SetIterationTime(a);
        ours.push_back(a);
        curl.push_back(b);
        ratios.push_back(a / b);
        firsts.push_back(first);
        curlFirsts.push_back(curlFirst);
    }
    state.counters["ours_s"] = Median(ours);
    state.counters["curl_s"] = Median(curl);
    state.counters["ratio"] = Median(ratios);
    state.counters["first_done_ms"] = Median(firsts) * 1000;
    state.counters["curl_first_done_ms"] = Median(curlFirsts) * 1000;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * count * size);
    std::printf(
        "%d x %lld bytes, %d at once, %s: ours %.3f s (first done after %.1f ms), curl "
        "%.3f s (first done after %.1f ms), ratio %.2f\n",
        count, static_cast<long long>(size), width, feed == Feed::Queued ? "queued" : "main loop",
        Median(ours), Median(firsts) * 1000, Median(curl), Median(curlFirsts) * 1000,
        Median(ratios));
}

}  // namespace

int main(int argc, char** argv) {
    bool large = false;
    benchsupport::InitializeWithSwitches(argc, argv,
                                         {{"--with-1gib", &large}, {"--on-disk", &onDisk}});
    constexpr std::int64_t kSmall = std::int64_t{64} << 10;
    for (const Feed feed : {Feed::Queued, Feed::MainLoop})
        for (const int width : {1, 50, 300}) {
            const std::string name = std::string("Fetch/500x64KiB/") +
                                     (feed == Feed::Queued ? "queued/" : "main_loop/") +
                                     std::to_string(width);
            benchmark::RegisterBenchmark(name.c_str(), BM_Fetch, 500, kSmall, width, feed)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        }
    if (large)
        benchmark::RegisterBenchmark("Fetch/1x1GiB", BM_Fetch, 1, std::int64_t{1} << 30, 1,
                                     Feed::Queued)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
