// Host-mode download of package files against `curl --parallel --parallel-max 100` fetching the
// same files from the same file host (a child process on 127.0.0.1) in the same run. Reported
// per case: wall time of both and their ratio (ours includes verification and the flushes before
// each rename), and the CPU time of both; and the ratio to curl followed by the flush of its files
// to disk, the same guarantee as ours. The 1 GiB case runs only with --with-1gib.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSwitches.h"
#include "platform/packages/download/BatchDownload.h"
#include "platform/packages/format/Digest.h"
#include "platform/tasks/ManualFrames.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Writes random files to a temporary folder, serves them from a child process and times two
// clients fetching them, one after the other in each iteration. A Setup made before the timed loop
// owns the folder, the host process and the list of items that both clients read. RunOurs and
// RunCurl each clear their own output folder first, and FlushCurlFiles works on the files that the
// preceding RunCurl left. BM_Download sums the seconds and turns them into counters, while main
// registers the cases once the switches are known.
double CpuSeconds(const rusage& usage) {
    // The microseconds of user and system time are summed before dividing, so their sum may pass a
    // million: 1 s 250000 us of user time and 900000 us of system time give 1 + 1.15 = 2.15 s.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double SelfCpuSeconds() {
    // RUSAGE_SELF covers the threads of this process and leaves its children out, so neither curl
    // nor the file host counts as our CPU time.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuSeconds(usage);
}

bool HaveCurl() {
    return std::system("curl --version > /dev/null 2>&1") == 0;
}

// The files on the host, their host and the places both clients write to.
class Setup {
public:
    Setup(int count, std::int64_t size) {
        root_ = fs::temp_directory_path() / ("gc-download-bench-" + std::to_string(getpid()));
        fs::create_directories(root_ / "host");
        // The fixed seed gives the files the same contents on each run of the program.
        std::mt19937_64 random(42);
        // Large files are written in pieces of at most 8 MiB to bound the memory: 1 GiB takes 128
        // pieces, a 64 KiB file just one.
        std::vector<char> bytes(static_cast<std::size_t>(std::min<std::int64_t>(size, 8 << 20)));
        for (int i = 0; i < count; ++i) {
            const std::string name = "file" + std::to_string(i) + ".bundle";
            std::ofstream out(root_ / "host" / name, std::ios::binary);
            for (std::int64_t written = 0; written < size;) {
                for (auto& b : bytes) b = static_cast<char>(random());
                const auto piece = std::min<std::int64_t>(size - written, bytes.size());
                out.write(bytes.data(), piece);
                written += piece;
            }
            // Closing first puts the buffered tail into the file; otherwise the digest below could
            // describe a shorter file than the one served.
            out.close();
            const auto digest = packages::DigestOfFile(root_ / "host" / name);
            packages::DownloadItem item;
            item.fileName = name;
            item.size = digest.size;
            item.crc = digest.crc;
            item.sha256 = digest.sha256;
            items_.push_back(item);
        }
        // The host's first line is its address.
        host_.emplace(std::vector<std::string>{FILE_HOST_PATH, (root_ / "host").string()},
                      testsupport::ChildOptions{.out = testsupport::ChildStream::Piped()});
        // No line within a minute leaves the address empty, which Ready() reports as a host that
        // did not start.
        url_ = host_->ReadLine(std::chrono::seconds(60)).value_or("");
        // The URLs need a second pass because the port is known only once the host runs. The
        // address ends in a slash, so the bare file name can be appended.
        for (auto& item : items_) {
            item.mainUrl = url_ + item.fileName;
            item.target = root_ / "ours" / item.fileName;
        }
    }

