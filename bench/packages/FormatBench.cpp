// Loading and verifying a large package manifest (parse, checks and signature), and verifying
// cached package files (size, CRC-32 and SHA-256) against the system's sha256sum over the same
// files in the same run. The figures and goals are printed at the end; nothing here fails a build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/packages/format/Digest.h"
#include "platform/packages/format/ManifestJson.h"
#include "platform/packages/format/Signature.h"
#include "platform/packages/format/SignedManifest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times three jobs on generated data: loading a signed manifest, digesting a folder of files, and
// running sha256sum on that same folder. The two fixtures are built on first use and shared by
// reference, so their cost stays outside the timed loops. Each benchmark reports its iterations to
// the library and also keeps its fastest one in a global Best. After the benchmarks have run, main
// turns those bests into the printed summary and leaves out the parts that have no result.
constexpr int kBundles = 10'000;
constexpr int kAssets = 50'000;

std::string Hex64(std::uint64_t seed) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(64, '0');
    for (char& c : out) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        c = kDigits[seed >> 60];
    }
    return out;
}

struct ManifestFixture {
    std::string json;
    packages::PublicKey key{};
    packages::SignatureBytes signature{};

    ManifestFixture() {
        packages::Manifest m;
        m.package = "Main";
        m.version = "1.0.42";
        m.bundles.reserve(kBundles);
        for (int i = 0; i < kBundles; ++i) {
            packages::BundleEntry b;
            b.name = "assets_hotupdateresources_group" + std::to_string(i / 100) + "_bundle" +
                     std::to_string(i);
            b.sha256 = Hex64(static_cast<std::uint64_t>(i) + 1);
            b.fileName = packages::BundleFileName(b.name, b.sha256);
            // Sizes run from 10,000 for the first bundle to 379,963 for the last, i = 9999.
            b.size = 10'000 + i * 37;
            // The unsigned factor makes the product wrap modulo 2^32 instead of overflowing a
            // signed int.
            b.crc = static_cast<std::uint32_t>(i * 2654435761u);
            // Depending on bundle i / 2 always points to one already in the list, so there are no
            // cycles: 7 depends on 3, 3 on 1 and 1 on 0. Bundle 0 has no dependency.
            if (i > 0) b.dependencies.push_back(m.bundles[static_cast<std::size_t>(i / 2)].name);
            m.bundles.push_back(std::move(b));
        }
        m.assets.reserve(kAssets);
        for (int i = 0; i < kAssets; ++i) {
            packages::AssetEntry a;
            const std::string path = "HotUpdateResources/Prefabs/Group" + std::to_string(i / 500) +
                                     "/Item" + std::to_string(i);
            a.location = "Assets/" + path;
            a.type = i % 5 == 0 ? "TextAsset" : "ViewTemplate";
            // Five consecutive assets share a bundle, so 50,000 assets exactly cover the 10,000
            // bundles. Changing either constant alone breaks that match, and more than five assets
            // per bundle would index past the end.
            a.bundle = m.bundles[static_cast<std::size_t>(i / 5)].name;
            a.file = path + ".json";
            m.assets.push_back(std::move(a));
        }
        // The order is that of strings, not numbers: within a group, Item10 comes before Item2.
        std::sort(m.assets.begin(), m.assets.end(),
                  [](const auto& a, const auto& b) { return a.location < b.location; });
        json = packages::WriteManifestJson(m);
        const packages::KeyPair pair = packages::GenerateKeyPair();
        key = pair.publicKey;
        // The signature covers the exact bytes of json, so the text must be final before this step
        // and stay unchanged afterwards.
        signature = packages::Sign(pair.privateKey, Bytes());
    }

    // A view into json without a copy; it is valid only while the fixture lives and json is not
    // modified.
    std::span<const std::uint8_t> Bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(json.data()), json.size()};
    }
};

const ManifestFixture& Manifest() {
    static const ManifestFixture fixture;
    return fixture;
}

// A cache folder of package files, warm in the page cache: a few large bundles and many small
// ones, as a real cache holds.
struct CacheFixture {
    testsupport::TempFolder folder;
    std::vector<std::string> files;
    std::uint64_t bytes = 0;

    CacheFixture() {
        // The state carries over from file to file, so their contents differ, yet repeat on each
        // run. It must not start at zero, since the shifts and xors below would then yield only
        // zeros.
        std::uint64_t x = 0x9E3779B97F4A7C15ull;
        const auto write = [&](const std::string& name, std::size_t size) {
            // Rounded up to whole 8-byte words; the write below cuts the excess. A size of 98,435
            // takes 12,305 words, or 98,440 bytes, of which the last 5 are not written.
            std::vector<std::uint64_t> words((size + 7) / 8);
            for (auto& w : words) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
                w = x;
            }
            const std::string path = (folder / name).string();
            // The temporary stream is destroyed at the end of the statement, which closes the file
            // before it is digested.
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(words.data()),
                       static_cast<std::streamsize>(size));
            files.push_back(path);
            bytes += size;
        };
        for (int i = 0; i < 24; ++i)
            write("large" + std::to_string(i) + ".bundle", 8u * 1024 * 1024 + 4099u * i);
        for (int i = 0; i < 256; ++i)
            write("small" + std::to_string(i) + ".bundle", 96u * 1024 + 131u * i);
        for (const std::string& f : files) packages::DigestOfFile(f);  // into the page cache
    }
};

const CacheFixture& Cache() {
    static const CacheFixture fixture;
    return fixture;
}

// Keeps the smallest time added. Infinity means that nothing was measured, which main relies on
// when a filter leaves a benchmark out.
struct Best {
    double seconds = std::numeric_limits<double>::infinity();
    void Add(double s) { seconds = std::min(seconds, s); }
};
Best manifestBest;
Best digestBest;
Best toolBest;
bool toolMissing = false;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LoadAndVerifyManifest(benchmark::State& state) {
    const ManifestFixture& f = Manifest();
    for (auto _ : state) {
        const auto start = Clock::now();
        packages::Manifest m = packages::ReadSignedManifestJson(
            f.json, f.signature, f.key, "bench/Main_1.0.42.manifest", "Main");
        benchmark::DoNotOptimize(m);
        // Read while the manifest still exists, so freeing its many strings is not part of the
        // time.
        const double s = Since(start);
        state.SetIterationTime(s);
        manifestBest.Add(s);
    }
    state.counters["manifest_MB"] = static_cast<double>(f.json.size()) / 1e6;
}
BENCHMARK(BM_LoadAndVerifyManifest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_VerifyCachedFiles(benchmark::State& state) {
    const CacheFixture& c = Cache();
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const std::string& file : c.files)
            benchmark::DoNotOptimize(packages::DigestOfFile(file));
        const double s = Since(start);
        state.SetIterationTime(s);
        digestBest.Add(s);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_VerifyCachedFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The same files through the system tool, as its own process with its output discarded.
void BM_Sha256sumTool(benchmark::State& state) {
    const CacheFixture& c = Cache();
    std::vector<std::string> args = {"sha256sum"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    for (auto _ : state) {
        const auto start = Clock::now();
        testsupport::ChildProcess tool(args, {.out = testsupport::ChildStream::Null()});
        // A tool that cannot start and one that exits with an error are treated alike: the flag
        // suppresses the comparison in main, even if earlier iterations succeeded.
        if (!tool.Started() || tool.Wait() != 0) {
            toolMissing = true;
            state.SkipWithError("sha256sum did not run");
            break;
        }
        // Taken after the wait, so the time includes starting the process as well as hashing.
        const double s = Since(start);
        state.SetIterationTime(s);
        toolBest.Add(s);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_Sha256sumTool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (manifestBest.seconds < std::numeric_limits<double>::infinity())
        std::printf(
            "Manifest of %d bundles and %d assets (%.1f MB): parse, checks and signature in "
            "%.1f ms (goal under 50 ms)\n",
            kBundles, kAssets, static_cast<double>(Manifest().json.size()) / 1e6,
            manifestBest.seconds * 1e3);
    // Cache() is called only inside this branch, so a run without the digest benchmark does not
    // create the files just to print a summary.
    if (digestBest.seconds < std::numeric_limits<double>::infinity()) {
        const double mb = static_cast<double>(Cache().bytes) / 1e6;
        const double ours = mb / digestBest.seconds;
        std::printf("Cached files (%zu files, %.0f MB): size + CRC-32 + SHA-256 at %.0f MB/s\n",
                    Cache().files.size(), mb, ours);
        if (!toolMissing && toolBest.seconds < std::numeric_limits<double>::infinity()) {
            // Both speeds use the same byte count, so the ratio is the tool's best time over ours:
            // 0.25 s against 0.20 s prints 1.25x.
            const double tool = mb / toolBest.seconds;
            std::printf(
                "sha256sum over the same files: %.0f MB/s; ratio %.2fx (goal at least 0.9x)\n",
                tool, ours / tool);
        }
    }
    return 0;
}