    // The host is stopped and waited for before its folder goes away. The error_code form of
    // remove_all reports a failure there instead of throwing out of the destructor.
    ~Setup() {
        host_->Signal(SIGTERM);
        host_->Wait();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    bool Ready() const { return !url_.empty(); }

    // Wall seconds, or a negative number when the batch failed.
    double RunOurs(double* cpuSeconds) {
        // Files of the previous iteration are removed so that this run has to fetch them again.
        fs::remove_all(root_ / "ours");
        tasks::ManualFrames frames;
        packages::DownloadSettings settings;
        // The same limit as curl's --parallel-max below; change both together or the ratio
        // compares different loads.
        settings.maxConcurrent = 100;
        const double cpuBefore = SelfCpuSeconds();
        const auto start = Clock::now();
        packages::BatchDownload batch(items_, settings);
        batch.Begin();
        // This thread drives the frames while the batch runs. The sleep means the end may be
        // noticed about half a millisecond late, and the CPU spent on polling counts as ours.
        while (batch.Status() == packages::BatchStatus::Running) {
            frames.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        *cpuSeconds = SelfCpuSeconds() - cpuBefore;
        return batch.Status() == packages::BatchStatus::Succeeded ? wall : -1;
    }

    double RunCurl(double* cpuSeconds) {
        fs::remove_all(root_ / "curl");
        fs::create_directories(root_ / "curl");
        // The inner block closes the stream, so the config is completely written before curl reads
        // it.
        const auto config = root_ / "curl.config";
        {
            std::ofstream out(config);
            for (const auto& item : items_)
                out << "url = \"" << item.mainUrl << "\"\noutput = \""
                    << (root_ / "curl" / item.fileName).string() << "\"\n";
        }
        // The clock starts before the process does, so curl's startup is part of its wall time.
        const auto start = Clock::now();
        // curl's parallel mode draws a progress meter even when told to be silent.
        testsupport::ChildProcess curl({"curl", "--silent", "--fail", "--parallel",
                                        "--parallel-max", "100", "--config", config.string()},
                                       {.err = testsupport::ChildStream::Null()});
        rusage usage{};
        // Wait fills in the child's own usage, which must happen before the CPU time is computed.
        // With --fail, an HTTP error makes the exit code nonzero and the result negative.
        const int code = curl.Wait(&usage);
        *cpuSeconds = CpuSeconds(usage);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        return code == 0 ? wall : -1;
    }

    // Seconds to flush curl's files and their folder to disk afterwards, on as many threads as we
    // flush ours: what curl would take to give the same power-loss guarantee.
    double FlushCurlFiles() {
        const auto start = Clock::now();
        std::vector<std::thread> threads;
        std::atomic<std::size_t> next{0};
        for (int t = 0; t < 16; ++t)
            threads.emplace_back([&] {
                // The shared counter hands each index to exactly one thread. With a single file,
                // one thread flushes it and the other 15 find an index past the end and stop.
                for (std::size_t i; (i = next++) < items_.size();) {
                    const int fd = open((root_ / "curl" / items_[i].fileName).c_str(), O_RDONLY);
                    if (fd < 0) continue;
                    fsync(fd);
                    close(fd);
                }
            });
        for (auto& thread : threads) thread.join();
        // Flushing a file does not by itself make its directory entry durable, so the folder is
        // flushed too, after the threads have finished.
        const int folder = open((root_ / "curl").c_str(), O_RDONLY | O_DIRECTORY);
        if (folder >= 0) {
            fsync(folder);
            close(folder);
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    fs::path root_;
    std::vector<packages::DownloadItem> items_;
    std::optional<testsupport::ChildProcess> host_;
    std::string url_;
};

void BM_Download(benchmark::State& state, int count, std::int64_t size) {
    if (!HaveCurl()) {
        state.SkipWithError("curl is not installed: nothing to compare with");
        return;
    }
    // Built outside the loop, so that creating the files and starting the host stay out of the
    // measured time.
    Setup setup(count, size);
    if (!setup.Ready()) {
        state.SkipWithError("the file host did not start");
        return;
    }
    double ours = 0, curl = 0, oursCpu = 0, curlCpu = 0, curlFlushed = 0;
    int runs = 0;
    for (auto _ : state) {
        double cpuA = 0, cpuB = 0;
        const double a = setup.RunOurs(&cpuA);
        const double b = setup.RunCurl(&cpuB);
        // Checked before anything is added, so a negative failure value never enters the totals.
        if (a < 0 || b < 0) {
            state.SkipWithError(a < 0 ? "our download failed" : "curl failed");
            return;
        }
        curlFlushed += b + setup.FlushCurlFiles();
        // Only our wall time becomes the benchmark's reported time; curl's figures appear in the
        // counters.
        state.SetIterationTime(a);
        ours += a;
        curl += b;
        oursCpu += cpuA;
        curlCpu += cpuB;
        ++runs;
    }
    state.counters["ours_s"] = ours / runs;
    state.counters["curl_s"] = curl / runs;
    // A ratio of sums equals the ratio of averages, since both sums cover the same runs. Below 1
    // means ours was faster: 2 s against 2.5 s gives 0.8.
    state.counters["ratio"] = ours / curl;
    state.counters["ratio_to_flushed"] = ours / curlFlushed;
    state.counters["ours_cpu_s"] = oursCpu / runs;
    state.counters["curl_cpu_s"] = curlCpu / runs;
    // For 500 files of 65536 bytes over 5 iterations this is 163,840,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * count * size);
    std::printf(
        "%d x %lld bytes: ours %.3f s (cpu %.3f s), curl %.3f s (cpu %.3f s), ratio %.2f; "
        "curl then flushed %.3f s, ratio %.2f\n",
        count, static_cast<long long>(size), ours / runs, oursCpu / runs, curl / runs,
        curlCpu / runs, ours / curl, curlFlushed / runs, ours / curlFlushed);
}

}  // namespace

int main(int argc, char** argv) {
    bool large = false;
    // Must come before the registrations, because the large case is registered only if this call
    // has set the flag.
    benchsupport::InitializeWithSwitches(argc, argv, {{"--with-1gib", &large}});
    benchmark::RegisterBenchmark("Download/500x64KiB", BM_Download, 500, std::int64_t{64} << 10)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    if (large)
        benchmark::RegisterBenchmark("Download/1x1GiB", BM_Download, 1, std::int64_t{1} << 30)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
